// Alignment mode of the repeater test dialog against the simulated repeater: the queries on entering, the
// items and points, the squelch measurement, OK and Cancel and the deviation adjustment.
#include "BenchFixture.h"

#include "common/Base.h"
#include "repeater/dialogs/RepeaterTest.h"
#include "support/widgets/SmallScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The items a message names for the repeater's queries, as the list shows them and in its order: the rows
// whose own values each query carries.
QString ItemsOf(QListWidget* list, const QList<QByteArray>& queries) {
    const struct {
        QByteArray query;
        QList<int> rows;
    } kRows[] = {{"CLOCK", {0}},    {"BPF", {1}},      {"SQL", {2, 3, 4, 5, 6, 7, 8, 9}},
                 {"POWLOW", {10}},  {"POWHIGH", {11}}, {"DEV_LOW", {12}},
                 {"DEV_HIGH", {13}}};
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        for (const auto& r : kRows) {
            if (queries.contains(r.query) && r.rows.contains(row)) {
                names.append(list->item(row)->text());
            }
        }
    }
    return names.join(QStringLiteral(", "));
}

class RepeaterAlignmentModeTest : public BenchFixture {
protected:
    void SetUp() override {
        BenchFixture::SetUp();
        RepeaterSimBench::Values v;
        v.clock = 2048;
        for (uint32_t k = 0; k < 8; ++k) {
            v.bpf[k] = {k, 0, 900 + k}; // no frequencies yet: the points' defaults
            v.powLow[k] = {k, 999, 2000 + k};
            v.powHigh[k] = {k, 999, 3000 + k};
            v.devLow[k] = {1536, 400012500 + k * 10000000, 800 + k};
            v.devHigh[k] = {65535, 400012500 + k * 10000000, 30000 + k};
        }
        for (uint32_t i = 0; i < 64; ++i) {
            v.sql[i] = i;
        }
        bench->SetValues(v);
    }
    void Enter(CRepeaterTest& dlg) {
        dlg.show();
        Press(&dlg, CRepeaterTest::kAdjustMode);
        ASSERT_TRUE(dlg.InAdjustMode());
        ASSERT_TRUE(WaitLines(8));
    }
    // Picks an item in the list and presses Adjust.
    void Adjust(CRepeaterTest& dlg, int listRow) {
        auto* list = Control<QListWidget>(&dlg, CRepeaterTest::kItemList);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(listRow)).center());
        ASSERT_EQ(list->currentRow(), listRow);
        Press(&dlg, CRepeaterTest::kAdjust);
    }
    void PressPttIfShown(CRepeaterTest& dlg) {
        if (Control(&dlg, CRepeaterTest::kAdjustPtt)->isVisible()) {
            Press(&dlg, CRepeaterTest::kAdjustPtt);
        }
    }
    int Value(CRepeaterTest& dlg) { return Control<QSpinBox>(&dlg, CRepeaterTest::kValue)->value(); }
    void TypeValue(QWidget* dialog, int id, const QString& text) {
        auto* spin = Control<QSpinBox>(dialog, id);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    void TypeLine(QWidget* dialog, int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

} // namespace

TEST_F(RepeaterAlignmentModeTest, EnteringQueriesTheItemsInOrderAndRepairsTheFrequencies) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    EXPECT_EQ(Lines(), QList<QByteArray>({"TEST_CHCU_TO_OAM:CLOCK=?", "TEST_CHCU_TO_OAM:BPF=?",
                                          "TEST_CHCU_TO_OAM:POWLOW=?", "TEST_CHCU_TO_OAM:POWHIGH=?",
                                          "TEST_CHCU_TO_OAM:SQL=?", "TEST_CHCU_TO_OAM:DEV_LOW=?",
                                          "TEST_CHCU_TO_OAM:DEV_HIGH=?", Cmd("MODE0;")}));
    // Band 400..470 MHz: receive frequencies of 0 become the table's; the transmit ones came with DEV_LOW.
    const char* rx[] = {"400.0250", "411.6750", "423.3250", "434.9750",
                        "435.0250", "446.6750", "458.3250", "469.9750"};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Control<QLineEdit>(&dlg, CRepeaterTest::kFirstRxEdit + k)->text(), rx[k]) << k;
    }
    EXPECT_EQ(Control<QLineEdit>(&dlg, CRepeaterTest::kFirstTxEdit + 1)->text(), "410.0125");
    EXPECT_EQ(dlg.Alignment().current.clock, 2048u);
    EXPECT_EQ(dlg.Alignment().programmed.bpf[3].value, 903);
    EXPECT_FALSE(Control(&dlg, 3179)->isVisible()) << "the test-mode controls are hidden";
    EXPECT_FALSE(Control(&dlg, 3180)->isVisible()) << "the adjustment panel waits for an item";
    EXPECT_TRUE(prompts.Messages().empty());
    dlg.reject();
}

