#include "common/WriteFailureText.h"

#include "common/Base.h"
#include "common/Globals.h"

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
    const QString file = CBase::GetLangText(98000_txt).arg(QDir::toNativeSeparators(outcome.path));
    // A file the system was never asked to write has no reason of the system's to tell.
    if (outcome.failure == SafeWrite::Failure::Other && outcome.systemText.isEmpty()) {
        return file;
    }
    return file + QLatin1Char('\n') + ReasonText(outcome);
}

QString WriteFailureMessage(int messageText, const SafeWrite::Outcome& outcome) {
    return CBase::GetLangText(messageText) + QLatin1Char('\n') + WriteFailureText(outcome);
}

QString ReadFailureMessage(int messageText, const QString& path) {
    return CBase::GetLangText(messageText) + QLatin1Char('\n') +
           CBase::GetLangText(98000_txt).arg(QDir::toNativeSeparators(path));
}
