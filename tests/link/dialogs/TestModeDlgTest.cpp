// The test mode dialog against the simulated radio, as a technician works it: the start exchanges, the test
// page's settings and measurements, the bit error statistic, and adjust mode with its items, values and
// failures.
#include "link/dialogs/TestModeDlg.h"
#include "LinkDialogHelpers.h"
#include "RWDlgFixture.h"
#include "app/MainFrame.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "link/RadioCommand.h"
#include "link/RadioLink.h"
#include "link/dialogs/RWDlg.h"
#include "link/dialogs/TunningGridDlg.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/OrdinaryUser.h"
#include "support/TempProgramFolder.h"
#include "support/WaitUntil.h"
#include "widgets/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// 16 test channel records of 72 bytes: channel n receives at 400 + n MHz and transmits 0.25 MHz above.
QByteArray TestChannels(int zeroAt = -1) {
    QByteArray b(16 * 72, static_cast<char>(0xFF));
    for (int i = 0; i < 16; ++i) {
        const uint32_t rx = (400u + static_cast<uint32_t>(i) + 1u) * 1000000u;
        const uint32_t tx = rx + 250000u;
        for (int k = 0; k < 4; ++k) {
            b[i * 72 + k] = static_cast<char>(rx >> (8 * k));
            b[i * 72 + 4 + k] = static_cast<char>(tx >> (8 * k));
        }
        const int number = i == zeroAt ? 0 : i + 1;
        b[i * 72 + 34] = static_cast<char>(number);
        b[i * 72 + 35] = 0;
    }
    return b;
}

struct TestModeEnv {
    explicit TestModeEnv(const QString& model = QStringLiteral("XR410")) : fixture(model, 0, 1) {
        fixture.sim.SetTestChannels(TestChannels());
    }
    void Open() {
        dlg = std::make_unique<CTestModeDlg>();
        dlg->show();
        ASSERT_TRUE(WaitUntil([&] { return dlg->Entered() || !dlg->isVisible(); }));
        Settle();
    }
    void Settle() {
        ASSERT_TRUE(WaitUntil([&] { return dlg->Idle(); }));
    }
    template <class T = QWidget>
    T* Get(int id) {
        return dlg->findChild<T*>(QString::number(id));
    }
    QString Text(int id) { return Get<QLabel>(id)->text(); }
    void Press(int id) {
        QTest::mouseClick(Get<QAbstractButton>(id), Qt::LeftButton);
        Settle();
    }
    // Moves a combo box by keys, as a user does: each step is a choice of its own.
    void Key(int id, Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(Get<QComboBox>(id), key);
            Settle();
        }
    }
    void Type(int id, const QString& text) {
        auto* edit = Get<QLineEdit>(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void EnterAdjustMode() {
        Press(CTestModeDlg::kAdjustMode);
        ASSERT_TRUE(dlg->AdjustMode());
    }
    void OpenItem(int item) {
        auto* list = Get<QListWidget>(CTestModeDlg::kAdjustList);
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == item) {
                list->setCurrentRow(row);
            }
        }
        Press(CTestModeDlg::kAdjust);
    }
    std::vector<uint16_t> Codes() const { return fixture.sim.CommandCodes(); }
    // The bodies sent with one command, in order.
    std::vector<QByteArray> Sent(uint16_t code) const {
        std::vector<QByteArray> out;
        for (const auto& c : fixture.sim.Commands()) {
            if (c.code == code) {
                out.push_back(c.body);
            }
        }
        return out;
    }
    QStringList Messages() const { return fixture.Messages(); }

    RWDlgFixture fixture;
    std::unique_ptr<CTestModeDlg> dlg;
};

// Notes the commands the radio had received when each message box came up.
class MessageWatch : public ScriptedPrompts {
public:
    explicit MessageWatch(const RadioSimulator& sim) : m_sim(sim) {}
    int Message(const Prompt::MessageRequest& request) override {
        codesAtMessage.push_back(m_sim.CommandCodes());
        return ScriptedPrompts::Message(request);
    }
    std::vector<std::vector<uint16_t>> codesAtMessage;

private:
    const RadioSimulator& m_sim;
};

// Hands over the radio's held replies at the first link pause after the radio has taken a request of the
// given command (after the commands it had before): the held replies come once that request has gone out.
std::atomic<RadioSimulator*> g_releaseFrom{nullptr};
std::atomic<uint16_t> g_releaseAfter{0};
std::atomic<size_t> g_releaseBefore{0};

void ReleasingSleep(int) {
    RadioSimulator* sim = g_releaseFrom.load();
    if (sim == nullptr) {
        return;
    }
    const std::vector<uint16_t> codes = sim->CommandCodes();
    if (codes.size() > g_releaseBefore.load() &&
        std::find(codes.begin() + static_cast<std::ptrdiff_t>(g_releaseBefore.load()), codes.end(),
                  g_releaseAfter.load()) != codes.end() &&
        g_releaseFrom.compare_exchange_strong(sim, nullptr)) {
        sim->ReleaseReply();
    }
}

class ReleaseOnceTaken {
public:
    ReleaseOnceTaken(RadioSimulator& sim, uint16_t command, size_t before) {
        g_releaseAfter = command;
        g_releaseBefore = before;
        g_releaseFrom = &sim;
        SetLinkSleepFunction(&ReleasingSleep);
    }
    ~ReleaseOnceTaken() {
        g_releaseFrom = nullptr;
        SetLinkSleepFunction(&NoSleep);
    }
    ReleaseOnceTaken(const ReleaseOnceTaken&) = delete;
    ReleaseOnceTaken& operator=(const ReleaseOnceTaken&) = delete;
    bool Released() const { return g_releaseFrom.load() == nullptr; }
};

TEST(TestModeDlg, StartingReadsTheTestChannelsAndTones) {
    TestModeEnv t;
    t.fixture.sim.SetTestChannels(TestChannels(4)); // the fifth record is numbered 0
    t.Open();
    ASSERT_TRUE(t.dlg->Entered());
    EXPECT_EQ(t.Codes(),
              (std::vector<uint16_t>{CMD_TEST_ENTER, CMD_TEST_READ_CHANNELS, CMD_TEST_READ_TONES}));
    EXPECT_DOUBLE_EQ(t.dlg->TestRxMhz(1), 401.0);
    EXPECT_DOUBLE_EQ(t.dlg->TestTxMhz(4), 404.25);
    EXPECT_DOUBLE_EQ(t.dlg->TestRxMhz(5), 0.0); // the conversion ended at the record numbered 0
    EXPECT_DOUBLE_EQ(t.dlg->TestRxMhz(16), 0.0);
    EXPECT_EQ(t.Text(CTestModeDlg::kRxFrequency), QStringLiteral("401.000000"));
    auto* signalling = t.Get<QComboBox>(CTestModeDlg::kSignalling);
    ASSERT_EQ(signalling->count(), 4);
    EXPECT_EQ(signalling->itemText(2), QStringLiteral("R:o.153 T:o.153"));
    EXPECT_FALSE(t.Get(CTestModeDlg::kBandwidth)->isEnabled());
    EXPECT_EQ(t.Get<QComboBox>(CTestModeDlg::kSquelch)->currentText(), QStringLiteral("3"));
    EXPECT_TRUE(t.Get<QLabel>(1508)->isHidden());
    EXPECT_TRUE(t.Get(CTestModeDlg::kAdjustList)->isHidden());
}

TEST(TestModeDlg, WithoutARadioOrWithAShortReplyTheDialogEnds) {
    {
        TestModeEnv t;
        t.fixture.radioPath.clear();
        t.Open();
        EXPECT_FALSE(t.dlg->isVisible());
        EXPECT_EQ(t.dlg->result(), QDialog::Rejected);
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(80016)});
        EXPECT_TRUE(t.Codes().empty());
    }
    {
        TestModeEnv t;
        t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::None);
        t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::ShortBody); // channels: status byte only
        t.Open();
        EXPECT_FALSE(t.dlg->isVisible());
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
        // The radio entered test mode: it is taken out again.
        EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{CMD_TEST_ENTER, CMD_TEST_READ_CHANNELS, CMD_TEST_EXIT}));
        EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("normal"));
    }
    {
        TestModeEnv t;
        t.fixture.sim.LateReplyTo(CMD_TEST_READ_CHANNELS, 700); // later than its wait and the next one's
        t.Open();
        EXPECT_FALSE(t.dlg->isVisible());
        EXPECT_EQ(t.dlg->result(), QDialog::Rejected);
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
        EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{CMD_TEST_ENTER, CMD_TEST_READ_CHANNELS, CMD_TEST_EXIT}));
        EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("normal"));
    }
    {
        TestModeEnv t;
        t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::RefusedStatus); // the radio does not enter
        t.Open();
        EXPECT_FALSE(t.dlg->isVisible());
        EXPECT_EQ(t.Codes(), std::vector<uint16_t>{CMD_TEST_ENTER});
    }
}

