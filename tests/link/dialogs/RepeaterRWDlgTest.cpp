// The read and write dialog with the repeater model, against the simulated repeater on a loopback port.
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "link/dialogs/LinkDialogServices.h"
#include "link/dialogs/RWDlg.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterExchange.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/RepeaterLink.h"
#include "repeatersim/RepeaterSim.h"
#include "support/WaitUntil.h"
#include "widgets/PageFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The configuration the simulated repeater keeps: its model record and three channels.
QByteArray RepeaterConfiguration(const QString& model, int band) {
    QString text =
        QStringLiteral("[SECTION_MODEL]\ntype=2\nsubtype=0\nmodel=%1\nfreqno=%2\nfreqmin=400000000\n"
                       "freqmax=470000000\n[SECTION_CHN]\nactive_chn=0\n")
            .arg(model)
            .arg(band);
    for (int i = 0; i < 3; ++i) {
        text += QStringLiteral("[SECTION_CHN%1]\nchn_name=Tower %1\ntype=1\nsend_freq=41000000%1\n").arg(i);
    }
    return RepeaterExchange::ConfigurationBytes(text);
}

class RepeaterRWDlgTest : public ::testing::Test {
protected:
    PageFixture fix;
    std::unique_ptr<RepeaterSim> sim;
    std::unique_ptr<RepeaterLink> link;
    QStringList results;
    int rebuilds = 0;
    LinkDialogServices saved = LinkDialogServices::Current();

    void SetUp() override {
        g_strRadioModel = "VTR2160";
        g_nRadioKind = 2;
        g_nFreqNo = 1;
        g_nSubTypeLow = 0;
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
        g_strCurrentFile.clear();
        g_bReadNotSaved = 0;
        RepeaterFiles::Load(QString());
        RepeaterFiles::StoreModelInfo();
        fix.Folder().WriteFile("snmpd_template.conf", "\r\nmaster agentx\r\n");
        LinkDialogServices& services = LinkDialogServices::Current();
        services.showResult = [this](QWidget*, const QString& text) { results << text; };
        services.rebuildForModel = [this] { ++rebuilds; };
        services.closeAllPages = [] {};
        services.repeaterLink = [this] { return link.get(); };
    }
    void TearDown() override {
        link.reset();
        LangFreeAll();
        LinkDialogServices::Current() = saved;
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
        g_nRadioKind = 0;
    }

    // passMs: the link's pace. 20 ms keeps tests short, but a link that received nothing for eleven passes is
    // closed (heartbeats are held back for 3 s after the last data), so a test that waits, or whose repeater
    // answers nothing, takes the link's own second.
    void Serve(const RepeaterSim::Script& script, int passMs = 20) {
        sim = std::make_unique<RepeaterSim>(script);
        link = std::make_unique<RepeaterLink>();
        link->SetPassInterval(passMs);
        link->SetTarget("127.0.0.1", true, sim->Port());
        ASSERT_TRUE(WaitUntil([&] { return link->IsConnected(); }));
        // Connected, the link keeps its own pace: heartbeats 20 ms apart close it after a fifth of a second
        // without replies, which a loaded machine takes.
        link->SetPassInterval(RepeaterLink::kPassMs);
    }
    RepeaterSim::Script Script(const QByteArray& configuration) {
        RepeaterSim::Script script;
        script.greeting = "CHCU ready\r\n";
        script.configuration = configuration;
        return script;
    }
    void Press(CRWDlg& dlg) {
        auto* start = dlg.findChild<QPushButton*>(QStringLiteral("1482"));
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(start->isVisible() || !dlg.isVisible());
        QTest::mouseClick(start, Qt::LeftButton);
    }
    QStringList Messages() { return fix.Prompts().MessageTexts(); }
    // After a transfer that dropped the connection: the link makes a new one (the repeater has seen more than
    // connectionsBefore), and a read on it completes at once.
    void ExpectAReadAtOnceOnANewConnection(int connectionsBefore) {
        ASSERT_TRUE(WaitUntil([&] { return sim->Connections() > connectionsBefore && link->IsConnected(); }))
            << "the link makes a new connection";
        results.clear();
        QElapsedTimer read;
        read.start();
        CRWDlg dlg(nullptr, false);
        Press(dlg);
        EXPECT_EQ(results, QStringList({"Reading completed"}));
        EXPECT_LT(read.elapsed(), 4000);
    }
    // The repeater's own texts (English), as the program folder holds them.
    void UseRepeaterTexts() {
        for (const char* name : {"lang_info.ini", "lang_ch.txt", "lang_en.txt"}) {
            QFile file(QStringLiteral(VORL_SOURCE_DIR "/res/language/") + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            fix.Folder().WriteFile(QStringLiteral("language/") + QLatin1String(name), file.readAll());
        }
        LangInitList();
        ASSERT_TRUE(LangSelect(1));
    }
};

} // namespace

