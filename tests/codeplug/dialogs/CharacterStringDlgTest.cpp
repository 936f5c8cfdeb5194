/*
 * Drives the character string dialog through its grid, editor, buttons and prompts: how many rows
 * it builds, which reference lines it shows, how replacements are edited, and how tables are saved
 * and opened. Column 0 holds the row number, column 1 the reference string and column 2 the user's
 * replacement. The tests write the reference file and the setting before they create the dialog,
 * since its grid is checked right after construction. File choosers are answered in advance
 * through the fixture's prompts, which also record the messages shown.
 */
#include "codeplug/dialogs/CharacterStringDlg.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "support/FileBytes.h"
#include "support/RefusedTarget.h"
#include "support/widgets/PageFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A reference file of `lines` lines "Ref<l>" with the maximum length l + 10 (line 3 gives no length).
void WriteReference(TempProgramFolder& folder, int lines) {
    QString text;
    for (int l = 1; l <= lines; ++l) {
        text += QStringLiteral("  Ref%1 \t%2\n").arg(l).arg(l == 3 ? QString() : QString::number(l + 10));
    }
    folder.WriteUtf16("CharacterString.csv", text);
}

void SetLineSetting(TempProgramFolder& folder, const QString& value) {
    folder.WriteText("system.ini", "[option]\nCharacterStringLine=" + value + "\n");
}

// One setting with the number of rows it must give, the heading row not counted.
struct LineCountCase {
    const char* model;
    const char* setting; // null: the key is missing
    int dataRows;
};

TEST(CharacterStringDlg, TheLineCountComesFromTheSettingAndTheModel) {
    // XR410 has one row more than the setting says, XR620 exactly as many. A missing or negative
    // setting counts as 0, and the total stops at 1000, the extra row included: 5000 gives XR410
    // 1000 rows and not 1001.
    const LineCountCase cases[] = {
        {"XR410", "100", 101},    {"XR620", "100", 100}, {"XR410", nullptr, 1},   {"XR620", nullptr, 0},
        {"XR620", "70000", 1000}, {"XR410", "-5", 1},    {"XR410", "5000", 1000},
    };
    for (const LineCountCase& c : cases) {
        // Each case gets its own fixture, so the cases without a setting don't meet the one of an
        // earlier case.
        PageFixture fixture(c.model);
        WriteReference(fixture.Folder(), 5);
        if (c.setting) {
            SetLineSetting(fixture.Folder(), c.setting);
        }
        CCharacterStringDlg dlg;
        EXPECT_EQ(dlg.Grid()->GetRows() - 1, c.dataRows) << c.model << " " << (c.setting ? c.setting : "-");
        EXPECT_EQ(dlg.Grid()->GetCols(), 3);
    }
}

TEST(CharacterStringDlg, HiddenReferenceLinesAreSkippedPerModel) {
    PageFixture fixture("XR620");
    WriteReference(fixture.Folder(), 470);
    SetLineSetting(fixture.Folder(), "150");
    CCharacterStringDlg dlg;
    CMSHFlexGrid* grid = dlg.Grid();
    EXPECT_EQ(grid->GetTextMatrix(18, 1), "Ref18");
    EXPECT_EQ(grid->GetTextMatrix(19, 1), "Ref20");
    EXPECT_EQ(grid->GetTextMatrix(142, 1), "Ref145");
    EXPECT_EQ(dlg.LengthLimit(19), 30);
    EXPECT_EQ(dlg.LengthLimit(3), 0);
    EXPECT_EQ(grid->GetTextMatrix(0, 1), CUfApp::GetLangText(90060_txt));
    EXPECT_EQ(dlg.windowTitle(), CUfApp::GetLangText(90061_txt));
}

TEST(CharacterStringDlg, AShortOrMissingReferenceFile) {
    {
        PageFixture fixture("XR620");
        WriteReference(fixture.Folder(), 4);
        SetLineSetting(fixture.Folder(), "10");
        CCharacterStringDlg dlg;
        EXPECT_EQ(dlg.Grid()->GetTextMatrix(4, 1), "Ref4");
        // Rows past the end of the reference file keep their number but have no string.
        EXPECT_EQ(dlg.Grid()->GetTextMatrix(5, 1), "");
        EXPECT_EQ(dlg.Grid()->GetTextMatrix(10, 0), "10");
    }
    PageFixture fixture("XR620");
    SetLineSetting(fixture.Folder(), "10");
    CCharacterStringDlg dlg;
    EXPECT_EQ(dlg.Grid()->GetTextMatrix(1, 1), "");
    // With no reference file at all, even the row numbers stay blank.
    EXPECT_EQ(dlg.Grid()->GetTextMatrix(1, 0), "");
}

