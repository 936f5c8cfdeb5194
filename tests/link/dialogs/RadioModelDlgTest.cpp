// The model and band dialog as a user meets it: the lists each model and marker file offers, the custom
// band's fields, and what OK changes.
#include "link/dialogs/RadioModelDlg.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "link/dialogs/LinkDialogServices.h"
#include "support/CodeplugModelScope.h"
#include "widgets/PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Returns the texts in list order, so a comparison with it checks order and number of the items as
// well as their wording.
QStringList Items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) {
        out << combo->itemText(i);
    }
    return out;
}

// A model dialog test: image and globals of a model, the shell's steps counted.
struct ModelFixture {
    // The low half of the sub-type is passed on separately: 18 is 0x12 and gives 2, while the
    // default 2 gives 2 again.
    explicit ModelFixture(const QString& model = QStringLiteral("XR410"), uint8_t subType = 2, int band = 1)
        : fix(model), scope(model, subType, subType & 0x0F, band) {
        g_pMachineData->SetDefaults();
        LinkDialogServices& s = LinkDialogServices::Current();
        // Both callbacks capture this fixture and are kept in the shared services object, so the
        // destructor must replace them before the counters go away.
        s.closeAllPages = [this] { ++closes; };
        s.rebuildForModel = [this] { ++rebuilds; };
        // These three start with values that a model change has to reset, so a test can tell a
        // reset (empty name, flag 0, text 0.000000) from an untouched state.
        g_strCurrentFile = QStringLiteral("/a/file.dat");
        g_bDataModified = 1;
        g_strChannelFreqText = QStringLiteral("431.000000");
    }
    ~ModelFixture() {
        LinkDialogServices& s = LinkDialogServices::Current();
        s.closeAllPages = [] {};
        s.rebuildForModel = [] {};
        g_strCurrentFile.clear();
        // Some tests set this global to 1, and it would otherwise carry over into the next test.
        g_bNewFromMenu = 0;
    }
    // Controls are found by object name, which is the control's number in decimal. An unknown
    // number gives a null pointer.
    QComboBox* Combo(CRadioModelDlg& dlg, int id) { return dlg.findChild<QComboBox*>(QString::number(id)); }
    QLineEdit* Edit(CRadioModelDlg& dlg, int id) { return dlg.findChild<QLineEdit*>(QString::number(id)); }
    // Chooses an item of a list as a user does (the selection change handlers run).
    void Choose(CRadioModelDlg& dlg, int id, const QString& text) {
        QComboBox* combo = Combo(dlg, id);
        const int index = combo->findText(text);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the old selection.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand. It is also sent when the item was already the current one.
        emit combo->activated(index);
    }
    void Ok(CRadioModelDlg& dlg) {
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1066")), Qt::LeftButton);
    }

    // Declared before scope, so it is built first and destroyed last; the model scope is undone
    // while the page fixture still exists.
    PageFixture fix;
    CodeplugModelScope scope;
    int closes = 0;
    int rebuilds = 0;
};

