#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The line framing of the repeater link: commands and queries of the program, replies of the repeater.
namespace RepeaterLines {

inline constexpr char kCommandPrefix[] = "TEST_OAM_TO_CHCU:";
inline constexpr char kReplyPrefix[] = "TEST_CHCU_TO_OAM:";

// "TEST_OAM_TO_CHCU:" + name + parameters + ";\r\n"
QString Command(const QString& nameAndParameters);
// "TEST_CHCU_TO_OAM:" + name + "=?\r\n"
QString Query(const QString& name);
QString Heartbeat();

// The text of the first reply to name in a received line: what follows the prefix and the name, up to the
// line end (or the end of the text). Nothing when no reply to name is there.
std::optional<QByteArray> FindReply(const QByteArray& received, const QByteArray& name);

} // namespace RepeaterLines
