// Return and Esc in the cell editor of every kind of grid the program has, pressed as a user presses them:
// Return commits the cell and closes its editor, Esc gives the cell up and nothing else: the page or dialog
// stays open, the cell and the image keep what they held.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/dialogs/CharacterStringDlg.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/controls/MSHFlexGrid.h"
#include "link/dialogs/TestFrequencyFrm.h"
#include "link/dialogs/TunningGridDlg.h"
#include "pages/channels/AnaChanInfoFrm.h"
#include "pages/mpt/MptContactFrm.h"
#include "pages/mpt/MptCpsSchemeFrm.h"
#include "pages/mpt/MptStatusMsgFrm.h"
#include "pages/pdt/PdtBaseShortCutFrm.h"
#include "pages/pdt/PdtBaseShortTxtFrm.h"
#include "pages/pdt/PdtNetFrm.h"
#include "pages/pdt/PdtScanFixChFrm.h"
#include "pages/pdt/PdtScanQuickExchCtrlCh.h"
#include "pages/signalling/TelemtryFrm.h"
#include "pages/signalling/UserDefinedAlertFrm.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageEnv.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

enum class Defaults { Conventional, Trunking };

struct GridCase {
    const char* name;
    QString model;
    Defaults defaults;
    // Opens the window that holds the grid (a page in the fixture's frame, or a dialog the test owns).
    std::function<QWidget*(PageEnv&, std::unique_ptr<QWidget>&)> open;
    int grid;
    int editor;
    int row;
    int col;
    QString typed; // an edit's text; for a list, the item chosen is the one after the item it opens on
    QString shown; // the cell after Return (a list: the caption of the item chosen)
};

template <class Page>
std::function<QWidget*(PageEnv&, std::unique_ptr<QWidget>&)> PageOf() {
    return [](PageEnv& env, std::unique_ptr<QWidget>&) -> QWidget* {
        Page* page = env.Open<Page>();
        PageFixture::ProcessEvents();
        return page;
    };
}

// A dialog shown as its command shows it, with the steps a user takes before editing.
template <class Dialog>
std::function<QWidget*(PageEnv&, std::unique_ptr<QWidget>&)> DialogOf(std::function<void(Dialog*)> prepare) {
    return [prepare](PageEnv&, std::unique_ptr<QWidget>& owner) -> QWidget* {
        auto* dlg = new Dialog;
        owner.reset(dlg);
        dlg->show();
        prepare(dlg);
        return dlg;
    };
}

void Press(QWidget* window, int id) {
    QTest::mouseClick(Ui::ById<QAbstractButton>(window, id), Qt::LeftButton);
}

void PrepareTuning(CTunningGridDlg* dlg) {
    Press(dlg, CTunningGridDlg::kInitialize);
    Press(dlg, CTunningGridDlg::kTuningBox);
    Press(dlg, CTunningGridDlg::kFrequencyBox);
}

// Opens the cell's editor and puts the case's value in it, without leaving it.
QWidget* EnterValue(QWidget* window, CMSHFlexGrid* grid, const GridCase& c) {
    ClickCell(grid, c.row, c.col);
    QWidget* editor = Ui::ById(window, c.editor);
    EXPECT_TRUE(editor && editor->isVisible());
    if (!editor || !editor->isVisible()) {
        return nullptr;
    }
    if (auto* list = qobject_cast<QComboBox*>(editor); list && !list->isEditable()) {
        list->setCurrentIndex((list->currentIndex() + 1) % list->count()); // shown, not yet chosen
    } else {
        auto* edit = list ? list->lineEdit() : qobject_cast<QLineEdit*>(editor);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, c.typed);
    }
    return editor;
}

// The widget the keys go to: an editable list's line.
QWidget* KeyTarget(QWidget* editor) {
    auto* list = qobject_cast<QComboBox*>(editor);
    return list && list->isEditable() ? list->lineEdit() : editor;
}

void CheckReturnAndEsc(const GridCase& c) {
    SCOPED_TRACE(c.name);
    PageEnv env(c.model);
    if (c.defaults == Defaults::Trunking) {
        g_bySubType = 16;
        g_nTrunkingMode = 1;
        env.fixture.Image().SetDefaults();
        g_bDataModified = 0;
    }
    env.fixture.Folder().WriteText("TT3.txt", ""); // the PDT network page shows its code grid
    std::unique_ptr<QWidget> owner;
    QPointer<QWidget> window = c.open(env, owner);
    ASSERT_NE(window, nullptr);
    auto* grid = Ui::ById<CMSHFlexGrid>(window, c.grid);
    ASSERT_NE(grid, nullptr);
    const QString before = grid->GetTextMatrix(c.row, c.col);
    const std::vector<uint8_t> image = env.Snapshot();

    QWidget* editor = EnterValue(window, grid, c);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(KeyTarget(editor), Qt::Key_Escape);
    PageFixture::ProcessEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid->GetTextMatrix(c.row, c.col), before);
    EXPECT_EQ(env.FirstDifference(image), -1);
    EXPECT_EQ(QApplication::focusWidget(), grid);

    editor = EnterValue(window, grid, c);
    ASSERT_NE(editor, nullptr);
    auto* list = qobject_cast<QComboBox*>(editor);
    const QString shown = list && !list->isEditable() ? list->currentText() : c.shown;
    QTest::keyClick(KeyTarget(editor), Qt::Key_Return);
    PageFixture::ProcessEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid->GetTextMatrix(c.row, c.col), shown);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    if (owner) {
        return; // a dialog: its grid is the table it saves and writes
    }
    // A page: the committed value is in the image, and the page shows it again when opened anew.
    env.CloseAll();
    EXPECT_NE(env.FirstDifference(image), -1);
    window = c.open(env, owner);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Ui::ById<CMSHFlexGrid>(window, c.grid)->GetTextMatrix(c.row, c.col), shown);
}

} // namespace

