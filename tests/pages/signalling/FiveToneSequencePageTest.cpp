// The five-tone encode sequence page as a user meets it: telephone-digit sequences of up to twenty keys, the
// pre-carrier and first-tone extension times in steps of 10 ms, a new sequence's defaults, and telegrams
// that named a sequence switched off.
#include "SignallingPageTest.h"

#include "codeplug/areas/FiveTone.h"
#include "common/controls/DtmfEdit.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/5TEncodeSeqFrm.h"
#include "pages/signalling/5TEncodeTelFrm.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>

#include <array>
#include <string>

namespace {

using P = C5TEncodeSeqFrm;

FIVE_TONE_ENCODE_SEQ_INFO& Sequence(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_ENCODE_SEQ_INFO>(
        FIVE_TONE_ENCODE_SEQ_TABLE.Record(static_cast<size_t>(n - 1)));
}
FIVE_TONE_ENCODE_TEL_INFO& Telegram(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_ENCODE_TEL_INFO>(
        FIVE_TONE_ENCODE_TEL_SETTINGS.Record(static_cast<size_t>(n - 1)));
}
std::vector<uint8_t> Bytes(const FIVE_TONE_ENCODE_SEQ_INFO& s) {
    const auto* b = reinterpret_cast<const uint8_t*>(&s);
    return {b, b + sizeof s};
}
void ClickTab(QWidget* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, CRecordPage::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
void ClickEnable(QWidget* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, CRecordPage::kEnable), Qt::LeftButton);
}
void Close(TwoToneEnv& env) {
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
}
// Sequence n in use as telephone digits.
void UseTelephoneSequence(TwoToneEnv& env, int n, const char* digits) {
    FIVE_TONE_ENCODE_SEQ_INFO& s = Sequence(env, n);
    s = Sequence(env, 1);
    std::memset(s.codeSequence, 0, sizeof s.codeSequence);
    std::memset(s.telephoneDigits, 0, sizeof s.telephoneDigits);
    const size_t count = std::min(strlen(digits), sizeof s.telephoneDigits);
    std::memcpy(s.telephoneDigits, digits, count);
    s.telephoneDigitCount = static_cast<uint8_t>(count);
    s.fiveToneSystem = 6; // a system not in use: kept
    s.signallingType = 1;
}

} // namespace

TEST(FiveToneSequencePage, TwentyTelephoneDigitsFillTheirFieldWithoutATerminator) {
    TwoToneEnv env;
    UseTelephoneSequence(env, 2, "0123456789*#ABCD0123");
    const std::vector<uint8_t> before = Bytes(Sequence(env, 2));
    P* page = env.Open<P>();
    ClickTab(page, 1);
    auto* edit = Ui::ById<CDtmfEdit>(page, P::kSequence);
    EXPECT_EQ(edit->text(), QStringLiteral("0123456789*#ABCD0123"));
    EXPECT_FALSE(Ui::ById<QComboBox>(page, P::kSystem)->isEnabled());
    EXPECT_FALSE(Ui::ById<QComboBox>(page, P::kKind)->isVisibleTo(page));
    Close(env);
    EXPECT_EQ(Bytes(Sequence(env, 2)), before); // opening and closing changes nothing
    EXPECT_EQ(g_bDataModified, 0);

    // Twenty keys typed (a twenty-first is refused, lower case is stored upper case).
    page = env.Open<P>();
    ClickTab(page, 1);
    TypeInto(page, P::kSequence, QStringLiteral("987654321#*dcba98765X4"));
    EXPECT_EQ(Text(page, P::kSequence), QStringLiteral("987654321#*dcba98765"));
    Close(env);
    const FIVE_TONE_ENCODE_SEQ_INFO& s = Sequence(env, 2);
    EXPECT_EQ(std::string(s.telephoneDigits, 20), std::string("987654321#*DCBA98765"));
    EXPECT_EQ(s.telephoneDigitCount, 20);
    EXPECT_EQ(s.codeSequence[0], 0);
    EXPECT_EQ(s.fiveToneSystem, 6);
    EXPECT_EQ(s.signallingType, 1);
    page = env.Open<P>();
    ClickTab(page, 1);
    EXPECT_EQ(Text(page, P::kSequence), QStringLiteral("987654321#*DCBA98765"));

    // A shorter sequence is terminated and counted.
    TypeInto(page, P::kSequence, QStringLiteral("12#"));
    Close(env);
    EXPECT_EQ(std::string(Sequence(env, 2).telephoneDigits, 4), std::string("12#\0", 4));
    EXPECT_EQ(Sequence(env, 2).telephoneDigitCount, 3);
}

