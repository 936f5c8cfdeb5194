/*
 * Builds the text lines for the repeater link and cuts a named reply out of received bytes;
 * sending and reading are left to the callers, and nothing is kept between calls.
 */
#include "repeater/RepeaterLines.h"

namespace RepeaterLines {

QString Command(const QString& nameAndParameters) {
    return QLatin1String(kCommandPrefix) + nameAndParameters + QStringLiteral(";\r\n");
}

QString Query(const QString& name) {
    return QLatin1String(kReplyPrefix) + name + QStringLiteral("=?\r\n");
}

QString Heartbeat() {
    return QLatin1String(kReplyPrefix) + QStringLiteral("HEARTBEAT;\r\n");
}

std::optional<QByteArray> FindReply(const QByteArray& received, const QByteArray& name) {
    const QByteArray prefix(kReplyPrefix);
    for (qsizetype at = received.indexOf(prefix); at >= 0; at = received.indexOf(prefix, at + 1)) {
        const qsizetype nameAt = at + prefix.size();
        // The name is compared as a beginning only, and another name after the prefix moves the
        // search on to the next prefix in the same text.
        if (received.mid(nameAt, name.size()) != name) {
            continue;
        }
        const qsizetype start = nameAt + name.size();
        const qsizetype end = received.indexOf("\r\n", start);
        return received.mid(start, end < 0 ? -1 : end - start);
    }
    return std::nullopt;
}

bool EndIsClosed(QByteArrayView text) {
    return !text.isEmpty() && !(text.back() >= '0' && text.back() <= '9');
}

} // namespace RepeaterLines
