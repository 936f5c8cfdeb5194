// The analog channel edit dialog as the user meets it: controls found by id, keys typed, image bytes checked.
#include "ChannelPageTest.h"

#include "common/controls/UiHelpers.h"
#include "pages/channels/AnaChanEditDlg.h"
#include "pages/channels/AnaChanInfoFrm.h"

#include "codeplug/AreaMap.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "support/ImageDifference.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using D = CAnaChanEditDlg;

std::vector<int> Codes(QComboBox* list) {
    std::vector<int> codes;
    for (int i = 0; i < list->count(); ++i) {
        codes.push_back(list->itemData(i).toInt());
    }
    return codes;
}

class AnalogEditDialog : public ::testing::Test {
protected:
    std::unique_ptr<D> Open(int row) {
        auto dialog = std::make_unique<D>(row);
        dialog->show();
        PageFixture::ProcessEvents();
        return dialog;
    }
    template <class T>
    T* Ctl(QWidget* dialog, int id) {
        return Ui::ById<T>(dialog, id);
    }
    void TypeInto(QWidget* dialog, int id, const QString& text) {
        auto* edit = Ctl<QLineEdit>(dialog, id);
        Ui::Focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        Ui::FocusOut(edit);
    }
    // Toggles a check box as the space key does.
    void Toggle(QWidget* dialog, int id) {
        auto* box = Ctl<QCheckBox>(dialog, id);
        Ui::Focus(box);
        QTest::keyClick(box, Qt::Key_Space);
    }
    void Close(QWidget* dialog) {
        auto* close = Ctl<QPushButton>(dialog, D::kClose);
        Ui::Focus(close);
        QTest::keyClick(close, Qt::Key_Return);
    }
    ChannelEnv env;
};

TEST_F(AnalogEditDialog, EditsClampAndSnapAsTheyLoseTheFocus) {
    struct Case {
        int id;
        QString typed;
        QString shown;
    };
    const Case cases[] = {
        {D::kRxFrequency, "371", "370.000000"},
        {D::kRxFrequency, "12", "350.000000"},
        {D::kRxFrequency, "", "350.000000"},
        {D::kTxFrequency, "999", "370.000000"},
        {D::kOffset, "71", "10.000000"},
        {D::kOffset, "-70", "-70.000000"},
        {D::kTot, "17", "20"},
        {D::kTot, "999", "495"},
        {D::kPreAlert, "11", "10"},
        {D::kRekey, "61", "60"},
    };
    auto dialog = Open(1);
    for (const Case& c : cases) {
        TypeInto(dialog.get(), c.id, c.typed);
        EXPECT_EQ(Ctl<QLineEdit>(dialog.get(), c.id)->text(), c.shown)
            << c.id << " " << c.typed.toStdString();
    }
}

TEST_F(AnalogEditDialog, CopyButtonsAddTheOffsetWithinTheBandAndCloseStoresTheChannel) {
    auto dialog = Open(2);
    TypeInto(dialog.get(), D::kRxFrequency, "365");
    TypeInto(dialog.get(), D::kOffset, "10");
    QTest::mouseClick(Ctl<QPushButton>(dialog.get(), D::kCopyRxToTx), Qt::LeftButton);
    EXPECT_EQ(Ctl<QLineEdit>(dialog.get(), D::kTxFrequency)->text(), "370.000000");
    TypeInto(dialog.get(), D::kTot, "17");
    Close(dialog.get());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(env.Channel(2).rxFrequency, 365.0);
    EXPECT_DOUBLE_EQ(env.Channel(2).txFrequency, 370.0);
    EXPECT_EQ(env.Channel(2).tot, 4);
}

TEST_F(AnalogEditDialog, ATimeOutOfZeroShowsUnlimitedAndStoresZeroAgain) {
    env.Channel(1).tot = 0;
    auto dialog = Open(1);
    EXPECT_EQ(Ctl<QLineEdit>(dialog.get(), D::kTot)->text(), CBase::GetLangText(4882));
    Close(dialog.get());
    EXPECT_EQ(env.Channel(1).tot, 0);
}

