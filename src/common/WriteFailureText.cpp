/*
 * Builds the messages that tell the user which file failed and why, as lines joined by newlines.
 * Write failures arrive with their reason in the outcome, while read failures are looked up afresh
 * from the path. Either kind of reason is turned into words through a table of text numbers.
 * Content failures take their reason from the caller.
 */
#include "common/WriteFailureText.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "Reason: the system reported ...", for a failure no text of its own names.
constexpr int kSystemReported = 98007_txt;

// A failure and the text that names its reason.
template <typename Failure>
struct Reason {
    Failure failure;
    // A text number, looked up only when the line is built, so the tables can be compile-time
    // constants and the words follow the current language.
    int text;
};

// The reason line of a failure: its own text, else the system's words.
template <typename Failure, size_t N>
QString ReasonLine(const Reason<Failure> (&reasons)[N], Failure failure, const QString& systemText) {
    // The first matching entry wins. A failure without an entry ends in the general line with the
    // system's words, so a new failure value still gives a message before it has a text.
    for (const Reason<Failure>& reason : reasons) {
        if (reason.failure == failure) {
            return CBase::GetLangText(reason.text);
        }
    }
    return CBase::GetLangText(kSystemReported).arg(systemText);
}

// Failure::Other has no entry here, which sends it to the system's words.
constexpr Reason<SafeWrite::Failure> kReasons[] = {
    {SafeWrite::Failure::MissingFolder, 98001_txt}, {SafeWrite::Failure::NoPermission, 98002_txt},
    {SafeWrite::Failure::DiskFull, 98003_txt},      {SafeWrite::Failure::ReadOnlyDisk, 98004_txt},
    {SafeWrite::Failure::NameTooLong, 98005_txt},   {SafeWrite::Failure::IsAFolder, 98006_txt},
    {SafeWrite::Failure::NotAFile, 98952_txt},      {SafeWrite::Failure::LinkLoop, 99130_txt},
    {SafeWrite::Failure::ProgramFile, 99136_txt},
};

QString FileLine(const QString& path) {
    return CBase::GetLangText(98000_txt).arg(QDir::toNativeSeparators(path));
}

constexpr Reason<RegularFile::Unreadable> kReadReasons[] = {
    {RegularFile::Unreadable::Missing, 98950_txt},     {RegularFile::Unreadable::NoPermission, 98951_txt},
    {RegularFile::Unreadable::NameTooLong, 98005_txt}, {RegularFile::Unreadable::Folder, 98006_txt},
    {RegularFile::Unreadable::NotRegular, 98952_txt},  {RegularFile::Unreadable::LinkLoop, 99130_txt},
};

// Folders need their own table because the same failure can read differently: a missing folder is
// 98001 here, while a missing file is 98950 above.
constexpr Reason<RegularFile::Unreadable> kFolderReasons[] = {
    {RegularFile::Unreadable::Missing, 98001_txt},     {RegularFile::Unreadable::NoPermission, 99121_txt},
    {RegularFile::Unreadable::NameTooLong, 98005_txt}, {RegularFile::Unreadable::NotAFolder, 99122_txt},
    {RegularFile::Unreadable::LinkLoop, 99130_txt},
};

} // namespace

QString WriteFailureText(const SafeWrite::Outcome& outcome) {
    const QString file = FileLine(outcome.path);
    // A file the system was never asked to write has no reason of the system's to tell.
    if (outcome.failure == SafeWrite::Failure::Other && outcome.systemText.isEmpty()) {
        return file;
    }
    return file + QLatin1Char('\n') + ReasonLine(kReasons, outcome.failure, outcome.systemText);
}

QString WriteFailureMessage(int messageText, const SafeWrite::Outcome& outcome) {
    return CBase::GetLangText(messageText) + QLatin1Char('\n') + WriteFailureText(outcome);
}

QString ReadFailureReason(const QString& path) {
    const RegularFile::Unreadability why = RegularFile::WhyUnreadable(path);
    // The path is examined now, not when the read failed, so a file that has become readable since
    // gives no reason.
    if (why.reason == RegularFile::Unreadable::None) {
        return {};
    }
    return ReasonLine(kReadReasons, why.reason, why.systemText);
}

QString FolderReadFailureReason(const QString& path) {
    const RegularFile::Unreadability why = RegularFile::WhyFolderUnreadable(path);
    if (why.reason == RegularFile::Unreadable::None) {
        return {};
    }
    return ReasonLine(kFolderReasons, why.reason, why.systemText);
}

QString ReadFailureMessage(int messageText, const QString& path) {
    const QString message = CBase::GetLangText(messageText) + QLatin1Char('\n') + FileLine(path);
    // With a reason the message has three lines, without one it ends after the file.
    const QString reason = ReadFailureReason(path);
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

QString ReadFailureMessage(int messageText, const QString& path, qint64 maxBytes) {
    const QFileInfo file(path);
    // Size is blamed only when nothing else prevents reading, so a permission failure keeps its
    // own reason. The limit itself is allowed: with maxBytes 100, a file of 100 bytes takes the
    // ordinary path and one of 101 is named as too large.
    if (ReadFailureReason(path).isEmpty() && file.isFile() && file.size() > maxBytes) {
        return ContentFailureMessage(messageText, path, TooLargeReason(file.size(), maxBytes));
    }
    return ReadFailureMessage(messageText, path);
}

QString ContentFailureMessage(int messageText, const QString& path, int reasonText) {
    return ContentFailureMessage(messageText, path, CBase::GetLangText(reasonText));
}

QString ContentFailureMessage(int messageText, const QString& path, const QString& reason) {
    return CBase::GetLangText(messageText) + QLatin1Char('\n') + FileLine(path) + QLatin1Char('\n') + reason;
}

QString TooLargeReason(qint64 size, qint64 limit) {
    // Each arg call fills the lowest-numbered place marker left, so the order of the calls must
    // match the numbering in the text.
    return CBase::GetLangText(99201_txt).arg(size).arg(limit);
}

QString CutShortReason(qint64 size, qint64 needed) {
    // The third number is what is lacking: size 60 and needed 100 give 60, 100 and 40. It is
    // positive only when size is below needed.
    return CBase::GetLangText(99202_txt).arg(size).arg(needed).arg(needed - size);
}

QString RefusedFileMessage(const QString& message, const QString& path, const QString& reason) {
    const QString named = message + QLatin1Char('\n') + FileLine(path);
    // A reason from the caller wins, and the file is looked at only without one. A file that is
    // missing or not empty then adds no third line.
    if (!reason.isEmpty()) {
        return named + QLatin1Char('\n') + reason;
    }
    const QFileInfo file(path);
    return file.isFile() && file.size() == 0 ? named + QLatin1Char('\n') + CBase::GetLangText(98957_txt)
                                             : named;
}
