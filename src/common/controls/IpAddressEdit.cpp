/*
 * Holds an IPv4 address as dotted text and converts it to and from four octets or one 32-bit
 * number; the number form goes through the octet form in both directions.
 */
#include "common/controls/IpAddressEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QLineEdit(parent) {
    static const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    // Each field may be empty, so "192..1" and an unfinished address are accepted while typing; a
    // leading zero such as "01" is not.
    const QRegularExpression pattern(QStringLiteral("^%1?(\\.%1?){0,3}$").arg(octet));
    setValidator(new QRegularExpressionValidator(pattern, this));
    setMaxLength(15);
}

void CIpAddressEdit::SetOctets(const Octets& octets) {
    setText(QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]));
}

CIpAddressEdit::Octets CIpAddressEdit::GetOctets() const {
    Octets octets{0, 0, 0, 0};
    const QStringList fields = text().split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < fields.size(); ++i) {
        bool ok = false;
        const int value = fields[i].trimmed().toInt(&ok);
        octets[static_cast<size_t>(i)] = ok && value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : 0;
    }
    return octets;
}

void CIpAddressEdit::SetAddress(uint32_t address) {
    SetOctets({static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
               static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)});
}

uint32_t CIpAddressEdit::Address() const {
    const Octets o = GetOctets();
    // Widened before the shift, since 192 x 2^24 does not fit a signed int.
    return (uint32_t{o[0]} << 24) | (uint32_t{o[1]} << 16) | (uint32_t{o[2]} << 8) | o[3];
}