class CharacterStringEditing : public ::testing::Test {
protected:
    // The files must exist before the dialog is made. It is also shown, because Qt reports a child
    // widget as invisible while its window is hidden, and the tests ask whether the editor is
    // visible.
    CharacterStringEditing() {
        WriteReference(fixture.Folder(), 5);
        SetLineSetting(fixture.Folder(), "4");
        dlg = std::make_unique<CCharacterStringDlg>();
        dlg->show();
        Ui::Focus(dlg->Grid());
    }
    // Selects the cell first and then raises the grid's signal by hand, so no mouse position is
    // involved; the dialog finds the cell through the current row and column.
    void ClickCell(int row, int col) {
        CMSHFlexGrid* grid = dlg->Grid();
        grid->SetRow(row);
        grid->SetCol(col);
        emit grid->Click();
    }
    QLineEdit* Editor() { return Ui::ById<QLineEdit>(dlg.get(), CCharacterStringDlg::kEditor); }

    // Declared before the dialog, so the dialog is destroyed first, while the folder and prompts
    // still exist.
    PageFixture fixture{"XR620"};
    std::unique_ptr<CCharacterStringDlg> dlg;
};

TEST_F(CharacterStringEditing, OnlyReplacementCellsOpenTheEditorWithTheRowsLimit) {
    ClickCell(2, 2);
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->maxLength(), 12);
    QTest::keyClicks(Editor(), "ABCDEFGHIJKLMNOP");
    // Leaving the editor is what writes its text into the cell.
    Ui::FocusOut(Editor());
    EXPECT_EQ(dlg->Grid()->GetTextMatrix(2, 2), "ABCDEFGHIJKL");
    ClickCell(3, 2);
    EXPECT_EQ(Editor()->maxLength(), 30); // no length given
    ClickCell(2, 1);
    EXPECT_FALSE(Editor()->isVisible());
    // Opens the editor again, so that the click on the heading row has something to hide.
    ClickCell(2, 2);
    ClickCell(0, 2);
    EXPECT_FALSE(Editor()->isVisible());
}

// A replacement longer than its row's limit (from a table opened from a file) is shown whole, and clicking
// its cell and leaving it keeps it.
TEST_F(CharacterStringEditing, AReplacementLongerThanTheLimitIsKeptWhenItsCellIsLeft) {
    // 16 characters against a limit of 12. A QLineEdit cuts text set beyond its maximum length, so
    // using the row's limit as it stands would shorten the replacement and write the cut text back
    // on leaving.
    dlg->Grid()->SetTextMatrix(2, 2, "ABCDEFGHIJKLMNOP");
    ClickCell(2, 2);
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->text(), "ABCDEFGHIJKLMNOP");
    Ui::FocusOut(Editor());
    EXPECT_EQ(dlg->Grid()->GetTextMatrix(2, 2), "ABCDEFGHIJKLMNOP");
}

TEST_F(CharacterStringEditing, SaveWritesThreeColumnsAndReportsTheResult) {
    dlg->Grid()->SetTextMatrix(1, 2, " Mine ");
    const QString target = fixture.Folder().FilePath("out.csv");
    fixture.Prompts().AnswerFile(target);
    QTest::mouseClick(Ui::ById<QPushButton>(dlg.get(), CCharacterStringDlg::kSave), Qt::LeftButton);
    // The replacement is written trimmed, a row without one repeats its reference string, and row
    // 3, which has no length, gets 30.
    const QString expected = "Ref1\tMine\t11\nRef2\tRef2\t12\nRef3\tRef3\t30\nRef4\tRef4\t14\n";
    // The file starts with the byte-order mark, followed by two bytes for each UTF-16 unit.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2);
    EXPECT_EQ(fixture.Folder().ReadFile("out.csv"), bytes);
    ASSERT_EQ(fixture.Prompts().Messages().size(), 1u);
    EXPECT_EQ(fixture.Prompts().Messages()[0].text, CUfApp::GetLangText(90031_txt));
    EXPECT_TRUE(fixture.Prompts().Files()[0].save);

    // A file that cannot be written is reported as a failure, not as saved, with the file and why; the file
    // there stays as it was (a FIFO or a link to a device as it was).
    ASSERT_TRUE(RefusedTarget::OpenToOthers(fixture.Folder().Path()));
    for (const RefusedTarget::Place place : RefusedTarget::kEveryPlace) {
        RefusedTarget target(place, QStringLiteral("out.csv"), QByteArray("old table"));
        if (!target.Unavailable().isEmpty()) {
            // Skipping ends the whole test, so the remaining places and the cancel check below
            // don't run either.
            GTEST_SKIP() << target.Unavailable().toStdString();
        }
        SCOPED_TRACE(target.What());
        // Drops the messages of the round before, so that exactly one can be expected here.
        fixture.Prompts().Clear();
        fixture.Prompts().AnswerFile(target.Path());
        {
            // The guard lives only to the end of this block: the target refuses during the click
            // and is released before it is examined.
            const auto refused = target.Refuse();
            QTest::mouseClick(Ui::ById<QPushButton>(dlg.get(), CCharacterStringDlg::kSave), Qt::LeftButton);
        }
        ASSERT_EQ(fixture.Prompts().Messages().size(), 1u);
        EXPECT_EQ(fixture.Prompts().Messages()[0].text,
                  "The file could not be written.\nFile: " + target.Path() + u'\n' + target.ReasonLine());
        EXPECT_TRUE(target.Untouched());
    }

    // Cancel in the chooser writes nothing and says nothing.
    fixture.Prompts().Clear();
    // No chooser answer was set after the clearing, which stands for the user cancelling.
    dlg->OnSave();
    EXPECT_TRUE(fixture.Prompts().Messages().empty());
}