TEST(TestModeDlg, TheTestPageSetsChannelModeAndShowsTheSignalStrength) {
    TestModeEnv t;
    t.Open();
    t.Key(CTestModeDlg::kChannel, Qt::Key_Down, 2);
    EXPECT_EQ(t.fixture.sim.Test().channel, 3);
    EXPECT_EQ(t.Text(CTestModeDlg::kTxFrequency), QStringLiteral("403.250000"));

    t.Key(CTestModeDlg::kMode, Qt::Key_Down);
    EXPECT_EQ(t.fixture.sim.Test().mode, 1);
    EXPECT_TRUE(t.Get(CTestModeDlg::kBandwidth)->isEnabled());
    EXPECT_EQ(t.Get<QComboBox>(CTestModeDlg::kChannel)->currentIndex(), 0); // shown, not sent
    auto* signalling = t.Get<QComboBox>(CTestModeDlg::kSignalling);
    ASSERT_EQ(signalling->count(), 8);
    EXPECT_EQ(signalling->itemText(0), QStringLiteral("R:67.0   T:67.0"));
    EXPECT_EQ(signalling->itemText(3), QStringLiteral("R:D023N   T:D023N"));
    const QString none = CBase::GetLangText(90025);
    EXPECT_EQ(signalling->itemText(6), QStringLiteral("R:") + none + QStringLiteral("   T:") + none);

    t.Key(CTestModeDlg::kSquelch, Qt::Key_Down);
    EXPECT_EQ(t.fixture.sim.Test().squelch, 4);
    t.Key(CTestModeDlg::kSignalling, Qt::Key_End);
    EXPECT_EQ(t.fixture.sim.Test().signalling, 7);
    ASSERT_TRUE(WaitUntil([&] { return t.Text(1508) == QStringLiteral("87"); }));
    EXPECT_TRUE(t.Get(1508)->isVisible());
    EXPECT_EQ(t.Text(1502), CBase::GetLangText(5277));

    t.Press(CTestModeDlg::kPtt);
    EXPECT_TRUE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kActiveIcon);
    t.Press(CTestModeDlg::kPtt);
    EXPECT_FALSE(t.fixture.sim.Test().ptt);
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

TEST(TestModeDlg, TheBitErrorStatisticCountsLogsAndShowsLostFrames) {
    TestModeEnv t;
    t.Open();
    t.Key(CTestModeDlg::kSignalling, Qt::Key_Down, 2); // R:o.153 T:o.153 at high power
    ASSERT_TRUE(t.Get(CTestModeDlg::kBegin)->isVisible());
    EXPECT_EQ(t.Text(1503), CBase::GetLangText(5281));
    t.fixture.sim.bitErrorRate = 125;
    t.Press(CTestModeDlg::kBegin);
    EXPECT_EQ(t.Text(CTestModeDlg::kAverage), QStringLiteral("-1"));
    ASSERT_TRUE(WaitUntil([&] { return t.dlg->Statistic().Total() >= 2; }));
    t.fixture.sim.bitErrorRate = 9000;
    const uint32_t before = t.dlg->Statistic().Total();
    ASSERT_TRUE(WaitUntil([&] { return t.dlg->Statistic().Lost() >= 2; }));
    t.Press(CTestModeDlg::kEnd);
    t.Settle();
    ASSERT_TRUE(PostedEventsHandled());
    const CBerStatistic& ber = t.dlg->Statistic();
    EXPECT_EQ(t.Text(1508), QStringLiteral("90.00%"));
    EXPECT_EQ(t.Text(CTestModeDlg::kAverage), QStringLiteral("1.25%"));
    EXPECT_EQ(t.Text(CTestModeDlg::kLost), QString::number(ber.Lost()));
    EXPECT_EQ(t.Text(CTestModeDlg::kTotal), QString::number(ber.Total()));
    EXPECT_EQ(t.Text(CTestModeDlg::kLostRate),
              QString::asprintf("%.2f", 100.0 * ber.Lost() / ber.Total()) + QLatin1Char('%'));
    EXPECT_GE(ber.Lost(), 2u);
    EXPECT_LE(ber.Lost(), ber.Total() - before);

    // One line per sample since Begin, in the program folder.
    const QStringList logs = QDir(g_strAppDir).entryList({QStringLiteral("BER*.txt")});
    ASSERT_EQ(logs.size(), 1);
    QFile log(QDir(g_strAppDir).filePath(logs[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(static_cast<uint32_t>(lines.size()), ber.Total());
    EXPECT_EQ(lines.first(), QStringLiteral("1.25"));
    EXPECT_EQ(lines.last(), QStringLiteral("90.00"));
}

// A log that cannot be written is told once, with the file and why, and the count on screen goes on: in a
// program folder this user may not write into it is not even made; on a full disk it takes no line.
TEST(TestModeDlg, ABitErrorLogThatCannotBeWrittenIsToldOnceAndTheCountGoesOn) {
    const struct {
        const char* what;
        bool fullDisk;
        const char* text;
        const char* reason;
    } cases[] = {
        {"a folder this user may not write into", false,
         "The bit error rate log could not be created; the count on screen goes on without it.",
         "Reason: permission denied; this user may not write to the folder or replace the file."},
        {"a full disk", true,
         "The bit error rate log could not be written further: it ends before this sample. The count on "
         "screen "
         "goes on.",
         "Reason: the disk is full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestModeEnv t;
        const QString programFolder = g_strAppDir;
        QString folder = programFolder;
        std::unique_ptr<FullDisk> disk;
        if (c.fullDisk) {
            disk = std::make_unique<FullDisk>(512 * 1024);
            if (!disk->Unavailable().isEmpty()) {
                GTEST_SKIP() << disk->Unavailable().toStdString();
            }
            // The program folder on the disk, with the texts the program shows.
            folder = QFileInfo(disk->FilePath(QStringLiteral("x"))).absolutePath();
            ASSERT_FALSE(disk->WriteFile(QStringLiteral("language(410).sys"),
                                         ReadFileBytes(programFolder + QStringLiteral("/language(410).sys")))
                             .isEmpty());
            g_strAppDir = folder;
        } else {
            ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                          QFileDevice::ReadOther | QFileDevice::ExeOther));
        }
        t.Open();
        t.Key(CTestModeDlg::kSignalling, Qt::Key_Down, 2); // R:o.153 T:o.153 at high power
        if (disk) {
            ASSERT_TRUE(disk->Fill());
        }
        {
            std::optional<OrdinaryUser> user;
            if (!c.fullDisk) {
                user.emplace();
                ASSERT_TRUE(user->Checked()) << "this thread could not take an ordinary user's rights";
            }
            t.Press(CTestModeDlg::kBegin);
        }
        ASSERT_TRUE(WaitUntil([&] { return t.dlg->Statistic().Total() >= 3; }));
        t.Press(CTestModeDlg::kEnd);
        EXPECT_EQ(t.Text(CTestModeDlg::kTotal), QString::number(t.dlg->Statistic().Total()));

        ASSERT_EQ(t.Messages().size(), 1) << t.Messages().join(u'|').toStdString();
        const QStringList lines = t.Messages()[0].split(u'\n');
        ASSERT_EQ(lines.size(), 3) << t.Messages()[0].toStdString();
        EXPECT_EQ(lines[0], QLatin1String(c.text));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("File: ") + folder + QStringLiteral("/BER")) &&
                    lines[1].endsWith(QStringLiteral(".txt")))
            << lines[1].toStdString();
        EXPECT_EQ(lines[2], QLatin1String(c.reason));
        const QStringList logs = QDir(folder).entryList({QStringLiteral("BER*.txt")});
        if (c.fullDisk) {
            ASSERT_EQ(logs.size(), 1);
            EXPECT_EQ(QFileInfo(QDir(folder).filePath(logs[0])).size(), 0) << "no part of a line";
        } else {
            EXPECT_TRUE(logs.isEmpty());
        }
        t.dlg.reset();
        g_strAppDir = programFolder;
        QFile::setPermissions(programFolder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(TestModeDlg, AdjustModeListsTheModelsItemsAndReturnsToTheTestPage) {
    for (const char* model : {"XR410", "XM560"}) {
        TestModeEnv t(QString::fromLatin1(model));
        t.Open();
        t.EnterAdjustMode();
        EXPECT_TRUE(t.fixture.sim.Test().adjusting);
        EXPECT_TRUE(t.Get(CTestModeDlg::kExit)->isHidden());
        auto* list = t.Get<QListWidget>(CTestModeDlg::kAdjustList);
        EXPECT_TRUE(list->isVisible());
        ASSERT_EQ(list->count(), 22) << model;
        const bool mobile = QString::fromLatin1(model) == QStringLiteral("XM560");
        EXPECT_EQ(list->item(2)->data(Qt::UserRole).toInt(), mobile ? 2 : 3) << model;
        EXPECT_EQ(list->item(0)->text(), CBase::GetLangText(5201));
        EXPECT_EQ(t.Get<QAbstractButton>(CTestModeDlg::kAdjustMode)->text(), CBase::GetLangText(5250));
        t.Press(CTestModeDlg::kAdjustMode);
        EXPECT_FALSE(t.dlg->AdjustMode());
        EXPECT_FALSE(t.fixture.sim.Test().adjusting);
        EXPECT_EQ(t.Sent(CMD_ADJUST_LEAVE), std::vector<QByteArray>{QByteArray(1, '\0')});
        EXPECT_TRUE(t.Get(CTestModeDlg::kExit)->isVisible());
        EXPECT_TRUE(list->isHidden());
    }
}

TEST(TestModeDlg, SpinSliderAndEditChangeTheValueWithinTheItemsRange) {
    TestModeEnv t;
    t.Open();
    t.EnterAdjustMode();
    t.OpenItem(0);
    auto* edit = t.Get<QLineEdit>(CTestModeDlg::kValueEdit);
    EXPECT_EQ(edit->text(), QStringLiteral("1000")); // the radio's value
    EXPECT_EQ(t.Text(CTestModeDlg::kMaxLabel), QStringLiteral("4095"));
    EXPECT_TRUE(t.Get(CTestModeDlg::kStart)->isHidden());

    t.Type(CTestModeDlg::kValueEdit, QStringLiteral("4095"));
    QTest::keyClick(edit, Qt::Key_Return); // sent at once
    t.Settle();
    EXPECT_EQ(t.fixture.sim.Test().values[0][0], 4095u);
    EXPECT_TRUE(t.dlg->isVisible()); // Enter does not end the dialog

    QTest::mouseClick(t.Get(CTestModeDlg::kSpin)->findChild<QAbstractButton*>(QStringLiteral("up")),
                      Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("0")); // wrapped
    EXPECT_EQ(t.Get<QSlider>(CTestModeDlg::kSlider)->value(), 0);
    t.Settle(); // sent once the value has been still for 400 ms
    EXPECT_EQ(t.fixture.sim.Test().values[0][0], 0u);
    t.dlg->OnSpinDelta(-1);
    EXPECT_EQ(edit->text(), QStringLiteral("4095"));
    t.Settle();

    const size_t writes = t.Sent(CMD_ADJUST_WRITE).size();
    t.Type(CTestModeDlg::kValueEdit, QStringLiteral("5000"));
    t.Get<QSlider>(CTestModeDlg::kSlider)->setFocus(); // the edit loses the focus
    EXPECT_EQ(edit->text(), QStringLiteral("4095"));
    ASSERT_TRUE(PostedEventsHandled());
    t.Settle(); // a send the clamp had scheduled would keep the dialog busy until it went out
    EXPECT_EQ(t.Sent(CMD_ADJUST_WRITE).size(), writes); // clamped, not sent

    t.Get<QSlider>(CTestModeDlg::kSlider)->setValue(300); // the slider moved
    EXPECT_EQ(edit->text(), QStringLiteral("300"));
    t.Settle();
    EXPECT_EQ(t.Sent(CMD_ADJUST_WRITE).back(), QByteArray::fromHex("2c01"));
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

TEST(TestModeDlg, TheDeviationCalculatorSendsTheScaledValue) {
    TestModeEnv t;
    t.Open();
    t.EnterAdjustMode();
    t.OpenItem(5);
    ASSERT_TRUE(t.Get(CTestModeDlg::kTarget)->isVisible());
    EXPECT_EQ(t.Get<QLineEdit>(CTestModeDlg::kTarget)->text(), QStringLiteral("5000"));
    t.Type(CTestModeDlg::kValueEdit, QStringLiteral("1000"));
    QTest::keyClick(t.Get(CTestModeDlg::kValueEdit), Qt::Key_Return);
    t.Settle();
    t.Type(CTestModeDlg::kMeasured, QStringLiteral("4000"));
    t.Press(CTestModeDlg::kDeviationAdjust);
    EXPECT_EQ(t.Get<QLineEdit>(CTestModeDlg::kValueEdit)->text(), QStringLiteral("1250"));
    EXPECT_EQ(t.Sent(CMD_ADJUST_WRITE).back(), QByteArray::fromHex("e204"));
    // A deviation that is empty, zero, negative or no number sends nothing and says so, the field in focus.
    const size_t writes = t.Sent(CMD_ADJUST_WRITE).size();
    const struct {
        int field;
        const char* text;
    } refused[] = {{CTestModeDlg::kMeasured, "0"}, {CTestModeDlg::kMeasured, "-3"},
                   {CTestModeDlg::kMeasured, ""},  {CTestModeDlg::kMeasured, "abc"},
                   {CTestModeDlg::kTarget, ""},    {CTestModeDlg::kTarget, "0"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.field << " '" << r.text << "'");
        const int other = r.field == CTestModeDlg::kTarget ? CTestModeDlg::kMeasured : CTestModeDlg::kTarget;
        t.Type(r.field, QString::fromLatin1(r.text));
        t.Type(other, other == CTestModeDlg::kTarget ? QStringLiteral("5000") : QStringLiteral("4000"));
        t.fixture.fix.Prompts().Clear();
        t.Press(CTestModeDlg::kDeviationAdjust);
        EXPECT_EQ(t.Sent(CMD_ADJUST_WRITE).size(), writes);
        EXPECT_EQ(t.fixture.Messages(), QStringList{CBase::GetLangText(98752)});
        EXPECT_EQ(t.dlg->focusWidget(), t.Get(r.field)) << "the field to mend has the focus";
        EXPECT_EQ(t.Get<QLineEdit>(CTestModeDlg::kValueEdit)->text(), QStringLiteral("1250"));
    }
    t.Type(CTestModeDlg::kTarget, QStringLiteral("2147483647"));
    t.Type(CTestModeDlg::kMeasured, QStringLiteral("1"));
    t.Press(CTestModeDlg::kDeviationAdjust);
    EXPECT_EQ(t.Get<QLineEdit>(CTestModeDlg::kValueEdit)->text(), QStringLiteral("65535"));
    t.Press(CTestModeDlg::kOk);
    EXPECT_EQ(t.fixture.sim.Test().confirmedItem, 5);
    EXPECT_TRUE(t.Get(CTestModeDlg::kAdjustList)->isEnabled());
    EXPECT_TRUE(t.Get(CTestModeDlg::kTarget)->isHidden());
}

TEST(TestModeDlg, FrequencyPointsShowTheirLastValueAndTestChannel) {
    TestModeEnv t;
    t.Open();
    t.EnterAdjustMode();
    t.OpenItem(1);
    auto* tabs = t.Get<QTabBar>(CTestModeDlg::kTabs);
    ASSERT_EQ(tabs->count(), 8);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("F3"));
    EXPECT_EQ(t.Text(CTestModeDlg::kLastValue), QStringLiteral("1010"));
    tabs->setCurrentIndex(2);
    t.Settle();
    EXPECT_EQ(t.Sent(CMD_ADJUST_SELECT_POINT).back(), QByteArray(1, '\3'));
    EXPECT_EQ(t.Text(CTestModeDlg::kLastValue), QStringLiteral("1012"));
    EXPECT_EQ(t.Get<QLineEdit>(CTestModeDlg::kValueEdit)->text(), QStringLiteral("1012"));
    EXPECT_EQ(t.Text(CTestModeDlg::kPointRx), QStringLiteral("403.000000"));
    t.Press(CTestModeDlg::kCancel);
    EXPECT_EQ(t.fixture.sim.Test().cancelledItem, 1);
}

TEST(TestModeDlg, APolledItemShowsTheLiveValueUntilStopped) {
    TestModeEnv t;
    t.Open();
    t.EnterAdjustMode();
    t.OpenItem(16);
    EXPECT_EQ(t.Text(CTestModeDlg::kMaxLabel), QStringLiteral("2^17-1"));
    EXPECT_EQ(t.Get<QLineEdit>(CTestModeDlg::kValueEdit)->text(), QStringLiteral("100000"));
    EXPECT_FALSE(t.Get(CTestModeDlg::kValueEdit)->isEnabled());
    QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kStart), Qt::LeftButton);
    EXPECT_TRUE(t.dlg->Polling());
    EXPECT_FALSE(t.Get(CTestModeDlg::kOk)->isEnabled());
    ASSERT_TRUE(WaitUntil([&] {
        return t.Get<QLineEdit>(CTestModeDlg::kValueEdit)->text() == QString::number(100000 & 0xFFFF);
    }));
    QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kStart), Qt::LeftButton);
    EXPECT_FALSE(t.dlg->Polling());
    EXPECT_TRUE(t.Get(CTestModeDlg::kOk)->isEnabled());
    EXPECT_EQ(t.Get<QAbstractButton>(CTestModeDlg::kStart)->text(), CBase::GetLangText(5245));
}