TEST_F(AnalogEditDialog, StepsStoreTheShownChannelAndWrapAtBothEnds) {
    auto dialog = Open(4);
    std::vector<int> stored;
    QObject::connect(dialog.get(), &CChanEditDlg::ChannelStored, [&stored](int n) { stored.push_back(n); });
    TypeInto(dialog.get(), D::kName, "Fourth");
    auto* row = Ctl<QLineEdit>(dialog.get(), D::kRow);
    Ui::Focus(row);
    QTest::keyClick(row, Qt::Key_Up); // past the last row: the first
    EXPECT_EQ(row->text(), "1");
    EXPECT_EQ(dialog->Channel(), 1);
    EXPECT_EQ(env.Channel(4).Name(), "Fourth");
    QTest::keyClick(row, Qt::Key_Down); // before the first row: the last
    EXPECT_EQ(row->text(), "4");
    EXPECT_EQ(Ctl<QLineEdit>(dialog.get(), D::kName)->text(), "Fourth");
    EXPECT_EQ(stored, (std::vector<int>{4, 1}));
}

TEST_F(AnalogEditDialog, ADuplicateNameOfTheSameKindStopsTheStepAndTheClose) {
    env.Channel(5).SetName(QStringLiteral("Shared")); // a digital channel may carry the same name
    env.Channel(2).SetName(QStringLiteral("Taken"));
    auto dialog = Open(1);
    const QString duplicate = CBase::GetLangText(80020);
    TypeInto(dialog.get(), D::kName, "Taken");
    EXPECT_TRUE(env.fixture.Prompts().MessageTexts().contains(duplicate)); // on leaving the name
    env.fixture.Prompts().Clear();
    const auto before = env.Snapshot();
    QTest::mouseClick(Ui::ById<QWidget>(dialog.get(), D::kRowSpin)->findChild<QWidget*>("up"),
                      Qt::LeftButton);
    EXPECT_TRUE(env.fixture.Prompts().MessageTexts().contains(duplicate));
    QTest::mouseClick(Ctl<QPushButton>(dialog.get(), D::kClose), Qt::LeftButton);
    EXPECT_TRUE(env.fixture.Prompts().MessageTexts().size() >= 2);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Ctl<QLineEdit>(dialog.get(), D::kRow)->text(), "1");
    EXPECT_EQ(env.Snapshot(), before);
    TypeInto(dialog.get(), D::kName, "Shared");
    env.fixture.Prompts().Clear();
    QTest::mouseClick(Ctl<QPushButton>(dialog.get(), D::kClose), Qt::LeftButton);
    EXPECT_TRUE(env.fixture.Prompts().MessageTexts().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(env.Channel(1).Name(), "Shared");
}

// Escape closes the dialog as Cancel, from the edit the user typed into as from any other control: the shown
// channel is not stored. Return closes it only on the close button.
TEST_F(AnalogEditDialog, EscapeClosesAsCancelAndChangesNothing) {
    const auto before = env.Snapshot();
    for (int focused : {D::kName, D::kPower, D::kVox}) {
        SCOPED_TRACE(focused);
        auto dialog = Open(3);
        TypeInto(dialog.get(), D::kName, "Changed");
        TypeInto(dialog.get(), D::kRxFrequency, "360");
        QTest::keyClick(Ctl<QLineEdit>(dialog.get(), D::kName), Qt::Key_Return); // not on the close button
        EXPECT_TRUE(dialog->isVisible());
        QWidget* control = Ctl<QWidget>(dialog.get(), focused);
        Ui::Focus(control);
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(env.Snapshot(), before);
    }
}