// A pause inside the clock's reply, right after "CLOCK20", never cuts it: the clock item shows what the
// repeater holds, and a step of the value goes to the repeater from there (2049, never 21).
TEST_F(RepeaterAlignmentModeTest, AClockReplyCutByAPauseIsReadWholeAndSteppedFrom) {
    RepeaterSim::Script script;
    script.pauses.insert("CLOCK", {static_cast<int>(qstrlen("TEST_CHCU_TO_OAM:CLOCK20")), 800});
    sim.SetScript(script);
    CRepeaterTest dlg(&link);
    Enter(dlg);
    EXPECT_EQ(dlg.Alignment().current.clock, 2048u);
    Adjust(dlg, 0); // the clock
    EXPECT_EQ(Value(dlg), 2048);
    auto* value = Control<QSpinBox>(&dlg, CRepeaterTest::kValue);
    value->setFocus();
    QTest::keyClick(value, Qt::Key_Up);
    EXPECT_TRUE(WaitFor([&] { return bench->CurrentValues().clock == 2049; }))
        << bench->CurrentValues().clock;
    EXPECT_TRUE(prompts.Messages().empty());
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, ADamagedReplyIsReportedAndLeavesItsValues) {
    bench->SetRawReply("POWLOW", "TEST_CHCU_TO_OAM:POWLOW0,400012500;\r\n");
    CRepeaterTest dlg(&link);
    Enter(dlg);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("badreply") + " Low Power"}));
    EXPECT_EQ(dlg.Alignment().current.powLow[0].value, 0);
    EXPECT_EQ(dlg.Alignment().current.powHigh[0].value, 3000) << "the other queries go on";
    dlg.reject();
}

// A group the repeater answers with fewer points than it has (SQL: fewer than its 64 numbers), or with one of
// its points named twice, is named when adjustment mode is entered. No item that takes values from it can be
// adjusted: its own item, and the items whose point frequencies it carries (DEV_LOW: the power items and
// DEV_HIGH; BPF: the squelch items). None of their points goes to the repeater, with zeros, defaults or
// otherwise, and nothing is saved. The other items are adjusted as ever.
TEST_F(RepeaterAlignmentModeTest, NoItemTakesValuesFromAGroupNotReadWhole) {
    constexpr int kTwice = -1; // every point carried, point 6 named twice and point 7 left out
    const struct {
        QByteArray name;
        int carried;
        QList<int> refused; // list rows of the items that take values from the group
        int adjustable;     // list row of an item that does not
    } cases[] = {
        {"BPF", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
        {"BPF", kTwice, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 12},
        {"POWLOW", 7, {10}, 1},
        {"POWLOW", kTwice, {10}, 11},
        {"POWHIGH", 1, {11}, 10},
        {"DEV_LOW", 4, {10, 11, 12, 13}, 1},
        {"DEV_HIGH", 6, {13}, 12},
        {"SQL", 63, {2, 3, 4, 5, 6, 7, 8, 9}, 1},
    };
    // The command each list row sends its points with.
    const QList<QByteArray> commandOfRow = {"CLOCK",  "BPF",     "SQL",     "SQL",     "SQL",
                                            "SQL",    "SQL",     "SQL",     "SQL",     "SQL",
                                            "POWLOW", "POWHIGH", "DEV_LOW", "DEV_HIGH"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + ' ' + std::to_string(c.carried));
        if (c.carried == kTwice) {
            ASSERT_TRUE(bench->SetOrder(c.name, {0, 1, 2, 3, 4, 5, 6, 6}));
        } else {
            ASSERT_TRUE(bench->SetCut(c.name, c.carried));
        }
        prompts.Clear();
        const qsizetype before = Lines().size();
        {
            CRepeaterTest dlg(&link);
            dlg.show();
            Press(&dlg, CRepeaterTest::kAdjustMode);
            ASSERT_TRUE(WaitLines(before + 8));
            auto* list = Control<QListWidget>(&dlg, CRepeaterTest::kItemList);
            const QString items = ItemsOf(list, {c.name});
            QStringList messages = {LangText("badreply") + ' ' + items};
            EXPECT_EQ(prompts.MessageTexts(), messages);
            const auto noSendPending = [&] {
                const QList<QTimer*> timers = dlg.findChildren<QTimer*>();
                return std::none_of(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive(); });
            };
            for (int row : c.refused) {
                SCOPED_TRACE(row);
                Adjust(dlg, row);
                messages.append(CBase::GetLangText(97640).arg(list->item(row)->text(), items));
                EXPECT_EQ(prompts.MessageTexts(), messages);
                EXPECT_FALSE(Control(&dlg, 3180)->isVisible()) << "no adjustment panel";
                if (Control(&dlg, 3180)->isVisible()) {
                    // What a user finding the panel open would do: key the transmitter or start a
                    // measurement, go to the last point, then OK.
                    PressPttIfShown(dlg);
                    Control<QTabBar>(&dlg, CRepeaterTest::kPointTabs)->setCurrentIndex(7);
                    ASSERT_TRUE(WaitFor(noSendPending));
                    Press(&dlg, CRepeaterTest::kOk);
                }
                EXPECT_TRUE(list->isEnabled());
            }
            // Items that take nothing from the group are still adjusted.
            for (int row : {0, c.adjustable}) {
                Adjust(dlg, row);
                ASSERT_TRUE(Control(&dlg, 3180)->isVisible()) << row;
                Press(&dlg, CRepeaterTest::kCancel);
            }
            EXPECT_EQ(prompts.MessageTexts(), messages);
            // Every delayed send has gone out or was dropped before the lines are looked at.
            ASSERT_TRUE(WaitFor(noSendPending));
            dlg.reject();
        }
        // A line sent now reaches the repeater after everything the dialog sent.
        ASSERT_TRUE(link.Send(QStringLiteral("TEST_CHCU_TO_OAM:INFO=?\r\n")));
        ASSERT_TRUE(WaitFor([&] { return LinesFrom(before).contains("TEST_CHCU_TO_OAM:INFO=?"); }));
        const QList<QByteArray> sent = LinesFrom(before);
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const QByteArray& line) {
            return line.startsWith(Cmd(commandOfRow[c.adjustable]));
        })) << "the item adjusted sent its point";
        for (const QByteArray& line : sent) {
            for (int row : c.refused) {
                EXPECT_FALSE(line.startsWith(Cmd(commandOfRow[row]))) << line.constData();
            }
            EXPECT_FALSE(line.startsWith(Cmd("SAVE"))) << line.constData();
        }
        EXPECT_TRUE(bench->Saves().isEmpty());
        ASSERT_TRUE(bench->SetCut(c.name, c.name == "SQL" ? 64 : 8));
        if (c.carried == kTwice) {
            ASSERT_TRUE(bench->SetOrder(c.name, {0, 1, 2, 3, 4, 5, 6, 7}));
        }
    }
}