// A PTT press whose reply comes after the dialog stopped waiting for it: the user is told once, and the
// dialog shows PTT as not known (the radio did key). The next press releases it, and what the dialog shows
// afterwards is what the radio does: each later exchange gets its own reply, not the one before.
TEST(TestModeDlg, ALateReplyIsNotTakenForTheNextExchange) {
    TestModeEnv t;
    t.Open();
    t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::Late);
    t.Press(CTestModeDlg::kPtt); // pressed, but the answer comes too late
    EXPECT_EQ(t.Messages().size(), 1);
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kUnknownIcon);
    EXPECT_TRUE(t.fixture.sim.Test().ptt);

    t.Press(CTestModeDlg::kPtt); // released first
    EXPECT_FALSE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kIdleIcon);
    t.Press(CTestModeDlg::kPtt); // pressed again
    EXPECT_TRUE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kActiveIcon);
    t.Press(CTestModeDlg::kPtt); // released
    EXPECT_FALSE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kIdleIcon);
    t.Key(CTestModeDlg::kChannel, Qt::Key_Down, 2);
    EXPECT_EQ(t.fixture.sim.Test().channel, 3);
    EXPECT_EQ(t.Text(CTestModeDlg::kTxFrequency), QStringLiteral("403.250000"));
    EXPECT_EQ(t.Messages().size(), 1);
    EXPECT_EQ(t.Sent(CMD_TEST_PTT), (std::vector<QByteArray>{QByteArray(1, '\1'), QByteArray(1, '\0'),
                                                             QByteArray(1, '\1'), QByteArray(1, '\0')}));
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

