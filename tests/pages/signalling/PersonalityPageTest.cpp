// The personality template page as a user meets it, with the five-tone set and with the two-tone and DTMF
// sets: a template switched off hands its channels to the highest template in use (and open pages showing
// channels reload), the decode boxes follow the decode tables, the multi-selection rule of the five-tone
// decode definitions, the PTT and call telegram rules, and the go-to edit.
#include "SignallingPageTest.h"

#include "codeplug/areas/Channels.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/Personalities.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/PersonalFrm.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

using P = CPersonalFrm;

// The default image of an XR410 of a signalling set.
class PersonalityEnv {
public:
    // The defaults are written in the body, after the model scope is set. Clearing the modified
    // flag afterwards lets a test see whether the page itself changed something.
    explicit PersonalityEnv(int set) : scope(QStringLiteral("XR410"), static_cast<uint8_t>(set), set) {
        fixture.Image().SetDefaults();
        g_bDataModified = 0;
    }
    // Templates are counted from 1 and records from 0, so template 2 is record 1.
    PERSONALITY_INFO& Template(int n) {
        return *fixture.Image().At<PERSONALITY_INFO>(PERSONALITY_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    // Copies template 1 as it stands, in-use byte included, so edits made to template 1 beforehand
    // carry over and template 1 must still be in use.
    void UseTemplate(int n) {
        Template(n) = Template(1);
        Template(n).personalityNumber = static_cast<uint8_t>(n);
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(fixture.Image(), n); }
    void UseChannel(int n, uint8_t personality) {
        Channel(n) = Channel(2); // the default analog channel
        Channel(n).number = static_cast<uint16_t>(n);
        Channel(n).personality = personality;
    }
    FIVE_TONE_DECODE_INFO& FiveToneDecode(int n) {
        return *fixture.Image().At<FIVE_TONE_DECODE_INFO>(
            FIVE_TONE_DECODE_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    // Box(), Combo() and the click helpers work on the page stored here, so Open() has to come
    // first, and again after the pages were closed.
    P* Open() {
        page = fixture.Registry().OpenPage<P>();
        PageFixture::ProcessEvents();
        return page;
    }
    // Entries count from 1 and their ids are consecutive: entry 3 is kFirstDecode + 2.
    QCheckBox* Box(int entry) { return Ui::ById<QCheckBox>(page, P::kFirstDecode + entry - 1); }
    QComboBox* Combo(int id) { return Ui::ById<QComboBox>(page, id); }
    void ClickTab(int k) {
        auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
    }
    void ClickEnable() { QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton); }
    void ClickBox(int entry) {
        QTest::mouseClick(Box(entry), Qt::LeftButton, {}, QPoint(6, Box(entry)->height() / 2));
    }
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand to reach handlers that wait for it.
    void Choose(int id, int item) {
        Combo(id)->setCurrentIndex(item);
        emit Combo(id)->activated(item);
    }
    QStringList Messages() { return fixture.Prompts().MessageTexts(); }

    PageFixture fixture;
    CodeplugModelScope scope;
    P* page = nullptr;
};

// A page that edits channel 7's personality as the channel pages do: it reads the byte when loaded and
// writes it back when deactivated.
class ChannelStandIn : public CSettingsPage {
public:
    ChannelStandIn() : CSettingsPage(0, 0) { AddBaselineRange(CHANNEL_TABLE.offset, CHANNEL_TABLE.size); }
    int loads = 0;

protected:
    // The counter lets a test tell a reload from the first load.
    void LoadControls() override {
        ++loads;
        m_personality = ChannelRecord(*g_pMachineData, 7)->personality;
    }
    // Writes the remembered byte without looking at the image, so a page that was not reloaded
    // would put an outdated template number back.
    void SaveControls() override { ChannelRecord(*g_pMachineData, 7)->personality = m_personality; }

private:
    uint8_t m_personality = 0;
};

} // namespace

// Channel 8 names template 3, not the one switched off, and so must keep its number.
TEST(PersonalityPage, ATemplateSwitchedOffHandsItsChannelsToTheHighestTemplateInUse) {
    PersonalityEnv env(2);
    env.UseTemplate(2);
    env.UseChannel(7, 2);
    env.UseChannel(8, 3);
    CPageRegistry& registry = env.fixture.Registry();
    const auto openStandIn = [&] {
        auto* page = static_cast<ChannelStandIn*>(
            registry.OpenPage(QStringLiteral("ChannelStandIn"), [] { return new ChannelStandIn; }));
        PageFixture::ProcessEvents();
        return page;
    };
    ChannelStandIn* channels = openStandIn();
    env.Open();
    // Tabs count from 0: tab 1 shows template 2.
    env.ClickTab(1);
    env.ClickEnable();

    // Switching off erases the whole record to 0xFF, not just its in-use byte.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&env.Template(2));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof(PERSONALITY_INFO)),
              std::vector<uint8_t>(sizeof(PERSONALITY_INFO), 0xFF));
    // Template 1 is the one template left in use, so it is also the highest.
    EXPECT_EQ(env.Channel(7).personality, 1);
    EXPECT_EQ(env.Channel(8).personality, 3);
    EXPECT_EQ(channels->loads, 2); // opened, then reloaded

    // The open channel page writes back what it now shows, not the number of the template that went away.
    openStandIn();
    env.Open();
    EXPECT_EQ(env.Channel(7).personality, 1);

    // Switching a template on takes no channel.
    env.ClickEnable();
    EXPECT_EQ(env.Template(2).inUse, 0);
    EXPECT_EQ(env.Channel(7).personality, 1);
}

// With templates 1, 5 and 9 in use, switching 5 off must choose 9; picking the lowest or falling
// back to template 1 would fail here.
TEST(PersonalityPage, TheChannelsGoToTheHighestTemplateStillInUse) {
    PersonalityEnv env(4);
    env.UseTemplate(5);
    env.UseTemplate(9);
    env.UseChannel(7, 5);
    env.Open();
    env.ClickTab(4);
    env.ClickEnable();
    EXPECT_EQ(env.Channel(7).personality, 9);
}

// The fields the page never shows keep a stored value their lists do not offer: opening a template and
// leaving it changes no byte and marks nothing modified, and an edit of the template keeps them as well.
TEST(PersonalityPage, HiddenFieldsKeepValuesTheirListsDoNotOffer) {
    PersonalityEnv env(2);
    env.fixture.Image().At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(99))->inUse =
        0xFF; // telegram 100 is not in use
    // Set before UseTemplate(2), so both templates visited below hold the odd values.
    PERSONALITY_INFO& t = env.Template(1);
    t.onlineCodeEncodeType = 7;
    t.fiveToneDisconnectTelegram = 100;
    t.telephoneDisconnectTelegram = 100;
    t.authorization = 9;
    env.UseTemplate(2);
    // The snapshot covers the whole image, so a stray write outside the templates shows up too.
    const std::vector<uint8_t> before(env.fixture.Image().Data(),
                                      env.fixture.Image().Data() + CMachineData::Size());
    env.Open();
    // Leaving a tab stores its template. This path saves template 1, then template 2, and closing
    // the pages leaves template 1 once more.
    env.ClickTab(1);
    env.ClickTab(0);
    env.fixture.Registry().CloseAllPages();
    EXPECT_EQ(
        std::vector<uint8_t>(env.fixture.Image().Data(), env.fixture.Image().Data() + CMachineData::Size()),
        before);
    EXPECT_EQ(g_bDataModified, 0);