TEST(RadioModelDlg, WithoutTheRangeMarkerEachModelOffersItsOwnBands) {
    ModelFixture t;
    CRadioModelDlg dlg;
    EXPECT_EQ(t.Combo(dlg, 1328)->currentText(), QStringLiteral("XR410"));
    for (const char* model : {"XR420", "XR620", "NB305D"}) {
        t.Choose(dlg, 1328, QLatin1String(model));
        EXPECT_EQ(t.Combo(dlg, 1330)->count(), 1) << model;
        // The item data carries the band number that OK stores in g_nFreqNo, so it is checked
        // apart from the text shown.
        EXPECT_EQ(t.Combo(dlg, 1330)->currentData().toInt(), 3) << model;
    }
    EXPECT_EQ(t.Combo(dlg, 1330)->currentText(), QStringLiteral("350 - 370 MHz")); // NB305D
    // Going back to the first model must bring back its full list and the band the fixture opened
    // with, number 1, after the single-band models have replaced the list.
    t.Choose(dlg, 1328, QStringLiteral("XR410"));
    EXPECT_EQ(Items(t.Combo(dlg, 1330)), (QStringList{"136 - 174 MHz", "400 - 470 MHz", "450 - 520 MHz"}));
    EXPECT_EQ(t.Combo(dlg, 1330)->currentText(), QStringLiteral("400 - 470 MHz"));
    EXPECT_FALSE(dlg.IsExpanded()); // the custom band's section is hidden
    // The mobile models, and XM560 with only its 350-MHz band.
    t.Choose(dlg, 1331, CBase::GetLangText(632));
    // Choosing another kind refills the model list, so the lists below belong to the mobile kind.
    EXPECT_EQ(Items(t.Combo(dlg, 1328)), (QStringList{"XM530L", "XM530H", "YM520L", "YM520H", "XM560"}));
    t.Choose(dlg, 1328, QStringLiteral("XM560"));
    EXPECT_EQ(Items(t.Combo(dlg, 1330)), QStringList{"350 - 400 MHz"});
    // The digital sub-types kept: item data 2, 4, 18 and 20; XM560 starts at 18.
    QStringList data;
    for (int i = 0; i < t.Combo(dlg, 1329)->count(); ++i) {
        data << t.Combo(dlg, 1329)->itemData(i).toString();
    }
    EXPECT_EQ(data, (QStringList{"2", "4", "18", "20"}));
    // The current item is checked by its data because its position differs: 18 is the third entry
    // in the list above.
    EXPECT_EQ(t.Combo(dlg, 1329)->currentData().toInt(), 18);
}

// Whatever kind and model is chosen, each list shows its longest item whole (e.g. "Trunking + MDC1200").
void EveryListShowsItsLongestItemWhole(const QString& opened) {
    // Goes through every kind and every model of that kind, and after each choice measures all
    // four lists, since a choice can refill the others and change the width they need.
    ModelFixture t(opened);
    CRadioModelDlg dlg;
    dlg.show();
    PageFixture::ProcessEvents();
    // Records that the long sub-type text really appeared. Without it the loops could pass having
    // measured short items only.
    bool sawLongSubType = false;
    QComboBox* kinds = t.Combo(dlg, 1331);
    for (int k = 0; k < kinds->count(); ++k) {
        t.Choose(dlg, 1331, kinds->itemText(k));
        QComboBox* models = t.Combo(dlg, 1328);
        // The count is read again on every turn and after the kind was chosen, because the number
        // of models depends on the kind.
        for (int m = 0; m < models->count(); ++m) {
            t.Choose(dlg, 1328, models->itemText(m));
            // Lets pending layout work finish, so that the widths measured below are those of the
            // refilled lists.
            PageFixture::ProcessEvents();
            for (int id : {1331, 1328, 1329, 1330}) {
                QComboBox* box = t.Combo(dlg, id);
                // The style is asked for the edit field's rectangle, which leaves out the arrow
                // and the frame. The box's full width would let a text pass that is partly cut
                // off.
                QStyleOptionComboBox option;
                option.initFrom(box);
                option.rect = box->rect();
                const int field =
                    box->style()
                        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
                        .width();
                for (int i = 0; i < box->count(); ++i) {
                    sawLongSubType |= box->itemText(i) == CBase::GetLangText(671);
                    EXPECT_GE(field, box->fontMetrics().horizontalAdvance(box->itemText(i)))
                        << id << " " << box->itemText(i).toStdString() << " with "
                        << models->itemText(m).toStdString();
                }
            }
        }
    }
    EXPECT_TRUE(sawLongSubType);
}

TEST(RadioModelDlg, EveryListShowsItsLongestItemWhole) {
    // Opened on a digital model and on one whose own sub-types are all short.
    for (const char* opened : {"XR410", "YM520"}) {
        SCOPED_TRACE(opened);
        EveryListShowsItsLongestItemWhole(QLatin1String(opened));
    }
}