// An answer later than the next request's whole wait for it: that request is not sent, and the user is told
// why (the radio still owes an earlier answer); the one after it, once the answer has come, gets its own. A
// release of PTT, which may be keyed, goes out all the same, and gets its own answer, not the late one.
TEST(TestModeDlg, ARequestWhileTheRadioStillOwesAnAnswerIsNotSentAndToldWhy) {
    TestModeEnv t;
    t.Open();
    t.fixture.sim.LateReplyTo(CMD_TEST_PTT, 700);
    t.Press(CTestModeDlg::kPtt); // the answer comes after this request's wait and the next one's
    const QString failed = CBase::GetLangText(427);
    EXPECT_EQ(t.Messages(), QStringList{failed});
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kUnknownIcon);
    t.Key(CTestModeDlg::kChannel, Qt::Key_Down);
    EXPECT_EQ(t.Messages(), (QStringList{failed, failed + u'\n' + CBase::GetLangText(99060)}));
    EXPECT_TRUE(t.Sent(CMD_TEST_SET_CHANNEL).empty()); // not sent
    t.Press(CTestModeDlg::kPtt); // a release: it goes out, and the late answer is read away before its own
    EXPECT_EQ(t.Messages().size(), 2);
    EXPECT_EQ(t.Sent(CMD_TEST_PTT), (std::vector<QByteArray>{QByteArray(1, '\1'), QByteArray(1, '\0')}));
    EXPECT_FALSE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kIdleIcon);
    t.Key(CTestModeDlg::kChannel, Qt::Key_Down);
    EXPECT_EQ(t.fixture.sim.Test().channel, 3);
    EXPECT_EQ(t.Messages().size(), 2);
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

// Exit while the radio still owes an answer: the request that takes it out of test mode goes out all the
// same, so that the radio is not left in test mode.
TEST(TestModeDlg, ExitLeavesTestModeWhileTheRadioStillOwesAnAnswer) {
    TestModeEnv t;
    t.Open();
    t.fixture.sim.LateReplyTo(CMD_TEST_PTT, 700);
    t.Press(CTestModeDlg::kPtt); // the answer comes after this request's wait and the next one's
    ASSERT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
    t.Press(CTestModeDlg::kExit);
    ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
    EXPECT_EQ(t.Sent(CMD_TEST_EXIT).size(), 1u);
    EXPECT_FALSE(t.fixture.sim.Test().entered);
}

// A value whose echo is another value (the radio handed the echo of the value written before it over once
// more): the user is told, and the echo that did answer the write is read away before the next request, so
// that OK confirms the item with its own answer.
TEST(TestModeDlg, AnEchoOfAnotherValueIsToldAndTheNextExchangeGetsItsOwnReply) {
    TestModeEnv t;
    t.Open();
    t.EnterAdjustMode();
    t.OpenItem(0);
    auto* edit = t.Get<QLineEdit>(CTestModeDlg::kValueEdit);
    t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::Repeated);
    t.Type(CTestModeDlg::kValueEdit, QStringLiteral("1234"));
    QTest::keyClick(edit, Qt::Key_Return);
    t.Settle();
    EXPECT_TRUE(t.Messages().isEmpty());
    t.Type(CTestModeDlg::kValueEdit, QStringLiteral("1300"));
    QTest::keyClick(edit, Qt::Key_Return); // answered with the echo of 1234
    t.Settle();
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
    EXPECT_EQ(t.fixture.sim.Test().values[0][0], 1300u);
    t.Press(CTestModeDlg::kOk);
    EXPECT_EQ(t.fixture.sim.Test().confirmedItem, 0);
    EXPECT_EQ(t.Messages().size(), 1);
    EXPECT_TRUE(t.dlg->AdjustMode());
    EXPECT_TRUE(t.Get(CTestModeDlg::kAdjustList)->isEnabled());
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

// Test mode after an operation whose last reply came once it had ended (a read whose end was answered late)
// starts at once; and an operation after test mode left while its exit was answered late (a read) works at
// once: each opens the radio anew, and the late answer is not taken for its first request.
TEST(TestModeDlg, AnOperationAfterOneWhoseLastReplyCameLateWorksAtOnce) {
    {
        SCOPED_TRACE("test mode after a read");
        TestModeEnv t;
        t.fixture.EndWithTheLastReplyLate();
        t.fixture.sim.ClearTranscript();
        t.Open();
        EXPECT_TRUE(t.dlg->Entered());
        EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'\n').toStdString();
        EXPECT_EQ(t.Codes(),
                  (std::vector<uint16_t>{CMD_TEST_ENTER, CMD_TEST_READ_CHANNELS, CMD_TEST_READ_TONES}));
    }
    {
        SCOPED_TRACE("a read after test mode");
        TestModeEnv t;
        t.fixture.sim.SetStoredCodeplug(t.fixture.DefaultCodeplug());
        t.Open();
        t.fixture.sim.LateReplyTo(CMD_TEST_EXIT, RWDlgFixture::kAfterItsOperationReads);
        t.Press(CTestModeDlg::kExit);
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
        EXPECT_TRUE(t.Messages().isEmpty());
        t.dlg.reset();
        CRWDlg read(nullptr, false);
        t.fixture.Run(read);
        EXPECT_EQ(t.fixture.results, QStringList{CBase::GetLangText(235)});
        EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'\n').toStdString();
    }
}

TEST(TestModeDlg, AFailureInAdjustModeLeavesAdjustModeBeforeItsMessage) {
    const struct {
        RadioSimulator::ReplyFault fault;
        const char* what;
    } cases[] = {
        {RadioSimulator::ReplyFault::RefusedStatus, "refused"},
        {RadioSimulator::ReplyFault::ShortBody, "short reply"},
        {RadioSimulator::ReplyFault::WrongReplyCode, "wrong reply code"},
    };
    for (const auto& c : cases) {
        TestModeEnv t;
        t.Open();
        t.EnterAdjustMode();
        MessageWatch watch(t.fixture.sim);
        t.fixture.sim.FaultNextReply(c.fault);
        t.OpenItem(1); // the select reply is spoilt
        ASSERT_EQ(watch.MessageTexts(), QStringList{CBase::GetLangText(427)}) << c.what;
        ASSERT_EQ(watch.codesAtMessage.size(), 1u);
        const std::vector<uint16_t>& seen = watch.codesAtMessage[0];
        EXPECT_EQ(seen.back(), CMD_ADJUST_LEAVE) << c.what;
        EXPECT_EQ(t.Sent(CMD_ADJUST_LEAVE), std::vector<QByteArray>{QByteArray(1, '\1')}) << c.what;
        EXPECT_FALSE(t.dlg->AdjustMode());
        EXPECT_EQ(t.Get<QAbstractButton>(CTestModeDlg::kAdjustMode)->text(), CBase::GetLangText(5234));
        EXPECT_TRUE(t.Get(CTestModeDlg::kExit)->isVisible());
        EXPECT_TRUE(t.Get(CTestModeDlg::kTabs)->isHidden());
    }
}

TEST(TestModeDlg, TheAutomaticItemBlinksWhileTheRadioWorks) {
    TestModeEnv t;
    t.Open();
    t.EnterAdjustMode();
    t.OpenItem(20);
    EXPECT_TRUE(t.Get(CTestModeDlg::kAutoStart)->isVisible());
    EXPECT_TRUE(t.Get(CTestModeDlg::kValueEdit)->isHidden());
    EXPECT_EQ(t.Text(CTestModeDlg::kMaxRx), QStringLiteral("408.000000"));
    t.fixture.sim.SetTransferDelay(20);
    QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kAutoStart), Qt::LeftButton);
    EXPECT_FALSE(t.Get(CTestModeDlg::kAdjustMode)->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return t.Get(CTestModeDlg::kAdjustMode)->isEnabled(); }));
    t.fixture.sim.SetTransferDelay(0);
    EXPECT_TRUE(t.Get(CTestModeDlg::kBusy)->isHidden());
    EXPECT_EQ(t.Sent(CMD_ADJUST_READ).back(), QByteArray(1, '\x14'));
}

TEST(TestModeDlg, ExitLeavesTestModeAndTheLogShowsEveryExchange) {
    TestModeEnv t;
    t.Open();
    t.Key(CTestModeDlg::kChannel, Qt::Key_Down);
    const QString log = t.dlg->findChild<QPlainTextEdit*>(QStringLiteral("1014"))->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("S:0x0104  0x01  02"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("R:0x8104  0x01  00"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("R:0x8102  0x0483  008304"))) << log.toStdString();
    t.Press(CTestModeDlg::kExit);
    ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
    EXPECT_EQ(t.Codes().back(), CMD_TEST_EXIT);
    EXPECT_FALSE(t.fixture.sim.Test().entered);
}

// The window manager's close box and Escape end test mode as Exit does; in adjust mode the radio leaves
// adjust mode first, as the user would have had to.
TEST(TestModeDlg, TheCloseBoxAndEscapeActAsExit) {
    const auto ended = [](TestModeEnv& t) { return WaitUntil([&] { return !t.dlg->isVisible(); }); };
    {
        TestModeEnv t;
        t.Open();
        ASSERT_TRUE(t.dlg->Entered());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : t.dlg.get(),
                        Qt::Key_Escape);
        EXPECT_TRUE(ended(t));
        EXPECT_EQ(t.Codes().back(), CMD_TEST_EXIT);
        EXPECT_EQ(t.Sent(CMD_TEST_EXIT).size(), 1u);
        EXPECT_FALSE(t.fixture.sim.Test().entered);
    }
    {
        TestModeEnv t;
        t.Open();
        ASSERT_TRUE(t.dlg->Entered());
        t.dlg->windowHandle()->close(); // what the window manager's close box asks
        EXPECT_TRUE(ended(t));
        EXPECT_EQ(t.dlg->result(), QDialog::Accepted);
        EXPECT_EQ(t.Codes().back(), CMD_TEST_EXIT);
        EXPECT_FALSE(t.fixture.sim.Test().entered);
    }
    {
        TestModeEnv t;
        t.Open();
        t.EnterAdjustMode();
        t.OpenItem(1);
        t.dlg->windowHandle()->close();
        EXPECT_TRUE(ended(t));
        const std::vector<uint16_t> codes = t.Codes();
        ASSERT_GE(codes.size(), 2u);
        EXPECT_EQ(codes[codes.size() - 2], CMD_ADJUST_LEAVE);
        EXPECT_EQ(codes.back(), CMD_TEST_EXIT);
        EXPECT_FALSE(t.fixture.sim.Test().adjusting);
        EXPECT_FALSE(t.fixture.sim.Test().entered);
        EXPECT_TRUE(t.Messages().isEmpty());
    }
}