// The name has the focus when the dialog opens (the row before it is shown only, stepped by its arrows), and
// Tab goes through the controls as they are read: the name, the receive group, the transmit group, the lists
// below, the check boxes, the buttons, then round through the row to the name.
TEST_F(AnalogEditDialog, TabGoesInReadingOrderFromTheFirstControlToTypeInto) {
    auto dialog = Open(1);
    const auto named = [&]() -> int {
        QWidget* w = dialog->focusWidget();
        while (w && w != dialog.get() && w->objectName().toInt() == 0) {
            w = w->parentWidget(); // a box's own edit
        }
        return w ? w->objectName().toInt() : 0;
    };
    EXPECT_EQ(named(), D::kName);
    std::vector<int> visited;
    for (int step = 0; step < 80; ++step) {
        const int id = named();
        if (id != 0 && (visited.empty() || visited.back() != id)) {
            visited.push_back(id);
        }
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        if (named() == D::kName) {
            break;
        }
    }
    ASSERT_EQ(named(), D::kName) << "Tab comes round to the first control";
    const auto at = [&](int id) {
        return static_cast<int>(std::find(visited.begin(), visited.end(), id) - visited.begin());
    };
    const int expected[] = {D::kName,        D::kRxFrequency, D::kOffset, D::kCopyRxToTx, D::kCopyTxToRx,
                            D::kTxFrequency, D::kTot,         D::kReset,  D::kPower,      D::kAdmit,
                            D::kSpacing,     D::kScanList,    D::kRxTone, D::kTxTone,     D::kRxOnly,
                            D::kEmphasis,    D::kClose,       D::kHelp,   D::kRow};
    for (size_t i = 1; i < std::size(expected); ++i) {
        ASSERT_LT(at(expected[i]), static_cast<int>(visited.size())) << expected[i] << " never reached";
        EXPECT_LT(at(expected[i - 1]), at(expected[i])) << expected[i - 1] << " before " << expected[i];
    }
}

// The row is a value shown, not a field to type into: read-only and drawn on the background as a disabled
// edit is, while the name is white; typing into the row changes nothing.
TEST_F(AnalogEditDialog, TheRowIsShownReadOnlyOnTheBackground) {
    auto dialog = Open(2);
    auto* row = Ctl<QLineEdit>(dialog.get(), D::kRow);
    auto* name = Ctl<QLineEdit>(dialog.get(), D::kName);
    EXPECT_TRUE(row->isReadOnly());
    EXPECT_EQ(row->palette().color(QPalette::Active, QPalette::Base), QColor(UiHelpers::kBackground));
    EXPECT_EQ(name->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(UiHelpers::kBackground));
    EXPECT_EQ(dialog->palette().color(QPalette::Disabled, QPalette::Base), QColor(UiHelpers::kBackground));
    const QString shown = row->text();
    Ui::Focus(row);
    QTest::keyClicks(row, "7");
    EXPECT_EQ(row->text(), shown);
    EXPECT_EQ(dialog->Channel(), 2);
}

TEST_F(AnalogEditDialog, OpeningAndClosingKeepsValuesThatNoListOffers) {
    env.Channel(1).emergencySystem = 7; // no such system
    env.Channel(1).scanList = 9;
    env.Channel(1).rxSignalSystem = 30;
    env.Channel(1).txFrequency = 360.0; // not simplex: talkaround stays
    const auto before = env.Snapshot();
    auto dialog = Open(1);
    Close(dialog.get());
    const long long changed = FirstImageDifference(before, env.fixture.Bytes());
    EXPECT_EQ(changed, -1) << "byte " << changed - static_cast<long long>(CHANNEL_TABLE.offset);
}

TEST_F(AnalogEditDialog, ReceiveOnlySwitchesTheTransmitSideOffAndBack) {
    *env.Image().Area(GENERAL_VOX_SETTINGS) = 1;
    env.Channel(1).txFrequency = 360.0; // not simplex: talkaround allowed
    auto dialog = Open(1);
    const int transmit[] = {D::kTxFrequency, D::kAdmit, D::kTxTone,        D::kPower,
                            D::kTot,         D::kReset, D::kTxSignalSystem};
    Ctl<QCheckBox>(dialog.get(), D::kVox)->setChecked(true);
    Toggle(dialog.get(), D::kRxOnly);
    for (int id : transmit) {
        EXPECT_FALSE(Ctl<QWidget>(dialog.get(), id)->isEnabled()) << id;
    }
    for (int id : {D::kVox, D::kTalkaround, D::kTalkaroundLock}) {
        EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), id)->isEnabled()) << id;
        EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), id)->isChecked()) << id;
    }
    Toggle(dialog.get(), D::kRxOnly);
    for (int id : transmit) {
        EXPECT_TRUE(Ctl<QWidget>(dialog.get(), id)->isEnabled()) << id;
    }
    EXPECT_TRUE(Ctl<QCheckBox>(dialog.get(), D::kVox)->isEnabled());
    EXPECT_TRUE(Ctl<QCheckBox>(dialog.get(), D::kTalkaround)->isEnabled());
}

