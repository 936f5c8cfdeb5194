// The tuning table dialog with the repeater model: the record read group by group over the link, and written
// as the paced series of set and save lines with the progress window advancing.
#include "BenchFixture.h"

#include "common/Base.h"
#include "common/controls/CommProgress.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "link/dialogs/LinkDialogServices.h"
#include "link/dialogs/TunningGridDlg.h"

namespace {

class TuningRepeaterTest : public BenchFixture {
protected:
    void SetUp() override {
        BenchFixture::SetUp();
        g_strRadioModel = QStringLiteral("VTR2160");
        savedLink = LinkDialogServices::Current().repeaterLink;
        LinkDialogServices::Current().repeaterLink = [this] { return &link; };
        savedWait = CTunningGridDlg::RepeaterWait();
        CTunningGridDlg::RepeaterWait() = [this](int ms) { waits << ms; };
        RepeaterSimBench::Values v;
        v.clock = 1424;
        for (uint32_t k = 0; k < 8; ++k) {
            v.bpf[k] = {k, 400080000 + k * 12000000, 925 + 50 * k};
            v.powLow[k] = {k, 400012500 + k * 12000000, 2000 + k};
            v.powHigh[k] = {k, 400012500 + k * 12000000, 3000 + k};
            v.devLow[k] = {1536, 400012500 + k * 12000000, 30000 + k};
            v.devHigh[k] = {65535, 400012500 + k * 12000000, 40000 + k};
        }
        for (uint32_t i = 0; i < 64; ++i) {
            v.sql[i] = 100 + i;
        }
        bench->SetValues(v);
    }
    void TearDown() override {
        LinkDialogServices::Current().repeaterLink = savedLink;
        CTunningGridDlg::RepeaterWait() = savedWait;
        g_strRadioModel = QStringLiteral("XR410");
        BenchFixture::TearDown();
    }
    static void ClickCell(CMSHFlexGrid* grid, int row, int col) {
        grid->scrollToItem(grid->item(row - 1, col - 1));
        const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    std::function<RepeaterLink*()> savedLink;
    std::function<void(int)> savedWait;
    QList<int> waits;
};

} // namespace

TEST_F(TuningRepeaterTest, ReadAsksEveryGroupAndShowsTheRecordInEighteenRows) {
    CTunningGridDlg dlg;
    dlg.show();
    EXPECT_FALSE(Control(&dlg, CTunningGridDlg::kFrequencyGrid)->isVisible());
    for (int id : {CTunningGridDlg::kOpen, CTunningGridDlg::kSave, CTunningGridDlg::kInitialize}) {
        EXPECT_FALSE(Control(&dlg, id)->isEnabled()) << "no radio table reaches the repeater's record " << id;
    }
    EXPECT_FALSE(Control(&dlg, CTunningGridDlg::kWrite)->isEnabled()) << "nothing read yet";
    Press(&dlg, CTunningGridDlg::kRead);
    EXPECT_TRUE(Control(&dlg, CTunningGridDlg::kWrite)->isEnabled());
    EXPECT_FALSE(Control(&dlg, CTunningGridDlg::kSave)->isEnabled()) << "still no radio file";
    EXPECT_EQ(Lines(), QList<QByteArray>({"TEST_CHCU_TO_OAM:CLOCK=?", "TEST_CHCU_TO_OAM:BPF=?",
                                          "TEST_CHCU_TO_OAM:POWLOW=?", "TEST_CHCU_TO_OAM:POWHIGH=?",
                                          "TEST_CHCU_TO_OAM:SQL=?", "TEST_CHCU_TO_OAM:DEV_LOW=?",
                                          "TEST_CHCU_TO_OAM:DEV_HIGH=?"}));
    EXPECT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(235)}));
    CMSHFlexGrid* grid = dlg.TuningGrid();
    ASSERT_EQ(grid->GetRows(), 18);
    EXPECT_EQ(grid->GetTextMatrix(1, 1), "1424");
    EXPECT_EQ(grid->GetTextMatrix(2, 2), "412.0800");
    EXPECT_EQ(grid->GetTextMatrix(3, 1), "400.0125");
    EXPECT_EQ(grid->GetTextMatrix(4, 8), "1275");
    EXPECT_EQ(grid->GetTextMatrix(8, 2), "105") << "SQL value 5: row 1 of set 1 at F2";
    EXPECT_EQ(grid->GetTextMatrix(12, 1), "133") << "SQL value 33: row 1 of set 2 at F1";
    EXPECT_EQ(grid->GetTextMatrix(16, 3), "1536");
    EXPECT_EQ(grid->GetTextMatrix(17, 4), "40003");
    EXPECT_EQ(grid->GetTextMatrix(4, 0), LangText("bpf"));
}

