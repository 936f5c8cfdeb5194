#include "common/WriteFailureText.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "support/TempProgramFolder.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

SafeWrite::Outcome Failed(SafeWrite::Failure failure, const QString& systemText = {}) {
    SafeWrite::Outcome outcome;
    outcome.failure = failure;
    outcome.path = QStringLiteral("/home/shop/backup/tuning.bat");
    outcome.systemText = systemText;
    return outcome;
}

} // namespace

// The message keeps its own words and adds the file and the reason, each on a line of its own.
TEST(WriteFailureText, TheMessageNamesTheFileAndTheReason) {
    TempProgramFolder english;
    EXPECT_EQ(WriteFailureMessage(214_txt, Failed(SafeWrite::Failure::DiskFull)),
              QStringLiteral("The file could not be saved!\nFile: /home/shop/backup/tuning.bat\n"
                             "Reason: the disk is full."));
    EXPECT_EQ(WriteFailureText(Failed(SafeWrite::Failure::Other, QStringLiteral("Input/output error"))),
              QStringLiteral("File: /home/shop/backup/tuning.bat\nReason: the system reported \"Input/output "
                             "error\"."));
    // A file the system was never asked to write (nothing could be made to write): the file alone.
    EXPECT_EQ(WriteFailureMessage(214_txt, SafeWrite::NotWritten(QStringLiteral("/home/shop/radio.dat"))),
              QStringLiteral("The file could not be saved!\nFile: /home/shop/radio.dat"));
}

// Each reason has words of its own in both languages.
TEST(WriteFailureText, EveryReasonHasItsOwnWordsInBothLanguages) {
    const SafeWrite::Failure failures[] = {
        SafeWrite::Failure::MissingFolder, SafeWrite::Failure::NoPermission, SafeWrite::Failure::DiskFull,
        SafeWrite::Failure::ReadOnlyDisk,  SafeWrite::Failure::NameTooLong,  SafeWrite::Failure::IsAFolder,
        SafeWrite::Failure::Other,
    };
    for (const bool chinese : {false, true}) {
        TempProgramFolder folder(chinese);
        QSet<QString> reasons;
        for (const SafeWrite::Failure failure : failures) {
            const QStringList lines = WriteFailureText(Failed(failure, QStringLiteral("x"))).split(u'\n');
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/home/shop/backup/tuning.bat")))
                << lines[0].toStdString();
            EXPECT_GT(lines[1].size(), 4) << static_cast<int>(failure);
            reasons.insert(lines[1]);
        }
        EXPECT_EQ(reasons.size(), static_cast<qsizetype>(std::size(failures)))
            << (chinese ? "Chinese" : "English");
    }
}
