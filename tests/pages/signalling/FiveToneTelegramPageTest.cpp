// The five-tone encode telegram page as a user meets it: a telegram switched off hands what named it to the
// lowest telegram in use (or drops it where none is allowed), switching one on takes nothing away, a new
// telegram's defaults, and the carrier hold time in steps of 10 ms.
#include "SignallingPageTest.h"

#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/Personalities.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/5TAutoAckFrm.h"
#include "pages/signalling/5TEncodeTelFrm.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>

namespace {

using P = C5TEncodeTelFrm;

template <class R>
R& At(TwoToneEnv& env, const ImageArea& table, int n) {
    return *env.fixture.Image().At<R>(table.Record(static_cast<size_t>(n - 1)));
}
FIVE_TONE_ENCODE_TEL_INFO& Telegram(TwoToneEnv& env, int n) {
    return At<FIVE_TONE_ENCODE_TEL_INFO>(env, FIVE_TONE_ENCODE_TEL_SETTINGS, n);
}
std::vector<uint8_t> Bytes(const FIVE_TONE_ENCODE_TEL_INFO& t) {
    const auto* b = reinterpret_cast<const uint8_t*>(&t);
    return {b, b + sizeof t};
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

// Every kind of record that names a telegram, each naming telegram t.
void NameTelegramEverywhere(TwoToneEnv& env, uint8_t t) {
    auto& p = At<PERSONALITY_INFO>(env, PERSONALITY_TABLE, 3);
    p.onlineCodeTelegram = t;
    p.offlineCodeTelegram = t;
    std::fill(std::begin(p.callTelegram), std::end(p.callTelegram), t);
    p.fiveToneDisconnectTelegram = t;
    p.telephoneDisconnectTelegram = t;
    At<EMERGENCY_SYSTEM_INFO>(env, FIVE_TONE_EMERGENCY_TABLE, 2).emergencyTelegram = t;
    At<FIVE_TONE_CONTACT_INFO>(env, FIVE_TONE_CONTACT_TABLE, 1).telegram = t;
    At<FIVE_TONE_AUTO_ACK_INFO>(env, FIVE_TONE_AUTO_ACK_TABLE, 1).answerTelegram = t;
    KEY_SETTINGS_INFO& keys = env.Keys();
    keys.oneTouchMode[1] = 2; // five-tone telegram
    keys.oneTouchType[1] = 0;
    keys.oneTouchMessage[1] = 0;
    keys.oneTouchTarget[1] = t;
    keys.shortCutMode[4] = 2;
    keys.shortCutType[4] = 0;
    keys.shortCutMessage[4] = 0;
    keys.shortCutTarget[4] = t;
}

} // namespace

TEST(FiveToneTelegramPage, TelegramOneSwitchedOffHandsEveryReferenceToTelegramFour) {
    TwoToneEnv env;
    Telegram(env, 4) = Telegram(env, 1);
    NameTelegramEverywhere(env, 1);
    auto* acks = env.Open<C5TAutoAckFrm>();
    P* page = env.Open<P>();
    ClickEnable(page); // telegram 1 off

    EXPECT_EQ(Bytes(Telegram(env, 1)), std::vector<uint8_t>(9, 0xFF));
    const auto& p = At<PERSONALITY_INFO>(env, PERSONALITY_TABLE, 3);
    EXPECT_EQ(p.onlineCodeTelegram, 4);
    EXPECT_EQ(std::vector<uint8_t>(std::begin(p.callTelegram), std::end(p.callTelegram)),
              std::vector<uint8_t>(6, 4));
    EXPECT_EQ(p.offlineCodeTelegram, 0);
    EXPECT_EQ(p.fiveToneDisconnectTelegram, 0);
    EXPECT_EQ(p.telephoneDisconnectTelegram, 0);
    EXPECT_EQ(At<EMERGENCY_SYSTEM_INFO>(env, FIVE_TONE_EMERGENCY_TABLE, 2).emergencyTelegram, 4);
    EXPECT_EQ(At<FIVE_TONE_CONTACT_INFO>(env, FIVE_TONE_CONTACT_TABLE, 1).telegram, 4);
    EXPECT_EQ(At<FIVE_TONE_AUTO_ACK_INFO>(env, FIVE_TONE_AUTO_ACK_TABLE, 1).answerTelegram, 4);
    EXPECT_EQ(env.Keys().oneTouchTarget[1], 4);
    EXPECT_EQ(env.Keys().oneTouchMode[1], 2);
    EXPECT_EQ(env.Keys().shortCutTarget[4], 4);
    // The open auto-acknowledge page shows telegram 4 and no longer offers telegram 1.
    auto* list = Ui::ById<QComboBox>(acks, C5TAutoAckFrm::kTelegram);
    EXPECT_EQ(list->currentData().toInt(), 4);
    EXPECT_EQ(list->findData(1), -1);

    // Telegram 4 is now the last in use: it stays on.
    ClickTab(page, 3);
    ClickEnable(page);
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, CRecordPage::kEnable)->isChecked());
    EXPECT_TRUE(env.Messages().contains(Lang(940)));
    EXPECT_EQ(Telegram(env, 4).inUse, 0);
}

