#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The addresses of the repeater's firmware loader: dotted IPv4 text, the PC's own addresses and the choice of
// the one that shares the repeater's subnet, and the MAC address text.
namespace LoaderAddresses {

struct HostAddress {
    uint32_t address = 0; // host order
    uint32_t netmask = 0;
};

// A dotted IPv4 address of four numbers 0..255.
bool ParseIpv4(const QString& text, uint32_t* address);
QString FormatIpv4(uint32_t address);
// The PC's IPv4 addresses with their netmasks (loopback left out).
QList<HostAddress> HostAddresses();
// The first of the PC's addresses on the repeater's subnet (address & netmask equal to the repeater's
// address & that netmask); empty when none is.
QString ChooseServerAddress(const QString& repeater, const QList<HostAddress>& host);
// The address this machine sends from towards the repeater, as the routing table has it (the source address a
// socket connected to the repeater gets); empty when the repeater's address is none or no route leads there.
QString SourceAddressTowards(const QString& repeater);
// The TFTP address to offer: the one on the repeater's subnet, else the source address towards the repeater
// (the route to a repeater behind a router, or the loopback address for a repeater on this machine), else the
// first of the PC's addresses; empty when the PC has none.
QString OfferServerAddress(const QString& repeater, const QList<HostAddress>& host, const QString& source);
// Six pairs of hexadecimal digits joined with ":".
bool IsValidMac(const QString& text);

} // namespace LoaderAddresses
