// The repeater's test dialog against the simulated repeater: the channel check, the tests a channel allows,
// the bit-error window, the transmitter key and what closing sends.
#include "BenchFixture.h"

#include "common/Base.h"
#include "repeater/dialogs/RepeaterTest.h"
#include "support/LockedFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// CHECK reply bodies: channel, error, name, then kind, rx, tx, power, bandwidth, colour code, rx squelch
// type, rx tone, rx code, squelch level, tx squelch type, tx tone, tx code and two unused numbers.
const QByteArray kDigital = "3,0,Base 4,1,410012500,420012500,2,0,7,0,0,0,0,0,0,0,0,0";
const QByteArray kAnalog = "0,0,Hall,2,400025000,405025000,9,7,0,1,885,0,1,2,0,19,0,0";

class RepeaterTestModeTest : public BenchFixture {
protected:
    QStringList Info(CRepeaterTest& dlg) {
        QStringList lines;
        auto* list = Control<QListWidget>(&dlg, CRepeaterTest::kChannelInfo);
        for (int i = 0; i < list->count(); ++i) {
            lines << list->item(i)->text();
        }
        return lines;
    }
    QList<int> EnabledTests(CRepeaterTest& dlg) {
        QList<int> enabled;
        for (int id = 3181; id <= 3187; ++id) {
            if (Control<QRadioButton>(&dlg, id)->isEnabled()) {
                enabled << id;
            }
        }
        return enabled;
    }
    void CheckChannel(CRepeaterTest& dlg, int comboIndex) {
        auto* combo = Control<QComboBox>(&dlg, CRepeaterTest::kChannelCombo);
        combo->setCurrentIndex(comboIndex);
        Press(&dlg, CRepeaterTest::kCheck);
    }
};

} // namespace

TEST_F(RepeaterTestModeTest, TheChannelShownAsFourIsCheckedAsThreeAndADigitalOneAllowsItsThreeTests) {
    bench->SetChannel(3, kDigital);
    CRepeaterTest dlg(&link);
    dlg.show();
    EXPECT_EQ(Info(dlg), QStringList({LangText("chninfo")}));
    EXPECT_EQ(EnabledTests(dlg), QList<int>({3181}));
    EXPECT_EQ(Control<QComboBox>(&dlg, CRepeaterTest::kChannelCombo)->itemText(3), "4");
    CheckChannel(dlg, 3);
    EXPECT_EQ(Lines(), QList<QByteArray>({Cmd("CHECK3;")}));
    const QStringList info = Info(dlg);
    ASSERT_GE(info.size(), 8);
    EXPECT_EQ(info[0], LangText("chn_no") + ": 3");
    EXPECT_EQ(info[1], LangText("chn_name") + ": Base 4");
    EXPECT_EQ(info[2], LangText("chn_type") + ": " + LangText("digitalchn"));
    EXPECT_EQ(info[3], LangText("recv_freq") + ": 410.012500 MHz");
    EXPECT_EQ(info[5], LangText("send_pow") + ": " + LangText("pow2"));
    EXPECT_EQ(info[6], LangText("band_width") + ": 12.5");
    EXPECT_EQ(info[7], LangText("color_code") + ": 7");
    EXPECT_EQ(info.size(), 8) << "a digital channel has no squelch lines";
    EXPECT_EQ(Control<QLabel>(&dlg, CRepeaterTest::kTxFrequency)->text(), "420.012500 MHz");
    EXPECT_EQ(EnabledTests(dlg), QList<int>({3181, 3183, 3184, 3186}));
    dlg.reject();
}