TEST_F(CharacterStringEditing, OpenFillsTheReplacementsLineByLine) {
    // The first cell of each line isn't matched against the reference strings: x and y go to rows
    // 1 and 2 by position, and the second cell is trimmed.
    const QString user = fixture.Folder().WriteUtf16("mine.csv", "x\t one \ny\ttwo\n");
    fixture.Prompts().AnswerFile(user);
    dlg->OnOpen();
    EXPECT_EQ(dlg->Grid()->GetTextMatrix(1, 2), "one");
    EXPECT_EQ(dlg->Grid()->GetTextMatrix(2, 2), "two");
    EXPECT_EQ(dlg->Grid()->GetTextMatrix(3, 2), "");
    EXPECT_EQ(fixture.Prompts().Files()[0].defaultExtension, "CSV");

    // A file that cannot be read is told, with the file, and the replacements stay.
    const QString gone = fixture.Folder().FilePath("gone.csv");
    fixture.Prompts().AnswerFile(gone);
    dlg->OnOpen();
    // The prompts weren't cleared after the first open, so this single entry also shows that a
    // successful open reports nothing.
    EXPECT_EQ(fixture.Prompts().MessageTexts(),
              QStringList{CBase::GetLangText(207) + "\n" + CBase::GetLangText(98000).arg(gone) + "\n" +
                          CBase::GetLangText(98950)});
    EXPECT_EQ(dlg->Grid()->GetTextMatrix(1, 2), "one");
    EXPECT_EQ(dlg->Grid()->GetTextMatrix(2, 2), "two");
}

// A file that is no table of this dialog (random bytes, text of another encoding, a text without a second
// cell, an empty file) is refused with the file and why, and the replacements stay as they were.
TEST_F(CharacterStringEditing, OpenRefusesAFileThatIsNoTableWithTheFileAndWhy) {
    // Loads a good table first, so that every refusal below has replacements it could wrongly
    // overwrite.
    fixture.Prompts().AnswerFile(fixture.Folder().WriteUtf16("mine.csv", "x\tone\ny\ttwo\n"));
    dlg->OnOpen();
    ASSERT_EQ(dlg->Grid()->GetTextMatrix(1, 2), "one");
    QByteArray random(4000, '\0');
    // A fixed seed gives the same bytes in each run, and the unsigned arithmetic wraps in a
    // defined way.
    uint32_t seed = 81;
    for (char& byte : random) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    random[0] = '\x4D'; // no byte-order mark, whatever the generator gave
    const QString notUnicode =
        "Reason: it is not Unicode (UTF-16LE) text that starts with its byte-order mark "
        "FF FE. Save the table as Unicode text and open it again.";
    const QString noCells = "Reason: it is not a character string table: no line holds a replacement in its "
                            "second cell (each line: string, TAB, replacement).";
    // Each file fails at a different point: the one-column text has its byte-order mark and so
    // gets as far as the search for a second cell, while the empty file is reported as empty and
    // not as lacking the mark.
    const struct {
        const char* file;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"random.csv", random, notUnicode},
        {"utf8.csv", QByteArray("x\tthree\ny\tfour\n"), notUnicode},
        {"one-column.csv", Utf16WithBom("three\nfour\n"), noCells},
        {"empty.csv", QByteArray(), "Reason: the file is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fixture.Prompts().Clear();
        const QString path = fixture.Folder().WriteFile(QLatin1String(c.file), c.bytes);
        fixture.Prompts().AnswerFile(path);
        dlg->OnOpen();
        EXPECT_EQ(fixture.Prompts().MessageTexts(),
                  QStringList{"The file cannot be opened or read!\nFile: " + path + "\n" + c.reason});
        // Checked after every file, since a refusal must come before any cell is changed.
        EXPECT_EQ(dlg->Grid()->GetTextMatrix(1, 2), "one");
        EXPECT_EQ(dlg->Grid()->GetTextMatrix(2, 2), "two");
    }
}

} // namespace
