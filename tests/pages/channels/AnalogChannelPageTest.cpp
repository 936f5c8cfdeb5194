// The analog channel grid as a user meets it: rows in their stored order, cells of each kind typed and
// chosen, the greyed cells of a receive-only channel, the decode-tone rule, add and delete with the channel
// rules, the search that hides rows, and copy and paste through the row strip's menu.
#include "ChannelPageTest.h"

#include "pages/channels/AnaChanInfoFrm.h"

#include <QScrollBar>

#include <cmath>
#include <functional>
#include <iterator>

namespace {

using C = CAnaChanInfoFrm;

class AnalogChannelPage : public ChannelPageTest<C> {};

QString ToneBytes(const char* field) {
    return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, 6)));
}

} // namespace

TEST_F(AnalogChannelPage, RowsFollowTheStoredGridRowsAndOpeningAndClosingChangesNothing) {
    env.Channel(1).gridRow = 3;
    env.Channel(2).gridRow = 1;
    env.Channel(3).gridRow = 4;
    env.Channel(4).gridRow = 2;
    const auto before = env.Snapshot();
    Open();
    EXPECT_EQ(RowChannels(), (std::vector<int>{2, 4, 1, 3})); // the digital channels 5..8 are not listed
    EXPECT_EQ(Cell(3, 0), "3");
    EXPECT_EQ(Cell(1, C::kName), "AChannel 2");
    EXPECT_EQ(Cell(1, C::kOpenDialog), ">>");
    EXPECT_EQ(grid->GetTextMatrix(0, C::kOpenDialog), ">>");
    EXPECT_EQ(Cell(1, C::kRxTone), Lang(90025));
    ClickCell(grid, 2, C::kRxFrequency); // in and out of a cell without typing
    Ui::FocusOut(Editor());
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.Snapshot(), before);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(AnalogChannelPage, TypedAndChosenCellsStoreWhatTheyMean) {
    env.MakeScanList(3, "Same");
    env.MakeScanList(7, "Same"); // two lists of one name: the choice is stored by number
    env.Channel(2).talkaroundLock = 1;
    Open();

    TypeCell(1, C::kRxFrequency, "400");
    EXPECT_EQ(env.Channel(1).rxFrequency, 370.0); // the upper band edge
    EXPECT_EQ(Cell(1, C::kRxFrequency), "370.000000");
    TypeCell(1, C::kTxFrequency, "");
    EXPECT_EQ(env.Channel(1).txFrequency, 0.0);
    EXPECT_EQ(Cell(1, C::kTxFrequency), "0.000000");
    EXPECT_EQ(env.Channel(1).talkaround, 0);
    TypeCell(2, C::kRxFrequency, "351.5");
    TypeCell(2, C::kTxFrequency, "351.5");
    EXPECT_EQ(env.Channel(2).talkaround, 1);
    EXPECT_EQ(env.Channel(2).talkaroundLock, 0);
    TypeCell(2, C::kRxFrequency, "");
    EXPECT_EQ(env.Channel(2).rxFrequency, 350.0); // an empty receive frequency is the lower band edge
    EXPECT_EQ(env.Channel(2).talkaround, 0);

    ChooseCell(1, C::kPower, Lang(4857));
    EXPECT_EQ(env.Channel(1).power, 2);
    EXPECT_EQ(Cell(1, C::kPower), Lang(4857));
    ChooseCell(1, C::kRxTone, "67.0");
    EXPECT_EQ(ToneBytes(env.Channel(1).rxTone), "67.0");
    ChooseCell(1, C::kTxTone, "D023N");
    EXPECT_EQ(ToneBytes(env.Channel(1).txTone), "D023N");
    TypeTone(1, C::kTxTone, "d025i"); // typed, checked key by key
    EXPECT_EQ(ToneBytes(env.Channel(1).txTone), "D025I");
    EXPECT_EQ(Cell(1, C::kTxTone), "D025I");
    EXPECT_FALSE(ToneBox()->isVisible());
    TypeTone(2, C::kRxTone, "88.5");
    EXPECT_EQ(ToneBytes(env.Channel(2).rxTone), "88.5");
    TypeTone(2, C::kRxTone, "300"); // brought into the tone range when left
    EXPECT_EQ(ToneBytes(env.Channel(2).rxTone), "254.1");
    TypeTone(2, C::kRxTone, "");
    EXPECT_EQ(env.Channel(2).rxTone[0], '\0');

    EXPECT_EQ(ListItems(1, C::kScanList), (QStringList{Lang(90025), "Same", "Same"}));
    ChooseItem(2);
    EXPECT_EQ(env.Channel(1).scanList, 7);
    EXPECT_EQ(Cell(1, C::kScanList), "Same");
    ChooseCell(1, C::kScanList, Lang(90025));
    EXPECT_EQ(env.Channel(1).scanList, 0);

    TypeCell(1, C::kName, "Gate");
    EXPECT_EQ(env.Channel(1).Name(), "Gate");
    EXPECT_EQ(env.Channel(1).number, 1); // everything else of the record stays
    EXPECT_EQ(env.Channel(1).mode, 1);
    EXPECT_EQ(env.Channel(1).gridRow, 1);
}

