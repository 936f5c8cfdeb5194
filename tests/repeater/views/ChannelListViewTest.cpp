// The channel list edited in place as a user does: a cell's editor opened, text typed, Enter pressed; the
// channel table checked afterwards.
#include "ViewFixture.h"

#include "repeater/views/ChannelListView.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>

#include <functional>

namespace {

// A digital channel in slot 0 and an analog channel with DCS squelch in slot 1.
constexpr char kTwoChannels[] =
    "[SECTION_COMMON]\r\nactive_chn=0\r\n"
    "[SECTION_CHN0]\r\nchn_name=Main\r\ntype=1\r\nsend_freq=455000000\r\nrecv_freq=445000000\r\npow_level="
    "2\r\n"
    "band_width=0\r\ncc=5\r\ndigital_encrypt_type=0\r\ndigital_encrypt_key_id=0\r\n"
    "[SECTION_CHN1]\r\nchn_name=Second\r\ntype=2\r\nsend_freq=410000000\r\nrecv_freq=400000000\r\npow_level="
    "1\r\n"
    "band_width=2\r\nsql=1\r\ncss_type_tx=2\r\ncdcss_code_tx=19\r\nctcss_freq_tx=670\r\ncss_type_rx=1\r\n"
    "ctcss_freq_rx=1000\r\ncdcss_code_rx=0\r\nanalog_type=0\r\n";

// These tests work on one table that is filled from two stored channels. SetUp loads the
// configuration before it builds the view, so the rows are there when a test begins. A test then
// types through TypeInCell and compares two things: the text the cell shows afterwards, read by
// Cell, and the channel record behind it, read by Stored. The two can differ, since cells hold
// rounded or formatted text while the record holds whole numbers.
class ChannelListViewTest : public RepeaterViewFixture {
protected:
    void SetUp() override {
        RepeaterViewFixture::SetUp();
        Load(QString::fromLatin1(kTwoChannels));
        view = std::make_unique<ChannelListView>();
        view->resize(1200, 400);
        view->show();
        view->activateWindow();
        // Keyboard focus needs an active window: without it QApplication::focusWidget() would not
        // return the cell editor that TypeInCell looks for. The assertion ends SetUp here, before
        // grid is set.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        grid = Control<QTableWidget>(view.get(), 1189);
    }
    void TearDown() override {
        // The view goes before the base class takes its own state down, because the view works on
        // the channel table the fixture provides. From here on grid no longer points to a live
        // table.
        view.reset();
        RepeaterViewFixture::TearDown();
    }
    // Opens the cell's editor, types the text over what it holds and tabs on.
    void TypeInCell(int row, int column, const QString& text) {
        // The current cell is set first, then the editor is opened in code instead of by a double
        // click. The opened editor takes the focus, which is how the next line finds it.
        grid->setCurrentCell(row, column);
        grid->editItem(grid->item(row, column));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // A failed ASSERT returns from this helper only, so the calling test runs on with the cell
        // unedited.
        ASSERT_NE(edit, nullptr) << "no editor on cell " << row << "," << column;
        EXPECT_EQ(edit->objectName(), "1047");
        // With the old text selected, the first key replaces it; otherwise the typed digits would
        // be added to what the cell holds.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab); // leaves the cell: the editor hands its text to the cell
    }
    QString Cell(int row, int column) const { return grid->item(row, column)->text(); }
    // A cell counts as grey when its item lacks the editable flag. The colour drawn is not looked
    // at.
    bool Grey(int row, int column) const { return !(grid->item(row, column)->flags() & Qt::ItemIsEditable); }
    // This returns a copy, so a record fetched before an edit keeps its old values for comparison.
    // The slot must hold a channel, because the pointer is dereferenced unchecked.
    static RepeaterChannel Stored(int slot) { return *Data().GetChannel(slot); }

    std::unique_ptr<ChannelListView> view;
    // Belongs to the view and is valid only as long as the view lives.
    QTableWidget* grid = nullptr;
};

} // namespace