// What the radio was told, from its own log, after a way out of the dialog: its last command is the leave of
// test mode, nothing of a mode went to it after that mode's leave (nothing was refused as outside its mode),
// adjust mode was left after every entry, and a transmitter keyed was released before the leave.
void ExpectLeftCleanly(const RadioSimulator& sim) {
    EXPECT_EQ(sim.Modes(), QStringLiteral("normal")) << sim.TranscriptText().toStdString();
    const std::vector<RadioSimulator::Command> commands = sim.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().code, CMD_TEST_EXIT);
    int exits = 0;
    int lastAdjustEnter = -1;
    int lastAdjustLeave = -1;
    int lastPtt = -1;
    bool keyed = false;
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        const RadioSimulator::Command& c = commands[static_cast<size_t>(i)];
        EXPECT_NE(c.replyCode, RadioSimulator::kRefusedReply)
            << "command " << i << ": 0x" << std::hex << c.code;
        exits += c.code == CMD_TEST_EXIT ? 1 : 0;
        lastAdjustEnter = c.code == CMD_ADJUST_ENTER ? i : lastAdjustEnter;
        lastAdjustLeave = c.code == CMD_ADJUST_LEAVE ? i : lastAdjustLeave;
        if (c.code == CMD_TEST_PTT) {
            lastPtt = i;
            keyed = keyed || c.body == QByteArray(1, '\1');
        }
    }
    EXPECT_EQ(exits, 1);
    if (lastAdjustEnter >= 0) {
        EXPECT_GT(lastAdjustLeave, lastAdjustEnter) << "adjust mode entered and never left";
    }
    if (keyed) {
        EXPECT_EQ(commands[static_cast<size_t>(lastPtt)].body, QByteArray(1, '\0')) << "left keyed";
    }
    EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
}

// Where the user is, and what they do last before the way out: the answer to `awaited` is the one held.
struct WayOutSpot {
    const char* what;
    bool start;  // during the start: the dialog is only opened
    bool adjust; // in adjust mode (Exit is hidden)
    uint16_t awaited;
    std::function<void(TestModeEnv&)> before;
    std::function<void(TestModeEnv&)> act;
};

void Click(TestModeEnv& t, int id) {
    QTest::mouseClick(t.Get<QAbstractButton>(id), Qt::LeftButton);
}

// Every way out of the dialog from each spot, whenever the user takes it, with a radio that answers at once
// and one whose transfers take a few milliseconds: Exit (on the test page), the close box and Escape, while
// an answer is awaited (it never comes, or it comes once the way out has begun), while the radio owes one it
// gave too late, and after a refusal was shown. The radio ends in none of its modes and not keyed, and its
// log shows the leave last (ExpectLeftCleanly).
void ExpectEveryWayOutLeavesCleanly(const std::vector<WayOutSpot>& spots) {
    enum class Moment { AnswerNeverComes, AnswerComesAfterTheWayOut, RadioOwing, AfterARefusal };
    enum class Way { Exit, CloseBox, Escape };
    const char* wayNames[] = {"Exit", "close box", "Escape"};
    const char* momentNames[] = {"the answer never comes", "the answer comes after the way out",
                                 "the answer owed", "after a refusal"};
    for (const auto& spot : spots) {
        for (const Moment moment : {Moment::AnswerNeverComes, Moment::AnswerComesAfterTheWayOut,
                                    Moment::RadioOwing, Moment::AfterARefusal}) {
            // The owed answer and the refusal on the test page and in adjust mode alike; a radio that took
            // the test commands refuses nothing of the start.
            if ((moment == Moment::RadioOwing || moment == Moment::AfterARefusal) &&
                spot.awaited != CMD_TEST_PTT && spot.awaited != CMD_ADJUST_SELECT_POINT) {
                continue;
            }
            for (const Way way : {Way::Exit, Way::CloseBox, Way::Escape}) {
                if (way == Way::Exit && (spot.adjust || spot.start)) {
                    continue; // Exit is hidden in adjust mode, and not offered before the start has ended
                }
                // A radio a few milliseconds a transfer: its wait for an answer that never comes is seconds.
                for (const int delayMs : {0, 5}) {
                    if (delayMs > 0 && moment != Moment::AnswerComesAfterTheWayOut) {
                        continue;
                    }
                    SCOPED_TRACE(testing::Message()
                                 << spot.what << ", " << momentNames[static_cast<int>(moment)] << ", "
                                 << wayNames[static_cast<int>(way)] << ", " << delayMs << " ms a transfer");
                    TestModeEnv t;
                    RadioSimulator& sim = t.fixture.sim;
                    std::optional<SleepGate> gate;
                    const bool awaited =
                        moment == Moment::AnswerNeverComes || moment == Moment::AnswerComesAfterTheWayOut;
                    if (spot.start) {
                        sim.SetTransferDelay(delayMs);
                        sim.HoldReplyTo(spot.awaited);
                        gate.emplace();
                        t.dlg = std::make_unique<CTestModeDlg>();
                        t.dlg->show();
                    } else {
                        t.Open();
                        ASSERT_TRUE(t.dlg->Entered());
                        if (spot.before) {
                            spot.before(t);
                        }
                        sim.SetTransferDelay(delayMs);
                        if (moment == Moment::AfterARefusal) {
                            // The radio does it, but says it refused: the dialog cannot know what it did.
                            sim.FaultNextReply(RadioSimulator::ReplyFault::RefusedStatus);
                        } else if (moment == Moment::RadioOwing) {
                            sim.LateReplyTo(spot.awaited, 700); // later than its wait and the next one's
                        } else {
                            sim.HoldReplyTo(spot.awaited);
                            gate.emplace();
                        }
                        if (spot.act) {
                            spot.act(t);
                        }
                    }
                    if (awaited) {
                        ASSERT_TRUE(
                            WaitUntil([&] { return sim.HoldingReply(); })); // the answer is awaited now
                    } else {
                        t.Settle(); // the failure was shown
                        ASSERT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
                    }
                    switch (way) {
                    case Way::Exit:
                        ASSERT_TRUE(t.Get(CTestModeDlg::kExit)->isVisible());
                        QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kExit), Qt::LeftButton);
                        break;
                    case Way::CloseBox:
                        t.dlg->windowHandle()->close();
                        break;
                    case Way::Escape:
                        QTest::keyClick(t.dlg.get(), Qt::Key_Escape);
                        break;
                    }
                    if (moment == Moment::AnswerComesAfterTheWayOut) {
                        sim.ReleaseReply();
                    }
                    if (gate) {
                        gate->Open();
                    }
                    ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
                    ExpectLeftCleanly(sim);
                }
            }
        }
    }
}

TEST(TestModeDlg, EveryWayOutDuringTheStartLeavesTheRadioInNormalMode) {
    ExpectEveryWayOutLeavesCleanly({
        {"entering test mode", true, false, CMD_TEST_ENTER, {}, {}},
        {"reading the test channels", true, false, CMD_TEST_READ_CHANNELS, {}, {}},
    });
}

TEST(TestModeDlg, EveryWayOutFromTheTestPageLeavesTheRadioInNormalModeAndNotKeyed) {
    ExpectEveryWayOutLeavesCleanly({
        {"PTT pressed", false, false, CMD_TEST_PTT, {}, [](TestModeEnv& t) { Click(t, CTestModeDlg::kPtt); }},
        {"the adjust button releasing PTT", false, false, CMD_TEST_PTT,
         [](TestModeEnv& t) { t.Press(CTestModeDlg::kPtt); },
         [](TestModeEnv& t) { Click(t, CTestModeDlg::kAdjustMode); }},
        {"the adjust button entering adjust mode",
         false,
         false,
         CMD_ADJUST_ENTER,
         {},
         [](TestModeEnv& t) { Click(t, CTestModeDlg::kAdjustMode); }},
        {"the bit error display measuring",
         false,
         false,
         CMD_TEST_MEASURE,
         [](TestModeEnv& t) { t.Key(CTestModeDlg::kSignalling, Qt::Key_Down, 2); },
         {}}, // the timer asks
    });
}