// A query the repeater does not answer at all is named as soon as adjustment mode has been entered, with the
// items that therefore cannot be adjusted; the other items are adjusted as ever. When no item is left that
// could be adjusted (the clock, the filter and DEV_LOW, whose transmit frequencies the power and deviation
// items go with, not read), the dialog says so and stays in test mode. Entering sends nothing but the
// queries, and MODE0 once it has entered.
TEST_F(RepeaterAlignmentModeTest, AQueryNotAnsweredIsNamedAtOnceWithTheItemsItLocks) {
    const QString notEntered = QStringLiteral(
        "Adjustment mode was not entered: the repeater did not answer when asked for its Reference Clock, Rx "
        "Band-pass Filter, Low Deviation values, and no item can be adjusted without the values that were "
        "not "
        "read. Check the repeater and its connection, then enter adjustment mode again.");
    const struct {
        QList<QByteArray> unanswered;
        QList<QByteArray> damaged; // answered in a form that cannot be read
        QList<int> locked;         // list rows of the items named
        int adjustable;            // a list row adjusted afterwards, -1 when the mode was not entered
        QString shown;             // the last message, when not built from the texts
    } cases[] = {
        {{"DEV_HIGH"}, {}, {13}, 12, {}},
        {{"CLOCK", "SQL"}, {}, {0, 2, 3, 4, 5, 6, 7, 8, 9}, 1, {}},
        {{"CLOCK", "BPF", "DEV_LOW"}, {}, {}, -1, notEntered},
        {{"BPF"}, {"CLOCK", "DEV_LOW"}, {}, -1, {}},
        {{}, {"CLOCK", "BPF", "DEV_LOW"}, {}, -1, {}},
    };
    for (const auto& c : cases) {
        const QStringList unanswered(c.unanswered.begin(), c.unanswered.end());
        SCOPED_TRACE(unanswered.join(' ').toStdString());
        for (const QByteArray& name : c.unanswered) {
            bench->SetRawReply(name, ""); // never answered
        }
        for (const QByteArray& name : c.damaged) {
            bench->SetRawReply(name, "TEST_CHCU_TO_OAM:" + name + ";\r\n");
        }
        prompts.Clear();
        const qsizetype before = Lines().size();
        CRepeaterTest dlg(&link);
        dlg.show();
        auto* list = Control<QListWidget>(&dlg, CRepeaterTest::kItemList);
        Press(&dlg, CRepeaterTest::kAdjustMode);
        // What was sent: a line sent now reaches the repeater after everything entering sent.
        ASSERT_TRUE(link.Send(QStringLiteral("TEST_CHCU_TO_OAM:INFO=?\r\n")));
        ASSERT_TRUE(WaitFor([&] { return LinesFrom(before).contains("TEST_CHCU_TO_OAM:INFO=?"); }));
        QList<QByteArray> sent = {"TEST_CHCU_TO_OAM:CLOCK=?",   "TEST_CHCU_TO_OAM:BPF=?",
                                  "TEST_CHCU_TO_OAM:POWLOW=?",  "TEST_CHCU_TO_OAM:POWHIGH=?",
                                  "TEST_CHCU_TO_OAM:SQL=?",     "TEST_CHCU_TO_OAM:DEV_LOW=?",
                                  "TEST_CHCU_TO_OAM:DEV_HIGH=?"};
        if (c.adjustable >= 0) {
            sent.append(Cmd("MODE0;"));
        }
        sent.append("TEST_CHCU_TO_OAM:INFO=?");
        EXPECT_EQ(LinesFrom(before), sent);

        QStringList messages;
        for (const char* name : {"CLOCK", "BPF", "POWLOW", "POWHIGH", "SQL", "DEV_LOW", "DEV_HIGH"}) {
            if (c.damaged.contains(name)) {
                messages.append(LangText("badreply") + ' ' + ItemsOf(list, {name})); // each as it came
            }
        }
        QStringList items;
        for (int row : c.locked) {
            items.append(list->item(row)->text());
        }
        const QString unread = ItemsOf(list, c.unanswered);
        messages.append(!c.shown.isEmpty()  ? c.shown
                        : c.adjustable >= 0 ? CBase::GetLangText(98150).arg(unread, items.join(", "))
                        : !unanswered.isEmpty()
                            ? CBase::GetLangText(98151).arg(unread)
                            : CBase::GetLangText(98152).arg(ItemsOf(list, {"CLOCK", "BPF", "DEV_LOW"})));
        EXPECT_EQ(prompts.MessageTexts(), messages) << "told at once, before any item is picked";
        EXPECT_EQ(dlg.InAdjustMode(), c.adjustable >= 0);
        if (c.adjustable >= 0) {
            EXPECT_FALSE(Control(&dlg, 3179)->isVisible());
            // A named item still says why it cannot be adjusted; another item is adjusted.
            Adjust(dlg, c.locked.first());
            EXPECT_FALSE(Control(&dlg, 3180)->isVisible());
            EXPECT_EQ(prompts.MessageTexts().size(), messages.size() + 1);
            Adjust(dlg, c.adjustable);
            EXPECT_TRUE(Control(&dlg, 3180)->isVisible());
            Press(&dlg, CRepeaterTest::kCancel);
        } else {
            EXPECT_TRUE(Control(&dlg, 3179)->isVisible()) << "the test-mode controls stay";
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(Control<QAbstractButton>(&dlg, CRepeaterTest::kAdjustMode)->text(),
                      CBase::GetLangText(5234));
        }
        dlg.reject();
        for (const QByteArray& name : c.unanswered + c.damaged) {
            bench->ClearRawReply(name);
        }
    }
    EXPECT_TRUE(bench->Saves().isEmpty());
}