TEST_F(ChannelListViewTest, RowsShowTheChannelsAndGreyWhatTheirKindDoesNotUse) {
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(Cell(0, ChannelListView::kName), "Main");
    EXPECT_EQ(Cell(0, ChannelListView::kSendFreq), "455.0000");
    // The stored code is 19, which is 2 x 8 + 3, so the cell shows its octal digits padded to
    // three: 023.
    EXPECT_EQ(Cell(1, ChannelListView::kTxDcs), "023");
    // Tones are stored in tenths of a hertz: 1000 is shown as 100.0.
    EXPECT_EQ(Cell(1, ChannelListView::kRxCtcss), "100.0");
    for (int col : {ChannelListView::kBandwidth, ChannelListView::kTxKind, ChannelListView::kRxKind,
                    ChannelListView::kSquelch}) {
        EXPECT_TRUE(Grey(0, col)) << "digital row, column " << col;
    }
    EXPECT_FALSE(Grey(0, ChannelListView::kColourCode));
    EXPECT_TRUE(Grey(1, ChannelListView::kColourCode)) << "analog row";
    EXPECT_TRUE(Grey(1, ChannelListView::kTxCtcss)) << "the transmit squelch is DCS";
    EXPECT_FALSE(Grey(1, ChannelListView::kTxDcs));
    EXPECT_TRUE(Grey(1, ChannelListView::kRxDcs)) << "the receive squelch is CTCSS";
    EXPECT_EQ(Control<QTableWidget>(view.get(), 1189)->item(0, ChannelListView::kRowData)->text(), "6");
}