TEST(TestModeDlg, EveryWayOutFromAdjustModeLeavesTheRadioInNormalMode) {
    ExpectEveryWayOutLeavesCleanly({
        {"a point chosen", false, true, CMD_ADJUST_SELECT_POINT,
         [](TestModeEnv& t) {
             t.EnterAdjustMode();
             t.OpenItem(1); // eight frequency points
         },
         [](TestModeEnv& t) {
             auto* tabs = t.Get<QTabBar>(CTestModeDlg::kTabs);
             QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
         }},
        {"polling", false, true, CMD_ADJUST_READ,
         [](TestModeEnv& t) {
             t.EnterAdjustMode();
             t.OpenItem(8);
         },
         [](TestModeEnv& t) { Click(t, CTestModeDlg::kStart); }},
        {"a value sent and the next one due", false, true, CMD_ADJUST_WRITE,
         [](TestModeEnv& t) {
             t.EnterAdjustMode();
             t.OpenItem(0);
         },
         [](TestModeEnv& t) {
             t.Type(CTestModeDlg::kValueEdit, QStringLiteral("5"));
             QTest::keyClick(t.Get(CTestModeDlg::kValueEdit), Qt::Key_Return);
             QTest::mouseClick(t.Get(CTestModeDlg::kSpin)->findChild<QAbstractButton*>(QStringLiteral("up")),
                               Qt::LeftButton);
         }},
        {"the automatic item", false, true, CMD_ADJUST_READ,
         [](TestModeEnv& t) {
             t.EnterAdjustMode();
             t.OpenItem(20);
         },
         [](TestModeEnv& t) { Click(t, CTestModeDlg::kAutoStart); }},
    });
}

// A setting changed while the dialog takes the radio out of test mode (the leave's answer still awaited) is
// not sent: nothing of test mode follows its leave.
TEST(TestModeDlg, ASettingChangedWhileTheDialogLeavesIsNotSent) {
    TestModeEnv t;
    t.Open();
    RadioSimulator& sim = t.fixture.sim;
    {
        SleepGate gate;
        sim.HoldReplyTo(CMD_TEST_EXIT);
        QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kExit), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return sim.HoldingReply(); }));
        QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kChannel), Qt::Key_Down);
        QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kPtt), Qt::LeftButton);
        sim.ReleaseReply();
    }
    ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
    ASSERT_TRUE(PostedEventsHandled());
    ExpectLeftCleanly(sim);
    EXPECT_TRUE(t.Sent(CMD_TEST_SET_CHANNEL).empty());
    EXPECT_TRUE(t.Sent(CMD_TEST_PTT).empty());
}

// Runs the given action on the dialog's thread at the moment the link worker's outcome reaches it, before the
// dialog has seen it: the worker is done with that exchange and has decided what it drops behind it.
class AtTheOutcome : public QObject {
public:
    explicit AtTheOutcome(std::function<void()> action) : m_action(std::move(action)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~AtTheOutcome() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool Ran() const { return m_ran; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_ran && event->type() == QEvent::MetaCall && watched->inherits("CThreadMailbox")) {
            m_ran = true;
            m_action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_ran = false;
};

// Every control of the dialog that asks the radio for something, pressed as a user does.
const struct {
    const char* what;
    std::function<void(TestModeEnv&)> press;
} kEveryControl[] = {
    {"PTT", [](TestModeEnv& t) { Click(t, CTestModeDlg::kPtt); }},
    {"mode", [](TestModeEnv& t) { QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kMode), Qt::Key_Down); }},
    {"channel",
     [](TestModeEnv& t) { QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kChannel), Qt::Key_Down); }},
    {"signalling",
     [](TestModeEnv& t) { QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kSignalling), Qt::Key_Down); }},
    {"power", [](TestModeEnv& t) { QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kPower), Qt::Key_Up); }},
    {"bandwidth",
     [](TestModeEnv& t) { QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kBandwidth), Qt::Key_Down); }},
    {"squelch",
     [](TestModeEnv& t) { QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kSquelch), Qt::Key_Down); }},
    {"Begin", [](TestModeEnv& t) { Click(t, CTestModeDlg::kBegin); }},
    {"End", [](TestModeEnv& t) { Click(t, CTestModeDlg::kEnd); }},
    {"the adjust-mode button", [](TestModeEnv& t) { Click(t, CTestModeDlg::kAdjustMode); }},
    {"Exit", [](TestModeEnv& t) { Click(t, CTestModeDlg::kExit); }},
    {"an adjust item double-clicked",
     [](TestModeEnv& t) {
         auto* list = t.Get<QListWidget>(CTestModeDlg::kAdjustList);
         QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                            list->visualItemRect(list->item(0)).center());
     }},
    {"Adjust", [](TestModeEnv& t) { Click(t, CTestModeDlg::kAdjust); }},
    {"a point's tab",
     [](TestModeEnv& t) {
         auto* tabs = t.Get<QTabBar>(CTestModeDlg::kTabs);
         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->count() - 1).center());
     }},
    {"the slider", [](TestModeEnv& t) { QTest::keyClick(t.Get(CTestModeDlg::kSlider), Qt::Key_PageUp); }},
    {"a value typed and Return",
     [](TestModeEnv& t) {
         t.Type(CTestModeDlg::kValueEdit, QStringLiteral("77"));
         QTest::keyClick(t.Get(CTestModeDlg::kValueEdit), Qt::Key_Return);
     }},
    {"the spin's arrows",
     [](TestModeEnv& t) {
         for (const char* arrow : {"up", "down"}) {
             QTest::mouseClick(t.Get(CTestModeDlg::kSpin)->findChild<QAbstractButton*>(QLatin1String(arrow)),
                               Qt::LeftButton);
         }
     }},
    {"Start", [](TestModeEnv& t) { Click(t, CTestModeDlg::kStart); }},
    {"the automatic item's Start", [](TestModeEnv& t) { Click(t, CTestModeDlg::kAutoStart); }},
    {"the deviation calculator",
     [](TestModeEnv& t) {
         t.Type(CTestModeDlg::kTarget, QStringLiteral("5000"));
         t.Type(CTestModeDlg::kMeasured, QStringLiteral("4000"));
         Click(t, CTestModeDlg::kDeviationAdjust);
     }},
    {"OK", [](TestModeEnv& t) { Click(t, CTestModeDlg::kOk); }},
    {"Cancel", [](TestModeEnv& t) { Click(t, CTestModeDlg::kCancel); }},
};

// Every control of the dialog pressed while a way out of a mode is under way (the answer to the leave's
// request held by the radio): nothing of the mode goes to the radio after its leave. The radio's log ends
// with the leave, refuses nothing, and a keyed transmitter was released once, before the leave.
TEST(TestModeDlg, EveryControlPressedDuringASlowLeaveSendsNothingAfterIt) {
    const auto adjustItem = [](int item) {
        return [item](TestModeEnv& t) {
            t.EnterAdjustMode();
            t.OpenItem(item);
        };
    };
    const auto closeBox = [](TestModeEnv& t) { t.dlg->windowHandle()->close(); };
    const struct {
        const char* what;
        std::function<void(TestModeEnv&)> before; // where the user is
        uint16_t held;                            // the leave's request whose answer the radio holds
        std::function<void(TestModeEnv&)> wayOut;
        bool toTheTestPage; // the way out leaves adjust mode only
    } spots[] = {
        {"PTT keyed, Exit: the leave's release awaited", [](TestModeEnv& t) { t.Press(CTestModeDlg::kPtt); },
         CMD_TEST_PTT, [](TestModeEnv& t) { Click(t, CTestModeDlg::kExit); }, false},
        {"the bit error rate measured, the close box: the leave of test mode awaited",
         [](TestModeEnv& t) { t.Key(CTestModeDlg::kSignalling, Qt::Key_Down, 2); }, CMD_TEST_EXIT, closeBox,
         false},
        {"an item of eight points, Escape: the leave of adjust mode awaited", adjustItem(1), CMD_ADJUST_LEAVE,
         [](TestModeEnv& t) { QTest::keyClick(t.dlg.get(), Qt::Key_Escape); }, false},
        {"the deviation item, the close box", adjustItem(5), CMD_ADJUST_LEAVE, closeBox, false},
        {"a polled item polling, the close box",
         [](TestModeEnv& t) {
             t.EnterAdjustMode();
             t.OpenItem(8);
             Click(t, CTestModeDlg::kStart);
         },
         CMD_ADJUST_LEAVE, closeBox, false},
        {"the automatic item, the close box", adjustItem(20), CMD_ADJUST_LEAVE, closeBox, false},
        {"an item of eight points, the adjust-mode button", adjustItem(1), CMD_ADJUST_LEAVE,
         [](TestModeEnv& t) { Click(t, CTestModeDlg::kAdjustMode); }, true},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.what);
        TestModeEnv t;
        RadioSimulator& sim = t.fixture.sim;
        t.Open();
        spot.before(t);
        {
            SleepGate gate;
            sim.HoldReplyTo(spot.held);
            spot.wayOut(t);
            ASSERT_TRUE(WaitUntil([&] { return sim.HoldingReply(); }));
            for (const auto& control : kEveryControl) {
                SCOPED_TRACE(control.what);
                control.press(t);
            }
            sim.ReleaseReply();
        }
        if (spot.toTheTestPage) {
            ASSERT_TRUE(WaitUntil([&] { return !t.dlg->AdjustMode() && t.dlg->Idle(); }));
            ASSERT_TRUE(PostedEventsHandled());
            EXPECT_EQ(t.Codes().back(), CMD_ADJUST_LEAVE); // nothing after the leave
            EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("test"));
            t.Press(CTestModeDlg::kExit);
        }
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
        ASSERT_TRUE(PostedEventsHandled());
        ExpectLeftCleanly(sim);
        const std::vector<uint16_t> codes = t.Codes();
        EXPECT_LE(std::count(codes.begin(), codes.end(), CMD_ADJUST_LEAVE), 1);
    }
}

