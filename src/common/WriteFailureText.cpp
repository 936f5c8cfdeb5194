#include "common/WriteFailureText.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "platform/RegularFile.h"

#include <QDir>

namespace {

struct Reason {
    SafeWrite::Failure failure;
    int text;
};

constexpr Reason kReasons[] = {
    {SafeWrite::Failure::MissingFolder, 98001_txt}, {SafeWrite::Failure::NoPermission, 98002_txt},
    {SafeWrite::Failure::DiskFull, 98003_txt},      {SafeWrite::Failure::ReadOnlyDisk, 98004_txt},
    {SafeWrite::Failure::NameTooLong, 98005_txt},   {SafeWrite::Failure::IsAFolder, 98006_txt},
};

QString FileLine(const QString& path) {
    return CBase::GetLangText(98000_txt).arg(QDir::toNativeSeparators(path));
}

QString ReasonText(const SafeWrite::Outcome& outcome) {
    for (const Reason& reason : kReasons) {
        if (reason.failure == outcome.failure) {
            return CBase::GetLangText(reason.text);
        }
    }
    return CBase::GetLangText(98007_txt).arg(outcome.systemText);
}

} // namespace

QString WriteFailureText(const SafeWrite::Outcome& outcome) {
    const QString file = FileLine(outcome.path);
    // A file the system was never asked to write has no reason of the system's to tell.
    if (outcome.failure == SafeWrite::Failure::Other && outcome.systemText.isEmpty()) {
        return file;
    }
    return file + QLatin1Char('\n') + ReasonText(outcome);
}

QString WriteFailureMessage(int messageText, const SafeWrite::Outcome& outcome) {
    return CBase::GetLangText(messageText) + QLatin1Char('\n') + WriteFailureText(outcome);
}

namespace {

struct ReadReason {
    RegularFile::Unreadable reason;
    int text;
};

constexpr ReadReason kReadReasons[] = {
    {RegularFile::Unreadable::Missing, 98950_txt},     {RegularFile::Unreadable::NoPermission, 98951_txt},
    {RegularFile::Unreadable::NameTooLong, 98005_txt}, {RegularFile::Unreadable::Folder, 98006_txt},
    {RegularFile::Unreadable::NotRegular, 98952_txt},
};

} // namespace

QString ReadFailureReason(const QString& path) {
    const RegularFile::Unreadability why = RegularFile::WhyUnreadable(path);
    if (why.reason == RegularFile::Unreadable::None) {
        return {};
    }
    for (const ReadReason& reason : kReadReasons) {
        if (reason.reason == why.reason) {
            return CBase::GetLangText(reason.text);
        }
    }
    return CBase::GetLangText(98007_txt).arg(why.systemText);
}

QString ReadFailureMessage(int messageText, const QString& path) {
    const QString message = CBase::GetLangText(messageText) + QLatin1Char('\n') + FileLine(path);
    const QString reason = ReadFailureReason(path);
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

QString ContentFailureMessage(int messageText, const QString& path, int reasonText) {
    return CBase::GetLangText(messageText) + QLatin1Char('\n') + FileLine(path) + QLatin1Char('\n') +
           CBase::GetLangText(reasonText);
}