TEST(RadioModelDlg, TheRangeMarkerOffersEveryBandAndNb305dGetsItsOwnLimits) {
    ModelFixture t;
    // The marker is added before the dialog is created, so that its lists are already built with
    // it.
    t.fix.Folder().AddMarker(QStringLiteral("FreqRange.txt"));
    t.fix.Prompts().AnswerMessage(6); // Yes
    CRadioModelDlg dlg;
    t.Choose(dlg, 1328, QStringLiteral("NB305D"));
    EXPECT_EQ(t.Combo(dlg, 1330)->count(), 5);
    EXPECT_EQ(t.Combo(dlg, 1330)->currentText(), QStringLiteral("350 - 370 MHz"));
    t.Ok(dlg);
    // From here on the test checks the whole effect of an accepted change: the model globals, one
    // call of each shell step and the reset of the file state the fixture had filled.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(g_strRadioModel, QStringLiteral("NB305D"));
    EXPECT_EQ(g_nFreqNo, 3);
    EXPECT_EQ(g_dMinRxFreq, 350.0);
    EXPECT_EQ(g_dMaxRxFreq, 370.0);
    // 18 is 0x12, and its low half is the 2 expected in g_nSubTypeLow on the next line.
    EXPECT_EQ(g_bySubType, 18);
    EXPECT_EQ(g_nSubTypeLow, 2);
    EXPECT_EQ(t.closes, 1);
    EXPECT_EQ(t.rebuilds, 1);
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_TRUE(g_strCurrentFile.isEmpty());
    EXPECT_EQ(g_strChannelFreqText, QStringLiteral("0.000000"));
    // Comparing with a list of one text also proves that the question was asked exactly once.
    EXPECT_EQ(t.fix.Prompts().MessageTexts(), QStringList{CBase::GetLangText(609)});
}

TEST(RadioModelDlg, NoToTheQuestionOrAnUnchangedChoiceChangesNothing) {
    for (const int answer : {int(Prompt::kIdNo), ScriptedPrompts::kEscape}) { // No, or Esc at the question
        SCOPED_TRACE(answer);
        // A new fixture for each answer, so the globals and the counters start from the same
        // values both times.
        ModelFixture t;
        t.fix.Prompts().AnswerMessage(answer);
        CRadioModelDlg dlg;
        t.Choose(dlg, 1328, QStringLiteral("XR620"));
        t.Ok(dlg);
        // Declining must leave the model, the open file and its modified flag as they were, even
        // though another model was selected in the list.
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(g_strRadioModel, QStringLiteral("XR410"));
        EXPECT_EQ(t.closes, 0);
        EXPECT_EQ(g_strCurrentFile, QStringLiteral("/a/file.dat"));
        EXPECT_EQ(g_bDataModified, 1);
    }
    {
        ModelFixture t;
        CRadioModelDlg dlg;
        t.Ok(dlg);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // With nothing changed in the dialog, OK has nothing to ask and must not rebuild either.
        EXPECT_TRUE(t.fix.Prompts().MessageTexts().isEmpty());
        EXPECT_EQ(t.rebuilds, 0);
    }
}

