/*
 * Drives the DDA template page with mouse and keyboard and checks the outcome on screen, in the
 * codeplug image and in the global modified flag. Tests that need templates put them into the
 * image before opening the page, because the page takes its list from there. File choosers are
 * answered in advance through the fixture's prompts, which also collect the messages shown. The
 * helpers reach the controls through the page pointer that Open sets and Close clears, so they
 * belong between those two calls.
 */
#include "pages/templates/DdaTemplateFrm.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "codeplug/areas/DdaTemplates.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The four characters read as a little-endian number: 0x44 'D', 0x44 'D', 0x41 'A', 0x31 '1',
// lowest byte first.
constexpr uint32_t kHead = 0x31414444u; // "DDA1"

// Reads four bytes, lowest first, whatever the alignment of p. The top byte is cast before the
// shift, since a value of 0x80 or more shifted by 24 would not fit in an int.
uint32_t Get32At(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

class DdaTemplateView : public ::testing::Test {
protected:
    // Every test starts with an empty template list, whatever the fixture's image holds.
    DdaTemplateView() { ClearDdaTemplates(fixture.Image()); }

    // A template file in the user's own folder: the head "DDA1", then filler.
    QString MakeTemplate(const QString& name, int length = 32) {
        // A length of 32 gives the head and 28 filler bytes. Below 4 the filler is empty, and
        // left() then cuts the head itself to the length asked for.
        const QByteArray bytes = QByteArray("DDA1") + QByteArray(std::max(0, length - 4), 'x');
        return fixture.Folder().WriteFile("mine/" + name, bytes.left(length));
    }
    // Puts n templates straight into the image, as a load would.
    QStringList Preload(int n, int current = 0) {
        // Template i gets the length 20 + i, which is also the size of its file, so a test can
        // tell from the length alone which template ended up in a row. The templates count from 0
        // here, but current counts from 1, with 0 for none.
        QStringList paths;
        for (int i = 0; i < n; ++i) {
            paths << MakeTemplate(QStringLiteral("t%1.dda").arg(i + 1), 20 + i);
            SetDdaTemplate(fixture.Image(), i, {kHead, 20u + static_cast<uint32_t>(i), paths.last()});
        }
        SetDdaTemplateCount(fixture.Image(), n);
        SetDdaCurrentTemplate(fixture.Image(), current);
        return paths;
    }

    // Keeps the page for the helpers below, which all look up their controls through it.
    CDdaTemplateFrm* Open() {
        page = fixture.Registry().OpenPage<CDdaTemplateFrm>();
        return page;
    }
    QPushButton* Button(int id) { return Ui::ById<QPushButton>(page, id); }
    QComboBox* CurrentList() { return Ui::ById<QComboBox>(page, CDdaTemplateFrm::kCurrent); }
    QLineEdit* PathView() { return Ui::ById<QLineEdit>(page, CDdaTemplateFrm::kPathView); }
    CMSHFlexGrid* Grid() { return page->Grid(); }

    // The answer has to be queued before the click, because the page asks for the file while it
    // handles the click.
    void Add(const QString& path) {
        fixture.Prompts().AnswerFile(path);
        QTest::mouseClick(Button(CDdaTemplateFrm::kAdd), Qt::LeftButton);
    }
    void Del() { QTest::mouseClick(Button(CDdaTemplateFrm::kDel), Qt::LeftButton); }
    // A click on a data cell of the grid (or on a row number, column 0), as the user does it.
    void ClickCell(int row, int col) {
        // Rows and columns count from 1 for data, with 0 for the titles, while the Qt model counts
        // data from 0; hence the minus one. Cell (2, 1) is model index (1, 0).
        CMSHFlexGrid* grid = Grid();
        if (col == 0) {
            // Row numbers are not model cells but sections of the vertical header, so the click
            // goes to the header's viewport, 3 pixels below the top edge of the section.
            QHeaderView* numbers = grid->verticalHeader();
            QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                              QPoint(numbers->width() / 2, numbers->sectionViewportPosition(row - 1) + 3));
            return;
        }
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void Close() {
        QTest::mouseClick(Button(CDdaTemplateFrm::kOk), Qt::LeftButton);
        // Pending events are run before the pointer is dropped, so that the page has finished
        // closing when the caller goes on to look at the registry or opens the page again.
        PageFixture::ProcessEvents();
        page = nullptr;
    }
    QStringList GridPaths() {
        QStringList paths;
        // Reads all the rows a full list would take, not just the used ones, so a stale path left
        // below the list shows up in a comparison.
        for (int r = 1; r <= kDdaTemplateMax; ++r) {
            paths << Grid()->GetTextMatrix(r, 1);
        }
        return paths;
    }
    QStringList ListItems() {
        QStringList items;
        for (int i = 0; i < CurrentList()->count(); ++i) {
            items << CurrentList()->itemText(i);
        }
        return items;
    }
    // The raw bytes of the directory in the image. As the tests below read them, the count is in
    // the low 16 bits at offset 0, the heads start at 4 and the lengths at 44, with four bytes for
    // each of the ten templates.
    const uint8_t* Directory() { return fixture.Bytes() + DDA_TEMPLATE_DIRECTORY.offset; }
    // Fills an expected list up with empty paths to the fixed length that GridPaths returns.
    QStringList Padded(QStringList paths) {
        while (paths.size() < kDdaTemplateMax) {
            paths << QString();
        }
        return paths;
    }

    PageFixture fixture;
    CDdaTemplateFrm* page = nullptr;
};

TEST_F(DdaTemplateView, OpensWithTheNumberedListTheTextsAndTheCurrentTemplate) {
    const QStringList paths = Preload(2, 2);
    Open();
    EXPECT_EQ(page->Frame()->windowTitle(), CUfApp::GetLangText(7500_txt));
    // One title row and ten template rows.
    EXPECT_EQ(Grid()->GetRows(), 11);
    EXPECT_EQ(Grid()->GetCols(), 2);
    EXPECT_EQ(Grid()->GetColWidth(1), 6000);
    EXPECT_EQ(Grid()->GetTextMatrix(0, 0), CUfApp::GetLangText(90030_txt));
    EXPECT_EQ(Grid()->GetTextMatrix(0, 1), CUfApp::GetLangText(7500_txt));
    EXPECT_EQ(Grid()->GetTextMatrix(1, 0), "1");
    EXPECT_EQ(Grid()->GetTextMatrix(10, 0), "10");
    EXPECT_EQ(GridPaths(), Padded(paths));
    // The entry for "none" comes first, so an index in this list equals the template number, and
    // index 2 below means template 2.
    EXPECT_EQ(ListItems(), QStringList({CUfApp::GetLangText(90025_txt), "1", "2"}));
    EXPECT_EQ(CurrentList()->currentIndex(), 2);
    EXPECT_EQ(Ui::ById(page, CDdaTemplateFrm::kCurrentLabel)->property("text").toString(),
              CUfApp::GetLangText(7502_txt));
    EXPECT_EQ(Button(CDdaTemplateFrm::kAdd)->text(), CUfApp::GetLangText(4241_txt));
    EXPECT_EQ(Button(CDdaTemplateFrm::kDel)->text(), CUfApp::GetLangText(4242_txt));
    EXPECT_EQ(Button(CDdaTemplateFrm::kOk)->text(), CUfApp::GetLangText(90008_txt));
    EXPECT_TRUE(Button(CDdaTemplateFrm::kAdd)->isEnabled());
    EXPECT_TRUE(Button(CDdaTemplateFrm::kDel)->isEnabled());
    Close();
    EXPECT_EQ(fixture.Registry().OpenPages().size(), 0);
    // Opening and closing without an edit must not mark the codeplug as modified.
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(DdaTemplateView, ACurrentTemplateBeyondTheListBecomesNoneInTheImage) {
    struct Case {
        int count;
        int current;
        int shown;
    };
    // With two templates, 2 is the last valid choice and 3 falls back to 0. An empty list has no
    // valid choice but 0.
    for (const Case c : {Case{2, 2, 2}, Case{2, 3, 0}, Case{0, 1, 0}, Case{3, 0, 0}}) {
        ClearDdaTemplates(fixture.Image());
        Preload(c.count, c.current);
        Open();
        EXPECT_EQ(CurrentList()->currentIndex(), c.shown) << c.count << " " << c.current;
        // The correction has to reach the image as well as the control, or the number of a
        // template that does not exist would stay stored.
        EXPECT_EQ(DdaCurrentTemplate(fixture.Image()), c.shown) << c.count << " " << c.current;
        EXPECT_EQ(Button(CDdaTemplateFrm::kDel)->isEnabled(), c.count != 0);
        Close();
    }
}

TEST_F(DdaTemplateView, AddRecordsHeadLengthAndPathInTheImage) {
    Open();
    EXPECT_FALSE(Button(CDdaTemplateFrm::kDel)->isEnabled());
    const QString first = MakeTemplate("first.dda", 40);
    Add(first);
    ASSERT_EQ(fixture.Prompts().Files().size(), 1u);
    EXPECT_FALSE(fixture.Prompts().Files()[0].save);
    EXPECT_EQ(fixture.Prompts().Files()[0].defaultExtension, "dda");
    EXPECT_EQ(fixture.Prompts().Files()[0].filter, "Template File (*.dda)|*.dda|");

    // A short template, whose name "NO" ends with the file: its head is its first four bytes.
    const QString tiny = fixture.Folder().WriteFile("mine/tiny.dda", QByteArray("AB\0\0\0\0\0\0N\0O\0", 12));
    Add(tiny);
    // Only the low 16 bits are the count, so the rest of the word is masked out.
    EXPECT_EQ(Get32At(Directory() + 0) & 0xFFFF, 2u);
    EXPECT_EQ(Get32At(Directory() + 4), kHead);
    // 'A' is 0x41 and 'B' is 0x42; with the two zero bytes after them they read as 0x4241, lowest
    // byte first.
    EXPECT_EQ(Get32At(Directory() + 8), 0x4241u);
    EXPECT_EQ(Get32At(Directory() + 44), 40u);
    EXPECT_EQ(Get32At(Directory() + 48), 12u);
    EXPECT_EQ(GetDdaTemplate(fixture.Image(), 1).path, tiny);
    EXPECT_EQ(GridPaths(), Padded({first, tiny}));
    // The "none" entry and two templates. Adding does not make a new template the current one, so
    // the list stays on index 0.
    EXPECT_EQ(ListItems().size(), 3);
    EXPECT_EQ(CurrentList()->currentIndex(), 0);
    EXPECT_TRUE(Button(CDdaTemplateFrm::kDel)->isEnabled());

    // Cancel in the chooser adds nothing and says nothing; a file that cannot be read adds nothing and says
    // so, with the file.
    const std::vector<uint8_t> before(Directory(), Directory() + DDA_TEMPLATE_DIRECTORY.size);
    // No answer is queued for this click, which the prompts treat as Cancel.
    QTest::mouseClick(Button(CDdaTemplateFrm::kAdd), Qt::LeftButton);
    EXPECT_TRUE(fixture.Prompts().Messages().empty());
    // Only the path is formed here; the file is never written, so reading it fails.
    const QString gone = fixture.Folder().FilePath("mine/gone.dda");
    Add(gone);
    EXPECT_EQ(std::vector<uint8_t>(Directory(), Directory() + DDA_TEMPLATE_DIRECTORY.size), before);
    EXPECT_EQ(fixture.Prompts().MessageTexts(),
              QStringList{CBase::GetLangText(207) + "\n" + CBase::GetLangText(98000).arg(gone) + "\n" +
                          CBase::GetLangText(98950)});
    EXPECT_EQ(ListItems().size(), 3);
}

// A file that is empty, names no template (a picture, an archive, a few bytes) or is longer than the codeplug
// can name (64 GiB, a sparse file) is not added, and the user is told the file and why; the list stays as it
// was.
TEST_F(DdaTemplateView, AddRefusesAnEmptyFileOrOneThatNamesNoTemplate) {
    Open();
    Add(MakeTemplate("kept.dda", 40));
    // Taken with one good template in the list, so the comparison also shows that a refusal leaves
    // existing entries alone.
    const std::vector<uint8_t> before(Directory(), Directory() + DDA_TEMPLATE_DIRECTORY.size);
    const QString noName = "Reason: it is not a template file: its bytes 8 to 23 hold no template name.";
    const struct {
        const char* file;
        QByteArray bytes;
        QString reason;
        qint64 sparseSize = 0; // the size the file is given after its bytes, without writing more
    } cases[] = {
        {"empty.dda", {}, "Reason: the file is empty."},
        {"picture.dda", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02", 26), noName},
        {"archive.dda",
         QByteArray("PK\x03\x04\x14\0\0\0\x08\0\x21\x5b\x4e\x57\xa3\x1c\x29\x1c\x10\0\0\0", 22), noName},
        {"short.dda", QByteArray("DDA1xyz"), noName},
        {"huge.dda", QByteArray("DDA1"),
         "Reason: the file is too large: it holds 68719476736 bytes, and at most 4294967295 are taken.",
         qint64{64} << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fixture.Prompts().Clear();
        const QString path = fixture.Folder().WriteFile(QStringLiteral("mine/") + c.file, c.bytes);
        if (c.sparseSize != 0) {
            // Growing the file with resize leaves a hole instead of written data, so the test
            // needs no 64 GiB of disk on file systems that support sparse files.
            ASSERT_TRUE(QFile(path).resize(c.sparseSize));
        }
        Add(path);
        EXPECT_EQ(fixture.Prompts().MessageTexts(),
                  QStringList{"The file cannot be opened or read!\nFile: " + path + "\n" + c.reason});
        EXPECT_EQ(std::vector<uint8_t>(Directory(), Directory() + DDA_TEMPLATE_DIRECTORY.size), before);
        // The "none" entry and kept.dda.
        EXPECT_EQ(ListItems().size(), 2);
    }
}

TEST_F(DdaTemplateView, TheTenthTemplateDisablesAdd) {
    // One below the limit of ten, so the next Add is the one that fills the list.
    Preload(9);
    Open();
    Add(MakeTemplate("tenth.dda"));
    EXPECT_EQ(DdaTemplateCount(fixture.Image()), 10);
    EXPECT_FALSE(Button(CDdaTemplateFrm::kAdd)->isEnabled());
    EXPECT_EQ(ListItems().last(), "10");
    EXPECT_EQ(Grid()->GetTextMatrix(10, 1), fixture.Folder().FilePath("mine/tenth.dda"));
    // The disabled button reached another way asks for nothing and adds nothing.
    fixture.Prompts().Clear();
    // Calls the handler directly, because a mouse click on a disabled button would not reach it.
    // The handler must therefore check the limit itself.
    page->OnAdd();
    EXPECT_TRUE(fixture.Prompts().Files().empty());
    EXPECT_EQ(DdaTemplateCount(fixture.Image()), 10);
}

TEST_F(DdaTemplateView, DeletingRowTwoOfFourMovesTheRestUp) {
    // The last template is the current one, so after the deletion its number 4 lies beyond the
    // three that remain.
    const QStringList paths = Preload(4, 4);
    Open();
    ClickCell(2, 1);
    Del();
    EXPECT_TRUE(fixture.Prompts().Messages().empty());
    EXPECT_EQ(GridPaths(), Padded({paths[0], paths[2], paths[3]}));
    EXPECT_EQ(DdaTemplateCount(fixture.Image()), 3);
    // Length 22 is 20 + 2, the mark of the third preloaded template, which now sits at index 1.
    // This shows that lengths move up together with the paths.
    EXPECT_EQ(GetDdaTemplate(fixture.Image(), 1).length, 22u);
    EXPECT_EQ(GetDdaTemplate(fixture.Image(), 2).path, paths[3]);
    // The old last entry is empty.
    for (size_t at : {4 + 4 * 3, 44 + 4 * 3, 84 + 4 * 3}) {
        EXPECT_EQ(Get32At(Directory() + at), 0u) << at;
    }
    // The current template 4 no longer exists: none.
    EXPECT_EQ(DdaCurrentTemplate(fixture.Image()), 0);
    // The "none" entry and the three remaining templates.
    EXPECT_EQ(ListItems().size(), 4);
    EXPECT_FALSE(PathView()->isVisible());
}

TEST_F(DdaTemplateView, DeleteWithoutATemplateRowSaysSoAndChangesNothing) {
    // The title row, a row below the list, and a row that the last delete emptied.
    Preload(2);
    Open();
    const std::vector<uint8_t> before(Directory(), Directory() + DDA_TEMPLATE_DIRECTORY.size);
    QHeaderView* titles = Grid()->horizontalHeader();
    // Clicks inside the title of the first data column, 5 pixels from its left edge.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
    // The deletion below tests the title row only if the click really moved the grid there, so the
    // test stops here if it did not.
    ASSERT_EQ(Grid()->GetRow(), 0);
    Del();
    // Row 5 exists in the grid but lies below the two templates of the list.
    ClickCell(5, 1);
    Del();
    EXPECT_EQ(fixture.Prompts().MessageTexts(),
              QStringList({CUfApp::GetLangText(7501_txt), CUfApp::GetLangText(7501_txt)}));
    EXPECT_EQ(std::vector<uint8_t>(Directory(), Directory() + DDA_TEMPLATE_DIRECTORY.size), before);

    fixture.Prompts().Clear();
    ClickCell(2, 1);
    Del();
    EXPECT_EQ(DdaTemplateCount(fixture.Image()), 1);
    Del(); // row 2 is still the grid's current row, now below the list
    EXPECT_EQ(fixture.Prompts().MessageTexts(), QStringList({CUfApp::GetLangText(7501_txt)}));
    EXPECT_EQ(DdaTemplateCount(fixture.Image()), 1);
    ClickCell(1, 0); // a row number chooses its row too
    Del();
    EXPECT_EQ(DdaTemplateCount(fixture.Image()), 0);
    EXPECT_FALSE(Button(CDdaTemplateFrm::kDel)->isEnabled());
}

TEST_F(DdaTemplateView, TheGridStartsOnRowOneSoDeleteRightAfterOpeningTakesTheFirst) {
    const QStringList paths = Preload(2);
    Open();
    // No cell is clicked first, so this relies on the row the grid has when it opens.
    Del();
    EXPECT_TRUE(fixture.Prompts().Messages().empty());
    EXPECT_EQ(GridPaths(), Padded({paths[1]}));
}

TEST_F(DdaTemplateView, ChoosingTheCurrentTemplateWritesItAtOnce) {
    Preload(3);
    Open();
    Ui::Focus(CurrentList());
    // The list starts on "none" at index 0, so two steps down choose template 2. Each key changes
    // the image straight away, without the OK button.
    QTest::keyClick(CurrentList(), Qt::Key_Down);
    QTest::keyClick(CurrentList(), Qt::Key_Down);
    EXPECT_EQ(DdaCurrentTemplate(fixture.Image()), 2);
    QTest::keyClick(CurrentList(), Qt::Key_Home);
    EXPECT_EQ(DdaCurrentTemplate(fixture.Image()), 0);
    QTest::keyClick(CurrentList(), Qt::Key_End);
    EXPECT_EQ(DdaCurrentTemplate(fixture.Image()), 3);
    // The current template alone is no change of the list.
    Close();
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_EQ(DdaCurrentTemplate(fixture.Image()), 3);
}

TEST_F(DdaTemplateView, ClosingMarksTheCodeplugModifiedOnlyWhenTheListChanged) {
    struct Case {
        const char* what;
        int expected;
    };
    // The flag follows from comparing the list at closing with the list at opening, not from
    // whether an edit took place. Deleting and re-adding the last template gives the same list and
    // counts as unchanged, while doing so with the first turns t1, t2 into t2, t1, which is a
    // change.
    for (const Case c : {Case{"untouched", 0}, Case{"delete and re-add the last", 0}, Case{"add", 1},
                         Case{"delete", 1}, Case{"same file at another position", 1}}) {
        ClearDdaTemplates(fixture.Image());
        const QStringList paths = Preload(2);
        // The flag is global and would otherwise carry the 1 of an earlier case into the next one.
        g_bDataModified = 0;
        Open();
        const std::string what = c.what;
        if (what == "delete and re-add the last") {
            ClickCell(2, 1);
            Del();
            Add(paths[1]);
        } else if (what == "add") {
            Add(MakeTemplate("more.dda"));
        } else if (what == "delete") {
            ClickCell(1, 1);
            Del();
        } else if (what == "same file at another position") {
            ClickCell(1, 1);
            Del();
            Add(paths[0]);
        }
        Close();
        EXPECT_EQ(g_bDataModified, c.expected) << c.what;
    }
}

TEST_F(DdaTemplateView, AClickedPathIsShownInFullOverItsCell) {
    const QStringList paths = Preload(1);
    Open();
    ClickCell(1, 1);
    ASSERT_TRUE(PathView()->isVisible());
    EXPECT_EQ(PathView()->text(), paths[0]);
    // The whole path is selected and the view has the focus, so the user can copy it at once.
    EXPECT_EQ(PathView()->selectedText(), paths[0]);
    EXPECT_TRUE(PathView()->hasFocus());
    EXPECT_TRUE(PathView()->isReadOnly());
    // 6000 / 14.936575 is 401.7, cut to 401, less 2 gives 399. For the height, 320 / 14.919355 is
    // 21.4, cut to 21, less 4 gives 17.
    EXPECT_EQ(PathView()->width(), 399); // 6000 twips / 14.936575 - 2
    EXPECT_EQ(PathView()->height(), 17); // 320 twips / 14.919355 - 4
    // The cell's corner is in grid coordinates and the view's position in page coordinates, so it
    // is mapped before the two are compared. The view sits 3 pixels below the top of the cell.
    const QPoint cell = Grid()->mapTo(page, Grid()->CellRect().topLeft());
    EXPECT_EQ(PathView()->pos(), cell + QPoint(0, 3));

    // Typing changes neither the path nor the image.
    QTest::keyClicks(PathView(), "zz");
    EXPECT_EQ(PathView()->text(), paths[0]);
    EXPECT_EQ(GetDdaTemplate(fixture.Image(), 0).path, paths[0]);

    ClickCell(3, 1); // an empty row shows an empty path
    EXPECT_TRUE(PathView()->isVisible());
    EXPECT_EQ(PathView()->text(), "");
    // A click on a row number chooses the row without a path cell, so the view is hidden again.
    ClickCell(1, 0);
    EXPECT_FALSE(PathView()->isVisible());
}

TEST_F(DdaTemplateView, AfterASaveDroppedAVanishedFileTheViewListsTheRest) {
    const QStringList paths = Preload(3, 3);
    // The file vanishes from the disk while its entry stays in the image, so it is the save that
    // has to notice.
    QFile::remove(paths[1]);
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, kRecTreeKindChild, 0, 0, 0);
    const int32_t node = RecTreeCreateNode(&file, root, kRecTreeKindChild, 24, 0, 2);
    // Saving also changes the image: the entry whose file is gone drops out and the third template
    // moves up to second place. The page is opened only afterwards, so it shows the list as the
    // save left it.
    ASSERT_TRUE(SaveDdaTemplates(fixture.Image(), &file, node));
    Open();
    EXPECT_EQ(GridPaths(), Padded({paths[0], paths[2]}));
    EXPECT_EQ(ListItems().size(), 3);
    EXPECT_EQ(CurrentList()->currentIndex(), 1);
}

} // namespace