// The analog dialog repairs nothing at once: Close stores receive only, the title bar's close button and
// Escape store nothing. Each way out leaves an image the reference check accepts.
TEST_F(AnalogEditDialog, ReceiveOnlyIsStoredByCloseAloneAndEveryWayOutLeavesTheReferencesWhole) {
    ASSERT_EQ(tablerules::DescribeDanglingReferences(env.Image()), QStringList());
    const std::vector<uint8_t> start = env.Snapshot();
    enum class Way { Close, TitleBar, Escape };
    for (Way way : {Way::Close, Way::TitleBar, Way::Escape}) {
        SCOPED_TRACE(way == Way::Close ? "Close" : way == Way::TitleBar ? "the title bar" : "Escape");
        std::memcpy(env.Image().Data(), start.data(), start.size());
        auto dialog = Open(1);
        Toggle(dialog.get(), D::kRxOnly);
        switch (way) {
        case Way::Close:
            Close(dialog.get());
            EXPECT_EQ(env.Channel(1).rxOnly, 1);
            break;
        case Way::TitleBar:
            ASSERT_TRUE(dialog->close());
            EXPECT_TRUE(env.Snapshot() == start);
            break;
        case Way::Escape:
            QTest::keyClick(Ctl<QLineEdit>(dialog.get(), D::kRow), Qt::Key_Escape);
            EXPECT_TRUE(env.Snapshot() == start);
            break;
        }
        PageFixture::ProcessEvents();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(tablerules::DescribeDanglingReferences(env.Image()), QStringList());
    }
}

TEST_F(AnalogEditDialog, EqualFrequenciesTonesAndSystemsAllowNoTalkaround) {
    auto dialog = Open(1); // a new channel: equal frequencies, no tones
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kTalkaround)->isEnabled());
    TypeInto(dialog.get(), D::kTxFrequency, "360");
    EXPECT_TRUE(Ctl<QCheckBox>(dialog.get(), D::kTalkaround)->isEnabled());
    EXPECT_TRUE(Ctl<QCheckBox>(dialog.get(), D::kTalkaroundLock)->isEnabled());
}

// A simplex channel keeps its stored talkaround through opening and closing (the frequency edits passed
// through); the boxes are cleared only when the user's change makes the channel simplex.
TEST_F(AnalogEditDialog, ASimplexChannelKeepsItsTalkaroundUntilTheUserMakesItSimplex) {
    env.Channel(1).talkaround = 1;
    env.Channel(1).talkaroundLock = 1;
    const auto before = env.Snapshot();
    auto dialog = Open(1); // equal frequencies, no tones
    auto* talkaround = Ctl<QCheckBox>(dialog.get(), D::kTalkaround);
    EXPECT_FALSE(talkaround->isEnabled());
    EXPECT_TRUE(talkaround->isChecked());
    for (int id : {D::kRxFrequency, D::kTxFrequency}) {
        auto* edit = Ctl<QLineEdit>(dialog.get(), id);
        Ui::Focus(edit);
        Ui::FocusOut(edit);
    }
    EXPECT_TRUE(talkaround->isChecked());
    Close(dialog.get());
    EXPECT_EQ(env.Snapshot(), before);

    dialog = Open(1);
    talkaround = Ctl<QCheckBox>(dialog.get(), D::kTalkaround);
    const QString rx = Ctl<QLineEdit>(dialog.get(), D::kRxFrequency)->text();
    TypeInto(dialog.get(), D::kTxFrequency, "360");
    EXPECT_TRUE(talkaround->isEnabled());
    EXPECT_TRUE(talkaround->isChecked());
    TypeInto(dialog.get(), D::kTxFrequency, rx); // simplex again, by the user's hand
    EXPECT_FALSE(talkaround->isEnabled());
    EXPECT_FALSE(talkaround->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(dialog.get(), D::kTalkaroundLock)->isChecked());
    Close(dialog.get());
    EXPECT_EQ(env.Channel(1).talkaround, 0);
    EXPECT_EQ(env.Channel(1).talkaroundLock, 0);
}