// Each case types into a cell of slot 1, then checks the text left in the cell and the number
// stored. Values beyond a limit are brought back to it without a message, unlike text that is no
// number.
TEST_F(ChannelListViewTest, TypedCellsAreCheckedAndStored) {
    struct Case {
        int row, column;
        const char* typed;
        const char* shown;
        // Exactly one of the two member pointers is set in each case. Two are needed because
        // frequencies are 32-bit fields while codes and tones are 16-bit, and a pointer to member
        // is tied to its field's type.
        uint32_t RepeaterChannel::*field32;
        uint16_t RepeaterChannel::*field16;
        uint32_t stored;
    };
    // The DCS digits are read as octal: 600 is 6 x 64 = 384, and 1000 would be 512, so it is cut
    // to 777, which is 511. 500 MHz is cut to the band's top of 470, and 254.2 to the highest
    // tone, 254.1, stored as 2541 tenths.
    const Case cases[] = {
        {1, ChannelListView::kTxDcs, "600", "600", nullptr, &RepeaterChannel::cdcss_code_tx, 384},
        {1, ChannelListView::kTxDcs, "1000", "777", nullptr, &RepeaterChannel::cdcss_code_tx, 511},
        {1, ChannelListView::kSendFreq, "500", "470.0000", &RepeaterChannel::send_freq, nullptr, 470000000},
        {1, ChannelListView::kRxCtcss, "254.2", "254.1", nullptr, &RepeaterChannel::ctcss_freq_rx, 2541},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInCell(c.row, c.column, QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(c.row, c.column), c.shown);
        const RepeaterChannel stored = Stored(c.row);
        // The non-null pointer picks the field; the 16-bit value is widened, so both kinds compare
        // with the same 32-bit expectation.
        EXPECT_EQ(c.field32 ? stored.*c.field32 : stored.*c.field16, c.stored);
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ChannelListViewTest, FrequenciesAreRoundedToTheNearestHz) {
    // The band is widened first, since 512.05 would otherwise be cut to 470 like the 500 in the
    // test above, and the rounding would not be seen.
    SetBand(100, 800);
    // 512.05 x 10^6 falls just below 512050000 as a double, so cutting off the fraction instead of
    // rounding would store 512049999.
    TypeInCell(0, ChannelListView::kRecvFreq, "512.05");
    EXPECT_EQ(Stored(0).recv_freq, 512050000u);
}

// The cells show four decimals. A frequency whose text the user did not change keeps its stored Hz when its
// row is stored and when every row is stored before a Save or a Write; a changed one is read exactly, to the
// Hz.
TEST_F(ChannelListViewTest, FrequenciesStayExactToTheHz) {
    // 400006250 Hz needs five decimals in MHz and 445012345 Hz needs six, so neither survives a
    // trip through the four decimals of a cell.
    Load(QString::fromLatin1(kTwoChannels)
             .replace(QStringLiteral("send_freq=410000000"), QStringLiteral("send_freq=400006250"))
             .replace(QStringLiteral("recv_freq=445000000"), QStringLiteral("recv_freq=445012345")));
    QString error;
    // The view was already filled in SetUp, so the new configuration has to be pulled in: Exchange
    // with false goes from the data to the cells, with true from the cells to the data.
    ASSERT_TRUE(view->Exchange(false, &error));
    // Reading this text back would give 400006300 Hz, 50 Hz off the stored value. The checks below
    // would catch that.
    EXPECT_EQ(Cell(1, ChannelListView::kSendFreq), "400.0063");

    TypeInCell(1, ChannelListView::kRxCtcss, "110");
    EXPECT_EQ(Stored(1).ctcss_freq_rx, 1100);
    EXPECT_EQ(Stored(1).send_freq, 400006250u) << "the row's other cells are stored, not its frequency";
    // This stores both rows, including row 0, whose receive frequency has been shown rounded but
    // not edited.
    ASSERT_TRUE(view->Exchange(true, &error)) << error.toStdString();
    EXPECT_EQ(Stored(1).send_freq, 400006250u);
    EXPECT_EQ(Stored(0).recv_freq, 445012345u);

    TypeInCell(1, ChannelListView::kRecvFreq, "400.00625");
    EXPECT_EQ(Stored(1).recv_freq, 400006250u);
    // At four decimals the new frequency looks the same as the old 455.0000. The extra hertz is
    // stored only if the typed text itself is read, not the text the cell shows later.
    TypeInCell(0, ChannelListView::kSendFreq, "455.000001");
    EXPECT_EQ(Stored(0).send_freq, 455000001u);
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ChannelListViewTest, AnInvalidCellIsRefusedWithAMessageAndStoresNothing) {
    // The whole configuration is kept as text, so a change to any field written there would show,
    // not just one to the frequency.
    const QString before = CfgToText(Data().Config());
    TypeInCell(1, ChannelListView::kSendFreq, "41a");
    EXPECT_EQ(prompts.MessageTexts(), QStringList{LangText("invalid")});
    // The cell falls back to the stored frequency instead of keeping the refused text.
    EXPECT_EQ(Cell(1, ChannelListView::kSendFreq), "410.0000");
    EXPECT_EQ(CfgToText(Data().Config()), before);
}

TEST_F(ChannelListViewTest, ADuplicateNameKeepsTheOldName) {
    TypeInCell(1, ChannelListView::kName, "Main");
    EXPECT_EQ(prompts.MessageTexts(), QStringList{LangText("chnexist")});
    EXPECT_EQ(Cell(1, ChannelListView::kName), "Second");
    EXPECT_EQ(Stored(1).chn_name, "Second");
    // A free name typed into the same cell is accepted, so the earlier refusal does not leave the
    // cell stuck.
    TypeInCell(1, ChannelListView::kName, "Relay");
    EXPECT_EQ(Stored(1).chn_name, "Relay");
}

TEST_F(ChannelListViewTest, AStoreTakesTheTextOfAnOpenEditorAndFailsWhenItIsInvalid) {
    struct Case {
        const char* typed;
        bool stored;
        uint32_t sendFreq;
    };
    // The order matters, as both cases work on the same channel: the refused text must leave the
    // loaded 410 MHz in place before the second case replaces it with 412.5.
    const Case cases[] = {{"41a", false, 410000000}, {"412.5", true, 412500000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages pile up in the fixture, so the one from the refused case would otherwise be
        // counted against the next.
        prompts.Clear();
        grid->setCurrentCell(1, ChannelListView::kSendFreq);
        grid->editItem(grid->item(1, ChannelListView::kSendFreq));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed)); // the editor is still open
        QString error;
        // No key has closed the editor, so Exchange itself has to fetch its text. Were the open
        // editor ignored, the first case would succeed and the second would store the old
        // frequency.
        EXPECT_EQ(view->Exchange(true, &error), c.stored);
        EXPECT_EQ(Stored(1).send_freq, c.sendFreq);
        EXPECT_EQ(prompts.MessageTexts(), c.stored ? QStringList() : QStringList{LangText("invalid")});
        EXPECT_EQ(error, c.stored ? QString() : LangText("invalid"));
    }
}