TEST(RadioModelDlg, FileNewNeverAsksAndAlwaysResets) {
    ModelFixture t;
    // This global tells the dialog that it was opened for a new file. OK then skips the question
    // and resets even though the model stays the same, which is why one rebuild is expected below.
    g_bNewFromMenu = 1;
    g_pMachineData->Area(RADIO_INFO)[200] = 0x42;
    CRadioModelDlg dlg;
    t.Ok(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(t.fix.Prompts().MessageTexts().isEmpty());
    EXPECT_EQ(t.rebuilds, 1);
    EXPECT_TRUE(g_strCurrentFile.isEmpty());
}

TEST(RadioModelDlg, CustomBandTakesTheTypedLimitsAndRoundsTheIntermediateFrequency) {
    // The result is in Hz, rounded to the nearest 10: 49,950,015 goes up to 49,950,020 and
    // 49,950,014 goes down to 49,950,010.
    EXPECT_EQ(CRadioModelDlg::IfHzFromMhz(49.950015), 49950020u);
    EXPECT_EQ(CRadioModelDlg::IfHzFromMhz(49.950014), 49950010u);
    EXPECT_EQ(CRadioModelDlg::IfHzFromMhz(49.95), 49950000u);

    ModelFixture t;
    t.fix.Folder().AddMarker(QStringLiteral("FreqRange.txt"));
    t.fix.Prompts().AnswerMessage(6);
    CRadioModelDlg dlg;
    // The dialog has to be on show, or isVisible() on the custom band's group would be false even
    // when the section is open.
    dlg.show();
    t.Choose(dlg, 1330, CBase::GetLangText(611));
    EXPECT_TRUE(dlg.IsExpanded());
    EXPECT_TRUE(dlg.findChild<QGroupBox*>(QStringLiteral("1650"))->isVisible());
    t.Edit(dlg, 1648)->setText(QStringLiteral("380"));
    t.Edit(dlg, 1649)->setText(QStringLiteral("390"));
    QLineEdit* ifEdit = t.Edit(dlg, 1652);
    // Emptied first, because typed keys are added to the text already there.
    ifEdit->clear();
    QTest::keyClicks(ifEdit, QStringLiteral("49.950015"));
    dlg.findChild<QCheckBox*>(QStringLiteral("1645"))->setChecked(true);
    t.Combo(dlg, 1643)->setCurrentIndex(1);
    t.Ok(dlg);
    // 16 is the number of the custom band. It is also the value put into byte 38 of the record
    // further down.
    EXPECT_EQ(g_nFreqNo, 16);
    EXPECT_EQ(g_dMinRxFreq, 380.0);
    EXPECT_EQ(g_dMaxRxFreq, 390.0);
    EXPECT_EQ(g_nIfFrequency, 49950020);
    EXPECT_EQ(g_bFrequencyDoubling, 1);
    EXPECT_EQ(g_nIfConversionMode, 1);

    // Only the intermediate frequency changed on the same custom band: nothing happens.
    t.fix.Prompts().Clear();
    // The first OK has already rebuilt once, so the second part compares with this count and not
    // with zero.
    const int rebuilds = t.rebuilds;
    // The limits are 16-bit values in MHz, low byte first: 0x017C is 380 and 0x0186 is 390. With
    // them and the band number in place, the second dialog opens on the same custom band.
    std::memcpy(g_pMachineData->Area(RADIO_INFO) + 34, "\x7C\x01\x86\x01", 4); // 380 and 390
    g_pMachineData->Area(RADIO_INFO)[38] = 16;
    CRadioModelDlg again;
    EXPECT_EQ(t.Combo(again, 1330)->currentData().toInt(), 16);
    t.Edit(again, 1652)->setText(QStringLiteral("45.000000"));
    t.Ok(again);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(t.rebuilds, rebuilds);
    // The new 45 MHz is dropped, and the global keeps the value of the first OK, already rounded.
    EXPECT_EQ(g_nIfFrequency, 49950020);
}

TEST(RadioModelDlg, OkRefusesACustomBandTheImageCannotHold) {
    // One row holds the three texts typed into the fields and the outcome. The texts stay strings
    // so that empty and oversized entries can be tried as well.
    struct Case {
        const char* low;
        const char* high;
        const char* ifMhz;
        int text; // the message shown, 0: accepted
    };
    const Case cases[] = {
        {"390", "380", "49.95", 80940},                   // low edge above the high edge
        {"380", "380", "49.95", 80940},                   // equal edges
        {"0", "380", "49.95", 80940},                     // an edge of 0
        {"380", "0", "49.95", 80940},                     //
        {"", "380", "49.95", 80940},                      // an empty edge reads as 0
        {"380", "70000", "49.95", 80940},                 // beyond the 16-bit field
        {"380", "390", "0", 80941},                       // an IF of 0
        {"380", "390", "", 80941},                        //
        {"380", "390", "0.000004", 80941},                // rounds to 0 Hz
        {"380", "390", "5000", 80941},                    // 5 GHz does not fit 32 bits
        {"380", "390", "4294.967295", 80941},             // rounds up past the field
        {"380", "390", "99999999999999999999999", 80941}, // no conversion of a huge number
        {"1", "65535", "4294.96729", 0},                  // the largest values the fields hold
    };
    // Every row runs with its own fixture and dialog, so a refused entry leaves nothing behind for
    // the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " " + c.high + " " + c.ifMhz);
        ModelFixture t;
        t.fix.Folder().AddMarker(QStringLiteral("FreqRange.txt"));
        t.fix.Prompts().AnswerMessage(6); // Yes, should the dialog ask whether to change the model
        // A copy of the record's first 264 bytes, taken before the dialog opens. It covers the
        // limits at 34 to 37 and the intermediate frequency at 256 to 259, so a refused OK that
        // wrote part of them would show.
        const std::vector<uint8_t> before(g_pMachineData->Area(RADIO_INFO),
                                          g_pMachineData->Area(RADIO_INFO) + 264);
        CRadioModelDlg dlg;
        dlg.show();
        t.Choose(dlg, 1330, CBase::GetLangText(611));
        // The three values are typed key by key into emptied fields, as a user would enter them,
        // instead of being set directly.
        for (auto [id, text] : {std::pair{1648, c.low}, std::pair{1649, c.high}, std::pair{1652, c.ifMhz}}) {
            t.Edit(dlg, id)->clear();
            QTest::keyClicks(t.Edit(dlg, id), QLatin1String(text));
        }
        t.Ok(dlg);
        const uint8_t* info = g_pMachineData->Area(RADIO_INFO);
        if (c.text != 0) {
            // Exactly one message is expected. The change question must not come up as well, so
            // the limits have to be checked before it.
            EXPECT_EQ(t.fix.Prompts().MessageTexts(), QStringList{CBase::GetLangText(c.text)});
            EXPECT_TRUE(dlg.isVisible()); // still open for a correction
            EXPECT_EQ(t.closes, 0);
            EXPECT_EQ(t.rebuilds, 0);
            // Still the fixture's band number, which shows that a refused OK did not take over the
            // custom band.
            EXPECT_EQ(g_nFreqNo, 1);
            EXPECT_EQ(std::vector<uint8_t>(info, info + 264), before);
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // Joins two bytes, low byte first; the shift binds tighter than the OR. The high limit
            // of 65535 fills both of its bytes with 0xFF.
            EXPECT_EQ(info[34] | info[35] << 8, 1);
            EXPECT_EQ(info[36] | info[37] << 8, 65535);
            // The top byte is widened to 32 unsigned bits before its shift, because 0xFF moved up
            // by 24 does not fit a signed int. The expected 4,294,967,290 is the last multiple of
            // 10 below the 32-bit limit of 4,294,967,295; the next step, 4,294,967,300, no longer
            // fits.
            EXPECT_EQ(static_cast<uint32_t>(info[256] | info[257] << 8 | info[258] << 16) |
                          static_cast<uint32_t>(info[259]) << 24,
                      4294967290u);
        }
    }
}

