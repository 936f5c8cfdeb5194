#include "repeater/loader/SerialConsole.h"

#include "ConsoleWait.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "support/PrivateLockFolder.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair: the test holds the master, the console opens the slave as its serial port.
struct PtyPair {
    PtyPair() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        slavePath = QString::fromLocal8Bit(::ptsname(master));
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { ::close(master); }
    QByteArray ReadUntil(const QByteArray& end, int ms = 5000) const {
        QByteArray got;
        WaitUntil(
            [&] {
                char buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0) {
                    got.append(buffer, n);
                }
                return got.contains(end);
            },
            ms);
        return got;
    }
    void Type(const QByteArray& text) const {
        ASSERT_EQ(::write(master, text.constData(), text.size()), text.size());
    }
    int master = -1;
    QString slavePath;
};

// How many of this process's descriptors refer to the file.
int OpenDescriptorsOf(const QString& path) {
    int count = 0;
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget() == target) {
            ++count;
        }
    }
    return count;
}

// The ports a test opens lock their names in a lock folder of the test's own (made before the console, whose
// thread then shares it): a lock of another process stops none of them, and no lock file is left outside.
class SerialConsole : public ::testing::Test {
protected:
    void SetUp() override {
        if (!locks.Unavailable().isEmpty()) {
            GTEST_SKIP() << locks.Unavailable().toStdString();
        }
    }
    const PrivateLockFolder locks;
};

} // namespace

TEST_F(SerialConsole, OpensAt115200EightNoneOneAndPassesTextBothWaysInOrder) {
    PtyPair pty;
    CSerialConsole console;
    ConsoleRecorder recorder(console);
    console.SetPortName(pty.slavePath);
    QString error;
    ASSERT_TRUE(console.Open(&error)) << error.toStdString();
    EXPECT_TRUE(console.IsReady());
    // The port's lock is in the test's folder while the port is open, and gone once it is closed.
    EXPECT_EQ(locks.LockFiles().size(), 1) << locks.Path().toStdString();

    // The pair shares one set of terminal settings: what the console set is seen from the master.
    termios settings{};
    ASSERT_EQ(::tcgetattr(pty.master, &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), B115200);
    EXPECT_EQ(cfgetispeed(&settings), B115200);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(settings.c_cflag & PARENB);
    EXPECT_FALSE(settings.c_cflag & CSTOPB);

    ASSERT_TRUE(console.Write("printenv\r"));
    ASSERT_TRUE(console.Write("saveenv\r"));
    EXPECT_EQ(pty.ReadUntil("saveenv\r"), "printenv\rsaveenv\r");

    pty.Type("bootdelay=3\r\nU-Boot > ");
    EXPECT_TRUE(recorder.WaitFor("U-Boot > "));
    EXPECT_EQ(recorder.received, "bootdelay=3\r\nU-Boot > ");
    EXPECT_TRUE(recorder.failures.isEmpty());

    // Opening the same port again keeps it open and working.
    ASSERT_TRUE(console.Open(&error));
    ASSERT_TRUE(console.Write("reset\r"));
    EXPECT_EQ(pty.ReadUntil("reset\r"), "reset\r");

    console.Close();
    EXPECT_FALSE(console.IsReady());
    EXPECT_FALSE(console.Write("printenv\r"));
    EXPECT_TRUE(locks.LockFiles().isEmpty()) << locks.LockFiles().join(u' ').toStdString();
}

TEST_F(SerialConsole, TextThatArrivedBeforeAWriteIsPassedOnNotThrownAway) {
    PtyPair pty;
    CSerialConsole console;
    ConsoleRecorder recorder(console);
    console.SetPortName(pty.slavePath);
    ASSERT_TRUE(console.Open(nullptr));
    pty.Type("Hit any key to stop autoboot:  3 ");
    ASSERT_TRUE(console.Write("\r"));
    EXPECT_TRUE(recorder.WaitFor("autoboot:  3 "));
    EXPECT_EQ(pty.ReadUntil("\r"), "\r");
}

// Every failure of the port is told in the user's language (here in Chinese), naming the port and why in the
// program's own words where the file system tells: a file that is no serial port, a port that is not there, a
// folder.
TEST_F(SerialConsole, ADeviceThatTakesNoSerialSettingsIsClosedAgainAndReported) {
    TempProgramFolder program(true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("not-a-port"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    CSerialConsole console;
    console.SetPortName(path);
    QString error;
    EXPECT_FALSE(console.Open(&error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(console.IsReady());
    EXPECT_EQ(OpenDescriptorsOf(path), 0);
    EXPECT_FALSE(console.Write("printenv\r"));

    // The words of the text around the port's name and the system's (Chinese).
    const auto told = [&](int text, const QString& port) {
        const QStringList parts = CBase::GetLangText(text).arg(port).split(QStringLiteral("%2"));
        return parts.size() == 2 && error.startsWith(parts[0]) && error.endsWith(parts[1]) &&
               error.size() > parts[0].size() + parts[1].size();
    };
    EXPECT_TRUE(told(99082_txt, path) || told(99084_txt, path)) << error.toStdString();
    const QString notAPort = CBase::GetLangText(99206_txt);
    EXPECT_TRUE(error == CBase::GetLangText(99082_txt).arg(path, notAPort) ||
                error == CBase::GetLangText(99084_txt).arg(path, notAPort))
        << error.toStdString();

    const QString gone = folder.filePath(QStringLiteral("no-such-serial-port"));
    console.SetPortName(gone);
    EXPECT_FALSE(console.Open(&error));
    EXPECT_EQ(error, CBase::GetLangText(99082_txt).arg(gone, CBase::GetLangText(99204_txt)));

    console.SetPortName(folder.path());
    EXPECT_FALSE(console.Open(&error));
    EXPECT_EQ(error, CBase::GetLangText(99082_txt).arg(folder.path(), CBase::GetLangText(99208_txt)));

    console.SetPortName(QString());
    EXPECT_FALSE(console.Open(&error));
    EXPECT_EQ(error, CBase::GetLangText(99081_txt));
}

TEST_F(SerialConsole, ACommandOverTheLengthLimitIsRefusedWithAMessage) {
    PtyPair pty;
    CSerialConsole console;
    ConsoleRecorder recorder(console);
    console.SetPortName(pty.slavePath);
    ASSERT_TRUE(console.Open(nullptr));
    EXPECT_FALSE(console.Write(QByteArray(251, 'a')));
    ASSERT_EQ(recorder.failures.size(), 1);
    EXPECT_TRUE(recorder.failures[0].contains(QStringLiteral("250")));
    ASSERT_TRUE(console.Write(QByteArray(249, 'b') + '\r'));
    EXPECT_EQ(pty.ReadUntil("\r"), QByteArray(249, 'b') + '\r');
}