TEST_F(RepeaterTestModeTest, AnAnalogChannelAllowsItsThreeTestsAndUnknownCodesShowEmptyOrDefaultTexts) {
    bench->SetChannel(0, kAnalog);
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 0);
    EXPECT_EQ(Lines().first(), Cmd("CHECK0;"));
    const QStringList info = Info(dlg);
    EXPECT_EQ(EnabledTests(dlg), QList<int>({3181, 3182, 3185, 3187}));
    EXPECT_TRUE(info.contains(LangText("send_pow") + ": ")) << "power code 9 has no name";
    EXPECT_TRUE(info.contains(LangText("band_width") + ": 12.5")) << "bandwidth code 7";
    EXPECT_TRUE(info.contains(LangText("csstype") + "(RX): " + LangText("ctcss")));
    EXPECT_TRUE(info.contains(LangText("ctcssfreq") + "(RX): 88.5 Hz"));
    EXPECT_TRUE(info.contains(LangText("sql") + ": " + LangText("sql1")));
    EXPECT_TRUE(info.contains(LangText("cdcsscode") + "(TX): 023"));
    dlg.reject();
}

TEST_F(RepeaterTestModeTest, AChannelWithoutInformationOrADamagedReportAllowsNoTest) {
    bench->SetChannel(5, "5,1,");
    bench->SetChannel(6, "6,0,name,1,2");
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 5);
    EXPECT_EQ(Info(dlg), QStringList({LangText("nochninfo")}));
    EXPECT_EQ(EnabledTests(dlg), QList<int>({3181}));
    EXPECT_TRUE(prompts.Messages().empty());
    CheckChannel(dlg, 6);
    EXPECT_TRUE(Info(dlg).isEmpty());
    EXPECT_EQ(EnabledTests(dlg), QList<int>({3181}));
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("badreply") + " CHECK"}));
    dlg.reject();
}

// The repeater reports channel 4 (CHECK3) 4.5 s late, after the check has given up (3 x 1000 ms) and the
// technician has checked channel 6 (CHECK5): the late report comes while channel 6's check waits. It is not
// channel 6's report: channel 6's is shown, with its frequencies and the tests of its kind, never channel
// 4's.
TEST_F(RepeaterTestModeTest, ALateReportOfTheChannelCheckedBeforeIsNotShownForTheNextOne) {
    bench->SetChannel(3, kDigital);
    bench->SetChannel(5, "5,0,Hall 6,2,400025000,405025000,2,0,0,1,885,0,1,0,0,0,0,0");
    RepeaterSim::Script script;
    script.lateReplies.insert("CHECK3", 4500);
    sim.SetScript(script);
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 3);
    EXPECT_TRUE(Info(dlg).isEmpty()) << "no report within the wait";
    EXPECT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(98720).arg("4")}));
    prompts.Clear();
    CheckChannel(dlg, 5);
    EXPECT_EQ(Lines(), QList<QByteArray>({Cmd("CHECK3;"), Cmd("CHECK5;")}));
    const QStringList info = Info(dlg);
    ASSERT_GE(info.size(), 3);
    EXPECT_EQ(info[0], LangText("chn_no") + ": 5");
    EXPECT_EQ(info[1], LangText("chn_name") + ": Hall 6");
    EXPECT_EQ(info[2], LangText("chn_type") + ": " + LangText("analogchn"));
    EXPECT_FALSE(info.join('\n').contains("Base 4"));
    EXPECT_EQ(Control<QLabel>(&dlg, CRepeaterTest::kRxFrequency)->text(), "400.025000 MHz");
    EXPECT_EQ(Control<QLabel>(&dlg, CRepeaterTest::kTxFrequency)->text(), "405.025000 MHz");
    EXPECT_EQ(EnabledTests(dlg), QList<int>({3181, 3182, 3185, 3187}));
    EXPECT_TRUE(prompts.Messages().empty());
    dlg.reject();
}