TEST(RadioModelDlg, TheRepeaterKindIsAlwaysTheRepeaterModel) {
    ModelFixture t;
    // Opened as for a new file, so OK asks nothing and no answer has to be prepared.
    g_bNewFromMenu = 1;
    CRadioModelDlg dlg;
    t.Choose(dlg, 1331, CBase::GetLangText(633));
    EXPECT_FALSE(t.Combo(dlg, 1329)->isEnabled());
    // Moves the list to its second entry. The model stored by OK must still be the repeater's.
    t.Combo(dlg, 1328)->setCurrentIndex(1);
    t.Ok(dlg);
    EXPECT_EQ(g_strRadioModel, QStringLiteral("VTR2160"));
    EXPECT_EQ(g_nRadioKind, 2);
    EXPECT_EQ(g_nSubTypeLow, 1);
    EXPECT_TRUE(g_strCurrentFile.isEmpty());
    // The repeater configuration follows: a fresh one with the chosen model and band in its model record.
    RepeaterModel stored;
    // The rest reads the stored record, so the test stops here if there is none.
    ASSERT_TRUE(RepeaterFiles::Current().GetModelInfo(stored, QStringLiteral(" ")));
    EXPECT_EQ(stored.model, QStringLiteral("VTR2160"));
    EXPECT_EQ(stored.type, 2);
    EXPECT_EQ(stored.subtype, 1);
    // The record holds Hz while the global holds MHz, so a limit of 400.0 would be stored as
    // 400000000.
    EXPECT_EQ(stored.freqmin, static_cast<uint32_t>(g_dMinRxFreq * 1e6));
    EXPECT_EQ(RepeaterFiles::Current().GetChannelCount(), 1);
    // Takes the configuration out of the shared repeater files again, so that later tests do not
    // find the one made here.
    RepeaterFiles::Current().SetConfig(nullptr);
}

