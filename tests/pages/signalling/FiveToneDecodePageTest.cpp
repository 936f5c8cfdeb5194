// The five-tone decode definition page as a user meets it: the tones of a sequence decide its group-call
// boxes, the number of sequences opens and empties rows without losing typed sequences, a definition's
// defaults, acknowledge entries switched off elsewhere, and stored values the page cannot show passing
// through.
#include "SignallingPageTest.h"

#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "common/controls/DtmfEdit.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/5TAutoAckFrm.h"
#include "pages/signalling/5TDecodeDefineFrm.h"
#include "pages/signalling/5TSystemFrm.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>
#include <QPushButton>

#include <string>

namespace {

using P = C5TDecodeDefineFrm;

// Definitions are numbered from 1 and records from 0, so definition 16 is record 15. The result
// refers to the image itself, not to a copy.
FIVE_TONE_DECODE_INFO& Decode(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_DECODE_INFO>(
        FIVE_TONE_DECODE_TABLE.Record(static_cast<size_t>(n - 1)));
}
// Copies the whole record, so a comparison also covers fields that have no visible control, and a
// snapshot does not follow later changes to the image.
std::vector<uint8_t> Bytes(const FIVE_TONE_DECODE_INFO& d) {
    const auto* b = reinterpret_cast<const uint8_t*>(&d);
    return {b, b + sizeof d};
}
// The sequence index counts from 0. Each sequence has 16 flag bytes, one per possible tone,
// whatever its present length.
std::vector<uint8_t> Flags(const FIVE_TONE_DECODE_INFO& d, int sequence) {
    return {d.groupDigits[sequence], d.groupDigits[sequence] + 16};
}
// The boxes of one sequence have consecutive control ids, so the tone index, 0 to 15, is added to
// the id of the first box.
QCheckBox* GroupBox(QWidget* page, int sequence, int tone) {
    return Ui::ById<QCheckBox>(page, P::kFirstGroupBox[sequence] + tone);
}
// The group-call boxes of a sequence that can be ticked, as a string of 0 and 1.
std::string Editable(QWidget* page, int sequence) {
    // This reads whether a box is enabled, not whether it is ticked. Five tones give five ones
    // followed by eleven zeros.
    std::string s;
    for (int p = 0; p < 16; ++p) {
        s += GroupBox(page, sequence, p)->isEnabled() ? '1' : '0';
    }
    return s;
}
void ClickTab(QWidget* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, CRecordPage::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
void ClickEnable(QWidget* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, CRecordPage::kEnable), Qt::LeftButton);
}
// Events are processed after closing so that work still queued by the pages is done before a test
// reads the image.
void Close(TwoToneEnv& env) {
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
}
// Chooses the number of sequences (1..3) as a user does.
void ChooseCount(QWidget* page, int count) {
    // The list counts from 0, so three sequences are item 2. The stored sequenceCount follows the
    // same rule: a choice of two is stored as 1.
    Choose(page, P::kSequenceCount, count - 1);
}

} // namespace

TEST(FiveToneDecodePage, AFreshImageShowsDefinitionOneOnSixteenTabs) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    auto* tabs = Ui::ById<CSubTabCtrl>(page, CRecordPage::kTabs);
    EXPECT_EQ(tabs->count(), 16);
    EXPECT_EQ(tabs->tabText(15), QStringLiteral("Def 16"));
    // All sixteen definitions have a tab of their own, so there is no button for a further group
    // of tabs.
    EXPECT_EQ(Ui::ById<QPushButton>(page, CRecordPage::kNextPage), nullptr);
    EXPECT_EQ(Text(page, P::kSequenceEdit[0]), QStringLiteral("12345"));
    EXPECT_EQ(Editable(page, 0), "1111100000000000");
    EXPECT_EQ(Editable(page, 1), std::string(16, '0'));
    EXPECT_FALSE(Ui::ById<QLineEdit>(page, P::kSequenceEdit[1])->isEnabled());
    for (int id : {P::kIndividualAlert, P::kGroupAlert, P::kMissedAlert, P::kMissedIndicator, P::kAutoReset,
                   P::kAnswerTimer, P::kCallBack}) {
        EXPECT_TRUE(Ui::ById<QCheckBox>(page, id)->isChecked()) << id;
    }
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kSystem)->currentData().toInt(), 0);
    for (int k = 1; k < 16; ++k) {
        EXPECT_FALSE(tabs->IsTabEnabled(k)) << k;
    }

    // Definition 16 switched on starts from the defaults.
    ClickTab(page, 15);
    ClickEnable(page);
    Close(env);
    // The expected record starts as zeros. The run of option bytes from individualCallAlertTone
    // through callBack is set to 1, with the + 1 because the end of std::fill is exclusive. The
    // five digits need no terminator copied, as the bytes after them are already 0.
    std::vector<uint8_t> expected(sizeof(FIVE_TONE_DECODE_INFO), 0);
    std::fill(expected.begin() + offsetof(FIVE_TONE_DECODE_INFO, individualCallAlertTone),
              expected.begin() + offsetof(FIVE_TONE_DECODE_INFO, callBack) + 1, 1);
    std::memcpy(expected.data() + offsetof(FIVE_TONE_DECODE_INFO, sequence), "12345", 5);
    EXPECT_EQ(Bytes(Decode(env, 16)), expected);
}