// The repeater does not answer the check of channel 6 within the wait: the technician is told, and channel
// 4's information, checked before, is not left in the list as if it were channel 6's.
TEST_F(RepeaterTestModeTest, ACheckTheRepeaterDoesNotAnswerIsToldAndClearsTheChannelShownBefore) {
    bench->SetChannel(3, kDigital);
    bench->SetChannel(5, kAnalog);
    RepeaterSim::Script script;
    script.lateReplies.insert("CHECK5", 4500);
    sim.SetScript(script);
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 3);
    ASSERT_GE(Info(dlg).size(), 8);
    CheckChannel(dlg, 5);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(98720).arg("6")}));
    EXPECT_TRUE(Info(dlg).isEmpty()) << Info(dlg).join('\n').toStdString();
    EXPECT_EQ(EnabledTests(dlg), QList<int>({3181}));
    dlg.reject();
}

// The repeater goes away while the dialog still counts the link as up: the key press does not reach it. The
// technician is told so, and the key shows the transmitter released, as it is.
TEST_F(RepeaterTestModeTest, AKeyThatDoesNotReachTheRepeaterIsToldAndShowsTheTransmitterReleased) {
    bench->SetChannel(0, kAnalog);
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 0);
    Choose(&dlg, 3185); // single carrier
    ASSERT_TRUE(WaitFor([&] { return bench->Mode() == 4; })) << bench->Mode();
    sim.DropConnection(); // back once the end of the connection has reached this side
    ASSERT_TRUE(link.IsConnected()) << "nothing has noticed yet";
    Press(&dlg, CRepeaterTest::kTestPtt);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("checkcon")}));
    EXPECT_EQ(Control<QPushButton>(&dlg, CRepeaterTest::kTestPtt)->property("iconId").toInt(),
              CRepeaterTest::kIconReleased);
    EXPECT_FALSE(bench->Keyed());
    dlg.reject();
}

TEST_F(RepeaterTestModeTest, TheBitErrorTestShowsTheMeanOfTheLastTwentyReports) {
    bench->SetChannel(3, kDigital);
    QList<uint32_t> errors;
    for (uint32_t e = 1; e <= 25; ++e) {
        errors << e;
    }
    bench->SetBerErrors(errors, 1000, 2);
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 3);
    Choose(&dlg, 3183);
    ASSERT_TRUE(WaitLines(2));
    EXPECT_EQ(Lines().last(), Cmd("MODE2;"));
    EXPECT_FALSE(Control<QPushButton>(&dlg, CRepeaterTest::kTestPtt)->isEnabled()) << "a receive test";
    auto* ber = Control<QLineEdit>(&dlg, CRepeaterTest::kBer);
    // Errors 6..25 are the last twenty: their mean 15.5, shown divided by 10.
    ASSERT_TRUE(WaitFor([&] { return bench->BerReportsSent() == 25 && ber->text() == "1.55"; }))
        << ber->text().toStdString() << " after " << bench->BerReportsSent() << " reports; console:\n"
        << Control<QPlainTextEdit>(&dlg, CRepeaterTest::kConsole)->toPlainText().right(600).toStdString();
    EXPECT_EQ(Control<QLineEdit>(&dlg, CRepeaterTest::kTotalFrames)->text(), "1000");
    EXPECT_EQ(Control<QLineEdit>(&dlg, CRepeaterTest::kMissedFrames)->text(), "2");
    // Leaving the test clears the fields; a new MODE2 starts the window afresh.
    Choose(&dlg, 3181);
    ASSERT_TRUE(WaitLines(3));
    EXPECT_EQ(Lines().last(), Cmd("MODE0;"));
    EXPECT_TRUE(ber->text().isEmpty());
    bench->SetBerErrors({40});
    Choose(&dlg, 3183);
    ASSERT_TRUE(WaitFor([&] { return ber->text() == "4.00"; })) << ber->text().toStdString();
    dlg.reject();
}