// A tone text the tone box cannot read (it would complete it to "67.0") is kept when its cell is opened and
// left without typing or choosing, whichever way it is left: another cell clicked, Return, Esc, the grid
// scrolled, the page closed with the box open.
TEST_F(AnalogChannelPage, AToneTextOpenedAndLeftWithoutAChoiceIsKept) {
    for (int n = 9; n <= 40; ++n) {
        env.MakeChannel(n, tablerules::ChannelKind::Analog); // enough rows to scroll
    }
    std::memcpy(env.Channel(1).rxTone, "x7\0\xFF\xFF\xFF", 6);
    std::memcpy(env.Channel(1).txTone, "12345\0", 6);
    g_bDataModified = 0;
    const auto before = env.Snapshot();
    Open();
    EXPECT_EQ(Cell(1, C::kRxTone), "x7");
    const std::function<void()> leaves[] = {
        [&] { ClickCell(grid, 2, C::kName); },
        [&] { QTest::keyClick(ToneBox()->lineEdit(), Qt::Key_Return); },
        [&] { QTest::keyClick(ToneBox()->lineEdit(), Qt::Key_Escape); },
        [&] { grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum()); },
    };
    for (int col : {C::kRxTone, C::kTxTone}) {
        for (size_t way = 0; way < std::size(leaves); ++way) {
            SCOPED_TRACE(testing::Message() << "column " << col << ", way " << way);
            ClickCell(grid, 1, col);
            ASSERT_TRUE(ToneBox()->isVisible());
            leaves[way]();
            PageFixture::ProcessEvents();
            EXPECT_FALSE(ToneBox()->isVisible());
            EXPECT_TRUE(env.Snapshot() == before);
        }
    }
    EXPECT_EQ(Cell(1, C::kRxTone), "x7");
    EXPECT_EQ(Cell(1, C::kTxTone), "12345");
    ClickCell(grid, 1, C::kRxTone);
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_TRUE(env.Snapshot() == before);
    EXPECT_EQ(g_bDataModified, 0);
}

// Scrolling the grid while a cell's editor is open stores what the user typed there: a name typed into the
// cell edit, a tone typed into the tone box.
TEST_F(AnalogChannelPage, ScrollingTheGridStoresWhatIsBeingTyped) {
    for (int n = 9; n <= 40; ++n) {
        env.MakeChannel(n, tablerules::ChannelKind::Analog);
    }
    Open();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ClickCell(grid, 1, C::kName);
    ASSERT_TRUE(Editor()->isVisible());
    Editor()->selectAll();
    QTest::keyClick(Editor(), Qt::Key_Delete);
    QTest::keyClicks(Editor(), QStringLiteral("Depot"));
    bar->setValue(bar->maximum());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Cell(1, C::kName), "Depot");
    EXPECT_EQ(env.Channel(1).Name(), "Depot");

    ClickCell(grid, 2, C::kRxTone);
    ASSERT_TRUE(ToneBox()->isVisible());
    QLineEdit* tone = ToneBox()->lineEdit();
    tone->selectAll();
    QTest::keyClick(tone, Qt::Key_Delete);
    QTest::keyClicks(tone, QStringLiteral("88.5"));
    bar->setValue(bar->maximum());
    EXPECT_FALSE(ToneBox()->isVisible());
    EXPECT_EQ(Cell(2, C::kRxTone), "88.5");
    EXPECT_EQ(ToneBytes(env.Channel(2).rxTone), "88.5");
}