// Entering without the link says once that the repeater is not connected, and the dialog stays in test mode.
TEST_F(RepeaterAlignmentModeTest, EnteringWithoutTheLinkSaysSoOnceAndStaysInTestMode) {
    CRepeaterTest dlg(&link);
    dlg.show();
    link.SetTarget(QStringLiteral("127.0.0.1"), false, sim.Port());
    ASSERT_TRUE(WaitFor([&] { return !link.IsConnected(); }));
    Press(&dlg, CRepeaterTest::kAdjustMode);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("checkcon")}));
    EXPECT_FALSE(dlg.InAdjustMode());
    EXPECT_TRUE(Control(&dlg, 3179)->isVisible());
    dlg.reject();
    EXPECT_EQ(prompts.MessageTexts().size(), 1);
    EXPECT_TRUE(Lines().isEmpty());
}

// Entering adjustment mode again reads every group afresh: a group read whole the first time and answered in
// part the second time cannot be adjusted on the values of the first reading.
TEST_F(RepeaterAlignmentModeTest, EnteringAgainTakesOnlyWhatThatEnteringReadWhole) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 1); // BPF
    ASSERT_TRUE(Control(&dlg, 3180)->isVisible());
    Press(&dlg, CRepeaterTest::kCancel);
    Press(&dlg, CRepeaterTest::kAdjustMode);
    ASSERT_FALSE(dlg.InAdjustMode());
    ASSERT_TRUE(WaitFor([&] { return Lines().last() == Cmd("MODE0;") && bench->Mode() == 0; }));

    ASSERT_TRUE(bench->SetCut("BPF", 5));
    const qsizetype before = Lines().size();
    Press(&dlg, CRepeaterTest::kAdjustMode);
    ASSERT_TRUE(dlg.InAdjustMode());
    ASSERT_TRUE(WaitLines(before + 8));
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("badreply") + " Rx Band-pass Filter"}));
    auto* list = Control<QListWidget>(&dlg, CRepeaterTest::kItemList);
    for (int row : {1, 2, 9}) { // BPF and two squelch items, which are measured at its receive frequencies
        Adjust(dlg, row);
        EXPECT_EQ(prompts.MessageTexts().last(),
                  CBase::GetLangText(97640).arg(list->item(row)->text(), "Rx Band-pass Filter"));
        EXPECT_FALSE(Control(&dlg, 3180)->isVisible()) << row;
        if (Control(&dlg, 3180)->isVisible()) {
            PressPttIfShown(dlg);
            Press(&dlg, CRepeaterTest::kOk);
        }
    }
    dlg.reject();
    ASSERT_TRUE(link.Send(QStringLiteral("TEST_CHCU_TO_OAM:INFO=?\r\n")));
    ASSERT_TRUE(WaitFor([&] { return LinesFrom(before).contains("TEST_CHCU_TO_OAM:INFO=?"); }));
    for (const QByteArray& line : LinesFrom(before)) {
        EXPECT_FALSE(line.startsWith(Cmd("BPF")) || line.startsWith(Cmd("SQL")) ||
                     line.startsWith(Cmd("SAVE")))
            << line.constData();
    }
    EXPECT_TRUE(bench->Saves().isEmpty());
}