    // The page pointer is stale after CloseAllPages(); Open() renews it.
    env.Open();
    auto* sidetone = Ui::ById<QCheckBox>(env.page, P::kSidetone);
    ASSERT_TRUE(sidetone->isEnabled());
    const bool wasOn = sidetone->isChecked();
    QTest::mouseClick(sidetone, Qt::LeftButton, {}, QPoint(6, sidetone->height() / 2));
    ASSERT_NE(sidetone->isChecked(), wasOn);
    // The edit reaches the record when the tab is left, so the bytes are checked after this click.
    env.ClickTab(1);
    EXPECT_EQ(env.Template(1).fiveToneSidetone, wasOn ? 0 : 1);
    EXPECT_EQ(env.Template(1).onlineCodeEncodeType, 7);
    EXPECT_EQ(env.Template(1).fiveToneDisconnectTelegram, 100);
    EXPECT_EQ(env.Template(1).telephoneDisconnectTelegram, 100);
    EXPECT_EQ(env.Template(1).authorization, 9);
}

TEST(PersonalityPage, SeveralDecodeDefinitionsOnlyWhileAllDefinitionsShareOneSystem) {
    PersonalityEnv env(2);
    // Copying definition 1 puts definition 2 in use, which enables box 2; definition 3 stays free
    // and its box disabled. The differing system numbers, 0 and 1, then forbid ticking both.
    env.FiveToneDecode(2) = env.FiveToneDecode(1);
    env.FiveToneDecode(2).fiveToneSystem = 1;
    env.FiveToneDecode(1).fiveToneSystem = 0;
    env.Open();
    EXPECT_TRUE(env.Box(2)->isEnabled());
    EXPECT_FALSE(env.Box(3)->isEnabled());
    env.ClickBox(1);
    EXPECT_TRUE(env.Box(1)->isChecked());
    // The second tick is taken back with a message, and the first one stays, as the stored 1 and 0
    // confirm.
    env.ClickBox(2);
    EXPECT_FALSE(env.Box(2)->isChecked());
    EXPECT_EQ(env.Messages(), QStringList{Lang(3427_txt)});
    env.ClickTab(1);
    EXPECT_EQ(env.Template(1).decodeDefinition[0], 1);
    EXPECT_EQ(env.Template(1).decodeDefinition[1], 0);

    // Changed in the image while template 2 is shown; returning to tab 0 loads template 1 again
    // before the next click.
    env.FiveToneDecode(2).fiveToneSystem = 0; // both on one system
    env.ClickTab(0);
    env.ClickBox(2);
    EXPECT_TRUE(env.Box(1)->isChecked());
    EXPECT_TRUE(env.Box(2)->isChecked());
    // Still the one message from before: the permitted tick raised no new one.
    EXPECT_EQ(env.Messages().size(), 1);
}

