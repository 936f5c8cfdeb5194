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
// line end has not come) is whole once something that is no digit follows it, or once nothing more has come
// for kUnendedQuietMs: a number at the very end of what has come may go on (ERR_CHCU_TO_OAM1 may be the start
// of ERR_CHCU_TO_OAM12, CLOCK14 of CLOCK1401). LineReader::NextLineOrValue reads by this rule.
inline constexpr int kUnendedQuietMs = 500;
// Whether text without a line end ends where nothing more could be added to its last value: it is not empty
// and its last character is no digit.
bool EndIsClosed(QByteArrayView text);

} // namespace RepeaterLines
