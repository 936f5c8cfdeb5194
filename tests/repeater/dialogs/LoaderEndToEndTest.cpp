#include "LoaderFixture.h"

#include "common/Base.h"
#include "repeater/loader/LoaderStepDriver.h"
#include "repeater/loader/TftpServer.h"

#include "repeatersim/ShellSim.h"
#include "repeatersim/UbootSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace {

QByteArray Pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = char(i * seed + seed);
    }
    return bytes;
}

QByteArray Padded(const QByteArray& bytes, int size) {
    return bytes + QByteArray(size - bytes.size(), '\xff');
}

} // namespace

TEST_F(LoaderFixture, TheSystemDownloadPutsKernelFpgaAndFileSystemIntoTheBoardsNand) {
    if (!WithoutPrivateLocks().empty()) {
        GTEST_SKIP() << WithoutPrivateLocks();
    }
    folder.AddMarker(QStringLiteral("supermode.txt"));
    UbootSim::Script script;
    script.secondMs = 1000;
    UbootSim board(script);
    const QString boardPort = board.SlavePath();
    CProgramLoader::SetPortLister([boardPort] {
        return QList<QPair<QString, QString>>{{"ttyS1", boardPort}};
    });
    const QByteArray kernel = Pattern(5000, 3);
    const QByteArray fpga = Pattern(3000, 5);
    const QByteArray jffs2 = Pattern(1000, 7);
    folder.WriteFile(QStringLiteral("img/Linux_uImage_R1.0.03"), kernel);
    folder.WriteFile(QStringLiteral("img/fpga_R1.00.001.rbf"), fpga);
    folder.WriteFile(QStringLiteral("img/jffs2_R2.00.015.img"), jffs2);
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });

    CProgramLoader& loader = Open();
    Click(3303);
    loader.SelectTab(CProgramLoader::kSystemTab);
    Control(3307)->setText(QStringLiteral("127.0.0.1"));
    Control(3309)->setText(QStringLiteral("127.0.0.1"));
    loader.Driver().SetTickPeriod(50);
    Click(3304);
    ASSERT_TRUE(loader.TftpServer().IsBound());
    board.SetTftpPort(loader.TftpServer().Port());
    board.PowerOn();

    ASSERT_TRUE(WaitUntil([&] { return !prompts.Messages().empty(); }, 90000))
        << board.Printed().right(600).constData();
    EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(90031)});

    // The even release R012 puts the images at the even layout's offsets, each written in whole 4 KiB.
    EXPECT_EQ(board.NandRead(0x2400000, 0x2000), Padded(kernel, 0x2000));
    EXPECT_EQ(board.NandRead(0x6400000, 0x1000), Padded(fpga, 0x1000));
    EXPECT_EQ(board.NandRead(0x8400000, 0x1000), Padded(jffs2, 0x1000));
    const QList<UbootNandOp> ops = board.NandOps();
    ASSERT_EQ(ops.size(), 6);
    const struct {
        UbootNandOp::Kind kind;
        uint64_t offset;
        uint64_t length;
        const char* command;
    } expected[] = {
        {UbootNandOp::Erase, 0x2400000, 0x2000000, "nand erase"},
        {UbootNandOp::Write, 0x2400000, 0x2000, "nand write.e"},
        {UbootNandOp::Erase, 0x6400000, 0x2000000, "nand erase"},
        {UbootNandOp::Write, 0x6400000, 0x1000, "nand write.e"},
        {UbootNandOp::Erase, 0x8400000, 0x40000000 - 0x8400000, "nand erase clean"},
        {UbootNandOp::Write, 0x8400000, 0x1000, "nand write.jffs2"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ops[i].kind, expected[i].kind);
        EXPECT_EQ(ops[i].offset, expected[i].offset);
        EXPECT_EQ(ops[i].length, expected[i].length);
        EXPECT_EQ(ops[i].command, expected[i].command);
    }
    // The environment was saved with the loader's addresses and MAC address.
    const QMap<QByteArray, QByteArray> env = board.SavedEnvironment();
    EXPECT_EQ(env.value("serverip"), "127.0.0.1");
    EXPECT_EQ(env.value("ipaddr"), "127.0.0.1");
    EXPECT_EQ(env.value("ethaddr"), "02:4B:7E:00:00:00");
    EXPECT_TRUE(env.value("bootargs").contains("eth=02:4B:7E:00:00:00"));
    EXPECT_TRUE(loader.Entry(LoaderImageScan::kKernel).delivered);
    EXPECT_TRUE(loader.Entry(LoaderImageScan::kJffs2).delivered);
}

