// The repeater's console password stays the user's: no trace of the link shows it while it goes out to the
// shell, and it is read only from the user's own data folder, never from whatever folder the program runs in.
#include "repeater/BaseSock.h"
#include "repeater/loader/ConsolePasswordStore.h"
#include "repeater/loader/TelnetConsole.h"

#include "ConsoleWait.h"
#include "repeatersim/ShellSim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace {

// Every message the program writes while it lives (the link's traces among them), from any thread.
class CapturedMessages {
public:
    CapturedMessages() {
        s_captured = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            std::lock_guard lock(s_captured->lock_);
            s_captured->texts_ << text;
        });
    }
    ~CapturedMessages() {
        qInstallMessageHandler(previous_);
        s_captured = nullptr;
    }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    QStringList Texts() const {
        std::lock_guard lock(lock_);
        return texts_;
    }

private:
    static inline CapturedMessages* s_captured = nullptr;
    mutable std::mutex lock_;
    QStringList texts_;
    QtMessageHandler previous_ = nullptr;
};

// The link's traces on while it lives.
struct Tracing {
    Tracing() { BaseSock::SetTracing(true); }
    ~Tracing() { BaseSock::SetTracing(false); }
};

// An environment variable as the test sets it, and as it was afterwards.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::optional<QByteArray>& value)
        : name_(name), old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        Set(value);
    }
    ~EnvironmentValue() { Set(old_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    void Set(const std::optional<QByteArray>& value) const {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }
    const char* name_;
    std::optional<QByteArray> old_;
};

// The program's current folder while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : old_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(old_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString old_;
};

} // namespace

// With the link's traces on, the log-in answers the shell's prompts and a command goes out: the command is
// traced, the password never.
TEST(ConsolePassword, NoTraceShowsThePasswordWhileItGoesOut) {
    const QByteArray password = "Qz7unTraced";
    ShellSim::Script script;
    script.password = password;
    ShellSim shell(script);
    CapturedMessages messages;
    const Tracing tracing;
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    console.SetPassword(QString::fromLatin1(password));
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    ASSERT_TRUE(console.Write("mkdir /autostart\r"));
    ASSERT_TRUE(WaitUntil([&] { return shell.Commands().contains("mkdir /autostart"); }));
    console.Close();

    const QStringList texts = messages.Texts();
    EXPECT_TRUE(texts.filter(QStringLiteral("mkdir")).size() >= 1) << "the traces were on";
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QString::fromLatin1(password))) << text.toStdString();
    }
    EXPECT_TRUE(recorder.failures.isEmpty());
}

// A user without a data folder of their own keeps no password file: one in the program's current folder (any
// folder the program was started in, another user's perhaps) is never read, and the factory password is used.
TEST(ConsolePassword, APasswordFileInTheCurrentFolderIsNeverRead) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QFile planted(scratch.filePath(QStringLiteral("repeater-console-password")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    ASSERT_EQ(planted.write("planted"), 7);
    planted.close();
    ConsolePasswordStore::SetDesktopStoreAllowed(false);
    {
        const EnvironmentValue home("HOME", std::nullopt);
        const EnvironmentValue dataHome("XDG_DATA_HOME", std::nullopt);
        const CurrentFolder current(scratch.path());
        ASSERT_EQ(ConsolePasswordStore::FilePath(), QStringLiteral("repeater-console-password"));
        bool unreadable = true;
        EXPECT_EQ(ConsolePasswordStore::Load(&unreadable), ConsolePasswordStore::DefaultPassword());
        EXPECT_FALSE(unreadable);
    }
    ConsolePasswordStore::SetDesktopStoreAllowed(true);
}