TEST_F(AnalogEditDialog, TheSquelchAndAdmitListsFollowTheDecodeTone) {
    std::strcpy(env.Channel(1).rxTone, "67.0");
    env.Channel(1).rxSquelchMode = 1;
    env.Channel(1).txAdmit = 2;
    auto dialog = Open(1);
    auto* squelch = Ctl<QComboBox>(dialog.get(), D::kRxSquelchMode);
    auto* admit = Ctl<QComboBox>(dialog.get(), D::kAdmit);
    EXPECT_EQ(squelch->currentData().toInt(), 1);
    EXPECT_EQ(admit->count(), 3);
    auto* tone = Ctl<QComboBox>(dialog.get(), D::kRxTone);
    tone->setCurrentIndex(0); // none
    emit tone->activated(0);
    EXPECT_EQ(Codes(squelch), (std::vector<int>{0, 2})); // the default codeplug has personalities in use
    EXPECT_EQ(squelch->currentIndex(), 0);
    EXPECT_EQ(admit->count(), 2);
    EXPECT_EQ(admit->currentIndex(), 0);
    Close(dialog.get());
    EXPECT_EQ(env.Channel(1).rxTone[0], 0);
    EXPECT_EQ(env.Channel(1).rxSquelchMode, 0);
    EXPECT_EQ(env.Channel(1).txAdmit, 0);
}

} // namespace

namespace {

// Marks record i of a signalling system table as in use (its last byte 0) or free.
void MarkSystem(CMachineData& image, const ImageArea& table, int i, bool inUse) {
    *image.At<uint8_t>(table.Record(static_cast<size_t>(i)) + table.recordSize - 1) = inUse ? 0 : 0xFF;
}

TEST_F(AnalogEditDialog, TheSignallingListsOfferTheSystemsInUseThatTheBandAndTheMarkerAllow) {
    for (const ImageArea* table :
         {&FIVE_TONE_SYSTEM_TABLE, &MDC_SYSTEM_TABLE, &TWO_TONE_SYSTEM_TABLE, &DTMF_SYSTEM_TABLE}) {
        for (int i = 0; i < 8; ++i) {
            MarkSystem(env.Image(), *table, i, i == 0 || i == 7); // systems 1 and 8 of each family
        }
    }
    struct Case {
        int band;
        bool marker;
        std::vector<int> codes;
        bool shown;
    };
    const Case cases[] = {
        {2, false, {0, 1, 8}, false},         {2, true, {0, 1, 8}, false},
        {3, false, {0, 9, 16}, true},         {3, true, {0, 9, 16, 17, 24}, true},
        {4, false, {0, 9, 16, 25, 32}, true}, {4, true, {0, 9, 16, 17, 24, 25, 32}, true},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        if (c.marker) {
            folder.AddMarker(QStringLiteral("Tone2.txt"));
        }
        g_nSubTypeLow = c.band;
        auto dialog = Open(1);
        EXPECT_EQ(Codes(Ctl<QComboBox>(dialog.get(), D::kRxSignalSystem)), c.codes) << c.band << c.marker;
        EXPECT_EQ(Codes(Ctl<QComboBox>(dialog.get(), D::kTxSignalSystem)), c.codes) << c.band << c.marker;
        EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kRxSignalSystem)->isVisible(), c.shown);
        EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kAutoResetType)->isVisible(), !c.shown);
    }
}

TEST_F(AnalogEditDialog, TheNorthAmericaMarkerFixesTheSpacingAt12Point5) {
    env.Channel(1).spacing = 2;
    {
        auto dialog = Open(1);
        EXPECT_TRUE(Ctl<QComboBox>(dialog.get(), D::kSpacing)->isEnabled());
        EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kSpacing)->currentText(), "25");
    }
    TempProgramFolder folder;
    folder.AddMarker(QStringLiteral("NAmerica.txt"));
    auto dialog = Open(1);
    EXPECT_FALSE(Ctl<QComboBox>(dialog.get(), D::kSpacing)->isEnabled());
    EXPECT_EQ(Ctl<QComboBox>(dialog.get(), D::kSpacing)->currentText(), "12.5");
    Close(dialog.get());
    EXPECT_EQ(env.Channel(1).spacing, 0);
}

} // namespace