// A repeater that lists the points of a group in another order has each point placed by the number it
// carries: the points go back to the repeater and are saved under their own numbers.
TEST_F(RepeaterAlignmentModeTest, AGroupListedInAnotherOrderIsPlacedByItsPointNumbers) {
    RepeaterSimBench::Values v = bench->CurrentValues();
    for (uint32_t k = 0; k < 8; ++k) {
        v.bpf[k] = {k, 401000000 + k * 8000000, 900 + k};
    }
    bench->SetValues(v);
    ASSERT_TRUE(bench->SetOrder("BPF", {7, 6, 5, 4, 3, 2, 1, 0}));
    ASSERT_TRUE(bench->SetOrder("POWLOW", {3, 0, 7, 1, 6, 2, 5, 4}));
    CRepeaterTest dlg(&link);
    Enter(dlg);
    EXPECT_TRUE(prompts.Messages().empty());
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Control<QLineEdit>(&dlg, CRepeaterTest::kFirstRxEdit + k)->text(),
                  QString::asprintf("%3.04f", 401.0 + 8 * k))
            << k;
    }
    Adjust(dlg, 1); // BPF
    ASSERT_TRUE(WaitFor([&] { return Lines().contains(Cmd("BPF0,401000000,900;")); }));
    Control<QTabBar>(&dlg, CRepeaterTest::kPointTabs)->setCurrentIndex(7);
    ASSERT_TRUE(WaitFor([&] { return Lines().contains(Cmd("BPF7,457000000,907;")); }));
    TypeValue(&dlg, CRepeaterTest::kValue, "1234");
    ASSERT_TRUE(WaitFor([&] { return bench->CurrentValues().bpf[7].value == 1234; }));
    Press(&dlg, CRepeaterTest::kOk);
    ASSERT_TRUE(WaitFor([&] { return bench->Saves() == QList<int>{1}; }));
    const RepeaterSimBench::Values saved = bench->SavedValues();
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(saved.bpf[k].frequency, 401000000 + k * 8000000) << k;
        EXPECT_EQ(saved.bpf[k].value, k == 7 ? 1234 : 900 + k) << k;
    }
    Adjust(dlg, 10); // POWLOW, at the transmit frequencies DEV_LOW brought
    ASSERT_TRUE(WaitFor([&] { return Lines().contains(Cmd("POWLOW0,400012500,2000;")); }));
    EXPECT_EQ(Value(dlg), 2000);
    Control<QTabBar>(&dlg, CRepeaterTest::kPointTabs)->setCurrentIndex(2);
    EXPECT_EQ(Value(dlg), 2002);
    Press(&dlg, CRepeaterTest::kCancel);
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, TheSquelchTableIsShownByItemAndPoint) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 7); // item 12: wide band, highest reading
    EXPECT_TRUE(Control(&dlg, 3180)->isVisible());
    EXPECT_FALSE(Control(&dlg, CRepeaterTest::kItemList)->isEnabled());
    EXPECT_EQ(Value(dlg), 33);
    EXPECT_FALSE(Control(&dlg, CRepeaterTest::kValue)->isEnabled()) << "thresholds come from measurements";
    auto* tabs = Control<QTabBar>(&dlg, CRepeaterTest::kPointTabs);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Value(dlg), 37);
    Press(&dlg, CRepeaterTest::kCancel);
    Adjust(dlg, 2); // item 4
    EXPECT_EQ(Value(dlg), 0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Value(dlg), 4);
    Press(&dlg, CRepeaterTest::kCancel);
    Adjust(dlg, 5); // item 7
    EXPECT_EQ(Value(dlg), 3);
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, AMeasurementKeepsTheLowestReadingForAFlagOneItem) {
    bench->SetSqlReadings({900, 850, 870, 65535});
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 2); // item 4
    Press(&dlg, CRepeaterTest::kAdjustPtt);
    ASSERT_TRUE(WaitFor([&] { return bench->Measuring(); }));
    EXPECT_EQ(Lines().last(), Cmd("SQL1,0,1,1,0,400025000,0;"));
    ASSERT_TRUE(WaitFor([&] { return Value(dlg) == 850; }));
    Press(&dlg, CRepeaterTest::kAdjustPtt);
    ASSERT_TRUE(WaitFor([&] { return !bench->Measuring(); }));
    EXPECT_EQ(Lines().last(), Cmd("SQL0,0,1,1,0,400025000,850;"));
    dlg.reject();
}

// Stop pressed while the link is busy with another exchange (a second long here), and the repeater slow to
// take a line, streaming on meanwhile: no reading that comes after the stop is taken, so the value the
// repeater is told to keep is the one the dialog shows and keeps.
TEST_F(RepeaterAlignmentModeTest, AStopWhileTheLinkIsBusyKeepsTheValueItSends) {
    RepeaterSim::Script slow;
    slow.replyDelayMs = 300;
    sim.SetScript(slow);
    bench->SetSqlReadings({900});
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 2); // item 4: the lowest reading
    Press(&dlg, CRepeaterTest::kAdjustPtt);
    ASSERT_TRUE(WaitFor([&] { return bench->Measuring() && Value(dlg) == 900; }));
    std::atomic<bool> holding{false};
    std::thread busy([&] {
        EXPECT_TRUE(link.Exclusive([&](BaseSock&) {
            holding = true;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }));
    });
    // This thread runs no events meanwhile: no poll of the dialog takes the link before the stop.
    for (const QDeadlineTimer deadline(30000); !holding && !deadline.hasExpired();) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(holding);
    bench->SetSqlReadings({850}); // what the repeater measures from now on
    Press(&dlg, CRepeaterTest::kAdjustPtt);
    busy.join();
    ASSERT_TRUE(WaitFor([&] { return !bench->Measuring(); }));
    EXPECT_EQ(Lines().last(), Cmd("SQL0,0,1,1,0,400025000,900;"));
    EXPECT_EQ(Value(dlg), 900);
    EXPECT_EQ(dlg.Alignment().current.sql[0][0], 900u); // item 4: the first slot, its first point
    dlg.reject();
}