TEST_F(RepeaterRWDlgTest, ReadTakesTheRepeatersConfigurationAsTheProgramsOwn) {
    const QByteArray configuration = RepeaterConfiguration("HALVIC_REPEATER", 1);
    Serve(Script(configuration));
    CRWDlg dlg(nullptr, false);
    Press(dlg);
    EXPECT_EQ(results, QStringList({"Reading completed"}));
    RepeaterData& data = RepeaterFiles::Current();
    EXPECT_EQ(data.GetChannelCount(), 3);
    EXPECT_EQ(data.GetChannel(2)->chn_name, "Tower 2");
    EXPECT_EQ(g_strRadioModel, "VTR2160");
    EXPECT_TRUE(g_strCurrentFile.isEmpty());
    EXPECT_EQ(g_bReadNotSaved, 1);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(dlg.findChild<QProgressBar*>(QStringLiteral("1481"))->value(), configuration.size());
    EXPECT_EQ(dlg.findChild<QProgressBar*>(QStringLiteral("1481"))->maximum(), configuration.size());
    EXPECT_TRUE(dlg.findChild<QPlainTextEdit*>(QStringLiteral("1014"))->toPlainText().contains("Tower 1"));
}

// A failed read says why, and the program's configuration stays as it was; a repeater that holds no
// configuration is told apart from a damaged answer, and one that answers nothing is said not to answer.
TEST_F(RepeaterRWDlgTest, AFailedReadSaysWhyAndLeavesTheConfigurationAsItWas) {
    UseRepeaterTexts();
    struct Case {
        const char* what;
        QByteArray configuration;
        RepeaterSim::Script::ReadFault fault;
        const char* shown;
        bool silent = false;
    };
    const Case cases[] = {
        {"wrong check", RepeaterConfiguration("VTR2160", 1), RepeaterSim::Script::ReadFault::WrongCheck,
         "Reading failed:3\nThe check of the configuration received is wrong."},
        {"no configuration", QByteArray(), RepeaterSim::Script::ReadFault::None,
         "Reading failed:1\nThe repeater holds no configuration."},
        {"text shorter than announced", RepeaterConfiguration("VTR2160", 1),
         RepeaterSim::Script::ReadFault::ShortText,
         "Reading failed:1\nThe configuration received is incomplete."},
        {"no answer at all", RepeaterConfiguration("VTR2160", 1), RepeaterSim::Script::ReadFault::None,
         "Reading failed\nThe repeater did not answer.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        RepeaterSim::Script script = Script(c.configuration);
        script.readFault = c.fault;
        script.silent = c.silent;
        Serve(script, c.silent ? 1000 : 20);
        const QString before = CfgToText(RepeaterFiles::Current().Config());
        CRWDlg dlg(nullptr, false);
        Press(dlg);
        EXPECT_EQ(results, QStringList({QString::fromLatin1(c.shown)}));
        EXPECT_EQ(CfgToText(RepeaterFiles::Current().Config()), before);
        EXPECT_EQ(g_bReadNotSaved, 0);
    }
}

// A repeater that answers nothing: the write says that it did not answer, not only that it failed.
TEST_F(RepeaterRWDlgTest, ASilentRepeaterIsSaidNotToAnswerAWrite) {
    RepeaterSim::Script script = Script(RepeaterConfiguration("VTR2160", 1));
    script.silent = true;
    Serve(script, 1000);
    fix.Prompts().AnswerMessage(Prompt::kIdYes); // its model cannot be checked: write anyway
    CRWDlg dlg(nullptr, true);
    Press(dlg);
    EXPECT_EQ(Messages(), QStringList({CBase::GetLangText(81013)}));
    EXPECT_EQ(results, QStringList({"Writing failed\nThe repeater did not answer."}));
}

// The read's bar counts the bytes of the configuration as they come, so a slow repeater's read does not show
// a full bar after its first few pieces.
TEST_F(RepeaterRWDlgTest, TheReadsProgressBarCountsTheBytes) {
    const QByteArray configuration = RepeaterConfiguration("VTR2160", 1);
    RepeaterSim::Script script = Script(configuration);
    script.readFault = RepeaterSim::Script::ReadFault::Trickle; // one byte at a time
    script.trickleMs = 2;
    Serve(script, 1000);
    CRWDlg dlg(nullptr, false);
    auto* bar = dlg.findChild<QProgressBar*>(QStringLiteral("1481"));
    ASSERT_NE(bar, nullptr);
    QList<std::pair<int, int>> shown; // value, maximum
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        shown.append({value, bar->maximum()});
    });
    Press(dlg);
    ASSERT_EQ(results, QStringList({"Reading completed"}));
    EXPECT_EQ(bar->maximum(), configuration.size());
    EXPECT_EQ(bar->value(), configuration.size());
    ASSERT_GT(shown.size(), 10);
    EXPECT_LT(shown[9].first * 10, shown[9].second * 9) << "the tenth step shows less than 90 %";
    for (qsizetype i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].first, shown[i - 1].first) << "the bar never goes back";
    }
}