TEST(FiveToneTelegramPage, SwitchingATelegramOnTakesNoReferenceAway) {
    TwoToneEnv env;
    NameTelegramEverywhere(env, 5); // loaded data naming telegram 5, which is off
    const std::vector<uint8_t> keysBefore(env.fixture.Image().Area(KEY_SETTINGS),
                                          env.fixture.Image().Area(KEY_SETTINGS) + KEY_SETTINGS.size);
    P* page = env.Open<P>();
    ClickTab(page, 4);
    ClickEnable(page); // telegram 5 on
    EXPECT_EQ(std::vector<uint8_t>(env.fixture.Image().Area(KEY_SETTINGS),
                                   env.fixture.Image().Area(KEY_SETTINGS) + KEY_SETTINGS.size),
              keysBefore);
    EXPECT_EQ(At<PERSONALITY_INFO>(env, PERSONALITY_TABLE, 3).offlineCodeTelegram, 5);
    EXPECT_EQ(At<FIVE_TONE_CONTACT_INFO>(env, FIVE_TONE_CONTACT_TABLE, 1).telegram, 5);

    // It starts from the defaults: the lowest sequence in use, no second and third sequence, 100 ms.
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kSequence1)->currentData().toInt(), 1);
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kSequence2)->currentText(), Lang(2820));
    EXPECT_EQ(Text(page, P::kCarrierHold), QStringLiteral("100"));
    EXPECT_FALSE(Ui::ById<QComboBox>(page, P::kTelephoneSystem)->isVisibleTo(page));
    Close(env);
    EXPECT_EQ(Bytes(Telegram(env, 5)), (std::vector<uint8_t>{1, 0, 0, 10, 0, 0, 0, 1, 0}));
}

TEST(FiveToneTelegramPage, TheCarrierHoldTimeSnapsToItsStepsAndStaleListsPassThrough) {
    struct Case {
        const char* typed;
        const char* shown;
        uint8_t stored;
    };
    const Case cases[] = {{"2555", "2550", 255}, {"95", "90", 9}, {"0", "0", 0}, {"1230", "1230", 123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TwoToneEnv env;
        P* page = env.Open<P>();
        TypeInto(page, P::kCarrierHold, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, P::kCarrierHold), QString::fromLatin1(c.shown));
        Close(env);
        EXPECT_EQ(Telegram(env, 1).carrierHoldTime, c.stored);
    }

    // A sequence and a telephone system not in use show no selection and travel unchanged.
    TwoToneEnv env;
    Telegram(env, 1).sequence[0] = 40;
    Telegram(env, 1).sequence[2] = 41;
    Telegram(env, 1).telephoneSystem = 8;
    Telegram(env, 1).expectAnswer = 1;
    Telegram(env, 1).telegramResend = 1;
    const std::vector<uint8_t> before = Bytes(Telegram(env, 1));
    P* page = env.Open<P>();
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kSequence1)->currentIndex(), -1);
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kResend)->isChecked());
    Close(env);
    EXPECT_EQ(Bytes(Telegram(env, 1)), before);
    EXPECT_EQ(g_bDataModified, 0);
}