// The automatic item's Start, then at once the close box: the blinking the Start set off a moment later does
// not begin, and its end does not enable Start, OK, Cancel and the adjust-mode button again while the dialog
// leaves. Qt fires timers in the order they fall due, so the dialog's blink and its first tick have come by
// the time each marker started after them comes.
TEST(TestModeDlg, TheAutomaticItemStartedRightBeforeAWayOutWakesNoControl) {
    TestModeEnv t;
    RadioSimulator& sim = t.fixture.sim;
    t.Open();
    t.EnterAdjustMode();
    t.OpenItem(20);
    {
        SleepGate gate;
        sim.HoldReplyTo(CMD_ADJUST_LEAVE);
        Click(t, CTestModeDlg::kAutoStart);
        t.dlg->windowHandle()->close();
        bool blinkDue = false;
        bool tickDue = false;
        QTimer::singleShot(10, t.dlg.get(), [&] { blinkDue = true; });
        QTimer::singleShot(10 + 300, t.dlg.get(), [&] { tickDue = true; });
        ASSERT_TRUE(WaitUntil([&] { return blinkDue && sim.HoldingReply(); }));
        EXPECT_FALSE(t.Get(CTestModeDlg::kBusy)->isVisible());
        ASSERT_TRUE(WaitUntil([&] { return tickDue; }));
        for (int id : {CTestModeDlg::kAutoStart, CTestModeDlg::kOk, CTestModeDlg::kCancel,
                       CTestModeDlg::kAdjustMode}) {
            EXPECT_FALSE(t.Get(id)->isEnabled()) << "control " << id;
        }
        sim.ReleaseReply();
    }
    ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
    ASSERT_TRUE(PostedEventsHandled());
    ExpectLeftCleanly(sim);
}

// A reply to a request of a mode that comes once the way out of that mode has begun acts on nothing: a
// setting's answer after Exit starts no measurement, and a polled value's refusal after the adjust-mode
// button does not leave adjust mode a second time (the radio, out of adjust mode, would refuse that).
TEST(TestModeDlg, AReplyOfAModeAfterItsWayOutBeganActsOnNothing) {
    {
        SCOPED_TRACE("the bit error pattern chosen, answered after Exit");
        TestModeEnv t;
        RadioSimulator& sim = t.fixture.sim;
        t.Open();
        t.Key(CTestModeDlg::kSignalling, Qt::Key_Down);
        {
            SleepGate gate;
            sim.HoldReplyTo(CMD_TEST_SET_SIGNALLING);
            QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kSignalling), Qt::Key_Down); // the o.153 pattern
            ASSERT_TRUE(WaitUntil([&] { return sim.HoldingReply(); }));
            Click(t, CTestModeDlg::kExit);
            sim.ReleaseReply();
            // The radio takes the leave only once the setting's answer has reached the dialog.
            auto hold = sim.HoldTransfers(sim.TransferCount() + 2);
            gate.Open();
            ASSERT_TRUE(WaitUntil([&] { return sim.Holding(); }));
            ASSERT_TRUE(PostedEventsHandled());
            for (const int id : {1502, 1503, 1508, 1510, 1505}) { // the measurement and Begin
                EXPECT_FALSE(t.Get(id)->isVisible()) << id;
            }
        }
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
        ASSERT_TRUE(PostedEventsHandled());
        ExpectLeftCleanly(sim);
        EXPECT_TRUE(t.Sent(CMD_TEST_MEASURE).empty());
    }
    {
        SCOPED_TRACE("a polled value refused, the adjust-mode button pressed before the dialog heard it");
        TestModeEnv t;
        RadioSimulator& sim = t.fixture.sim;
        t.Open();
        t.EnterAdjustMode();
        t.OpenItem(8);
        sim.FaultNextReply(RadioSimulator::ReplyFault::RefusedStatus);
        {
            AtTheOutcome atOutcome([&] { Click(t, CTestModeDlg::kAdjustMode); });
            Click(t, CTestModeDlg::kStart); // the first poll is refused
            ASSERT_TRUE(WaitUntil([&] { return atOutcome.Ran() && !t.dlg->AdjustMode() && t.dlg->Idle(); }));
        }
        ASSERT_TRUE(PostedEventsHandled());
        EXPECT_EQ(t.Sent(CMD_ADJUST_LEAVE), std::vector<QByteArray>{QByteArray(1, '\0')});
        EXPECT_EQ(sim.Modes(), QStringLiteral("test"));
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
        EXPECT_TRUE(t.Get(CTestModeDlg::kExit)->isVisible());
        for (const auto& c : sim.Commands()) {
            EXPECT_NE(c.replyCode, RadioSimulator::kRefusedReply) << std::hex << c.code;
        }
    }
}

// A failure in adjust mode while the radio still owes an answer it gave later than the wait and the next
// one: the radio is told to leave adjust mode all the same, and stays in the test mode the page shows.
TEST(TestModeDlg, AFailureInAdjustModeWhileTheRadioOwesStillLeavesAdjustMode) {
    const struct {
        const char* what;
        int item;
        uint16_t late;
    } cases[] = {
        {"an item's answer", 1, CMD_ADJUST_SELECT},
        {"a polled value's answer", 8, CMD_ADJUST_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestModeEnv t;
        t.Open();
        t.EnterAdjustMode();
        t.fixture.sim.LateReplyTo(c.late, 700);
        t.OpenItem(c.item);
        if (c.late == CMD_ADJUST_READ) {
            QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kStart), Qt::LeftButton);
            ASSERT_TRUE(WaitUntil([&] { return !t.dlg->AdjustMode() && t.dlg->Idle(); }));
        }
        EXPECT_FALSE(t.dlg->AdjustMode());
        EXPECT_EQ(t.Sent(CMD_ADJUST_LEAVE), std::vector<QByteArray>{QByteArray(1, '\1')});
        EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("test"));
        EXPECT_EQ(t.Messages().size(), 1);
    }
}

// The adjust-mode button while the radio still owes an answer is refused with the reason every other request
// gives; it is not sent, and the radio is told nothing else.
TEST(TestModeDlg, TheAdjustButtonWhileTheRadioOwesSaysWhy) {
    TestModeEnv t;
    t.Open();
    t.fixture.sim.LateReplyTo(CMD_TEST_SET_CHANNEL, 700);
    t.Key(CTestModeDlg::kChannel, Qt::Key_Down);
    const QString failed = CBase::GetLangText(427);
    ASSERT_EQ(t.Messages(), QStringList{failed});
    t.Press(CTestModeDlg::kAdjustMode);
    EXPECT_EQ(t.Messages(), (QStringList{failed, failed + u'\n' + CBase::GetLangText(99060)}));
    EXPECT_TRUE(t.Sent(CMD_ADJUST_ENTER).empty());
    EXPECT_TRUE(t.Sent(CMD_ADJUST_LEAVE).empty());
    EXPECT_FALSE(t.dlg->AdjustMode());
    EXPECT_TRUE(t.Get(CTestModeDlg::kAdjustMode)->isEnabled());
}

// The exit's answer has no body: an answer is the radio's confirmation that it left test mode, and the dialog
// ends accepted; without one it ends all the same, not accepted.
TEST(TestModeDlg, TheExitsAnswerWithoutABodyIsItsSuccess) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "not answered");
        TestModeEnv t;
        t.Open();
        if (!answered) {
            t.fixture.sim.HoldReplyTo(CMD_TEST_EXIT);
        }
        t.Press(CTestModeDlg::kExit);
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
        EXPECT_EQ(t.dlg->result(), answered ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("normal"));
        EXPECT_TRUE(t.Messages().isEmpty());
    }
}

// Two settings made while the radio does not answer: the user is told once, whether the second was dropped
// behind the first (made while the first one's answer was awaited) or refused as the radio still owed the
// first one's answer (made once the wait for it had ended, before the dialog heard of it).
TEST(TestModeDlg, TwoSettingsMadeWhileTheRadioDoesNotAnswerAreToldOnce) {
    for (const bool whileAwaited : {true, false}) {
        SCOPED_TRACE(whileAwaited ? "made while the answer was awaited" : "made after the wait had ended");
        TestModeEnv t;
        t.Open();
        RadioSimulator& sim = t.fixture.sim;
        sim.HoldReplyTo(CMD_TEST_SET_CHANNEL);
        const auto power = [&] { QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kPower), Qt::Key_Up); };
        if (whileAwaited) {
            SleepGate gate;
            QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kChannel), Qt::Key_Down);
            ASSERT_TRUE(WaitUntil([&] { return sim.HoldingReply(); }));
            power();
            gate.Open();
            t.Settle();
        } else {
            AtTheOutcome atOutcome(power);
            QTest::keyClick(t.Get<QComboBox>(CTestModeDlg::kChannel), Qt::Key_Down);
            t.Settle();
            ASSERT_TRUE(atOutcome.Ran());
        }
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
        EXPECT_TRUE(t.Sent(CMD_TEST_SET_POWER).empty()); // dropped, or held back by the link
    }
}

// The request log shows what went to the radio: a request dropped behind a failure, or held back by the
// link as the radio still owed an earlier answer, is not in it.
TEST(TestModeDlg, TheLogListsNoRequestThatDidNotGoOut) {
    TestModeEnv t;
    t.Open();
    t.fixture.sim.LateReplyTo(CMD_TEST_SET_CHANNEL, 700); // later than its wait and the next one's
    t.Key(CTestModeDlg::kChannel, Qt::Key_Down);
    t.Key(CTestModeDlg::kPower, Qt::Key_Up); // held back
    ASSERT_EQ(t.Messages().size(), 2);
    EXPECT_TRUE(t.Sent(CMD_TEST_SET_POWER).empty());
    const QString log = t.Get<QPlainTextEdit>(CTestModeDlg::kLog)->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("S:0x0104"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("S:0x0114"))) << log.toStdString();
}