TEST(PersonalityPage, TheTelegramsOfPttAndCallsAreUsedOnlyByTheirModes) {
    PersonalityEnv env(2);
    env.Open();
    EXPECT_TRUE(Ui::ById<QGroupBox>(env.page, P::kPttGroup)->isVisibleTo(env.page));
    EXPECT_FALSE(env.Combo(P::kReceiveType)->isVisibleTo(env.page));
    // Call 3 has index 2, as callType[2] confirms below. Its type list lies 4 ids after the first
    // but its telegram list only 2, so the two id runs have different steps.
    const int call3Type = P::kFirstCallType + 4;
    const int call3Telegram = P::kFirstCallTelegram + 2;
    EXPECT_FALSE(env.Combo(call3Telegram)->isEnabled());
    // The order tests switching the telegram on, off by item 2, still off at item 0, and on again.
    // It ends on item 1, the value expected in the record.
    for (int item : {1, 2, 0, 1}) {
        env.Choose(call3Type, item);
        EXPECT_EQ(env.Combo(call3Telegram)->isEnabled(), item == 1) << item;
    }
    EXPECT_FALSE(env.Combo(P::kBotTelegram)->isEnabled());
    env.Choose(P::kBotMode, 1);
    EXPECT_TRUE(env.Combo(P::kBotTelegram)->isEnabled());
    env.ClickTab(1);
    EXPECT_EQ(env.Template(1).callType[2], 1);
    EXPECT_EQ(env.Template(1).onlineCodeMode, 1);
}

TEST(PersonalityPage, WithoutATelegramInUseTheTelegramListsAreEmptyAndStoreNone) {
    PersonalityEnv env(2);
    env.fixture.Image().FillArea(FIVE_TONE_ENCODE_TEL_SETTINGS, 0xFF);
    env.Open();
    env.ClickTab(1);
    env.ClickEnable();
    EXPECT_EQ(env.Combo(P::kBotTelegram)->count(), 0);
    EXPECT_EQ(env.Combo(P::kFirstCallTelegram)->count(), 0);
    // This list keeps one entry for no telegram, so its choice is stored as 0, whereas the empty
    // lists store 0xFF.
    ASSERT_EQ(env.Combo(P::kEotTelegram)->count(), 1);
    EXPECT_EQ(env.Combo(P::kEotTelegram)->currentText(), Lang(3423_txt));
    env.ClickTab(0);
    const PERSONALITY_INFO& t = env.Template(2);
    EXPECT_EQ(t.onlineCodeTelegram, 0xFF);
    EXPECT_EQ(t.offlineCodeTelegram, 0);
    for (int k = 0; k < P::kCalls; ++k) {
        EXPECT_EQ(t.callTelegram[k], 0xFF) << k;
        EXPECT_EQ(t.callType[k], 0) << k;
    }
    EXPECT_EQ(t.inUse, 0);
    EXPECT_EQ(t.personalityNumber, 2);
}

