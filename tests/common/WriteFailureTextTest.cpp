#include "common/WriteFailureText.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A socket, or links that lead round in a circle, where a file or a folder should be: the reason is told in
// the program's own words of the interface's language, never in the system's (English) ones.
TEST(WriteFailureText, ASocketOrALinkLoopIsToldInTheProgramsOwnWords) {
    QTemporaryDir dir;
    const QString socketPath = dir.filePath(QStringLiteral("listening.sock"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QString loop = dir.filePath(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(loop, loop));
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        TempProgramFolder folder(chinese);
        const QString notRegular = CBase::GetLangText(98952_txt);
        const QString linkLoop = CBase::GetLangText(99130_txt);
        ASSERT_FALSE(notRegular.isEmpty());
        ASSERT_FALSE(linkLoop.isEmpty());
        EXPECT_EQ(ReadFailureReason(socketPath).toStdString(), notRegular.toStdString());
        EXPECT_EQ(ReadFailureReason(loop).toStdString(), linkLoop.toStdString());
        EXPECT_EQ(FolderReadFailureReason(loop).toStdString(), linkLoop.toStdString());
        EXPECT_EQ(ReadFailureMessage(99131_txt, loop).toStdString(),
                  (CBase::GetLangText(99131_txt) + u'\n' + CBase::GetLangText(98000_txt).arg(loop) + u'\n' +
                   linkLoop)
                      .toStdString());
    }
    ::close(fd);
}