TEST_F(LoaderFixture, TheApplicationDownloadWritesTheFilesIntoTheRepeatersAutostartFolder) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    const QByteArray app = Pattern(1500, 3);
    const QByteArray dsp = Pattern(700, 5);
    folder.WriteFile(QStringLiteral("img/arm_app_R1.00.050"), app); // not numbered: no read-back
    // The DSP image's long name: the shell's echo of its fetch passes the 80th column of the terminal and is
    // wrapped there.
    const QString dspName = QStringLiteral("dsp_R1.00.100_field_trial_build_north_sites.out");
    folder.WriteFile(QStringLiteral("img/") + dspName, dsp);
    folder.WriteFile(QStringLiteral("img/chcu_config.ini"), "[GENERAL]\r\n");
    folder.WriteFile(QStringLiteral("apprestart.sh"), "#!/bin/sh\n");
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });

    CProgramLoader& loader = Open();
    ShellSim shell;
    ASSERT_GT(QByteArray("root@VTR2160:/autostart# tftp -g -r \"").size() + dspName.size(), 80);
    CProgramLoader::SetTelnetPort(shell.Port());
    Click(3303);
    ApplicationTabOnLoopback();
    loader.Driver().SetTickPeriod(50);
    Click(3304);
    ASSERT_TRUE(loader.TftpServer().IsBound());
    // The shell's tftp asks the loader's server on its port.
    shell.SetTftpPort(loader.TftpServer().Port());
    ASSERT_TRUE(WaitUntil([&] { return !prompts.Messages().empty(); }, 90000));
    EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(90031)})
        << shell.Received().right(800).constData();
    const auto read = [&](const char* path) {
        QFile file(shell.Path(QLatin1String(path)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read("/autostart/halvic-repeater"), app);
    EXPECT_EQ(read("/autostart/Loop1.out"), dsp);
    EXPECT_EQ(read("/autostart/chcu_config.ini"), "[GENERAL]\r\n");
    EXPECT_TRUE(QFileInfo(shell.Path(QStringLiteral("/autostart/halvic-repeater"))).isExecutable());
    EXPECT_TRUE(QFileInfo(shell.Path(QStringLiteral("/autostart/apprestart.sh"))).isExecutable());
    EXPECT_EQ(shell.ScriptsRun(), QList<QByteArray>{"/autostart/apprestart.sh"});
    EXPECT_FALSE(QFileInfo::exists(shell.Path(QStringLiteral("/autostart/arm_app_R1.00.050"))));
}

TEST_F(LoaderFixture, ANumberedApplicationFirstReadsTheRepeatersConfigurationBack) {
    const QByteArray app = Pattern(900, 11);
    const QString appPath = folder.WriteFile(QStringLiteral("img/arm_app_R1.00.005"), app);
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
    ShellSim shell;
    QDir().mkpath(shell.Path(QStringLiteral("/autostart")));
    QFile config(shell.Path(QStringLiteral("/autostart/chcu_config.ini")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[GENERAL]\r\nname=on the repeater\r\n");
    config.close();
    CProgramLoader::SetTelnetPort(shell.Port());

    CProgramLoader& loader = Open(); // restricted: no configuration row of its own
    Click(3303);
    ApplicationTabOnLoopback();
    loader.Driver().SetTickPeriod(50);
    Click(3304);
    shell.SetTftpPort(loader.TftpServer().Port());
    ASSERT_TRUE(WaitUntil([&] { return !prompts.Messages().empty(); }, 90000));
    EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(90031)})
        << shell.Received().right(800).constData();
    QFile upload(appPath + QStringLiteral("_chcu_config.ini"));
    ASSERT_TRUE(upload.open(QIODevice::ReadOnly));
    EXPECT_EQ(upload.readAll(), "[GENERAL]\r\nname=on the repeater\r\n");
    EXPECT_TRUE(shell.Commands().contains("tftp -pl \"chcu_config.ini\" 127.0.0.1"));
    QFile installed(shell.Path(QStringLiteral("/autostart/halvic-repeater")));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), app);
}