TEST(RadioModelDlg, ARepeaterChosenWithACodeplugOpenStartsFromAnEmptyConfiguration) {
    ModelFixture t;
    // The current file is a codeplug: it is never read as a repeater configuration.
    g_strCurrentFile =
        t.fix.Folder().WriteFile("radio.dat", QByteArray("[SECTION_CHN0]\nchn_name=junk\ntype=1\n"));
    CRadioModelDlg dlg;
    t.Choose(dlg, 1331, CBase::GetLangText(633));
    // No new file is being made in this test, so the model change is asked about and needs an
    // answer before OK is clicked.
    t.fix.Prompts().AnswerMessage(Prompt::kIdYes); // the model change question
    t.Ok(dlg);
    ASSERT_EQ(g_strRadioModel, QStringLiteral("VTR2160"));
    // The file written above looks like a repeater configuration with a channel named junk.
    // Finding that name in channel 0 would mean the open file had been read.
    EXPECT_NE(RepeaterFiles::Current().GetChannel(0)->chn_name, QStringLiteral("junk"));
    RepeaterFiles::Current().SetConfig(nullptr);
}

TEST(RadioModelDlg, CustomerMarkersChangeKindAndModelLists) {
    {
        // The model and sub-type are set to match what this marker allows, since the kind list is
        // locked and the test does not choose anything itself.
        ModelFixture t(QStringLiteral("XM560"), 18);
        t.fix.Folder().AddMarker(QStringLiteral("Dusmere.txt"));
        g_bNewFromMenu = 1;
        CRadioModelDlg dlg;
        EXPECT_FALSE(t.Combo(dlg, 1331)->isEnabled());
        EXPECT_EQ(t.Combo(dlg, 1328)->currentText(), QStringLiteral("LC-300-K5"));
        t.Ok(dlg);
        // The list shows the customer's name for the model, but OK must store the internal one, on
        // which the rest of the program relies.
        EXPECT_EQ(g_strRadioModel, QStringLiteral("XM560"));
    }
    {
        ModelFixture t;
        t.fix.Folder().AddMarker(QStringLiteral("Kovra1.txt"));
        CRadioModelDlg dlg;
        // The repeater kind is looked up by its item data, 2, the same number that g_nRadioKind
        // takes for a repeater. A result of -1 means that no item has it.
        EXPECT_EQ(t.Combo(dlg, 1331)->findData(2), -1); // no repeater kind
        EXPECT_EQ(Items(t.Combo(dlg, 1328)), (QStringList{"NE305", "NF304"}));
        // The fixture's XR410 is not among the two models offered, so the first entry has to
        // become the current one.
        EXPECT_EQ(t.Combo(dlg, 1328)->currentText(), QStringLiteral("NE305"));
    }
}

} // namespace
