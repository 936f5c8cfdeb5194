#pragma once

#include "common/LangKeyTexts.h"
#include "repeater/dialogs/ProgramLoader.h"
#include "repeater/loader/ConsolePasswordStore.h"
#include "repeater/loader/TelnetConsole.h"
#include "support/PrivateLockFolder.h"
#include "support/TempProgramFolder.h"
#include "support/WaitUntil.h"
#include "support/widgets/ScriptedPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

// A program folder with the program's own texts (English), scripted prompts, the user's files in a test
// location, one pseudo-terminal listed as the only serial port and a PC with three addresses. The ports the
// dialog opens (a flash tool's run opens its port once, the system download the board's console) lock their
// names in a lock folder of the test's own; a test that opens one skips where that folder cannot be had
// (WithoutPrivateLocks).
class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        CProgramLoader::SetTftpPort(0); // a free port: 69 is no port for a test
        ConsolePasswordStore::SetDesktopStoreAllowed(false);
        ConsolePasswordStore::SetFileFolder(folder.FilePath(QStringLiteral("user")));
        for (const char* name : {"lang_info.ini", "lang_ch.txt", "lang_en.txt"}) {
            QFile file(QStringLiteral(VORL_SOURCE_DIR "/res/language/") + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            folder.WriteFile(QStringLiteral("language/") + QLatin1String(name), file.readAll());
        }
        LangInitList();
        ASSERT_TRUE(LangSelect(1));
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ::grantpt(master);
        ::unlockpt(master);
        portPath = QString::fromLocal8Bit(::ptsname(master));
        const QString path = portPath;
        CProgramLoader::SetPortLister([path] { return QList<QPair<QString, QString>>{{"ttyS0", path}}; });
        CProgramLoader::SetHostLister([] {
            // 192.168.10.7 begins with the text "192.168.1" but lies on another subnet.
            return QList<LoaderAddresses::HostAddress>{
                {0x0A000005, 0xFF000000}, {0xC0A80A07, 0xFFFFFF00}, {0xC0A80114, 0xFFFFFF00}};
        });
        // The PC's route to any repeater leaves from `route` (none when it is empty).
        CProgramLoader::SetSourceFinder([this](const QString&) { return route; });
    }
    void TearDown() override {
        dialog.reset();
        CProgramLoader::SetPortLister(nullptr);
        CProgramLoader::SetHostLister(nullptr);
        CProgramLoader::SetSourceFinder(nullptr);
        CProgramLoader::SetFolderChooser(nullptr);
        CProgramLoader::SetTftpPort(69);
        CProgramLoader::SetTelnetPort(CTelnetConsole::kTelnetPort); // a test may have aimed it at its shell
        LangFreeAll();
        ::close(master);
        ConsolePasswordStore::SetFileFolder({});
        for (const char* name : {"FAKE_FLASH_RECORD", "FAKE_FLASH_EXIT"}) {
            qunsetenv(name);
        }
    }
    CProgramLoader& Open() {
        dialog = std::make_unique<CProgramLoader>();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // The application tab, with the repeater and the TFTP server at this machine's loopback address (where
    // the test's repeater shell listens).
    void ApplicationTabOnLoopback() {
        dialog->SelectTab(CProgramLoader::kApplicationTab);
        Control(3307)->setText(QStringLiteral("127.0.0.1"));
        Control(3309)->setText(QStringLiteral("127.0.0.1"));
    }
    // Closes the dialog as its close box does, then ends it.
    void Close() {
        if (dialog) {
            dialog->close();
        }
        dialog.reset();
    }
    template <class T = QLineEdit>
    T* Control(int id) const {
        T* control = dialog->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    void Click(int id) const { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
    // The fake flash tool in the program folder under the tool's name.
    void InstallFlashTool(const QString& name) const {
        const QString target = folder.FilePath(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORL_SOURCE_DIR "/tests/support/fake-flash-tool.sh"), target));
        QFile::setPermissions(target,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QStringList RecordedArguments() const {
        QFile file(folder.FilePath(QStringLiteral("flash-arguments.txt")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {QStringLiteral("<the tool did not run>")};
        }
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }
    void RecordFlashTool(int exitCode) const {
        qputenv("FAKE_FLASH_RECORD", folder.FilePath(QStringLiteral("flash-arguments.txt")).toLocal8Bit());
        qputenv("FAKE_FLASH_EXIT", QByteArray::number(exitCode));
    }

    // Why a test that opens a serial port cannot run here; empty where it can.
    std::string WithoutPrivateLocks() const { return locks.Unavailable().toStdString(); }

    const PrivateLockFolder locks; // made before the dialog, whose serial console's thread then shares it
    TempProgramFolder folder;
    ScriptedPrompts prompts;
    int master = -1;
    QString portPath;
    QString route;
    std::unique_ptr<CProgramLoader> dialog;
};