TEST_F(TuningRepeaterTest, WriteSendsTheEditedRecordAndAdvancesTheProgressWindow) {
    CTunningGridDlg dlg;
    dlg.show();
    Press(&dlg, CTunningGridDlg::kRead);
    CMSHFlexGrid* grid = dlg.TuningGrid();
    ClickCell(grid, 4, 1);
    auto* editor = Control<CSubEdit>(&dlg, CTunningGridDlg::kTuningEdit);
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, "5000"); // above the filter's 4095
    const qsizetype before = Lines().size();
    prompts.Clear();
    Press(&dlg, CTunningGridDlg::kWrite);
    EXPECT_EQ(grid->GetTextMatrix(4, 1), "4095");
    EXPECT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(233)}));
    ASSERT_TRUE(WaitLines(before + 113));
    const QList<QByteArray> lines = LinesFrom(before);
    EXPECT_EQ(lines[0], Cmd("CLOCK1424;"));
    EXPECT_EQ(lines[1], Cmd("SAVE0;"));
    EXPECT_EQ(lines[2], Cmd("BPF0,400080000,4095;"));
    EXPECT_EQ(lines[29], Cmd("DEV_LOW0,400012500,30000,1536;"));
    EXPECT_EQ(lines[47 + 8 + 1], Cmd("SQL0,0,0,1,1,412080000,105;"));
    EXPECT_EQ(lines.last(), Cmd("MODE0;"));
    EXPECT_EQ(bench->Saves(), (QList<int>{0, 1, 2, 3, 9, 10, 4}));
    EXPECT_EQ(bench->SavedValues().bpf[0].value, 4095u);
    EXPECT_EQ(dlg.Progress()->Position(), 14);
    EXPECT_EQ(dlg.Progress()->Range(), 14);
    EXPECT_FALSE(dlg.Progress()->isVisible()) << "hidden at the end, ready for the next write";
    EXPECT_EQ(waits.count(400), 16);
}

TEST_F(TuningRepeaterTest, WithoutTheLinkReadAndWriteSendNothing) {
    CTunningGridDlg dlg;
    dlg.show();
    link.SetTarget(QStringLiteral("127.0.0.1"), false, sim.Port());
    ASSERT_TRUE(WaitFor([&] { return !link.IsConnected(); }));
    Press(&dlg, CTunningGridDlg::kRead);
    EXPECT_EQ(prompts.MessageTexts(), QStringList({LangText("checkcon")}));
    EXPECT_LT(dlg.TuningGrid()->GetRows(), 3);
    EXPECT_FALSE(Control(&dlg, CTunningGridDlg::kWrite)->isEnabled()) << "no data yet: nothing to write";
    EXPECT_TRUE(Lines().isEmpty());
}

// A repeater that does not answer is said not to answer (not "Reading completed" over a grid of zeros), the
// grid stays empty and Write, which would have nothing to send, is not offered: no set or save line reaches
// the repeater.
TEST_F(TuningRepeaterTest, ASilentRepeaterIsSaidNotToAnswerAndNothingIsWritten) {
    RepeaterSim::Script script;
    script.silent = true;
    sim.SetScript(script);
    CTunningGridDlg dlg;
    dlg.show();
    EXPECT_FALSE(Control(&dlg, CTunningGridDlg::kWrite)->isEnabled()) << "nothing read yet";
    Press(&dlg, CTunningGridDlg::kRead);
    EXPECT_EQ(prompts.MessageTexts(),
              QStringList(
                  {"The repeater did not answer the query for CLOCK. The tuning table was left as it was."}));
    EXPECT_LT(dlg.TuningGrid()->GetRows(), 3) << "no values were read";
    EXPECT_FALSE(Control(&dlg, CTunningGridDlg::kWrite)->isEnabled()) << "nothing to write";
    EXPECT_TRUE(Control(&dlg, CTunningGridDlg::kRead)->isEnabled());
    QTest::mouseClick(Control<QAbstractButton>(&dlg, CTunningGridDlg::kWrite), Qt::LeftButton);
    EXPECT_EQ(prompts.MessageTexts().size(), 1);
    // A line sent after the Write reaches the repeater after anything the Write sent.
    ASSERT_TRUE(link.Send(QStringLiteral("TEST_CHCU_TO_OAM:INFO=?\r\n")));
    ASSERT_TRUE(WaitFor([&] { return Lines().contains("TEST_CHCU_TO_OAM:INFO=?"); }));
    EXPECT_EQ(Lines(), QList<QByteArray>({"TEST_CHCU_TO_OAM:CLOCK=?", "TEST_CHCU_TO_OAM:INFO=?"}))
        << "the read stopped at the silent group, and nothing was written";
    EXPECT_TRUE(bench->Saves().isEmpty());
}