TEST_F(AnalogChannelPage, AReceiveOnlyChannelGreysTheCellsItDoesNotUse) {
    Open();
    ChooseCell(2, C::kRxOnly, Lang(90003));
    EXPECT_EQ(env.Channel(2).rxOnly, 1);
    for (int col : std::initializer_list<int>{C::kTxFrequency, C::kPower, C::kTxTone}) {
        grid->SetRow(2);
        grid->SetCol(col);
        EXPECT_EQ(grid->GetCellBackColor(), 0xFF808080u) << col;
        ClickCell(grid, 2, col);
        EXPECT_FALSE(Editor()->isVisible()) << col;
        EXPECT_FALSE(List()->isVisible()) << col;
        EXPECT_FALSE(ToneBox()->isVisible()) << col;
    }
    ClickCell(grid, 2, C::kRxFrequency);
    QTest::keyClick(Editor(), Qt::Key_Tab); // past the greyed transmit frequency and power
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(grid->GetCol(), C::kRxOnly);

    ChooseCell(2, C::kRxOnly, Lang(90004));
    grid->SetRow(2);
    grid->SetCol(C::kTxFrequency);
    EXPECT_EQ(grid->GetCellBackColor(), 0xFFFFFFFFu);
}

TEST_F(AnalogChannelPage, ClearingTheDecodeToneResetsTheSquelchModeAndTheAdmitCondition) {
    std::memcpy(env.Channel(1).rxTone, "67.0", 5);
    std::memcpy(env.Channel(1).txTone, "D023N", 6);
    env.Channel(1).rxSquelchMode = 1;
    env.Channel(1).txAdmit = 2;
    Open();
    ChooseCell(1, C::kTxTone, Lang(90025));
    EXPECT_EQ(env.Channel(1).txTone[0], '\0');
    EXPECT_EQ(env.Channel(1).rxSquelchMode, 1);
    EXPECT_EQ(env.Channel(1).txAdmit, 2);
    ChooseCell(1, C::kRxTone, Lang(90025));
    EXPECT_EQ(env.Channel(1).rxTone[0], '\0');
    EXPECT_EQ(env.Channel(1).rxSquelchMode, 0);
    EXPECT_EQ(env.Channel(1).txAdmit, 1);
}

