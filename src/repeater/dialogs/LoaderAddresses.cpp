/*
 * Converts IPv4 addresses between dotted text and 32-bit numbers, and picks the PC address to
 * offer to the repeater. Numbers are kept in host order, so shifts and netmasks work on them
 * directly; the socket code converts at its edges. HostAddresses and SourceAddressTowards ask the
 * system, while OfferServerAddress only weighs the results its caller passes in. Failures show as
 * false, an empty list or an empty string.
 */
#include "repeater/dialogs/LoaderAddresses.h"

#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace LoaderAddresses {

bool ParseIpv4(const QString& text, uint32_t* address) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    // Each part is shifted in from the right, so 10, 0, 0 and 5 give 0x0A000005. The output is
    // written only after all four parts have passed.
    uint32_t value = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3) {
            return false;
        }
        bool ok = false;
        const uint number = part.toUInt(&ok, 10);
        // The first-character test refuses a sign, which the number conversion alone could accept.
        if (!ok || number > 255 || !part.at(0).isDigit()) {
            return false;
        }
        value = (value << 8) | number;
    }
    if (address) {
        *address = value;
    }
    return true;
}

QString FormatIpv4(uint32_t address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

QList<HostAddress> HostAddresses() {
    QList<HostAddress> list;
    ifaddrs* all = nullptr;
    if (::getifaddrs(&all) != 0) {
        return list;
    }
    for (const ifaddrs* entry = all; entry; entry = entry->ifa_next) {
        // An interface entry may carry no address at all, so the pointer is tested before its
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask) {
            continue;
        }
        HostAddress host;
        host.address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        host.netmask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        // Leaves out the whole 127 block, not just one loopback address.
        if ((host.address >> 24) != 127) {
            list.append(host);
        }
    }
    ::freeifaddrs(all);
    return list;
}

QString ChooseServerAddress(const QString& repeater, const QList<HostAddress>& host) {
    uint32_t target = 0;
    if (!ParseIpv4(repeater, &target)) {
        return {};
    }
    for (const HostAddress& candidate : host) {
        // A zero netmask would match every repeater, and an address equal to the repeater's own
        // cannot be the server's. With mask 0xFFFFFF00, 0x0A000005 and 0x0A000009 both reduce to
        // 0x0A000000 and match.
        if (candidate.netmask != 0 && candidate.address != target &&
            (candidate.address & candidate.netmask) == (target & candidate.netmask)) {
            return FormatIpv4(candidate.address);
        }
    }
    return {};
}

QString SourceAddressTowards(const QString& repeater) {
    uint32_t target = 0;
    if (!ParseIpv4(repeater, &target) || target == 0 || target == 0xFFFFFFFF) {
        return {};
    }
    // Connecting a datagram socket sends nothing: it only asks the kernel for the route and its source.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return {};
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(69);
    peer.sin_addr.s_addr = htonl(target);
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    // The local address is asked for only after connect has succeeded, because connect is what
    // makes the kernel choose it. An address still at zero counts as no route.
    const bool routed = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0 &&
                        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
                        local.sin_family == AF_INET && local.sin_addr.s_addr != 0;
    ::close(fd);
    return routed ? FormatIpv4(ntohl(local.sin_addr.s_addr)) : QString();
}

QString OfferServerAddress(const QString& repeater, const QList<HostAddress>& host, const QString& source) {
    const QString onSubnet = ChooseServerAddress(repeater, host);
    if (!onSubnet.isEmpty()) {
        return onSubnet;
    }
    // A null output pointer makes this a pure check of the text.
    if (ParseIpv4(source, nullptr)) {
        return source;
    }
    // Last resort: the first listed address, though neither subnet nor route ties it to the
    // repeater.
    return host.isEmpty() ? QString() : FormatIpv4(host.first().address);
}

// Accepts both letter cases; the pattern object is built on the first call and reused.
bool IsValidMac(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    return pattern.match(text).hasMatch();
}

} // namespace LoaderAddresses