TEST(PersonalityPage, OutsideTheFiveToneSetTheBoxesFollowTheChosenDecodeTable) {
    PersonalityEnv env(4);
    auto& image = env.fixture.Image();
    // The two tables get opposite patterns, DTMF entries 1 and 3 against two-tone entry 2, so the
    // enabled boxes reveal which table the page is following.
    auto* dtmf3 = image.At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(2));
    *dtmf3 = *image.At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(0));
    auto* twoTone2 = image.At<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE.Record(1));
    twoTone2->inUse = 0;
    image.At<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE.Record(0))->inUse = 0xFF;
    env.Open();
    EXPECT_FALSE(Ui::ById<QGroupBox>(env.page, P::kPttGroup)->isVisibleTo(env.page));
    env.ClickTab(1);
    env.ClickEnable();
    EXPECT_EQ(env.Combo(P::kReceiveType)->currentText(), "DTMF");
    EXPECT_EQ(Ui::ById<QGroupBox>(env.page, P::kDecodeGroup)->title(), Lang(5402_txt));
    EXPECT_TRUE(env.Box(1)->isEnabled());
    EXPECT_FALSE(env.Box(2)->isEnabled());
    EXPECT_TRUE(env.Box(3)->isEnabled());
    env.ClickBox(1);
    env.ClickBox(3); // any combination outside the five-tone set

    // Item 0 is the two-tone type: box 1 becomes disabled and box 2 enabled.
    env.Choose(P::kReceiveType, 0);
    EXPECT_EQ(Ui::ById<QGroupBox>(env.page, P::kDecodeGroup)->title(), Lang(1695_txt));
    EXPECT_FALSE(env.Box(1)->isEnabled());
    EXPECT_TRUE(env.Box(2)->isEnabled());
    EXPECT_TRUE(env.Box(1)->isChecked()); // ticks stay, and are stored
    env.ClickTab(0);
    const PERSONALITY_INFO& t = env.Template(2);
    EXPECT_EQ(t.receiveSignallingType, 0);
    EXPECT_EQ(t.decodeDefinition[0], 1);
    EXPECT_EQ(t.decodeDefinition[2], 1);
    // Template 2 was free and thus all 0xFF; bytes still at 0xFF show that switching it on left
    // these fields alone.
    EXPECT_EQ(t.onlineCodeMode, 0xFF); // the five-tone fields are not this set's
    EXPECT_EQ(t.callTelegram[0], 0xFF);
    EXPECT_TRUE(env.Messages().isEmpty());
}

TEST(PersonalityPage, WithTheTwoToneSetTheOnlyReceiveTypeIsShownAndTheByteKept) {
    PersonalityEnv env(3);
    ASSERT_EQ(env.Template(1).receiveSignallingType, 1);
    env.Open();
    ASSERT_EQ(env.Combo(P::kReceiveType)->count(), 1);
    // The sole entry stands at index 0 while the record holds 1. Storing the index on leaving the
    // tab would change the byte.
    EXPECT_EQ(env.Combo(P::kReceiveType)->currentIndex(), 0);
    EXPECT_EQ(Ui::ById<QGroupBox>(env.page, P::kDecodeGroup)->title(), Lang(1695_txt));
    env.ClickTab(1);
    EXPECT_EQ(env.Template(1).receiveSignallingType, 1);

    PersonalityEnv other(5); // a set without receive types: an empty list, the byte kept
    other.Open();
    // An empty combo box has index -1, which would be stored as 255 if it were written to the
    // byte.
    EXPECT_EQ(other.Combo(P::kReceiveType)->count(), 0);
    other.ClickTab(1);
    EXPECT_EQ(other.Template(1).receiveSignallingType, 1);
}

TEST(PersonalityPage, TypingANumberInTheGoToEditShowsThatTemplate) {
    PersonalityEnv env(2);
    env.UseTemplate(40);
    env.Open();
    auto* goTo = Ui::ById<QLineEdit>(env.page, P::kGoTo);
    Ui::Focus(goTo);
    QTest::keyClicks(goTo, "40");
    QTest::keyClick(goTo, Qt::Key_Return);
    auto* tabs = Ui::ById<CSubTabCtrl>(env.page, P::kTabs);
    // A tab's position is not its template number once the tabs have moved on: "Per 40" stands at
    // position 7, while Current() gives the index among all templates, 40 - 1 = 39.
    EXPECT_EQ(tabs->currentIndex(), 7);
    EXPECT_EQ(tabs->tabText(7), "Per 40");
    EXPECT_EQ(env.page->Current(), 39);
    // Template 40 was put in use above, so the tick shows that its record was loaded and not just
    // its tab selected.
    EXPECT_TRUE(Ui::ById<QCheckBox>(env.page, P::kEnable)->isChecked());
}