TEST(GridCellKeys, ReturnCommitsTheCellAndEscGivesUpTheCellOnlyInEveryGrid) {
    using A = CAnaChanInfoFrm;
    using T = CTunningGridDlg;
    const Defaults conv = Defaults::Conventional;
    const Defaults trunk = Defaults::Trunking;
    const QString xr = QStringLiteral("XR410");
    const QString nb = QStringLiteral("NB305D");
    const GridCase cases[] = {
        {"record grid: edit", xr, conv, PageOf<A>(), A::kGrid, A::kEdit, 1, A::kName, "Gate", "Gate"},
        {"record grid: list", xr, conv, PageOf<A>(), A::kGrid, A::kCombo, 1, A::kPower, {}, {}},
        {"record grid: tone box", xr, conv, PageOf<A>(), A::kGrid, A::kToneBox, 1, A::kTxTone, "88.5",
         "88.5"},
        {"cell editor: edit", nb, conv, PageOf<CMptStatusMsgFrm>(), CMptStatusMsgFrm::kGrid,
         CMptStatusMsgFrm::kEdit, 1, CMptStatusMsgFrm::kText, "Home", "Home"},
        {"cell editor: list",
         nb,
         conv,
         PageOf<CMptContactFrm>(),
         CMptContactFrm::kGrid,
         CMptContactFrm::kList,
         1,
         CMptContactFrm::kAttribute,
         {},
         {}},
        {"cell editor: PDT quick switch", xr, trunk, PageOf<CPdtScanQuickExchCtrlCh>(),
         CPdtScanQuickExchCtrlCh::kGrid, CPdtScanQuickExchCtrlCh::kEdit, 1, 1, "123", "123"},
        {"quick texts", xr, trunk, PageOf<CPdtBaseShortTxtFrm>(), CTextGridPage::kGrid, CTextGridPage::kEdit,
         2, CTextGridPage::kText, "On my way", "On my way"},
        {"tuning table", xr, conv, DialogOf<T>(PrepareTuning), T::kTuningGrid, T::kTuningEdit, 2, 1, "100",
         "100"},
        {"tuning test frequencies", xr, conv, DialogOf<T>(PrepareTuning), T::kFrequencyGrid,
         T::kFrequencyEdit, 1, 1, "430", "430.000000"},
        {"character strings", xr, conv, DialogOf<CCharacterStringDlg>([](CCharacterStringDlg*) {}),
         CCharacterStringDlg::kGrid, CCharacterStringDlg::kEditor, 1, 2, "Menu", "Menu"},
        {"test frequencies", xr, conv, PageOf<CTestFrequencyFrm>(), CTestFrequencyFrm::kGrid,
         CTestFrequencyFrm::kEdit, 3, 2, "455.5", "455.500000"},
        {"telemetry",
         xr,
         conv,
         PageOf<CTelemtryFrm>(),
         CTelemtryFrm::kGrid,
         CTelemtryFrm::kList,
         1,
         CTelemtryFrm::kFirstOption,
         {},
         {}},
        {"user alert tones", xr, conv, PageOf<CUserDefinedAlertFrm>(), CUserDefinedAlertFrm::kGrid,
         CUserDefinedAlertFrm::kEdit, 1, 1, "400", "400"},
        {"PDT one-touch: number", xr, trunk, PageOf<CPdtBaseShortCutFrm>(), CPdtBaseShortCutFrm::kGrid,
         CPdtBaseShortCutFrm::kEdit, 1, CPdtBaseShortCutFrm::kNumberCol, "1234", "1234"},
        {"PDT network codes", xr, trunk, PageOf<CPdtNetFrm>(), CPdtNetFrm::kAuthGrid, CPdtNetFrm::kAuthEdit,
         2, 1, "1234", "1234"},
        {"PDT home stations", xr, trunk, PageOf<CPdtScanFixChFrm>(), CPdtScanFixChFrm::kHomeGrid,
         CPdtScanFixChFrm::kHomeEdit, 1, CPdtScanFixChFrm::kChannel, "12", "12"},
        {"MPT CPS scheme",
         nb,
         conv,
         PageOf<CMptCpsSchemeFrm>(),
         CMptCpsSchemeFrm::kGrid,
         CMptCpsSchemeFrm::kList,
         1,
         1,
         {},
         {}},
    };
    for (const GridCase& c : cases) {
        CheckReturnAndEsc(c);
    }
}