// A later read that does not get every group (one group unanswered, or answered in a form that cannot be
// read) leaves the record and the grid as they were, the user's edit included, though the repeater's values
// have changed meanwhile; a Write then sends what was read and edited, never a mix of two reads.
TEST_F(TuningRepeaterTest, AnIncompleteReadKeepsTheGridAndTheRecordAsTheyWere) {
    struct Case {
        const char* what;
        QByteArray sqlReply; // what the repeater sends for the SQL query
        QString shown;
    };
    const Case cases[] = {
        {"no answer", "", CBase::GetLangText(81300).arg("SQL")},
        {"a damaged answer", "TEST_CHCU_TO_OAM:SQL;\r\n", LangText("badreply") + " SQL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bench->ClearRawReply("SQL");
        RepeaterSimBench::Values first = bench->CurrentValues();
        first.clock = 1424;
        first.bpf[0].value = 925;
        bench->SetValues(first);
        CTunningGridDlg dlg;
        dlg.show();
        prompts.Clear();
        Press(&dlg, CTunningGridDlg::kRead);
        ASSERT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(235)}));
        CMSHFlexGrid* grid = dlg.TuningGrid();
        ClickCell(grid, 5, 1);
        auto* editor = Control<CSubEdit>(&dlg, CTunningGridDlg::kTuningEdit);
        editor->selectAll();
        QTest::keyClicks(editor, "2222");
        ClickCell(grid, 6, 1);

        RepeaterSimBench::Values changed = first;
        changed.clock = 999;
        changed.bpf[0].value = 111;
        bench->SetValues(changed);
        bench->SetRawReply("SQL", c.sqlReply);
        prompts.Clear();
        Press(&dlg, CTunningGridDlg::kRead);
        EXPECT_EQ(prompts.MessageTexts(), QStringList({c.shown}));
        EXPECT_EQ(grid->GetTextMatrix(1, 1), "1424");
        EXPECT_EQ(grid->GetTextMatrix(4, 1), "925");
        EXPECT_EQ(grid->GetTextMatrix(5, 1), "2222") << "the user's edit stays";

        prompts.Clear();
        const qsizetype before = Lines().size();
        Press(&dlg, CTunningGridDlg::kWrite);
        EXPECT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(233)}));
        ASSERT_TRUE(WaitLines(before + 113));
        EXPECT_EQ(bench->SavedValues().clock, 1424u);
        EXPECT_EQ(bench->SavedValues().bpf[0].value, 925u);
        EXPECT_EQ(bench->SavedValues().powLow[0].value, 2222u);
        EXPECT_EQ(bench->SavedValues().sql[5], 105u);
    }
}

// The repeater's record has the points F1..F8 in every row but the clock's: the column captions follow the
// selected row so, and the title tells the link's state.
TEST_F(TuningRepeaterTest, ColumnCaptionsFollowTheRecordsRowsAndTheTitleTheLink) {
    CTunningGridDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), CBase::GetLangText(5264) + LangText("netok"));
    Press(&dlg, CTunningGridDlg::kRead);
    CMSHFlexGrid* grid = dlg.TuningGrid();
    QStringList points;
    for (int c = 1; c <= 8; ++c) {
        points << CBase::GetLangText(5264 + c);
    }
    const auto captions = [grid] {
        QStringList shown;
        for (int c = 1; c <= 8; ++c) {
            shown << grid->GetTextMatrix(0, c);
        }
        return shown;
    };
    for (int row : {5, 9, 17, 1, 2, 14}) {
        SCOPED_TRACE(row);
        ClickCell(grid, row, 1);
        EXPECT_EQ(captions(), row == 1 ? QStringList(8, QString()) : points);
    }

    link.SetTarget(QStringLiteral("127.0.0.1"), false, sim.Port());
    ASSERT_TRUE(WaitFor([&] { return dlg.windowTitle() == CBase::GetLangText(5264) + LangText("netxx"); }))
        << dlg.windowTitle().toStdString();
}

