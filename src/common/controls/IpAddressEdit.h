#pragma once

#include <QLineEdit>

#include <array>
#include <cstdint>

// An IPv4 address edit: four decimal fields 0..255 separated by dots. A field left empty reads as 0. The
// address is exchanged as its four octets, first octet first (192.168.1.10 is C0 A8 01 0A).
class CIpAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    using Octets = std::array<uint8_t, 4>;

    explicit CIpAddressEdit(QWidget* parent = nullptr);

    void SetOctets(const Octets& octets);
    Octets GetOctets() const;
    // The address as one number: octet 0 x 2^24 + octet 1 x 2^16 + octet 2 x 2^8 + octet 3.
    void SetAddress(uint32_t address);
    uint32_t Address() const;
};