TEST_F(RepeaterRWDlgTest, WriteChecksTheModelThenSendsTheConfiguration) {
    Serve(Script(RepeaterConfiguration("VTR2160", 1)));
    ASSERT_TRUE(RepeaterFiles::Current().RenameChannel(0, "Written"));
    CRWDlg dlg(nullptr, true);
    Press(dlg);
    EXPECT_EQ(results, QStringList({"Writing completed"}));
    ASSERT_TRUE(WaitUntil([&] { return !sim->Writes().value(0).programTime.isEmpty(); }));
    ASSERT_EQ(sim->Writes().size(), 1);
    EXPECT_TRUE(sim->Writes()[0].checkMatched);
    RepeaterData held;
    held.SetConfig(CfgCreateFromText(
        "held", QString::fromUtf16(reinterpret_cast<const char16_t*>(sim->Configuration().constData() + 2),
                                   (sim->Configuration().size() - 2) / 2)));
    EXPECT_EQ(held.GetChannel(0)->chn_name, "Written");
    EXPECT_TRUE(sim->Writes()[0].snmp.endsWith("\r\nmaster agentx\r\n"));
    EXPECT_TRUE(sim->Writes()[0].snmp.startsWith("com2sec local     localhost       Tollmink\r\n"));
}

TEST_F(RepeaterRWDlgTest, ACommunityThatCouldEndTheAgentLineIsNotSent) {
    Serve(Script(RepeaterConfiguration("VTR2160", 1)), 1000); // the link stays up through the four writes
    for (const char* community : {"public\r\nrocommunity open", "two words", "", "quote\"d"}) {
        SCOPED_TRACE(community);
        fix.Prompts().Clear();
        const QString text = QString::fromLatin1(community);
        ASSERT_EQ(CfgSetValue(RepeaterFiles::Current().Config(), QStringLiteral("SECTION_NETSET"),
                              QStringLiteral("snmp_community"), &text, CFG_STRING),
                  1);
        CRWDlg dlg(nullptr, true);
        Press(dlg);
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].endsWith(CBase::GetLangText(81302).arg(LangText("netset"))))
            << "it says where to mend it: " << Messages()[0].toStdString();
        EXPECT_TRUE(results.isEmpty());
    }
    // A line sent now reaches the repeater after anything the dialogs sent.
    ASSERT_TRUE(link->Send(QStringLiteral("TEST_CHCU_TO_OAM:INFO=?\r\n")));
    ASSERT_TRUE(WaitUntil([&] { return sim->Lines().contains("TEST_CHCU_TO_OAM:INFO=?"); }));
    EXPECT_TRUE(sim->Writes().isEmpty()) << "the repeater is not even asked";
}

