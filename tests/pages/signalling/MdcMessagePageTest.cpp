// The MDC1200 status and short message pages as a user meets them: a message switched on is named after its
// number and goes through the first system in use; a message switched off hands the keys that send it to the
// lowest other message in use; the system list shows only the systems in use.
#include "MdcPageTest.h"

#include "pages/signalling/MdcShortFrm.h"
#include "pages/signalling/MdcStatusFrm.h"

#include <QPushButton>

namespace {

template <class Page>
void ShowEntry12(Page* page) {
    QTest::mouseClick(Ui::ById<QPushButton>(page, Page::kNextPage), Qt::LeftButton); // entries 9..16
    ClickTab(page, Page::kTabs, 3);
}

} // namespace

TEST(MdcMessagePages, AMessageSwitchedOnIsNamedAfterItsNumberAndGoesThroughTheFirstSystemInUse) {
    MdcEnv env;
    env.UseSystem(3);
    env.System(1).inUse = 0xFF;
    env.UseSystem(6);
    auto* status = env.Open<CMdcStatusFrm>();
    ShowEntry12(status);
    ClickBox(status, CMdcStatusFrm::kEnable);
    EXPECT_EQ(Ui::ById<QLineEdit>(status, CMdcStatusFrm::kText)->text(), "Status 12");
    EXPECT_EQ(Ui::ById<QComboBox>(status, CMdcStatusFrm::kSystem)->currentText(), Lang(2850_txt) + " 3");
    ClickTab(status, CMdcStatusFrm::kTabs, 0);
    const MDC_STATUS_INFO& s = env.Status(12);
    EXPECT_EQ(recordnames::SlotText(s.text, sizeof s.text), "Status 12");
    EXPECT_EQ(s.mdcSystem, 3);
    EXPECT_EQ(s.expectAnswer, 0);
    EXPECT_EQ(s.noSubAudibleTone, 0);
    EXPECT_EQ(s.statusNumber, 12);
    EXPECT_EQ(s.inUse, 0);
    EXPECT_EQ(s.pad, 0xFF);

    auto* message = env.Open<CMdcShortFrm>();
    ShowEntry12(message);
    ClickBox(message, CMdcShortFrm::kEnable);
    EXPECT_EQ(Ui::ById<QLineEdit>(message, CMdcShortFrm::kText)->text(), "Message 12");
    ClickTab(message, CMdcShortFrm::kTabs, 0);
    const MDC_SHORT_MESSAGE_INFO& m = env.Short(12);
    EXPECT_EQ(recordnames::SlotText(m.text, sizeof m.text), "Message 12");
    EXPECT_EQ(m.mdcSystem, 3);
    EXPECT_EQ(m.alertToneLabel, 1);
    EXPECT_EQ(m.expectAnswer, 0);
    EXPECT_EQ(m.noSubAudibleTone, 0);
    EXPECT_EQ(m.messageNumber, 12);
    EXPECT_EQ(m.inUse, 0);
}

TEST(MdcMessagePages, TheFieldsAreStoredAsChosen) {
    MdcEnv env;
    env.UseSystem(4);
    auto* message = env.Open<CMdcShortFrm>();
    Retype(message, CMdcShortFrm::kText, QStringLiteral("Meet at the gate!")); // 17 characters: 16 typed
    auto* systems = Ui::ById<QComboBox>(message, CMdcShortFrm::kSystem);
    ASSERT_EQ(systems->count(), 2);
    systems->setCurrentIndex(1);
    Ui::ById<QComboBox>(message, CMdcShortFrm::kAlertLabel)->setCurrentIndex(7);
    ClickBox(message, CMdcShortFrm::kExpectAnswer);
    ClickTab(message, CMdcShortFrm::kTabs, 1);
    const MDC_SHORT_MESSAGE_INFO& m = env.Short(1);
    EXPECT_EQ(recordnames::SlotText(m.text, sizeof m.text), "Meet at the gate");
    EXPECT_EQ(m.mdcSystem, 4);
    EXPECT_EQ(m.alertToneLabel, 8);
    EXPECT_EQ(m.expectAnswer, 1);
    EXPECT_EQ(m.noSubAudibleTone, 0);
}

TEST(MdcMessagePages, AStoredTextWithoutTerminatorIsReadNoFurtherThanItsFieldAndKeepsItsBytes) {
    MdcEnv env;
    MDC_STATUS_INFO& s = env.Status(1);
    for (size_t i = 0; i < sizeof s.text; i += 2) { // 17 letters, no terminator
        s.text[i] = static_cast<uint8_t>('A' + i / 2);
        s.text[i + 1] = 0;
    }
    const MDC_STATUS_INFO before = s;
    auto* status = env.Open<CMdcStatusFrm>();
    EXPECT_EQ(Ui::ById<QLineEdit>(status, CMdcStatusFrm::kText)->text(), "ABCDEFGHIJKLMNOP");
    ClickTab(status, CMdcStatusFrm::kTabs, 1);
    EXPECT_EQ(std::memcmp(&before, &env.Status(1), sizeof before), 0);
}