TEST_F(ChannelListViewTest, SearchTextsNarrowTheRowsAndTheirCellsStillStore) {
    QLineEdit* name = Control(view.get(), 30000);
    QLineEdit* send = Control(view.get(), 30001);
    QTest::keyClicks(name, "sec");
    ASSERT_EQ(grid->rowCount(), 1) << "the search ignores case";
    EXPECT_EQ(Cell(0, ChannelListView::kName), "Second");
    // With the first channel filtered out, row 0 stands for slot 1. Row numbers and slots agree
    // only while no search hides a row.
    EXPECT_EQ(view->SlotOfRow(0), 1);
    TypeInCell(0, ChannelListView::kRxCtcss, "88.5");
    EXPECT_EQ(Stored(1).ctcss_freq_rx, 885) << "the row stores into its own channel";
    // Slot 0 is checked too, because a store that took the row number for the slot would have
    // landed there.
    EXPECT_EQ(Stored(0).cc, 5);

    name->clear();
    QTest::keyClicks(send, "455");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(Cell(0, ChannelListView::kName), "Main");
    // The send search still holds 455, which Main matches, but its name has no x. A row has to
    // pass both searches to stay.
    QTest::keyClicks(name, "x");
    EXPECT_EQ(grid->rowCount(), 0) << "no channel holds both texts";
    name->clear();
    send->clear();
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(ChannelListViewTest, TheNumberCellShowsTheKindAndTheCurrentChannel) {
    for (const char* picture : {"analog_chn_def.ico", "digital_chn_def.ico", "mix_chn_def.ico",
                                "analog_chn_hl.ico", "digital_chn_hl.ico", "mix_chn_hl.ico"}) {
        QFile file(QStringLiteral(VORL_SOURCE_DIR "/res/pic/") + QLatin1String(picture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << picture;
        // The pictures are copied into the pic folder of the test's own directory, and the
        // expected images are read from the same copies.
        folder.WriteFile(QStringLiteral("pic/") + QLatin1String(picture), file.readAll());
    }
    // QIcon has no comparison, so both sides are drawn at the same size and compared as images.
    const auto image = [](const QIcon& icon) { return icon.pixmap(32).toImage(); };
    const auto picture = [this, &image](const char* name) {
        return image(QIcon(folder.FilePath(QStringLiteral("pic/") + QLatin1String(name))));
    };
    Data().SetActiveChannel(1);
    // SetActiveChannel changes only the data here; the refill makes the number cells pick their
    // pictures again.
    view->FillGrid();
    const QImage digital = image(grid->item(0, ChannelListView::kNumber)->icon());
    // Two null images compare equal, so without this check a missing picture on both sides would
    // pass.
    ASSERT_FALSE(digital.isNull());
    EXPECT_EQ(digital, picture("digital_chn_def.ico"));
    EXPECT_EQ(image(grid->item(1, ChannelListView::kNumber)->icon()), picture("analog_chn_hl.ico"));
    // If the highlighted and the plain picture were alike, the check above could not tell whether
    // the current channel is marked.
    EXPECT_NE(picture("analog_chn_hl.ico"), picture("analog_chn_def.ico"));
}

TEST_F(ChannelListViewTest, TheCellArrowsStepTheEditAndTheValueIsStoredWhenItCloses) {
    struct Case {
        int row, column;
        const char* from;
        bool up;
        const char* shown;
        // A function instead of a member pointer, so fields of different integer types can all be
        // read as int.
        std::function<int(const RepeaterChannel&)> stored;
        int want;
    };
    // Each case starts at one end of a range and steps over it: the tone goes from 254.1 to 67.0,
    // the colour code from 0 to 15, the DCS code from 777 to 000.
    const Case cases[] = {
        {1, ChannelListView::kRxCtcss, "254.1", true, "67.0",
         [](const RepeaterChannel& c) { return c.ctcss_freq_rx; }, 670},
        {0, ChannelListView::kColourCode, "0", false, "15", [](const RepeaterChannel& c) { return c.cc; },
         15},
        {1, ChannelListView::kTxDcs, "777", true, "000",
         [](const RepeaterChannel& c) { return c.cdcss_code_tx; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The first round stores the starting value and closes the editor. The cell is then opened
        // again, so the arrow acts on a known text.
        TypeInCell(c.row, c.column, QString::fromLatin1(c.from));
        grid->setCurrentCell(c.row, c.column);
        grid->editItem(grid->item(c.row, c.column));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        const int before = c.stored(Stored(c.row));
        // The arrows are looked up in the editor, not in the view, because they exist only while
        // the cell is being edited. For the tone, the edit now shows 67.0 while the record still
        // holds 2541; the Tab below makes it 670.
        Arrow(edit, 3010, c.up);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(c.stored(Stored(c.row)), before) << "only the edit's text changes";
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(Cell(c.row, c.column), c.shown);
        EXPECT_EQ(c.stored(Stored(c.row)), c.want);
    }
}