TEST_F(RepeaterRWDlgTest, ARepeaterOfAnotherBandRefusesTheWrite) {
    Serve(Script(RepeaterConfiguration("VTR2160", 0)));
    CRWDlg dlg(nullptr, true);
    Press(dlg);
    EXPECT_EQ(Messages(), QStringList({"The radio model does not match the current data"}));
    EXPECT_TRUE(sim->Writes().isEmpty());
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(RepeaterRWDlgTest, AnUnreadableRepeaterAsksBeforeWritingAndTheOverrideMarkerSkipsTheCheck) {
    RepeaterSim::Script script = Script(RepeaterConfiguration("VTR2160", 0));
    script.readFault = RepeaterSim::Script::ReadFault::SilenceAfterHeader;
    Serve(script);
    fix.Prompts().AnswerMessage(Prompt::kIdNo);
    {
        CRWDlg dlg(nullptr, true);
        Press(dlg);
    }
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_TRUE(sim->Writes().isEmpty()) << "No: nothing written";

    fix.Folder().AddMarker("supermode.txt");
    CRWDlg dlg(nullptr, true);
    Press(dlg);
    EXPECT_EQ(Messages().size(), 1) << "no check, no question";
    EXPECT_EQ(results, QStringList({"Writing completed"}));
}

TEST_F(RepeaterRWDlgTest, WriteOutcomesSayWhatTheRepeaterAnswered) {
    struct Case {
        int code;
        QByteArray reply;
        QString shown;
    };
    // The result is read after any text before it, and also without its line end, as the repeater may send
    // it.
    const Case cases[] = {
        {5, {}, "Writing failed:5"},
        {0, "OK\r\n", "The repeater did not confirm the write."},
        {5, "CHCU writing\r\nERR_CHCU_TO_OAM5\r\n", "Writing failed:5"},
        {0, "CHCU writing\r\nERR_CHCU_TO_OAM0\r\n", "Writing completed"},
        {0, "ERR_CHCU_TO_OAM0", "Writing completed"},
        {5, "ERR_CHCU_TO_OAM5", "Writing failed:5"},
    };
    fix.Folder().AddMarker("supermode.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        RepeaterSim::Script script = Script(RepeaterConfiguration("VTR2160", 1));
        script.writeResultCodes = {c.code};
        script.writeReply = c.reply;
        Serve(script);
        results.clear();
        CRWDlg dlg(nullptr, true);
        Press(dlg);
        EXPECT_EQ(results, QStringList({c.shown}));
        if (c.shown != "Writing completed") {
            EXPECT_TRUE(sim->Writes().value(0).snmp.isEmpty()) << "no SNMP lines without the confirmation";
        } else {
            EXPECT_TRUE(WaitUntil([&] { return !sim->Writes().value(0).programTime.isEmpty(); }));
            EXPECT_FALSE(sim->Writes().value(0).snmp.isEmpty());
        }
    }
}

TEST_F(RepeaterRWDlgTest, WithoutALinkTheDialogSaysSo) {
    link = std::make_unique<RepeaterLink>();
    CRWDlg dlg(nullptr, false);
    Press(dlg);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(results.isEmpty());
}

// A write stopped after its header has gone out would leave the repeater taking whatever comes next as the
// announced configuration bytes, the next read's request included: the connection is closed so that the
// repeater leaves the write, the dialog says so as it closes, and once the link is back a read succeeds at
// once.
TEST_F(RepeaterRWDlgTest, AStoppedWriteClosesTheConnectionAndTheNextReadSucceeds) {
    fix.Folder().AddMarker("supermode.txt"); // no model check: the write is the first exchange
    Serve(Script(RepeaterConfiguration("VTR2160", 1)), 1000);
    const int connections = sim->Connections();
    {
        CRWDlg dlg(nullptr, true);
        dlg.show();
        // Escape while the write runs: its header has gone out before the write looks at the stop.
        QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        Press(dlg);
        EXPECT_EQ(results, QStringList({CBase::GetLangText(97641)}));
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_TRUE(sim->Writes().isEmpty()) << "the repeater got no end of the write";
    ExpectAReadAtOnceOnANewConnection(connections);
}

// A read stopped while the repeater sends its configuration would leave the rest coming on the connection,
// ahead of the answer to the next request: the connection is closed so that the repeater stops sending, the
// dialog closes, the program's configuration stays as it was, and once the link is back a read succeeds at
// once.
TEST_F(RepeaterRWDlgTest, AStoppedReadClosesTheConnectionAndTheNextReadSucceeds) {
    const QByteArray configuration = RepeaterConfiguration("HALVIC_REPEATER", 1);
    // Escape and the close box ask the dialog to close; Stop leaves it open to say how the read ended.
    const struct {
        const char* how;
        std::function<void(CRWDlg&)> stop;
        bool closes;
    } ways[] = {
        {"Escape", [](CRWDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, true},
        {"the close box", [](CRWDlg& dlg) { dlg.close(); }, true},
        {"Stop",
         [](CRWDlg& dlg) {
             QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1088")), Qt::LeftButton);
         },
         false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        RepeaterSim::Script script = Script(configuration);
        script.readFault =
            RepeaterSim::Script::ReadFault::Trickle; // one byte every 20 ms: seconds of sending
        script.trickleMs = 20;
        Serve(script, 1000);
        const int connections = sim->Connections();
        const QString before = CfgToText(RepeaterFiles::Current().Config());
        results.clear();
        {
            CRWDlg dlg(nullptr, false);
            dlg.show();
            // Stopped once the repeater has begun to send the text.
            auto* bar = dlg.findChild<QProgressBar*>(QStringLiteral("1481"));
            bool stopped = false;
            QObject::connect(bar, &QProgressBar::valueChanged, &dlg, [&](int value) {
                if (value >= 4 && !stopped) {
                    stopped = true;
                    QTimer::singleShot(0, &dlg, [&] { way.stop(dlg); });
                }
            });
            Press(dlg);
            EXPECT_TRUE(stopped);
            EXPECT_TRUE(results.isEmpty());
            EXPECT_EQ(dlg.isVisible(), !way.closes);
            EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("1486"))->text(), CBase::GetLangText(97840));
        }
        EXPECT_EQ(CfgToText(RepeaterFiles::Current().Config()), before);
        EXPECT_EQ(g_bReadNotSaved, 0);
        sim->SetScript(Script(configuration)); // the next read is served at once
        ExpectAReadAtOnceOnANewConnection(connections);
        EXPECT_EQ(RepeaterFiles::Current().GetChannel(2)->chn_name, "Tower 2");
        g_bReadNotSaved = 0;
    }
}