// A radio unplugged: a failure is told once, and a way out that cannot tell the radio to leave test mode says
// so in words: the radio may still be in test mode, and keyed when PTT was not known to be released.
TEST(TestModeDlg, ARadioUnpluggedIsToldOnceAndTheWayOutSaysWhatTheRadioMayStillBeIn) {
    enum class Before { Nothing, ASetting, APressNeverAnswered };
    const struct {
        const char* what;
        Before before;
        int told; // the way out's text
    } cases[] = {
        {"unplugged before Exit", Before::Nothing, 98773},
        {"unplugged before a setting", Before::ASetting, 98773},
        {"unplugged after a PTT press never answered", Before::APressNeverAnswered, 98774},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestModeEnv t;
        t.Open();
        const QString failed = CBase::GetLangText(427);
        QStringList told;
        if (c.before == Before::APressNeverAnswered) {
            t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
            t.Press(CTestModeDlg::kPtt);
            ASSERT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kUnknownIcon);
            told << failed;
        }
        t.fixture.sim.UnplugAtTransfer(t.fixture.sim.TransferCount() + 1);
        if (c.before == Before::ASetting) {
            t.Key(CTestModeDlg::kChannel, Qt::Key_Down);
            told << failed;
        }
        ASSERT_EQ(t.Messages(), told);
        t.Press(CTestModeDlg::kExit);
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
        EXPECT_EQ(t.Messages(), told << CBase::GetLangText(c.told));
        EXPECT_EQ(t.dlg->result(), QDialog::Rejected);
    }
}

// A press of PTT whose answer never comes shows PTT as not known; the next press releases it and gets its own
// answer, and so does every press after it: the radio keys and releases as the icon shows, without the
// dialog being opened anew.
TEST(TestModeDlg, APttAnswerThatNeverComesLeavesTheNextPressesTheirOwnAnswers) {
    TestModeEnv t;
    t.Open();
    const auto icon = [&] { return t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(); };
    t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
    t.Press(CTestModeDlg::kPtt);
    EXPECT_EQ(icon(), CTestModeDlg::kUnknownIcon);
    EXPECT_TRUE(t.fixture.sim.Test().ptt);
    ASSERT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
    t.Press(CTestModeDlg::kPtt); // releases
    EXPECT_FALSE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(icon(), CTestModeDlg::kIdleIcon);
    t.Press(CTestModeDlg::kPtt);
    EXPECT_TRUE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(icon(), CTestModeDlg::kActiveIcon);
    t.Press(CTestModeDlg::kPtt);
    EXPECT_FALSE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(icon(), CTestModeDlg::kIdleIcon);
    EXPECT_EQ(t.Sent(CMD_TEST_PTT), (std::vector<QByteArray>{QByteArray(1, '\1'), QByteArray(1, '\0'),
                                                             QByteArray(1, '\1'), QByteArray(1, '\0')}));
    EXPECT_EQ(t.Messages().size(), 1);
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

// The dialog's caption and every button speak the interface's language: in Chinese none is left in English.
TEST(TestModeDlg, TheCaptionAndEveryButtonSpeakChinese) {
    TestModeEnv t;
    TempProgramFolder chinese(true);
    CTestModeDlg dlg;
    const auto chineseText = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x2E7F; });
    };
    EXPECT_TRUE(chineseText(dlg.windowTitle())) << dlg.windowTitle().toStdString();
    for (const QAbstractButton* button : dlg.findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty()) {
            EXPECT_TRUE(chineseText(button->text()))
                << button->objectName().toStdString() << ": " << button->text().toStdString();
        }
    }
}

// The reply that came after its wait, and the one to the leave behind it: when both come only once the next
// dialog's first request has gone out, that request reads both away and gets its own answer: test mode is
// entered, a read reads, a tuning table read reads.
TEST(TestModeDlg, TwoRepliesOwedByAWayOutAreReadAwayByTheNextDialogsFirstRequest) {
    enum class Next { TestMode, Read, TuneData };
    const struct {
        Next next;
        uint16_t first;
        const char* what;
    } cases[] = {
        {Next::TestMode, CMD_TEST_ENTER, "test mode"},
        {Next::Read, CMD_ENTER_PROGRAM, "a read"},
        {Next::TuneData, CMD_ENTER_PROGRAM, "Tune Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestModeEnv t;
        RadioSimulator& sim = t.fixture.sim;
        sim.SetStoredCodeplug(t.fixture.DefaultCodeplug());
        t.Open();
        {
            SleepGate gate;
            sim.HoldReplyTo(CMD_TEST_PTT);
            QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kPtt), Qt::LeftButton);
            ASSERT_TRUE(WaitUntil([&] { return sim.HoldingReply(); }));
            QTest::mouseClick(t.Get<QAbstractButton>(CTestModeDlg::kExit), Qt::LeftButton);
        }
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg->isVisible(); }));
        ASSERT_EQ(sim.Modes(), QStringLiteral("normal"));
        ASSERT_TRUE(sim.HoldingReply());
        const size_t before = sim.Commands().size();
        const qsizetype told = t.Messages().size();
        ReleaseOnceTaken release(sim, c.first, before);
        switch (c.next) {
        case Next::TestMode: {
            CTestModeDlg next;
            next.show();
            ASSERT_TRUE(WaitUntil([&] { return next.Entered() || !next.isVisible(); }));
            EXPECT_TRUE(next.Entered());
            EXPECT_EQ(t.Messages().size(), told);
            break;
        }
        case Next::Read: {
            CRWDlg read(nullptr, false);
            read.show();
            t.fixture.Run(read);
            EXPECT_EQ(t.fixture.results, QStringList{CBase::GetLangText(235)});
            EXPECT_EQ(t.Messages().size(), told);
            break;
        }
        case Next::TuneData: {
            CTunningGridDlg tune;
            tune.show();
            QTest::mouseClick(tune.findChild<QAbstractButton*>(QStringLiteral("1523")), Qt::LeftButton);
            ASSERT_TRUE(WaitUntil([&] { return !tune.Busy(); }));
            EXPECT_EQ(t.Messages().mid(told), QStringList{CBase::GetLangText(235)});
            break;
        }
        }
        EXPECT_TRUE(release.Released());
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// A refused or unanswered entry into adjust mode: the radio, which may have entered it, is told once to
// leave it.
TEST(TestModeDlg, AnAdjustEntryRefusedOrUnansweredTellsTheRadioToLeaveOnce) {
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "unanswered");
        TestModeEnv t;
        t.Open();
        if (refused) {
            t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::RefusedStatus);
        } else {
            t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
        }
        t.Press(CTestModeDlg::kAdjustMode);
        EXPECT_FALSE(t.dlg->AdjustMode());
        const std::vector<uint16_t> codes = t.Codes();
        ASSERT_GE(codes.size(), 2u);
        EXPECT_EQ(codes[codes.size() - 2], CMD_ADJUST_ENTER);
        EXPECT_EQ(codes.back(), CMD_ADJUST_LEAVE);
        EXPECT_EQ(t.Sent(CMD_ADJUST_LEAVE), std::vector<QByteArray>{QByteArray(1, '\1')});
        EXPECT_FALSE(t.fixture.sim.Test().adjusting);
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
        EXPECT_TRUE(t.Get(CTestModeDlg::kAdjustMode)->isEnabled());
    }
}

// A PTT press whose answer comes after the wait (the radio keyed): the dialog shows PTT as not known, and the
// adjust-mode button releases it before the radio enters adjust mode.
TEST(TestModeDlg, APttNotKnownIsReleasedBeforeAdjustMode) {
    TestModeEnv t;
    t.Open();
    t.fixture.sim.LateReplyTo(CMD_TEST_PTT, 320); // after its wait, within the next request's
    t.Press(CTestModeDlg::kPtt);
    ASSERT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
    EXPECT_TRUE(t.fixture.sim.Test().ptt); // the radio keyed
    EXPECT_EQ(t.Get(CTestModeDlg::kPtt)->property("iconId").toInt(), CTestModeDlg::kUnknownIcon);
    t.EnterAdjustMode();
    EXPECT_FALSE(t.fixture.sim.Test().ptt);
    EXPECT_EQ(t.Codes().back(), CMD_ADJUST_ENTER);
    EXPECT_EQ(t.Sent(CMD_TEST_PTT), (std::vector<QByteArray>{QByteArray(1, '\1'), QByteArray(1, '\0')}));
    EXPECT_EQ(t.Messages().size(), 1);
}

TEST(TestModeDlg, TheTestModeMenuItemRunsTheDialogFromTheMainFrame) {
    TestModeEnv t;
    t.fixture.fix.Folder().WriteFile(QStringLiteral("adjustmode.txt"), {}); // offers Test Mode in the menu
    CMainFrame frame;
    frame.RebuildMenu(); // as at start-up
    QAction* item =
        frame.menuBar()->findChild<QAction*>(QStringLiteral("32777"), Qt::FindChildrenRecursively);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<CTestModeDlg*>(QApplication::activeModalWidget());
        if (dlg && dlg->Entered() && dlg->Idle()) {
            driver.stop();
            QTimer::singleShot(0, dlg->findChild<QAbstractButton*>(QStringLiteral("15001")),
                               &QAbstractButton::click);
        }
    });
    driver.start(10);
    item->trigger(); // returns once the dialog has ended
    EXPECT_EQ(t.Codes().front(), CMD_TEST_ENTER);
    EXPECT_EQ(t.Codes().back(), CMD_TEST_EXIT);
}

} // namespace