// The readings come cut by the network at any point, 850 perhaps as "SQL8" and then "50": only whole
// readings are taken, so the value never jumps to a piece. Each poll shows the lowest of the readings it
// received, which the cuts choose among 900, 850 and 870 (65535 stands for none), and Stop sends and keeps
// the value shown last. The stream is cut finely, so that the polls of the dialog meet readings in pieces.
TEST_F(RepeaterAlignmentModeTest, ReadingsInPiecesAreTakenOnlyWhole) {
    const RepeaterSimBench::Values held = bench->CurrentValues();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        bench->SetValues(held); // the threshold 0 again, which the value box and its bar show first
        RepeaterSim::Script script;
        script.cuts = {seed, 20, 30};
        sim.SetScript(script);
        link.SetTarget(QStringLiteral("127.0.0.1"), false, sim.Port());
        ASSERT_TRUE(WaitFor([&] { return !link.IsConnected(); }));
        link.SetTarget(QStringLiteral("127.0.0.1"), true, sim.Port());
        ASSERT_TRUE(WaitFor([&] { return link.IsConnected(); }));
        bench->SetSqlReadings({900, 850, 870, 65535});
        bench->SetStreamInterval(30);
        CRepeaterTest dlg(&link);
        const qsizetype before = Lines().size();
        dlg.show();
        Press(&dlg, CRepeaterTest::kAdjustMode);
        ASSERT_TRUE(WaitFor([&] { return Lines().size() >= before + 8; }));
        Adjust(dlg, 2); // item 4: the lowest reading
        QList<int> shown;
        // The value box is set with its signals held back; the bar beside it shows the same.
        QObject::connect(Control<QProgressBar>(&dlg, CRepeaterTest::kBar), &QProgressBar::valueChanged,
                         [&](int value) { shown.append(value); });
        Press(&dlg, CRepeaterTest::kAdjustPtt);
        ASSERT_TRUE(WaitFor([&] { return bench->Measuring(); }));
        QElapsedTimer measuring;
        measuring.start();
        // Several polls of the dialog, each over many cut readings.
        ASSERT_TRUE(WaitFor([&] { return measuring.elapsed() >= 3000 && !shown.isEmpty(); }));
        Press(&dlg, CRepeaterTest::kAdjustPtt);
        ASSERT_TRUE(WaitFor([&] { return !bench->Measuring(); }));
        EXPECT_EQ(Lines().last(), Cmd("SQL0,0,1,1,0,400025000,") + QByteArray::number(shown.last()) + ';');
        QStringList values;
        for (int value : shown) {
            values << QString::number(value);
        }
        EXPECT_TRUE(QSet<int>(shown.begin(), shown.end()).subtract({900, 850, 870}).isEmpty())
            << "every value shown is a whole reading: " << values.join(' ').toStdString();
        dlg.reject();
    }
}

// A measurement the repeater still runs (left by an earlier session) streams its readings while the repeater
// prepares its answers: a reading is no answer to the query of the squelch table, which is read whole.
TEST_F(RepeaterAlignmentModeTest, AReadingOfARunningMeasurementIsNotTakenForTheSquelchTable) {
    bench->SetSqlReadings({850});
    ASSERT_TRUE(link.Send(QString::fromLatin1(Cmd("SQL1,0,1,1,0,400025000,0;\r\n"))));
    ASSERT_TRUE(WaitFor([&] { return bench->Measuring(); }));
    RepeaterSim::Script script;
    script.replyDelayMs = 300;
    sim.SetScript(script);
    CRepeaterTest dlg(&link);
    Enter(dlg);
    EXPECT_TRUE(prompts.Messages().empty()) << prompts.MessageTexts().join('\n').toStdString();
    QList<int> table; // the 64 thresholds 0..63 the repeater holds, each in its slot and point
    for (const auto& slot : dlg.Alignment().current.sql) {
        table.append(QList<int>(slot.begin(), slot.end()));
    }
    std::sort(table.begin(), table.end());
    QList<int> all;
    for (int i = 0; i < 64; ++i) {
        all << i;
    }
    EXPECT_EQ(table, all);
    Adjust(dlg, 7); // item 12
    EXPECT_EQ(Value(dlg), 33);
    dlg.reject();
}

// OK or Cancel with no point changed, or closing the dialog, while a squelch measurement runs: the repeater
// is told to stop measuring, with the threshold the point keeps.
TEST_F(RepeaterAlignmentModeTest, AMeasurementIsEndedOnTheRepeaterHoweverTheItemIsLeft) {
    bench->SetSqlReadings({65535}); // nothing measured: no point changes
    const struct {
        const char* name;
        int press; // 0: the dialog is closed
    } cases[] = {{"OK", CRepeaterTest::kOk}, {"Cancel", CRepeaterTest::kCancel}, {"closing", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRepeaterTest dlg(&link);
        Enter(dlg);
        Adjust(dlg, 2); // item 4
        Press(&dlg, CRepeaterTest::kAdjustPtt);
        ASSERT_TRUE(WaitFor([&] { return bench->Measuring(); }));
        const qsizetype before = Lines().size();
        if (c.press) {
            Press(&dlg, c.press);
        } else {
            dlg.reject();
        }
        EXPECT_TRUE(WaitFor([&] { return !bench->Measuring(); }));
        EXPECT_TRUE(LinesFrom(before).contains(Cmd("SQL0,0,1,1,0,400025000,0;")))
            << QByteArrayList(LinesFrom(before)).join(' ').toStdString();
        dlg.reject();
    }
}

TEST_F(RepeaterAlignmentModeTest, OkOnItemTwelveSendsTheChangedThresholdAndItsSave) {
    bench->SetSqlReadings({900, 850, 870});
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 7); // item 12
    Press(&dlg, CRepeaterTest::kAdjustPtt);
    ASSERT_TRUE(WaitFor([&] { return Value(dlg) == 900; })) << "the highest reading";
    const qsizetype before = Lines().size();
    Press(&dlg, CRepeaterTest::kOk);
    ASSERT_TRUE(WaitFor([&] { return bench->Saves() == QList<int>{5}; }));
    EXPECT_EQ(LinesFrom(before), QList<QByteArray>({Cmd("SQL0,1,0,1,0,400025000,900;"), Cmd("SAVE5;")}));
    EXPECT_EQ(bench->SavedValues().sql[33], 900u);
    EXPECT_FALSE(bench->Measuring());
    EXPECT_TRUE(Control(&dlg, CRepeaterTest::kItemList)->isEnabled());
    EXPECT_EQ(Control<QLabel>(&dlg, CRepeaterTest::kProgrammed)->text(), "900");
    dlg.reject();
}