// A group the repeater answers with fewer points than it has (SQL: fewer than its 64 numbers) is named as
// unreadable; the grid keeps the values read before, none of them turned to 0, and a Write sends those.
TEST_F(TuningRepeaterTest, AGroupAnsweredInPartIsNamedAndAWriteSendsNoZeros) {
    using V = RepeaterSimBench::Values;
    const struct {
        QByteArray name;
        int carried;
        int row; // the grid row of the group's last point (column 8)
        QString shown;
        std::function<uint32_t(const V&)> saved; // the repeater's saved value of that point
    } cases[] = {
        {"BPF", 4, 4, "1275", [](const V& v) { return v.bpf[7].value; }},
        {"POWLOW", 7, 5, "2007", [](const V& v) { return v.powLow[7].value; }},
        {"POWHIGH", 1, 6, "3007", [](const V& v) { return v.powHigh[7].value; }},
        {"SQL", 32, 14, "163", [](const V& v) { return v.sql[63]; }},
        {"DEV_LOW", 4, 15, "30007", [](const V& v) { return v.devLow[7].value; }},
        {"DEV_HIGH", 6, 17, "40007", [](const V& v) { return v.devHigh[7].value; }},
    };
    const V values = bench->CurrentValues();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        bench->SetValues(values);
        CTunningGridDlg dlg;
        dlg.show();
        prompts.Clear();
        Press(&dlg, CTunningGridDlg::kRead);
        ASSERT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(235)}));
        CMSHFlexGrid* grid = dlg.TuningGrid();
        ASSERT_EQ(grid->GetTextMatrix(c.row, 8), c.shown);

        ASSERT_TRUE(bench->SetCut(c.name, c.carried));
        prompts.Clear();
        Press(&dlg, CTunningGridDlg::kRead);
        EXPECT_EQ(prompts.MessageTexts(),
                  QStringList({LangText("badreply") + ' ' + QString::fromLatin1(c.name)}));
        EXPECT_EQ(grid->GetTextMatrix(c.row, 8), c.shown);
        ASSERT_TRUE(bench->SetCut(c.name, c.name == "SQL" ? 64 : 8));

        bench->SetValues(V{}); // what the repeater saves now comes from this write alone
        const int saves = static_cast<int>(bench->Saves().size());
        prompts.Clear();
        Press(&dlg, CTunningGridDlg::kWrite);
        EXPECT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(233)}));
        ASSERT_TRUE(WaitFor([&] { return bench->Saves().size() == saves + 7; }));
        EXPECT_EQ(c.saved(bench->SavedValues()), c.shown.toUInt());
    }
}

// A repeater that goes away in the middle of a write is said to hold a table that may be written in part; the
// groups after the break were neither sent nor saved.
TEST_F(TuningRepeaterTest, AWriteTheRepeaterBreaksOffSaysTheTableMayBeWrittenInPart) {
    const struct {
        int received;     // write lines the repeater takes before it closes the connection
        QList<int> saves; // the groups it saved by then
    } cases[] = {
        {12, {0, 1}},              // within POWLOW
        {60, {0, 1, 2, 3, 9, 10}}, // within the squelch lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        CTunningGridDlg dlg;
        dlg.show();
        prompts.Clear();
        Press(&dlg, CTunningGridDlg::kRead);
        ASSERT_EQ(prompts.MessageTexts(), QStringList({CBase::GetLangText(235)}));
        const qsizetype before = Lines().size();
        const QList<int> savesBefore = bench->Saves();
        const int connections = sim.Connections();
        RepeaterSim::Script script;
        script.closeAfterLines = c.received; // counted from now
        sim.SetScript(script);
        prompts.Clear();
        Press(&dlg, CTunningGridDlg::kWrite);
        const QString partly = CBase::GetLangText(97520);
        EXPECT_TRUE(partly.contains("partly written")) << partly.toStdString();
        EXPECT_EQ(prompts.MessageTexts(), QStringList({partly}));
        EXPECT_FALSE(dlg.Progress()->isVisible());
        EXPECT_EQ(LinesFrom(before).size(), c.received);
        EXPECT_EQ(bench->Saves().mid(savesBefore.size()), c.saves);
        sim.SetScript({});
        ASSERT_TRUE(WaitFor([&] { return sim.Connections() > connections && link.IsConnected(); }))
            << "the link comes back for the next case";
    }
}