namespace {

// Keys of the MDC1200 kind (3): call key 0 and one-touch operation 8 on status 5, call key 1 on short
// message 5, and call key 2 of the two-tone kind on contact 5.
void SetKeys(MdcEnv& env) {
    KEY_SETTINGS_INFO& keys = env.Keys();
    const auto set = [](uint8_t& kind, uint16_t& target, uint8_t k, uint16_t t) {
        kind = k;
        target = t;
    };
    set(keys.oneTouchMode[0], keys.oneTouchTarget[0], 3, 5);
    set(keys.shortCutMode[8], keys.shortCutTarget[8], 3, 5);
    set(keys.oneTouchMode[1], keys.oneTouchTarget[1], 3, 128 + 5);
    set(keys.oneTouchMode[2], keys.oneTouchTarget[2], 4, 5);
}

// Entries in use besides entry 1, copies of it with their own numbers.
void UseStatuses(MdcEnv& env, std::initializer_list<int> numbers) {
    for (int n : numbers) {
        env.Status(n) = env.Status(1);
        env.Status(n).statusNumber = static_cast<uint8_t>(n);
    }
}
void UseShortMessages(MdcEnv& env, std::initializer_list<int> numbers) {
    for (int n : numbers) {
        env.Short(n) = env.Short(1);
        env.Short(n).messageNumber = static_cast<uint8_t>(n);
    }
}

} // namespace

TEST(MdcMessagePages, SwitchingStatus5OffHandsItsKeysToTheLowestOtherStatusOrClearsThem) {
    MdcEnv env;
    UseStatuses(env, {2, 5});
    UseShortMessages(env, {2, 5});
    std::memset(&env.Status(1), 0xFF, sizeof(MDC_STATUS_INFO));
    SetKeys(env);
    auto* status = env.Open<CMdcStatusFrm>();
    ClickTab(status, CMdcStatusFrm::kTabs, 4);
    ClickBox(status, CMdcStatusFrm::kEnable);
    EXPECT_EQ(env.Status(5).inUse, 0xFF);
    EXPECT_EQ(env.Keys().oneTouchTarget[0], 2);
    EXPECT_EQ(env.Keys().shortCutTarget[8], 2);
    EXPECT_EQ(env.Keys().oneTouchTarget[1], 128 + 5); // a short message
    EXPECT_EQ(env.Keys().oneTouchTarget[2], 5);       // a two-tone contact

    // Switching it on again takes no key back.
    ClickBox(status, CMdcStatusFrm::kEnable);
    EXPECT_EQ(env.Keys().oneTouchTarget[0], 2);

    // Switching 2 off hands the keys to 5, the last status in use, which stays on.
    ClickTab(status, CMdcStatusFrm::kTabs, 1);
    ClickBox(status, CMdcStatusFrm::kEnable);
    EXPECT_EQ(env.Keys().oneTouchTarget[0], 5);
    ClickTab(status, CMdcStatusFrm::kTabs, 4);
    ClickBox(status, CMdcStatusFrm::kEnable); // the last status in use stays on
    EXPECT_EQ(env.Messages(), QStringList{Lang(940_txt)});
    EXPECT_EQ(env.Status(5).inUse, 0);
}

TEST(MdcMessagePages, SwitchingAShortMessageOffHandsItsKeysOnAsTheStatusPageDoes) {
    MdcEnv env;
    UseShortMessages(env, {2, 5});
    SetKeys(env);
    auto* message = env.Open<CMdcShortFrm>();
    ClickTab(message, CMdcShortFrm::kTabs, 4);
    ClickBox(message, CMdcShortFrm::kEnable);
    EXPECT_EQ(env.Keys().oneTouchTarget[1], 128 + 1);
    EXPECT_EQ(env.Keys().oneTouchTarget[0], 5); // status 5 keeps its key

    // Switching message 1 off hands the keys to 2, the last message in use, which stays on.
    ClickTab(message, CMdcShortFrm::kTabs, 0);
    ClickBox(message, CMdcShortFrm::kEnable);
    EXPECT_EQ(env.Keys().oneTouchTarget[1], 128 + 2);
    ClickTab(message, CMdcShortFrm::kTabs, 1);
    ClickBox(message, CMdcShortFrm::kEnable);
    EXPECT_EQ(env.Messages(), QStringList{Lang(940_txt)});
    EXPECT_EQ(env.Keys().oneTouchTarget[1], 128 + 2);
}

// A message naming a system no longer in use shows no system and keeps it until the user chooses one.
TEST(MdcMessagePages, AMessageNamingASystemNoLongerInUseShowsNoneAndKeepsIt) {
    MdcEnv env;
    env.UseSystem(2);
    env.Status(1).mdcSystem = 7;
    auto* status = env.Open<CMdcStatusFrm>();
    auto* system = Ui::ById<QComboBox>(status, CMdcStatusFrm::kSystem);
    EXPECT_EQ(system->currentIndex(), -1);
    ClickTab(status, CMdcStatusFrm::kTabs, 1);
    EXPECT_EQ(env.Status(1).mdcSystem, 7);
    ClickTab(status, CMdcStatusFrm::kTabs, 0);
    system->setCurrentIndex(system->findData(2));
    emit system->activated(system->currentIndex());
    ClickTab(status, CMdcStatusFrm::kTabs, 1);
    EXPECT_EQ(env.Status(1).mdcSystem, 2);
}
