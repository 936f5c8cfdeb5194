#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// A value the repeater sends without a line end (the write result's code, the busy greeting, a reply whose
// line end has not come) may go on while its last character is a digit: ERR_CHCU_TO_OAM1 may be the start of
// ERR_CHCU_TO_OAM12, CLOCK14 of CLOCK1401. Whether text without a line end ends where nothing more could be
// added to its last value: it is not empty and its last character is no digit. LineReader::NextLineOrValue
// reads by this rule.
bool EndIsClosed(QByteArrayView text);

} // namespace RepeaterLines