TEST(FiveToneDecodePage, TheTonesOfASequenceDecideItsGroupCallBoxes) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* editable;
    };
    // Length is counted in tones, not characters: "12(T1)4" has seven characters but four tones,
    // so four boxes open. Letters are shown in upper case, inside tokens too.
    const Case cases[] = {
        {"12(T1)4", "12(T1)4", "1111000000000000"}, // a token is one tone
        {"(a1)(S3)rg", "(A1)(S3)RG", "1111000000000000"},
        {"1234567890ABCDEFG", "1234567890ABCDEF", "1111111111111111"}, // a 17th tone is refused
        {"", "", "0000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets a fresh image, so no sequence or flag is carried over from the case
        // before.
        TwoToneEnv env;
        P* page = env.Open<P>();
        TypeInto(page, P::kSequenceEdit[0], QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, P::kSequenceEdit[0]), QString::fromLatin1(c.shown));
        EXPECT_EQ(Editable(page, 0), c.editable);
        Close(env);
        EXPECT_EQ(std::string(Decode(env, 1).sequence[0]), std::string(c.shown));
    }

    // Boxes ticked, then the sequence shortened: the boxes beyond its new length are cleared.
    TwoToneEnv env;
    P* page = env.Open<P>();
    TypeInto(page, P::kSequenceEdit[0], QStringLiteral("12(T1)4"));
    // Box 2 belongs to the token (T1) and box 3 to the final 4. The box that will be lost and one
    // that must stay are thus both ticked.
    for (int p : {0, 2, 3}) {
        QTest::mouseClick(GroupBox(page, 0, p), Qt::LeftButton);
    }
    auto* edit = Ui::ById<CDtmfEdit>(page, P::kSequenceEdit[0]);
    Ui::Focus(edit);
    // The cursor goes to the end first, so Backspace removes the 4 and leaves the token whole.
    // Three tones remain, and box 3 falls outside the sequence.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    Ui::FocusOut(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("12(T1)"));
    EXPECT_FALSE(GroupBox(page, 0, 3)->isChecked());
    EXPECT_FALSE(GroupBox(page, 0, 3)->isEnabled());
    EXPECT_TRUE(GroupBox(page, 0, 2)->isChecked());
    Close(env);
    EXPECT_EQ(Flags(Decode(env, 1), 0),
              (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FiveToneDecodePage, TheNumberOfSequencesKeepsTypedSequencesAndEmptiesTheRowsBeyond) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    TypeInto(page, P::kSequenceEdit[0], QStringLiteral("777"));
    // This tick and the typed 777 must both survive when more rows are opened below.
    QTest::mouseClick(GroupBox(page, 0, 1), Qt::LeftButton);
    ChooseCount(page, 3);
    EXPECT_EQ(Text(page, P::kSequenceEdit[0]), QStringLiteral("777"));
    EXPECT_EQ(Text(page, P::kSequenceEdit[1]), QStringLiteral("12345"));
    EXPECT_EQ(Text(page, P::kSequenceEdit[2]), QStringLiteral("12345"));
    EXPECT_TRUE(GroupBox(page, 0, 1)->isChecked());
    EXPECT_EQ(Editable(page, 2), "1111100000000000");
    TypeInto(page, P::kSequenceEdit[1], QStringLiteral("99"));
    // The tick is set on row 2 so that reopening the row can show that neither the typed 99 nor
    // its tick comes back.
    QTest::mouseClick(GroupBox(page, 1, 0), Qt::LeftButton);

    ChooseCount(page, 1);
    EXPECT_EQ(Text(page, P::kSequenceEdit[1]), QString());
    EXPECT_EQ(Text(page, P::kSequenceEdit[2]), QString());
    EXPECT_FALSE(Ui::ById<QLineEdit>(page, P::kSequenceEdit[1])->isEnabled());
    EXPECT_EQ(Editable(page, 1), std::string(16, '0'));
    ChooseCount(page, 2); // a newly opened empty row starts from the default sequence
    EXPECT_EQ(Text(page, P::kSequenceEdit[1]), QStringLiteral("12345"));
    EXPECT_FALSE(GroupBox(page, 1, 0)->isChecked());
    Close(env);
    const FIVE_TONE_DECODE_INFO& d = Decode(env, 1);
    // Two sequences were chosen last, which is stored as 1. Row 3 was emptied by the choice of one
    // and not opened again, so its stored sequence is empty.
    EXPECT_EQ(d.sequenceCount, 1);
    EXPECT_EQ(std::string(d.sequence[0]), "777");
    EXPECT_EQ(std::string(d.sequence[1]), "12345");
    EXPECT_EQ(std::string(d.sequence[2]), "");
    EXPECT_EQ(Flags(d, 0)[1], 1);
    EXPECT_EQ(Flags(d, 1), std::vector<uint8_t>(16, 0));
}