namespace {

class AnalogGridWithDialog : public ChannelPageTest<CAnaChanInfoFrm> {};

TEST_F(AnalogGridWithDialog, TheOpenColumnRunsTheDialogOnTheRowsChannelAndTheRowShowsWhatItStored) {
    Open();
    int shownRow = 0;
    QTimer::singleShot(0, [&shownRow] {
        auto* dialog = qobject_cast<CAnaChanEditDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownRow = dialog->Row();
        auto* name = Ui::ById<QLineEdit>(dialog, D::kName);
        name->setText(QStringLiteral("From dialog"));
        QTest::mouseClick(Ui::ById<QPushButton>(dialog, D::kClose), Qt::LeftButton);
    });
    ClickCell(grid, 3, CAnaChanInfoFrm::kOpenDialog);
    EXPECT_EQ(shownRow, 3);
    EXPECT_EQ(this->env.Channel(3).Name(), "From dialog");
    EXPECT_EQ(Cell(3, CAnaChanInfoFrm::kName), "From dialog");
}

} // namespace

namespace {

class AnalogDialogFromGrid : public ChannelPageTest<CAnaChanInfoFrm> {
protected:
    void RunDialog(int row, const std::function<void(CAnaChanEditDlg*)>& drive) {
        ChannelPageTest::RunDialog<CAnaChanEditDlg>(row, drive);
    }
};

// Tabbing through the dialog and OK, and OK at once, write nothing on a channel whose fields hold values the
// boxes cannot show as they are: a tone field erased or imported as 0xFF bytes (shown "None", as the grid
// shows it), a tone text the tone box cannot read or would complete to another tone (shown as it is), a name
// that fills its field or has the bytes of an older name behind it, time-out values longer than their boxes
// and frequencies outside the band. The channel's talkaround stays on and the codeplug is not marked
// modified.
TEST_F(AnalogDialogFromGrid, TabbingThroughAndOkKeepEveryValueTheBoxesCannotShow) {
    struct Case {
        const char* stored;
        std::function<void(CHANNEL_INFO&)> set;
        const char* rxShown; // nullptr: the none entry
        const char* txShown;
    };
    const Case cases[] = {
        {"tones erased, FF FF FF FF FF FF",
         [](CHANNEL_INFO& c) {
             std::memset(c.rxTone, 0xFF, 6);
             std::memset(c.txTone, 0xFF, 6);
         },
         nullptr, nullptr},
        {"tones FF FF FF FF over an older tone",
         [](CHANNEL_INFO& c) {
             std::memcpy(c.rxTone, "\xFF\xFF\xFF\xFF\x30", 6);
             std::memcpy(c.txTone, "\xFF\xFF\xFF\xFF\x30", 6);
         },
         nullptr, nullptr},
        {"tones FF 00 00 00",
         [](CHANNEL_INFO& c) {
             std::memcpy(c.rxTone, "\xFF\0\0\0\0", 6);
             std::memcpy(c.txTone, "\xFF\0\0\0\0", 6);
         },
         nullptr, nullptr},
        {"tones the box cannot read",
         [](CHANNEL_INFO& c) {
             std::memcpy(c.rxTone, "AB\0\0\0", 6);
             std::memcpy(c.txTone, "x7\0\xFF\xFF", 6);
         },
         "AB", "x7"},
        {"tones outside the list",
         [](CHANNEL_INFO& c) {
             std::memcpy(c.rxTone, "300.0", 6);
             std::memcpy(c.txTone, "D8", 3);
         },
         "300.0", "D8"},
        {"a name filling its field",
         [](CHANNEL_INFO& c) { SetNameUnits(c, std::vector<uint16_t>(17, u'N')); }, nullptr, nullptr},
        {"a name with an older name behind it",
         [](CHANNEL_INFO& c) {
             SetNameUnits(c, {u'A', u'b', 0x0000, u'O', u'l', u'd', 0xFFFF});
         },
         nullptr, nullptr},
        {"a name ended by FF FF",
         [](CHANNEL_INFO& c) {
             SetNameUnits(c, {u'A', u'b', 0xFFFF, 0x1234});
         },
         nullptr, nullptr},
        {"time-outs longer than their boxes",
         [](CHANNEL_INFO& c) {
             c.tot = 255;
             c.totPreAlert = 255;
             c.totRekey = 255;
             c.totReset = 255;
         },
         nullptr, nullptr},
        {"frequencies outside the band",
         [](CHANNEL_INFO& c) {
             c.rxFrequency = 500.0;
             c.txFrequency = 0.0;
         },
         nullptr, nullptr},
    };
    const QString none = Lang(90025);
    const auto shown = [&](const char* text) { return text ? QString::fromLatin1(text) : none; };
    const auto start = env.Snapshot();
    for (const Case& c : cases) {
        for (bool tab : {true, false}) {
            SCOPED_TRACE(std::string(c.stored) + (tab ? ", Tab through and OK" : ", OK at once"));
            std::memcpy(env.Image().Data(), start.data(), start.size());
            // A simplex channel keeps its talkaround until the user makes it simplex.
            env.Channel(1).talkaround = 1;
            c.set(env.Channel(1));
            g_bDataModified = 0;
            const auto before = env.Snapshot();
            Open();
            QString rx, tx;
            RunDialog(1, [&](CAnaChanEditDlg* dialog) {
                rx = Ui::ById<QComboBox>(dialog, D::kRxTone)->currentText();
                tx = Ui::ById<QComboBox>(dialog, D::kTxTone)->currentText();
                if (tab) {
                    TabThroughAndOk(dialog);
                } else {
                    OkAtOnce(dialog);
                }
            });
            EXPECT_EQ(rx, shown(c.rxShown));
            EXPECT_EQ(tx, shown(c.txShown));
            EXPECT_EQ(Cell(1, CAnaChanInfoFrm::kRxTone), shown(c.rxShown))
                << "the grid shows what the dialog showed";
            const long long changed = FirstImageDifference(before, env.fixture.Bytes());
            EXPECT_EQ(changed, -1) << "channel byte "
                                   << changed - static_cast<long long>(CHANNEL_TABLE.offset);
            EXPECT_EQ(env.Channel(1).talkaround, 1);
            EXPECT_EQ(g_bDataModified, 0);
            env.fixture.Registry().CloseAllPages();
            PageFixture::ProcessEvents();
            EXPECT_EQ(g_bDataModified, 0);
        }
    }
}

// A tone the user types into an erased tone box is completed and stored, the other box keeps its bytes, and
// the codeplug is marked modified as the dialog closes, while the grid page is still open.
TEST_F(AnalogDialogFromGrid, WhatTheDialogStoresMarksTheCodeplugModifiedAtOnce) {
    std::memset(env.Channel(1).rxTone, 0xFF, 6);
    std::memset(env.Channel(1).txTone, 0xFF, 6);
    g_bDataModified = 0;
    Open();
    RunDialog(1, [&](CAnaChanEditDlg* dialog) {
        auto* rx = Ui::ById<QComboBox>(dialog, D::kRxTone);
        Ui::Focus(rx);
        rx->lineEdit()->selectAll();
        QTest::keyClicks(rx->lineEdit(), "67");
        TabThroughAndOk(dialog);
    });
    EXPECT_STREQ(env.Channel(1).rxTone, "67.0");
    EXPECT_EQ(std::vector<uint8_t>(env.Channel(1).txTone, env.Channel(1).txTone + 6),
              std::vector<uint8_t>(6, 0xFF));
    EXPECT_EQ(Cell(1, CAnaChanInfoFrm::kRxTone), "67.0");
    EXPECT_EQ(Cell(1, CAnaChanInfoFrm::kTxTone), Lang(90025));
    EXPECT_EQ(g_bDataModified, 1);

    // The name typed over a name with an older one behind it: the new name and the field's filler behind it.
    g_bDataModified = 0;
    SetNameUnits(env.Channel(2), {u'A', u'b', 0x0000, u'O', u'l', u'd', 0xFFFF});
    RunDialog(2, [&](CAnaChanEditDlg* dialog) {
        auto* name = Ui::ById<QLineEdit>(dialog, D::kName);
        Ui::Focus(name);
        name->selectAll();
        QTest::keyClicks(name, "Xy");
        TabThroughAndOk(dialog);
    });
    EXPECT_EQ(env.Channel(2).Name(), "Xy");
    EXPECT_EQ(env.Channel(2).name[3], 0xFFFF);
    EXPECT_EQ(g_bDataModified, 1);
}

// Escape in the dialog a ">>" cell opened closes it as Cancel, whatever control has the focus: what the user
// typed is not stored, the grid page stays open and the codeplug is not marked modified.
TEST_F(AnalogDialogFromGrid, EscapeClosesTheDialogAsCancel) {
    Open();
    const auto before = env.Snapshot();
    g_bDataModified = 0;
    for (const int focused : {int{D::kName}, int{D::kRxTone}, int{D::kPower}}) {
        SCOPED_TRACE(focused);
        RunDialog(1, [&](CAnaChanEditDlg* dialog) {
            auto* name = Ui::ById<QLineEdit>(dialog, D::kName);
            Ui::Focus(name);
            name->selectAll();
            QTest::keyClicks(name, "Not now");
            QWidget* control = Ui::ById<QWidget>(dialog, focused);
            Ui::Focus(control);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
        });
        EXPECT_EQ(env.Snapshot(), before);
        EXPECT_EQ(g_bDataModified, 0);
        EXPECT_EQ(env.fixture.Registry().OpenPages().size(), 1);
    }
}

// A tone pasted into a tone box, by Ctrl+V or by the box's right-click menu, is the user's change, in the
// channel dialog as in the grid's own tone cell: over a stored tone the box cannot read, it is completed and
// stored as a typed tone is, the other tone keeps its bytes, and the codeplug is marked modified. (The tone
// pasted is no item of the list: a text equal to an item's counts as chosen from the list anyway.)
TEST_F(AnalogDialogFromGrid, APastedToneIsTheUsersChangeAndIsStored) {
    const std::pair<const char*, std::function<void(QLineEdit*)>> pastes[] = {
        {"Ctrl+V", [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }},
        {"the right-click menu's Paste",
         [](QLineEdit* edit) { EXPECT_FALSE(Ui::ContextMenu(edit, Ui::IsPaste).isEmpty()); }},
    };
    const char* const kUnreadable = "AB\0\0\0";
    Open();
    int row = 0;
    for (const bool inDialog : {true, false}) {
        for (const auto& [how, pasteIn] : pastes) {
            SCOPED_TRACE(std::string(how) + (inDialog ? ", in the dialog" : ", in the grid's cell"));
            const std::function<void(QLineEdit*)>& paste = pasteIn;
            ++row;
            std::memcpy(env.Channel(row).rxTone, kUnreadable, 6);
            std::memcpy(env.Channel(row).txTone, kUnreadable, 6);
            env.fixture.Registry().CloseAllPages();
            Open();
            g_bDataModified = 0;
            QApplication::clipboard()->setText(QStringLiteral("88"));
            const auto pasteInto = [&paste](QComboBox* box) {
                Ui::Focus(box);
                box->lineEdit()->selectAll();
                paste(box->lineEdit());
            };
            if (inDialog) {
                RunDialog(row, [&](CAnaChanEditDlg* dialog) {
                    pasteInto(Ui::ById<QComboBox>(dialog, D::kRxTone));
                    TabThroughAndOk(dialog);
                });
            } else {
                ClickCell(grid, row, CAnaChanInfoFrm::kRxTone);
                auto* box = Ui::ById<QComboBox>(page, CRecordGridPage::kToneBox);
                ASSERT_TRUE(box->isVisible());
                EXPECT_EQ(box->currentText(), "AB");
                pasteInto(box);
                QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
                PageFixture::ProcessEvents();
            }
            EXPECT_STREQ(env.Channel(row).rxTone, "88.0");
            EXPECT_EQ(std::memcmp(env.Channel(row).txTone, kUnreadable, 6), 0);
            EXPECT_EQ(Cell(row, CAnaChanInfoFrm::kRxTone), "88.0");
            if (inDialog) {
                EXPECT_EQ(g_bDataModified, 1);
            }
        }
    }
    env.fixture.Registry().CloseAllPages();
    EXPECT_EQ(g_bDataModified, 1);
}

} // namespace