// A numbered application whose repeater configuration cannot be kept as it is: the loader asks whether to go
// on, in the words of the shipped text files; No ends the load before the application is sent.
TEST_F(LoaderFixture, TheReadBackQuestionsAskInWords) {
    const struct {
        const char* what;
        QByteArray onRepeater; // the repeater's configuration; none when empty
        const char* question;
    } cases[] = {
        {"no configuration to read back", {}, "checkconffail"},
        {"a UTF-16 configuration", QByteArray("\xff\xfe[\0G\0]\0\r\0\n\0", 12), "warnconv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.Clear();
        folder.WriteFile(QStringLiteral("img/arm_app_R1.00.005"), Pattern(900, 11));
        CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
        ShellSim shell;
        QDir().mkpath(shell.Path(QStringLiteral("/autostart")));
        if (!c.onRepeater.isEmpty()) {
            QFile config(shell.Path(QStringLiteral("/autostart/chcu_config.ini")));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write(c.onRepeater);
        }
        CProgramLoader::SetTelnetPort(shell.Port());
        CProgramLoader& loader = Open();
        Click(3303);
        ApplicationTabOnLoopback();
        loader.Driver().SetTickPeriod(50);
        prompts.AnswerMessage(Prompt::kIdNo);
        Click(3304);
        shell.SetTftpPort(loader.TftpServer().Port());
        ASSERT_TRUE(WaitUntil([&] { return !prompts.Messages().empty(); }, 90000))
            << shell.Received().right(800).constData();
        ASSERT_TRUE(WaitUntil([&] { return !loader.Driver().IsRunning(); }));
        ASSERT_EQ(prompts.Messages().size(), 1u) << prompts.MessageTexts().join(u'|').toStdString();
        const Prompt::MessageRequest& asked = prompts.Messages()[0];
        EXPECT_EQ(asked.buttons, Prompt::kYesNo);
        EXPECT_FALSE(LangText(c.question).isEmpty());
        EXPECT_EQ(asked.text.toStdString(), LangText(c.question).toStdString());
        EXPECT_FALSE(shell.Commands().contains("tftp -g -r \"arm_app_R1.00.005\" 127.0.0.1"));
        Close();
    }
}

// The application load with the DSP image deleted before the repeater asks for it.
class GoneImageLoad : public LoaderFixture {
protected:
    // Runs the load through the shell until its message; false when none came within 90 s.
    bool LoadWithTheDspImageGone(ShellSim& shell) {
        const QString dspPath = folder.WriteFile(QStringLiteral("img/dsp_R1.00.100.out"), "dsp");
        CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
        CProgramLoader::SetTelnetPort(shell.Port());
        CProgramLoader& loader = Open();
        Click(3303);
        ApplicationTabOnLoopback();
        loader.Driver().SetTickPeriod(50);
        loader.TftpServer().SetTiming(200, 1);
        Click(3304);
        QFile::remove(dspPath); // gone after the load started, before the repeater asks for it
        shell.SetTftpPort(loader.TftpServer().Port());
        return WaitUntil([&] { return !prompts.Messages().empty(); }, 90000);
    }
    // The load ended naming the image, after the shell had asked for it four times.
    void ExpectTheLoadEndedNamingTheImage(const ShellSim& shell) {
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.MessageTexts()[0],
                  CBase::GetLangText(90038) + QStringLiteral("\ndsp_R1.00.100.out"));
        int fetches = 0;
        for (const QByteArray& command : shell.Commands()) {
            fetches += command.startsWith("tftp -g -r \"dsp_R1.00.100.out\"") ? 1 : 0;
        }
        EXPECT_EQ(fetches, 4);
    }
};

TEST_F(GoneImageLoad, AFetchThatFailsFourTimesEndsTheLoadNamingTheFile) {
    ShellSim::Script quick;
    quick.tftpTimeoutMs = 200; // the shell gives up on a silent server sooner
    ShellSim shell(quick);
    ASSERT_TRUE(LoadWithTheDspImageGone(shell));
    ExpectTheLoadEndedNamingTheImage(shell);
}