TEST(FiveToneDecodePage, AnAcknowledgeEntrySwitchedOffIsClearedFromTheOpenPage) {
    TwoToneEnv env;
    auto* acks = env.Open<C5TAutoAckFrm>();
    ClickTab(acks, 2);
    ClickEnable(acks); // entry 3 on
    P* page = env.Open<P>();
    auto* automatic = Ui::ById<QComboBox>(page, P::kAutoAck);
    // The item is looked up by entry number and not by position, since entries that are not in use
    // are missing from the list.
    Choose(page, P::kAutoAck, automatic->findData(3));
    Choose(page, P::kForwardAck, Ui::ById<QComboBox>(page, P::kForwardAck)->findData(3));

    env.fixture.Registry()
        .OpenPage<C5TAutoAckFrm>(); // the acknowledge page comes forward: the choice is saved
    PageFixture::ProcessEvents();
    EXPECT_EQ(Decode(env, 1).autoAnswer, 3);
    EXPECT_EQ(Decode(env, 1).callForwardAnswer, 3);
    // The acknowledge page was left on the tab of entry 3, so this click needs no tab change
    // before it.
    ClickEnable(acks); // entry 3 off
    EXPECT_EQ(Decode(env, 1).autoAnswer, 0);
    EXPECT_EQ(Decode(env, 1).callForwardAnswer, 0);
    // The decode page is still open behind the other one, so its list must be refreshed along with
    // the image. Otherwise it would still offer entry 3 and hold it as the choice.
    EXPECT_EQ(automatic->currentData().toInt(), 0);
    EXPECT_EQ(automatic->findData(3), -1);
}

TEST(FiveToneDecodePage, StoredValuesThePageCannotShowPassThrough) {
    TwoToneEnv env;
    FIVE_TONE_DECODE_INFO& d = Decode(env, 1);
    d.decodeType = 7;               // never offered
    d.fiveToneSystem = 5;           // a system not in use
    d.autoAnswer = 9;               // an entry not in use
    d.groupDigits[0][9] = 1;        // beyond the sequence's five tones
    d.groupDigits[0][2] = 2;        // ticked in an unusual way
    d.telegramFirstToneLength = 37; // no visible control
    d.decodeIndicator = 0;
    d.sequence[0][20] = 'x'; // after the terminator
    // The snapshot is taken after all the odd values are set and before the page loads them.
    const std::vector<uint8_t> before = Bytes(d);
    P* page = env.Open<P>();
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kDecodeType)->currentIndex(), -1);
    EXPECT_FALSE(GroupBox(page, 0, 9)->isChecked());
    // A flag of 2 shows as ticked, yet it must stay 2 and not become 1 when the page closes. The
    // flag at tone 9 is kept too, though its box shows no tick.
    EXPECT_TRUE(GroupBox(page, 0, 2)->isChecked());
    Close(env);
    EXPECT_EQ(Bytes(Decode(env, 1)), before);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST(FiveToneDecodePage, ASystemSwitchedOffMovesItsDefinitionsAndTheOpenPageShowsIt) {
    TwoToneEnv env;
    auto& first = *env.fixture.Image().At<FIVE_TONE_SYSTEM_INFO>(FIVE_TONE_SYSTEM_TABLE.Record(0));
    auto& second = *env.fixture.Image().At<FIVE_TONE_SYSTEM_INFO>(FIVE_TONE_SYSTEM_TABLE.Record(1));
    // Copying the first system whole gives the second one valid contents and puts it in use, and
    // then only its number has to differ.
    second = first;
    second.systemNumber = 2;
    // The field counts systems from 0, while systemNumber counts from 1.
    Decode(env, 1).fiveToneSystem = 1; // system 2
    P* page = env.Open<P>();
    auto* system = Ui::ById<QComboBox>(page, P::kSystem);
    EXPECT_EQ(system->currentData().toInt(), 1);

    auto* systems = env.Open<C5TSystemFrm>();
    ClickTab(systems, 1);
    ClickEnable(systems); // system 2 off
    // Definitions that used the removed system fall back to 0, the first system, both in the image
    // and on the page that is already open.
    EXPECT_EQ(Decode(env, 1).fiveToneSystem, 0);
    EXPECT_EQ(system->currentData().toInt(), 0);
    EXPECT_EQ(system->findData(1), -1);
}