TEST(FiveToneSequencePage, TimesSnapToTheirStepsAndTheExtensionToItsList) {
    struct Case {
        int id;
        const char* typed;
        const char* shown;
        uint8_t stored;
    };
    const Case cases[] = {
        {P::kExtension, "15", "20", 2},       // the next value of the list above
        {P::kExtension, "3000", "2550", 255}, // above the list: its last value
        {P::kExtension, "10", "10", 1},       {P::kPreCarrier, "2555", "2550", 255},
        {P::kPreCarrier, "95", "90", 9},      {P::kPreCarrier, "0", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TwoToneEnv env;
        P* page = env.Open<P>();
        TypeInto(page, c.id, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, c.id), QString::fromLatin1(c.shown));
        Close(env);
        const FIVE_TONE_ENCODE_SEQ_INFO& s = Sequence(env, 1);
        EXPECT_EQ(c.id == P::kExtension ? s.firstToneExtension : s.preCarrierTime, c.stored);
    }

    // The extension's "off" text stands for 0, and a stored 0 shows it.
    TwoToneEnv env;
    Sequence(env, 1).firstToneExtension = 3;
    P* page = env.Open<P>();
    EXPECT_EQ(Text(page, P::kExtension), QStringLiteral("30"));
    // Stepping down from 10 ms reaches the "off" text (a typed empty text counts as 0 and snaps up to 10).
    TypeInto(page, P::kExtension, QString());
    EXPECT_EQ(Text(page, P::kExtension), QStringLiteral("10"));
    auto* edit = Ui::ById<QLineEdit>(page, P::kExtension);
    Ui::Focus(edit);
    QTest::keyClick(edit, Qt::Key_Down);
    Ui::FocusOut(edit);
    EXPECT_EQ(Text(page, P::kExtension), Lang(2808));
    Close(env);
    EXPECT_EQ(Sequence(env, 1).firstToneExtension, 0);
    page = env.Open<P>();
    EXPECT_EQ(Text(page, P::kExtension), Lang(2808));
}

TEST(FiveToneSequencePage, ASequenceSwitchedOnStartsFromTheDefaults) {
    TwoToneEnv env;
    Sequence(env, 12) = Sequence(env, 1);
    Sequence(env, 12).preCarrierTime = 99;
    Sequence(env, 12).inUse = 0xFF; // switched off earlier, its bytes left behind
    P* page = env.Open<P>();
    Click(page, P::kNextPage); // sequences 9..16
    ClickTab(page, 3);
    EXPECT_FALSE(Ui::ById<CDtmfEdit>(page, P::kSequence)->isEnabled());
    ClickEnable(page);
    EXPECT_EQ(Text(page, P::kSequence), QStringLiteral("12345"));
    EXPECT_EQ(Text(page, P::kPreCarrier), QStringLiteral("140"));
    EXPECT_EQ(Text(page, P::kExtension), Lang(2808));
    Close(env);
    std::vector<uint8_t> expected(sizeof(FIVE_TONE_ENCODE_SEQ_INFO), 0);
    std::memcpy(expected.data(), "12345", 5);
    expected[offsetof(FIVE_TONE_ENCODE_SEQ_INFO, preCarrierTime)] = 14;
    EXPECT_EQ(Bytes(Sequence(env, 12)), expected);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(FiveToneSequencePage, ASequenceSwitchedOffLeavesNoTelegramNamingIt) {
    TwoToneEnv env;
    for (int n : {3, 5}) {
        Sequence(env, n) = Sequence(env, 1);
    }
    for (int n : {7, 8, 9}) {
        Telegram(env, n) = Telegram(env, 1);
    }
    const std::array<uint8_t, 3> seven{3, 3, 0}, eight{1, 0, 3}, nine{1, 5, 0};
    std::memcpy(Telegram(env, 7).sequence, seven.data(), 3);
    std::memcpy(Telegram(env, 8).sequence, eight.data(), 3);
    std::memcpy(Telegram(env, 9).sequence, nine.data(), 3);
    auto* telegrams = env.Open<C5TEncodeTelFrm>();
    Ui::ById<QLineEdit>(telegrams, CRecordPage::kGoTo)->setText("7");
    QTest::keyClick(Ui::ById<QLineEdit>(telegrams, CRecordPage::kGoTo), Qt::Key_Return);
    EXPECT_EQ(Ui::ById<QComboBox>(telegrams, C5TEncodeTelFrm::kSequence1)->currentData().toInt(), 3);

    P* page = env.Open<P>();
    ClickTab(page, 2);
    ClickEnable(page); // sequence 3 off
    EXPECT_EQ(Bytes(Sequence(env, 3)), std::vector<uint8_t>(sizeof(FIVE_TONE_ENCODE_SEQ_INFO), 0xFF));
    EXPECT_EQ((std::array<uint8_t, 3>{Telegram(env, 7).sequence[0], Telegram(env, 7).sequence[1],
                                      Telegram(env, 7).sequence[2]}),
              (std::array<uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(Telegram(env, 8).sequence[0], 1);
    EXPECT_EQ(Telegram(env, 8).sequence[2], 0);
    // The open telegram page shows telegram 7 on sequence 1 and offers sequence 3 no longer.
    auto* first = Ui::ById<QComboBox>(telegrams, C5TEncodeTelFrm::kSequence1);
    EXPECT_EQ(first->currentData().toInt(), 1);
    EXPECT_EQ(first->findData(3), -1);
    EXPECT_EQ(Ui::ById<QComboBox>(telegrams, C5TEncodeTelFrm::kSequence2)->currentData().toInt(), 0);

    // Switching a sequence on never takes a reference away: a telegram that names the switched-off sequence
    // (loaded data) still names it once the sequence is on again.
    ClickTab(page, 4);
    ClickEnable(page); // sequence 5 off
    EXPECT_EQ(Telegram(env, 9).sequence[1], 0);
    Telegram(env, 9).sequence[1] = 5; // loaded data naming it again
    ClickEnable(page);                // sequence 5 on
    EXPECT_EQ(Telegram(env, 9).sequence[1], 5);
}