// The repeater goes away while the dialog still counts the link as up: OK's save does not reach it. The
// technician is told, and the programmed value stays the one the repeater keeps.
TEST_F(RepeaterAlignmentModeTest, ASaveThatDoesNotReachTheRepeaterIsToldAndLeavesTheProgrammedValue) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 0); // the clock
    TypeValue(&dlg, CRepeaterTest::kValue, "2100");
    ASSERT_TRUE(WaitFor([&] { return bench->CurrentValues().clock == 2100; }));
    sim.DropConnection(); // back once the end of the connection has reached this side
    ASSERT_TRUE(link.IsConnected()) << "nothing has noticed yet";
    Press(&dlg, CRepeaterTest::kOk);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("checkcon")}));
    EXPECT_EQ(Control<QLabel>(&dlg, CRepeaterTest::kProgrammed)->text(), "2048");
    EXPECT_EQ(dlg.Alignment().programmed.clock, 2048u);
    EXPECT_TRUE(bench->Saves().isEmpty());
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, CancelOnTheFilterRestoresTheValueOnTheRepeater) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 1); // BPF
    ASSERT_TRUE(WaitFor([&] { return Lines().contains(Cmd("BPF0,400025000,900;")); }))
        << "the point's value goes out shortly after the point is chosen";
    EXPECT_EQ(bench->Mode(), 1) << "the repeater receives while its filter is aligned";
    TypeValue(&dlg, CRepeaterTest::kValue, "1234");
    ASSERT_TRUE(WaitFor([&] { return bench->CurrentValues().bpf[0].value == 1234; }));
    EXPECT_EQ(Lines().last(), Cmd("BPF0,400025000,1234;")) << "one command after the typing";
    EXPECT_EQ(Control(&dlg, CRepeaterTest::kSlider)->property("value").toInt(), 1234);
    Press(&dlg, CRepeaterTest::kCancel);
    ASSERT_TRUE(WaitFor([&] { return bench->CurrentValues().bpf[0].value == 900; }));
    EXPECT_EQ(Value(dlg), 900);
    EXPECT_TRUE(bench->Saves().isEmpty());
    // Another item first puts the repeater back out of receive.
    const qsizetype before = Lines().size();
    Adjust(dlg, 0);
    ASSERT_TRUE(WaitLines(before + 1));
    EXPECT_EQ(Lines()[before], Cmd("MODE0;"));
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, TheDeviationIsScaledByTargetOverMeasuredAndClamped) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 12); // DEV_LOW
    EXPECT_TRUE(Control(&dlg, CRepeaterTest::kDcOffset)->isVisible());
    EXPECT_EQ(Value(dlg), 800);
    EXPECT_EQ(Control<QLineEdit>(&dlg, CRepeaterTest::kTargetDeviation)->text(), "5000");
    TypeLine(&dlg, CRepeaterTest::kMeasuredDeviation, "4000");
    Press(&dlg, CRepeaterTest::kAdjustDeviation);
    EXPECT_EQ(Value(dlg), 1000);
    ASSERT_TRUE(WaitFor([&] { return Lines().contains(Cmd("DEV_LOW0,400012500,1000,1536;")); }));
    TypeValue(&dlg, CRepeaterTest::kValue, "60000");
    Press(&dlg, CRepeaterTest::kAdjustDeviation);
    EXPECT_EQ(Value(dlg), 65535);
    ASSERT_TRUE(WaitFor([&] { return Lines().contains(Cmd("DEV_LOW0,400012500,65535,1536;")); }));
    Press(&dlg, CRepeaterTest::kOk);
    ASSERT_TRUE(WaitFor([&] { return bench->Saves() == QList<int>{9}; }));
    EXPECT_EQ(bench->SavedValues().devLow[0].value, 65535u);
    dlg.reject();
}