// The repeater's own busybox fetches the image that is gone: the server names it not found at once, so each
// of the four fetches ends at once instead of running through the applet's time-outs.
TEST_F(GoneImageLoad, TheRepeatersTftpIsToldTheImageIsNotFoundAndTheLoadEndsQuickly) {
    ShellSim::Script real;
    real.busybox = QStandardPaths::findExecutable(QStringLiteral("busybox"));
    ASSERT_FALSE(real.busybox.isEmpty()) << "busybox is not installed (tools/install-deps installs it)";
    ShellSim shell(real);
    QElapsedTimer ran;
    ran.start();
    ASSERT_TRUE(LoadWithTheDspImageGone(shell));
    // Each fetch that ran into the applet's time-outs would take the shell's 10 s.
    EXPECT_LT(ran.elapsed(), 30000) << "the fetches ran into the applet's time-outs";
    ExpectTheLoadEndedNamingTheImage(shell);
}

namespace {

// Answers as a user reading a real message box does: the box stays open until closeWhen holds, and its own
// event loop runs meanwhile, so that whatever the program does and posts then happens under it. Counts the
// boxes open at once.
class ModalPrompts : public ScriptedPrompts {
public:
    int Message(const Prompt::MessageRequest& request) override {
        ++open;
        most = std::max(most, open);
        const int answer = ScriptedPrompts::Message(request);
        EXPECT_TRUE(WaitUntil(closeWhen, 60000)) << "the box waited in vain";
        QCoreApplication::processEvents();
        if (whileOpen) {
            whileOpen(request);
        }
        --open;
        return answer;
    }
    std::function<bool()> closeWhen = [] { return true; };
    // Looks at the program while the box is still open, before it is closed.
    std::function<void(const Prompt::MessageRequest&)> whileOpen;
    int open = 0;
    int most = 0;
};

} // namespace

// The load's logs cannot be written (a file stands where their folder should be): the boxes that say so and
// the box that says the load is done open one after the other, never on top of each other. The box that says
// the load is done shows over the full progress bar, whatever the load does meanwhile; the bar goes back to
// its start once that box is closed.
TEST_F(LoaderFixture, TheBoxesAtTheEndOfALoadOpenOneAfterTheOther) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    folder.WriteFile(QStringLiteral("img/arm_app_R1.00.050"), Pattern(1500, 3));
    folder.WriteFile(QStringLiteral("img/dsp_R1.00.001.out"), Pattern(700, 5));
    folder.WriteFile(QStringLiteral("apprestart.sh"), "#!/bin/sh\n");
    folder.WriteFile(QStringLiteral("notafolder"), "x");
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });

    CProgramLoader& loader = Open();
    ShellSim shell;
    CProgramLoader::SetTelnetPort(shell.Port());
    Click(3303);
    ApplicationTabOnLoopback();
    loader.Driver().SetTickPeriod(50);
    loader.Driver().SetLogFolder(folder.FilePath(QStringLiteral("notafolder/logs")));
    ModalPrompts boxes;
    // The user reads the first box until the load has ended, as a load goes on under an open box.
    QSignalSpy finished(&loader.Driver(), &CLoaderStepDriver::Finished);
    boxes.closeWhen = [&] { return finished.count() > 0; };
    QStringList barUnderBox;
    boxes.whileOpen = [&](const Prompt::MessageRequest& request) {
        const QProgressBar* bar = Control<QProgressBar>(1481);
        barUnderBox << request.text.left(20) +
                           QStringLiteral(": %1 of %2").arg(bar->value()).arg(bar->maximum());
    };
    Click(3304);
    ASSERT_TRUE(loader.TftpServer().IsBound());
    shell.SetTftpPort(loader.TftpServer().Port());
    const bool done = WaitUntil(
        [&] { return boxes.MessageTexts().contains(CBase::GetLangText(90031)) && boxes.open == 0; }, 90000);
    CProgramLoader::SetTelnetPort(23);
    ASSERT_TRUE(done) << boxes.MessageTexts().join(u'|').toStdString();
    const QStringList texts = boxes.MessageTexts();
    ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(CBase::GetLangText(98210))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(CBase::GetLangText(98211))) << texts[1].toStdString();
    EXPECT_EQ(texts[2], CBase::GetLangText(90031));
    EXPECT_EQ(boxes.most, 1) << "a box opened on top of another";
    ASSERT_EQ(barUnderBox.size(), 3);
    EXPECT_EQ(barUnderBox[2], CBase::GetLangText(90031).left(20) + QStringLiteral(": 18 of 18"));
    EXPECT_TRUE(WaitUntil([&] { return Control<QProgressBar>(1481)->value() == 0; }))
        << "the bar stays at " << Control<QProgressBar>(1481)->value();
}