TEST_F(AnalogChannelPage, AddReusesTheLowestFreeNumberAndFillsTheGapInTheDefaultNames) {
    env.Channel(2).SetName("Gate");
    Open();
    grid->SetRow(3);
    Press(C::kDeleteChannel); // channel 3, "AChannel 3"
    ASSERT_EQ(RowChannels(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(env.Channel(4).gridRow, 3);
    Press(C::kAddChannel);

    ASSERT_EQ(RowChannels(), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(grid->GetRow(), 4);
    const CHANNEL_INFO& c = env.Channel(3);
    EXPECT_EQ(c.Name(), "AChannel 2");
    EXPECT_EQ(c.gridRow, 4);
    EXPECT_EQ(c.mode, 1);
    EXPECT_EQ(ChannelMode(env.Image(), 3), 1);
    EXPECT_DOUBLE_EQ(c.rxFrequency, 350.05);
    EXPECT_EQ(Cell(4, C::kName), "AChannel 2");
    EXPECT_EQ(Cell(4, C::kRxFrequency), "350.050000");
    env.fixture.Registry().CloseAllPages();
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(AnalogChannelPage, ANewChannelsFrequencyWrapsBackIntoTheBand) {
    for (int n = 9; n <= 801; ++n) {
        SetChannelMode(env.Image(), n, 2); // numbers taken: the next one is 802
    }
    Open();
    Press(C::kAddChannel);
    EXPECT_EQ(RowChannels().back(), 802);
    EXPECT_EQ(env.Channel(802).rxFrequency, 350.0); // 350 + 801 x 25 kHz passes 370 MHz
    EXPECT_EQ(env.Channel(802).txFrequency, 350.0);
}

TEST_F(AnalogChannelPage, AddAndPasteBeyondTheLimitAreRefusedWithoutAChange) {
    for (int n = 10; n <= 1024; ++n) {
        SetChannelMode(env.Image(), n, 2);
    }
    Open();
    ClickStrip(2);
    ClickStrip(3, Qt::ShiftModifier);
    UseStripMenu(2, C::kCopyRows); // two rows, one free number
    const auto before = env.Snapshot();
    UseStripMenu(2, C::kPasteRows);
    EXPECT_EQ(Messages(), QStringList{Lang(4872)});
    EXPECT_EQ(env.Snapshot(), before);
    EXPECT_EQ(Rows(), 4);

    g_nMaxChannelCount = 8; // the model's limit is reached
    Press(C::kAddChannel);
    EXPECT_EQ(Messages().size(), 2);
    EXPECT_EQ(env.Snapshot(), before);
    EXPECT_EQ(Rows(), 4);
}

TEST_F(AnalogChannelPage, DeleteRemovesTheChannelEverywhereAndReloadsTheOpenListPages) {
    env.MakeZone(200, {2});
    env.MakeZone(7, {1, 2, 3});
    GeneralWatchChannels(env.Image()).zone1 = 200;
    GeneralWatchChannels(env.Image()).channel1 = 4;
    auto* lists = env.Open<ListProbePage>();
    Open();
    ClickCell(grid, 2, C::kName);
    Press(C::kDeleteChannel);

    EXPECT_EQ(RowChannels(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Cell(2, 0), "2");
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(env.Channel(2).number, 0xFFFF);
    EXPECT_EQ(ChannelMode(env.Image(), 2), 0);
    EXPECT_EQ(env.Channel(3).gridRow, 2);
    EXPECT_EQ(env.Channel(4).gridRow, 3);
    EXPECT_EQ(env.Zone(200).inUse, 0xFF); // its lone member went
    EXPECT_EQ(env.Zone(7).memberCount, 2);
    EXPECT_EQ(env.Zone(7).members[1], 3);
    EXPECT_EQ(GeneralWatchChannels(env.Image()).zone1, 0xFF); // no pair names the freed zone
    EXPECT_EQ(GeneralWatchChannels(env.Image()).channel1, 0xFFFF);
    EXPECT_GE(lists->reloads, 1);
    EXPECT_EQ(g_nAnalogChannelCount, 3);

    for (int i = 0; i < 3; ++i) {
        grid->SetRow(1);
        Press(C::kDeleteChannel);
    }
    EXPECT_EQ(RowChannels(), std::vector<int>{4}); // the last channel stays
    EXPECT_EQ(env.Channel(4).gridRow, 1);
}

TEST_F(AnalogChannelPage, TheSearchHidesRowsAndAnEditUnderItKeepsEveryChannelInItsRow) {
    env.Channel(1).SetName("Alpha");
    env.Channel(2).SetName("Beta");
    env.Channel(3).SetName("Alps");
    env.Channel(4).SetName("Gamma");
    Open();
    QTest::keyClicks(Search(C::kName), "al");
    EXPECT_EQ(ShownChannels(), (std::vector<int>{1, 3}));
    EXPECT_EQ(RowChannels(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Cell(3, 0), "3"); // the stored row

    TypeCell(3, C::kRxFrequency, "355");
    EXPECT_EQ(env.Channel(3).rxFrequency, 355.0);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(env.Channel(n).gridRow, n);
    }

    TypeCell(3, C::kName, "Beta"); // the name of a hidden row
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(Lang(90018))) << Messages()[0].toStdString();
    EXPECT_EQ(env.Channel(3).Name(), "Alps");
    Ui::FocusOut(Editor());
    TypeCell(1, C::kName, "DChannel 2"); // a digital channel's name
    EXPECT_EQ(Messages().value(1), Lang(4891));
    EXPECT_EQ(env.Channel(1).Name(), "Alpha");

    Search(C::kName)->clear();
    EXPECT_EQ(ShownChannels(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(AnalogChannelPage, RowsCopiedAndPastedThroughTheStripMenuBecomeNewChannels) {
    env.Channel(2).power = 2;
    env.MakeScanList(5, "Scan 5");
    env.Channel(2).scanList = 5;
    std::memcpy(env.Channel(3).rxTone, "D023N", 6);
    Open();
    ClickStrip(2);
    EXPECT_EQ(UseStripMenu(2, 0), (QStringList{QString::fromUtf8("\u590D\u5236\tCtrl+C|1"),
                                               QString::fromUtf8("\u7C98\u8D34\tCtrl+V|0")}));
    ClickStrip(3, Qt::ShiftModifier);
    UseStripMenu(3, C::kCopyRows);
    env.fixture.Folder().WriteText("system.ini", "[language]\nlanguage=1\n");
    EXPECT_EQ(UseStripMenu(2, C::kPasteRows), (QStringList{"Copy\tCtrl+C|1", "Paste\tCtrl+V|1"}));

    EXPECT_EQ(RowChannels(), (std::vector<int>{1, 2, 3, 4, 9, 10}));
    EXPECT_EQ(grid->GetRow(), 6);
    for (const auto& [copy, source, name] :
         {std::tuple{9, 2, "AChannel 5"}, std::tuple{10, 3, "AChannel 6"}}) {
        const CHANNEL_INFO& c = env.Channel(copy);
        const CHANNEL_INFO& s = env.Channel(source);
        EXPECT_EQ(c.Name(), name);
        EXPECT_EQ(c.number, copy);
        EXPECT_EQ(c.gridRow, copy - 4);
        EXPECT_EQ(c.power, s.power);
        EXPECT_EQ(c.scanList, s.scanList);
        EXPECT_EQ(c.rxFrequency, s.rxFrequency);
        EXPECT_EQ(std::memcmp(c.rxTone, s.rxTone, 6), 0);
        EXPECT_EQ(ChannelMode(env.Image(), copy), 1);
    }
    EXPECT_EQ(g_nAnalogChannelCount, 6);

    ClickCell(grid, 1, C::kName); // the last press was in a cell: no menu
    EXPECT_EQ(UseStripMenu(1, C::kCopyRows), QStringList());
}

// The keys the strip's menu shows do what its entries do, on the grid: Ctrl+C copies the rows chosen in the
// strip, Ctrl+V pastes them as new channels. In an open cell editor the keys stay the editor's own.
TEST_F(AnalogChannelPage, CtrlCAndCtrlVOnTheGridCopyAndPasteTheChosenRows) {
    Open();
    ClickCell(grid, 1, C::kName);
    QTest::keyClick(Editor(), Qt::Key_C, Qt::ControlModifier); // the edit's text, not the rows
    EXPECT_TRUE(page->CopiedChannels().empty());
    Ui::FocusOut(Editor());

    ClickStrip(2);
    ClickStrip(3, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(page->CopiedChannels(), (std::vector<int>{2, 3}));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(RowChannels(), (std::vector<int>{1, 2, 3, 4, 9, 10}));
    for (const auto& [copy, source] : {std::pair{9, 2}, std::pair{10, 3}}) {
        EXPECT_EQ(env.Channel(copy).number, copy);
        EXPECT_EQ(env.Channel(copy).rxFrequency, env.Channel(source).rxFrequency);
        EXPECT_EQ(ChannelMode(env.Image(), copy), 1);
    }
    EXPECT_EQ(g_nAnalogChannelCount, 6);
}

namespace {

// The grid with an edit dialog that renames the channel it is given.
class RenamingAnalogPage : public CAnaChanInfoFrm {
    Q_OBJECT
public:
    std::vector<std::pair<int, int>> opened; // (channel, row)

protected:
    bool RunEditDialog(int channel, int row) override {
        opened.emplace_back(channel, row);
        ChannelRecord(*g_pMachineData, channel)->SetName(QStringLiteral("Edited"));
        return true;
    }
};

} // namespace

TEST_F(AnalogChannelPage, ADoubleClickOnTheRowNumberAndTheOpenColumnHandTheRowsChannelToTheEditDialog) {
    auto* edited = env.Open<RenamingAnalogPage>();
    page = edited;
    grid = edited->Grid();
    ClickStrip(3);
    QTest::mouseDClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, StripSection(3).center());
    ClickCell(grid, 4, C::kOpenDialog);
    EXPECT_EQ(edited->opened, (std::vector<std::pair<int, int>>{{3, 3}, {4, 4}}));
    EXPECT_EQ(Cell(3, C::kName), "Edited"); // the rows show what the dialog stored
    EXPECT_EQ(Cell(4, C::kName), "Edited");
}

#include "AnalogChannelPageTest.moc"