// Adjust with a deviation that is no number above zero: the technician is told, the field takes the focus,
// and the value stays as it was, on screen and on the repeater.
TEST_F(RepeaterAlignmentModeTest, AdjustWithADeviationThatIsNoNumberAboveZeroIsToldAndFocusesIt) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 12); // DEV_LOW
    ASSERT_TRUE(WaitFor([&] { return Lines().contains(Cmd("DEV_LOW0,400012500,800,1536;")); }));
    const struct {
        const char* target;
        const char* measured;
        int focused;
    } cases[] = {
        {"5000", "", CRepeaterTest::kMeasuredDeviation},
        {"5000", "0", CRepeaterTest::kMeasuredDeviation},
        {"5000", "-400", CRepeaterTest::kMeasuredDeviation},
        {"5000", "4k", CRepeaterTest::kMeasuredDeviation},
        {"", "4000", CRepeaterTest::kTargetDeviation},
        {"0", "4000", CRepeaterTest::kTargetDeviation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " / " + c.measured);
        prompts.Clear();
        Control<QLineEdit>(&dlg, CRepeaterTest::kTargetDeviation)->setText(QLatin1String(c.target));
        Control<QLineEdit>(&dlg, CRepeaterTest::kMeasuredDeviation)->setText(QLatin1String(c.measured));
        const qsizetype before = Lines().size();
        Press(&dlg, CRepeaterTest::kAdjustDeviation);
        EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("inputerr")}));
        EXPECT_EQ(dlg.focusWidget(), Control(&dlg, c.focused));
        EXPECT_EQ(Value(dlg), 800);
        EXPECT_EQ(SettledLinesFrom(before), QList<QByteArray>{});
    }
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, AFrequencyOutsideItsHalfIsResetToThePointsDefault) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 1); // BPF: the receive column is editable
    for (const auto& [point, typed, shown] :
         {std::tuple{0, "480", "400.0250"}, std::tuple{1, "440", "411.6750"},
          std::tuple{2, "420.5", "420.5"}}) {
        auto* edit = Control<QLineEdit>(&dlg, CRepeaterTest::kFirstRxEdit + point);
        ASSERT_TRUE(edit->isEnabled());
        TypeLine(&dlg, CRepeaterTest::kFirstRxEdit + point, typed);
        QTest::keyClick(edit, Qt::Key_Return); // finishes the edit; the dialog stays open
        EXPECT_EQ(edit->text(), QLatin1String(shown)) << typed;
    }
    EXPECT_EQ(dlg.Alignment().current.bpf[2].frequency, 420500000u);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(Control(&dlg, CRepeaterTest::kFirstTxEdit)->isEnabled());
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, TheSpinArrowsStepByOneChannelAndKeepEachPointInItsHalf) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Adjust(dlg, 12); // DEV_LOW: the transmit column is editable
    auto* f4 = Control<QLineEdit>(&dlg, CRepeaterTest::kFirstTxEdit + 3);
    auto* f5 = Control<QLineEdit>(&dlg, CRepeaterTest::kFirstTxEdit + 4);
    const auto arrow = [&](int point, const char* which) {
        QWidget* spin = Control(&dlg, CRepeaterTest::kFirstTxSpin + point);
        auto* button = spin->findChild<QAbstractButton*>(QLatin1String(which));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    f4->setText("434.9875");
    arrow(3, "up");
    EXPECT_EQ(f4->text(), "435.0000");
    arrow(3, "up");
    EXPECT_EQ(f4->text(), "435.0000") << "F4 stays at the middle of the band";
    f5->setText("435.0125");
    arrow(4, "down");
    EXPECT_EQ(f5->text(), "435.0125") << "F5 stays above the middle";
    arrow(4, "up");
    EXPECT_EQ(f5->text(), "435.0250");
    EXPECT_FALSE(Control(&dlg, CRepeaterTest::kFirstRxSpin)->isEnabled());
    dlg.reject();
}

TEST_F(RepeaterAlignmentModeTest, LeavingAlignmentModeShowsTheTestControlsAgain) {
    CRepeaterTest dlg(&link);
    Enter(dlg);
    Press(&dlg, CRepeaterTest::kAdjustMode);
    EXPECT_FALSE(dlg.InAdjustMode());
    EXPECT_TRUE(Control(&dlg, 3179)->isVisible());
    ASSERT_TRUE(WaitLines(9));
    EXPECT_EQ(Lines().last(), Cmd("MODE0;"));
    dlg.reject();
}

// Closing the dialog while a frequency edit has the focus finishes that edit before the dialog is gone, and
// nothing of the half-destroyed dialog is called.
TEST_F(RepeaterAlignmentModeTest, ClosingWithTheFocusInAFrequencyEditIsSafe) {
    auto dlg = std::make_unique<CRepeaterTest>(&link);
    Enter(*dlg);
    Adjust(*dlg, 1);
    auto* edit = Control<QLineEdit>(dlg.get(), CRepeaterTest::kFirstRxEdit + 2);
    dlg->activateWindow();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("1"));
    dlg.reset();
    SUCCEED();
}

// On a screen of 800 x 600 the dialog fits the screen in test mode, in adjustment mode and with an item's
// panel open: its buttons below stay on the screen, and the panels scroll above them.
TEST_F(RepeaterAlignmentModeTest, TheDialogFitsASmallScreenInEveryMode) {
    const SmallScreen small;
    CRepeaterTest dlg(&link);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QSize screen = small.Room(dlg);
    const auto fits = [&](const char* mode, std::initializer_list<int> buttons) {
        SCOPED_TRACE(mode);
        QCoreApplication::sendPostedEvents();
        EXPECT_LE(dlg.frameGeometry().height(), screen.height());
        EXPECT_LE(dlg.frameGeometry().width(), screen.width());
        if (!SmallScreen::Simulated()) {
            EXPECT_TRUE(dlg.screen()->availableGeometry().contains(dlg.frameGeometry()));
        }
        for (int id : buttons) {
            QWidget* button = Control(&dlg, id);
            EXPECT_TRUE(button->isVisible()) << id;
            EXPECT_TRUE(dlg.rect().contains(QRect(button->mapTo(&dlg, QPoint(0, 0)), button->size()))) << id;
        }
        const QString shots = qEnvironmentVariable("VORL_SHOT_DIR");
        if (!shots.isEmpty()) {
            QTest::qWait(200);
            dlg.screen()->grabWindow(0).save(QStringLiteral("%1/repeater_test_%2_%3x%4.png")
                                                 .arg(shots, QLatin1String(mode))
                                                 .arg(screen.width())
                                                 .arg(screen.height()));
        }
    };
    fits("test",
         {CRepeaterTest::kClear, CRepeaterTest::kAdjustMode, CRepeaterTest::kClose, CRepeaterTest::kHelp});
    Enter(dlg);
    fits("adjust",
         {CRepeaterTest::kClear, CRepeaterTest::kAdjustMode, CRepeaterTest::kHelp, CRepeaterTest::kAdjust});
    Adjust(dlg, 12); // the low deviation: its frequencies, its offset and the deviation calculator
    ASSERT_TRUE(Control(&dlg, 3180)->isVisible());
    fits("item", {CRepeaterTest::kClear, CRepeaterTest::kAdjustMode, CRepeaterTest::kHelp});
    Press(&dlg, CRepeaterTest::kCancel);
    dlg.reject();
}
