// The tuning table dialog as a technician meets it: a table read from and written to the simulated radio, a
// new table's defaults, the .bat files and the cells' limits.
#include "link/dialogs/TunningGridDlg.h"
#include "RWDlgFixture.h"
#include "common/Base.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "widgets/GridPageTest.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

struct TuningEnv {
    TuningEnv() : fixture(QStringLiteral("XR410"), 0, 1) {}
    void Press(int id) {
        QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton);
    }
    void RunTransfer(int id) {
        Press(id);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.Busy(), 10000);
    }
    QString Cell(int row, int col) { return dlg.TuningGrid()->GetTextMatrix(row, col); }
    void TypeCell(int row, int col, const QString& text) {
        ClickCell(dlg.TuningGrid(), row, col);
        auto* edit = dlg.findChild<CSubEdit*>(QStringLiteral("1047"));
        ASSERT_TRUE(edit->isVisible());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        Ui::FocusOut(edit);
    }
    QStringList Messages() const { return fixture.Messages(); }
    std::vector<uint16_t> Codes() const { return fixture.sim.CommandCodes(); }

    RWDlgFixture fixture;
    CTunningGridDlg dlg;
};

// The radio's 704 value bytes: word w holds w + 100.
QByteArray RadioValues() {
    QByteArray out;
    for (int w = 0; w < CTuningTable::kValueWords; ++w) {
        out.append(static_cast<char>((w + 100) & 0xFF));
        out.append(static_cast<char>((w + 100) >> 8));
    }
    return out;
}

TEST(TunningGridDlg, AReadShowsTheRadiosTableAndItsBlocks) {
    TuningEnv t;
    t.dlg.show();
    t.fixture.sim.SetTuningValues(RadioValues());
    t.RunTransfer(CTunningGridDlg::kRead);
    EXPECT_EQ(t.Messages().last(), CBase::GetLangText(235));
    EXPECT_EQ(t.dlg.TuningGrid()->GetRows(), 43); // 400-470 MHz: 71 points, 9 rows per block
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("100"));
    EXPECT_EQ(t.Cell(2, 1), QString::number(101 >> 4));
    EXPECT_EQ(t.Cell(25, 1), QString::number(106 + 100)); // block 1, point 0
    EXPECT_EQ(t.Cell(34, 1), QString::number(186 + 100)); // block 2, point 0
    EXPECT_EQ(t.Cell(33, 7), QString::number(176 + 100)); // block 1, point 70
    EXPECT_EQ(t.Cell(33, 8), QString());
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x47, 0x46}));
}

TEST(TunningGridDlg, AnEditedTableIsWrittenToTheRadio) {
    TuningEnv t;
    t.dlg.show();
    t.Press(CTunningGridDlg::kInitialize);
    t.Press(CTunningGridDlg::kTuningBox);
    EXPECT_EQ(t.Cell(2, 1), QStringLiteral("2048"));
    t.TypeCell(2, 1, QStringLiteral("-1"));
    EXPECT_EQ(t.Cell(2, 1), QStringLiteral("4095"));
    t.TypeCell(17, 1, QStringLiteral("200000"));
    EXPECT_EQ(t.Cell(17, 1), QStringLiteral("131071"));
    ClickCell(t.dlg.TuningGrid(), 42, 8); // past the last point of block 2: no editor
    EXPECT_FALSE(t.dlg.findChild<CSubEdit*>(QStringLiteral("1047"))->isVisible());
    t.RunTransfer(CTunningGridDlg::kWrite);
    EXPECT_EQ(t.Messages().last(), CBase::GetLangText(233));
    const QByteArray stored = t.fixture.sim.TuningValues();
    EXPECT_EQ(static_cast<uint8_t>(stored[2]) | static_cast<uint8_t>(stored[3]) << 8, 4095 << 4);
    EXPECT_EQ(stored.mid(200, 4), QByteArray::fromHex("ffff0100")); // 131071 over words 100 and 101
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

TEST(TunningGridDlg, ADataFileRoundTripsThroughSaveAndOpen) {
    TuningEnv t;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio.bat"));
    t.Press(CTunningGridDlg::kInitialize);
    t.fixture.fix.Prompts().AnswerFile(path);
    t.Press(CTunningGridDlg::kSave);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    ASSERT_EQ(saved.size(), 706);
    EXPECT_EQ(saved.left(2), QByteArray::fromHex("4700"));

    CTunningGridDlg other;
    t.fixture.fix.Prompts().AnswerFile(path);
    QTest::mouseClick(other.findChild<QPushButton*>(QStringLiteral("1521")), Qt::LeftButton);
    EXPECT_EQ(other.TuningGrid()->GetRows(), 43);
    for (int row : {1, 2, 13, 17, 25, 42}) {
        EXPECT_EQ(other.TuningGrid()->GetTextMatrix(row, 1), t.Cell(row, 1)) << row;
    }
    const QString again = dir.filePath(QStringLiteral("again.bat"));
    t.fixture.fix.Prompts().AnswerFile(again);
    QTest::mouseClick(other.findChild<QPushButton*>(QStringLiteral("1522")), Qt::LeftButton);
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), saved);
}

TEST(TunningGridDlg, AFileOfTheWrongSizeIsRefusedAndTheGridKept) {
    TuningEnv t;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(707, '\x10'));
    file.close();
    t.Press(CTunningGridDlg::kInitialize);
    t.fixture.fix.Prompts().AnswerFile(path);
    t.Press(CTunningGridDlg::kOpen);
    EXPECT_EQ(t.Messages().last(), CBase::GetLangText(207));
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("2048"));
}

TEST(TunningGridDlg, ARefusedEntryTellsTheRadioToLeaveOnce) {
    TuningEnv t;
    t.fixture.sim.identityWord = 150;
    t.RunTransfer(CTunningGridDlg::kRead);
    EXPECT_EQ(t.Messages().last(), CBase::GetLangText(427));
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x46}));
    EXPECT_LT(t.dlg.TuningGrid()->GetRows(), 3);
}

TEST(TunningGridDlg, ClosingDuringATransferWaitsForIt) {
    auto t = std::make_unique<TuningEnv>();
    t->fixture.sim.SetTransferDelay(50);
    t->Press(CTunningGridDlg::kRead);
    EXPECT_TRUE(t->dlg.Busy());
    t.reset(); // the dialog joins its worker before it goes
    SUCCEED();
}

} // namespace