TEST_F(RepeaterTestModeTest, ClosingReleasesTheTransmitterEndsTheTestAndAsksForChannelSixteen) {
    bench->SetChannel(0, kAnalog);
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 0);
    Choose(&dlg, 3185); // single carrier
    Press(&dlg, CRepeaterTest::kTestPtt);
    ASSERT_TRUE(WaitFor([&] { return bench->Keyed(); }));
    EXPECT_EQ(Control<QPushButton>(&dlg, CRepeaterTest::kTestPtt)->property("iconId").toInt(),
              CRepeaterTest::kIconKeyed);
    const qsizetype before = Lines().size();
    Press(&dlg, CRepeaterTest::kClose);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_TRUE(WaitLines(before + 3));
    EXPECT_EQ(LinesFrom(before), QList<QByteArray>({Cmd("MODE0;"), Cmd("PARAM1,0;"), Cmd("CHECK16;")}));
    EXPECT_FALSE(bench->Keyed());
    // The check frequencies go back to system.ini, missing ones as 0.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(CBase::ReadIniString("CHECKFREQ", QStringLiteral("recvfreq%1").arg(k)), "0");
        EXPECT_EQ(CBase::ReadIniString("CHECKFREQ", QStringLiteral("sendfreq%1").arg(k)), "0");
    }
}

// The settings file cannot take the check frequencies (the program folder is not this user's to write):
// closing says so once for all of them, with the settings file and why, and closes.
TEST_F(RepeaterTestModeTest, CheckFrequenciesTheSettingsFileCannotTakeAreToldOnceOnClose) {
    CRepeaterTest dlg(&link);
    dlg.show();
    {
        LockedFolder locked(folder.Path());
        ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(prompts.MessageTexts(),
              QStringList{
                  CBase::GetLangText(98011) + "\nFile: " + folder.FilePath("system.ini") +
                  "\nReason: permission denied; this user may not write to the folder or replace the file."});
    EXPECT_EQ(CBase::ReadIniString("CHECKFREQ", "recvfreq0"), "");
}

TEST_F(RepeaterTestModeTest, ClosingWithoutATestSendsOnlyTheChannelSixteenCheckAndEnterDoesNotClose) {
    folder.WriteText("system.ini", "[CHECKFREQ]\nrecvfreq2=410012500\n");
    CRepeaterTest dlg(&link);
    dlg.show();
    QTest::keyClick(Control<QLineEdit>(&dlg, CRepeaterTest::kBer), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Lines(), QList<QByteArray>({Cmd("CHECK16;")}));
    EXPECT_EQ(CBase::ReadIniString("CHECKFREQ", "recvfreq2"), "410012500");
}

TEST_F(RepeaterTestModeTest, ChoosingAnotherTestKeepsTheTransmitterKeyedUntilTheCheckReleasesIt) {
    bench->SetChannel(0, kAnalog);
    CRepeaterTest dlg(&link);
    dlg.show();
    CheckChannel(dlg, 0);
    Choose(&dlg, 3187);
    Press(&dlg, CRepeaterTest::kTestPtt);
    Choose(&dlg, 3182);
    ASSERT_TRUE(WaitFor([&] { return bench->Mode() == 1; }));
    EXPECT_TRUE(bench->Keyed());
    EXPECT_FALSE(Control<QPushButton>(&dlg, CRepeaterTest::kTestPtt)->isEnabled());
    const qsizetype before = Lines().size();
    CheckChannel(dlg, 0);
    ASSERT_TRUE(WaitLines(before + 3));
    EXPECT_EQ(LinesFrom(before), QList<QByteArray>({Cmd("MODE0;"), Cmd("PARAM1,0;"), Cmd("CHECK0;")}));
    EXPECT_TRUE(Control<QRadioButton>(&dlg, 3181)->isChecked());
    dlg.reject();
}

TEST_F(RepeaterTestModeTest, WithoutTheLinkACommandShowsTheMessageAndSendsNothing) {
    CRepeaterTest dlg(&link);
    dlg.show();
    link.SetTarget(QStringLiteral("127.0.0.1"), false, sim.Port());
    ASSERT_TRUE(WaitFor([&] { return !link.IsConnected(); }));
    Press(&dlg, CRepeaterTest::kCheck);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("checkcon")}));
    dlg.reject();
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(prompts.MessageTexts().size(), 1) << "closing without the link asks nothing more";
}
