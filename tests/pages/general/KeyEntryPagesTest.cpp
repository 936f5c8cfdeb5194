#include "GenPageTest.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "codeplug/rules/DtmfRules.h"
#include "common/UfApp.h"
#include "pages/general/KeySetCallKeyFrm.h"
#include "pages/general/KeySetShortCutFrm.h"
#include "ui/AreaViewer.h"

#include <QPlainTextEdit>

#include <cstring>

namespace {

using K = KEY_SETTINGS_INFO;
const size_t kKeys = KEY_SETTINGS.offset;

// The controls of call key / short-cut entry 1 and 2 (the same ids on both pages).
struct Ids {
    int mode, type, target, message, preview;
};
const Ids kFirst = {1296, 1290, 1291, 1069, 1332};
const Ids kSecond = {1303, 1297, 1300, 1070, 1006};
const Ids kThird = {1305, 1307, 1310, 1071, 1007};

size_t At(size_t member, int e, int width) {
    return kKeys + member + static_cast<size_t>(e * width);
}
const size_t kMode = offsetof(K, oneTouchMode);
const size_t kType = offsetof(K, oneTouchType);
const size_t kMessage = offsetof(K, oneTouchMessage);
const size_t kTarget = offsetof(K, oneTouchTarget);

DIGITAL_CONTACT_INFO* Contact(PageEnv& env, int index) {
    return reinterpret_cast<DIGITAL_CONTACT_INFO*>(env.fixture.Bytes() + DMR_CONTACT_TABLE.Record(index));
}
// A contact's number is its record number: contact n lies in record n.
void SetContact(PageEnv& env, uint8_t callType, uint16_t number, const QString& name) {
    const int index = number - 1;
    DIGITAL_CONTACT_INFO* c = Contact(env, index);
    std::memset(c, 0, sizeof *c);
    c->callType = callType;
    c->number = number;
    env.SetText(DMR_CONTACT_TABLE.Record(index), name);
}
void ClearContacts(PageEnv& env) {
    std::memset(env.fixture.Bytes() + DMR_CONTACT_TABLE.offset, 0xFF, DMR_CONTACT_TABLE.size);
}

QComboBox* Box(QWidget* page, int id) {
    return W<QComboBox>(page, id);
}
std::vector<int> Data(QWidget* page, int id) {
    std::vector<int> data;
    for (int i = 0; i < Box(page, id)->count(); ++i) {
        data.push_back(Box(page, id)->itemData(i).toInt());
    }
    return data;
}
int Selected(QWidget* page, int id) {
    QComboBox* box = Box(page, id);
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}
void ChooseData(QWidget* page, int id, int data) {
    const int index = Box(page, id)->findData(data);
    ASSERT_GE(index, 0) << "item " << data << " of list " << id;
    Choose(page, id, index);
}
QString Preview(QWidget* page, int id) {
    return W<QPlainTextEdit>(page, id)->toPlainText();
}

} // namespace

// The call-type list follows the contact table: the kind met first comes first, the call with a message last.
TEST(CallKeysPage, CallTypeOrderDependsOnWhichContactComesFirst) {
    struct Case {
        std::vector<uint8_t> contactTypes;
        bool shortCuts;
        std::vector<int> types;
    };
    const Case cases[] = {
        {{1, 0}, false, {2, 0, 1, 3}},
        {{0, 1}, false, {0, 1, 2, 3}},
        {{}, false, {3}},
        {{1, 1}, false, {2, 3}},
        {{0, 1}, true, {0, 1, 4, 5, 6, 7, 2, 3}},
        {{1, 0}, true, {2, 0, 1, 4, 5, 6, 7, 3}},
        {{0}, true, {0, 1, 4, 5, 6, 7, 3}},
    };
    for (const Case& c : cases) {
        GenPageEnv env;
        ClearContacts(env);
        for (size_t i = 0; i < c.contactTypes.size(); ++i) {
            SetContact(env, c.contactTypes[i], static_cast<uint16_t>(i + 1), "C");
        }
        QWidget* page = c.shortCuts ? static_cast<QWidget*>(env.Open<CKeySetShortCutFrm>())
                                    : env.Open<CKeySetCallKeyFrm>();
        EXPECT_EQ(Data(page, kFirst.type), c.types);
        if (c.types == std::vector<int>{2, 0, 1, 3}) {
            EXPECT_EQ(Box(page, kFirst.type)->itemText(0), CUfApp::GetLangText(1528));
        }
        env.CloseAll();
    }
}

// Choosing a mode, a call type and a message lands in the key's bytes; the preview shows the message text.
TEST(CallKeysPage, ChoicesLandInTheKeyBytes) {
    GenPageEnv env;
    ClearContacts(env);
    SetContact(env, 0, 7, "Alice");
    SetContact(env, 1, 9, "Team");
    SetContact(env, 0, 11, "Bob");
    tablerules::SetQuickText(env.fixture.Image(), 2, "On my way");
    auto* page = env.Open<CKeySetCallKeyFrm>();
    // The defaults: digital group call to contact 2... which is no group contact here: the first group.
    EXPECT_EQ(Selected(page, kFirst.mode), 1);
    EXPECT_EQ(Selected(page, kFirst.type), 2);
    EXPECT_FALSE(Box(page, kFirst.message)->isEnabled());

    ChooseData(page, kFirst.mode, 0);
    EXPECT_FALSE(Box(page, kFirst.type)->isEnabled());
    EXPECT_FALSE(Box(page, kFirst.target)->isEnabled());
    EXPECT_EQ(Selected(page, kFirst.type), -1);

    ChooseData(page, kSecond.mode, 0);
    ChooseData(page, kSecond.mode, 1);
    EXPECT_EQ(Selected(page, kSecond.type), 2); // group call when there are group contacts
    EXPECT_EQ(Data(page, kSecond.target), std::vector<int>{9});

    ChooseData(page, kThird.type, 3);
    EXPECT_TRUE(Box(page, kThird.message)->isEnabled());
    EXPECT_EQ(Data(page, kThird.target), (std::vector<int>{7, 9, 11}));
    ChooseData(page, kThird.target, 11);
    QComboBox* messages = Box(page, kThird.message);
    ASSERT_GE(messages->findData(2), 0);
    EXPECT_EQ(messages->itemText(messages->findData(2)), CUfApp::GetLangText(1521) + " 2");
    // The default status message: its position in the item text, 128 + its number as the word.
    ASSERT_GE(messages->findData(129), 0);
    EXPECT_EQ(messages->itemText(messages->findData(129)), CUfApp::GetLangText(1522) + " 1");
    ChooseData(page, kThird.message, 2);
    EXPECT_EQ(Preview(page, kThird.preview), "On my way");
    ChooseData(page, kThird.type, 0);
    EXPECT_EQ(Preview(page, kThird.preview), QString());
    EXPECT_EQ(Data(page, kThird.target), (std::vector<int>{7, 11}));
    ChooseData(page, kThird.type, 3);
    ChooseData(page, kThird.target, 11);
    ChooseData(page, kThird.message, 2);
    env.CloseAll();

    EXPECT_EQ(env.Byte(At(kMode, 0, 1)), 0);
    EXPECT_EQ(env.Byte(At(kType, 0, 1)), 0xFF);
    EXPECT_EQ(env.Word(At(kTarget, 0, 2)), 0xFFFFu);
    EXPECT_EQ(env.Word(At(kMessage, 0, 2)), 0u);
    EXPECT_EQ(env.Byte(At(kMode, 1, 1)), 1);
    EXPECT_EQ(env.Byte(At(kType, 1, 1)), 2);
    EXPECT_EQ(env.Word(At(kTarget, 1, 2)), 9u);
    EXPECT_EQ(env.Byte(At(kType, 2, 1)), 3);
    EXPECT_EQ(env.Word(At(kTarget, 2, 2)), 11u);
    EXPECT_EQ(env.Word(At(kMessage, 2, 2)), 2u);
    EXPECT_EQ(env.Byte(kKeys + offsetof(K, reserved2D)), 0xFF);
    EXPECT_EQ(g_bDataModified, 1);
}

// A mode the page does not offer is shown as not available, its other lists disabled, and every byte of the
// entry is kept; choosing another mode replaces it.
TEST(CallKeysPage, ModesNotOfferedAreShownAsNotAvailableAndKept) {
    struct Case {
        int variant;
        int mode;
        bool shortCuts;
    };
    const Case cases[] = {{2, 3, false}, {2, 4, true}, {1, 2, false}, {1, 9, true}, {2, 0xFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + " mode " + std::to_string(c.mode));
        GenPageEnv env;
        g_nSubTypeLow = c.variant;
        const size_t mode = kKeys + (c.shortCuts ? offsetof(K, shortCutMode) : kMode);
        const size_t type = kKeys + (c.shortCuts ? offsetof(K, shortCutType) : kType);
        env.Byte(mode) = static_cast<uint8_t>(c.mode);
        env.Byte(type) = 0x07;
        env.SetWord(kKeys + (c.shortCuts ? offsetof(K, shortCutTarget) : kTarget), 0x1234);
        env.SetWord(kKeys + (c.shortCuts ? offsetof(K, shortCutMessage) : kMessage), 0x0055);
        const auto before = env.Snapshot();
        QWidget* page = c.shortCuts ? static_cast<QWidget*>(env.Open<CKeySetShortCutFrm>())
                                    : env.Open<CKeySetCallKeyFrm>();
        EXPECT_TRUE(Box(page, kFirst.mode)->currentText().endsWith(CUfApp::GetLangText(1530)));
        EXPECT_EQ(Selected(page, kFirst.mode), c.mode);
        for (int id : {kFirst.type, kFirst.target, kFirst.message}) {
            EXPECT_FALSE(Box(page, id)->isEnabled()) << id;
        }
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);

        page = c.shortCuts ? static_cast<QWidget*>(env.Open<CKeySetShortCutFrm>())
                           : env.Open<CKeySetCallKeyFrm>();
        ChooseData(page, kFirst.mode, 0);
        env.CloseAll();
        EXPECT_EQ(env.Byte(mode), 0);
        EXPECT_EQ(env.Byte(type), 0xFF);
    }
}

// The call-mode lists: the call keys never offer the five-tone telegram, the short-cut entries on the
// five-tone variant only, with the telegrams in use as targets.
TEST(ShortCutPage, CallModesByVariantAndTelegramTargets) {
    GenPageEnv env;
    // Telegrams are switched on and off below by their in-use bytes alone.
    for (const char* reference : {": no five-tone telegram 1", "FIVE_TONE_ENCODE_TEL_SETTINGS record 3, ",
                                  "FIVE_TONE_ENCODE_TEL_SETTINGS record 6, "}) {
        env.fixture.AllowDanglingReference(QLatin1String(reference),
                                           "telegrams switched by their in-use bytes");
    }
    g_nSubTypeLow = 2;
    auto* keys = env.Open<CKeySetCallKeyFrm>();
    EXPECT_EQ(Data(keys, kFirst.mode), (std::vector<int>{0, 1}));
    env.CloseAll();
    g_nSubTypeLow = 4;
    keys = env.Open<CKeySetCallKeyFrm>();
    EXPECT_EQ(Data(keys, kFirst.mode), (std::vector<int>{0, 1, 3, 4, 5}));
    env.CloseAll();
    auto* cuts = env.Open<CKeySetShortCutFrm>();
    EXPECT_EQ(Data(cuts, kFirst.mode), (std::vector<int>{0, 1, 3, 4, 5}));
    env.CloseAll();

    g_nSubTypeLow = 2;
    for (size_t i = 0; i < FIVE_TONE_ENCODE_TEL_SETTINGS.Count(); ++i) {
        env.Byte(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(i) + offsetof(FIVE_TONE_ENCODE_TEL_INFO, inUse)) =
            i == 2 || i == 5 ? 0 : 0xFF;
    }
    cuts = env.Open<CKeySetShortCutFrm>();
    EXPECT_EQ(Data(cuts, kFirst.mode), (std::vector<int>{0, 1, 2}));
    ChooseData(cuts, 1348, 2); // entry 9
    EXPECT_EQ(Data(cuts, 1353), (std::vector<int>{3, 6}));
    EXPECT_EQ(Box(cuts, 1353)->itemText(1), "5Tone Telegram 6");
    EXPECT_FALSE(Box(cuts, 1350)->isEnabled());
    ChooseData(cuts, 1353, 6);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kKeys + offsetof(K, shortCutMode) + 8), 2);
    EXPECT_EQ(env.Byte(kKeys + offsetof(K, shortCutType) + 8), 0xFF);
    EXPECT_EQ(env.Word(kKeys + offsetof(K, shortCutTarget) + 16), 6u);
    EXPECT_EQ(env.Word(kKeys + offsetof(K, shortCutMessage) + 16), 0u);
}

// A two-tone target is the contact's record index + 1, not its own number.
TEST(CallKeysPage, TwoToneTargetIsTheRecordNumber) {
    GenPageEnv env;
    g_nSubTypeLow = 3;
    auto* contact =
        reinterpret_cast<TWO_TONE_CONTACT_INFO*>(env.fixture.Bytes() + TWO_TONE_CONTACT_TABLE.Record(4));
    contact->number = 77;
    env.SetText(TWO_TONE_CONTACT_TABLE.Record(4), "Gate");
    auto* page = env.Open<CKeySetCallKeyFrm>();
    ChooseData(page, kSecond.mode, 4);
    EXPECT_TRUE(Box(page, kSecond.target)->isEnabled());
    ChooseData(page, kSecond.target, 5);
    EXPECT_EQ(Box(page, kSecond.target)->currentText(), "Gate");
    env.CloseAll();
    EXPECT_EQ(env.Byte(At(kMode, 1, 1)), 4);
    EXPECT_EQ(env.Word(At(kTarget, 1, 2)), 5u);
}

// An entry with one of the further private call types reloads as stored, its message list disabled.
TEST(ShortCutPage, FurtherPrivateCallTypesReloadAsStored) {
    GenPageEnv env;
    ClearContacts(env);
    SetContact(env, 0, 21, "Alice");
    SetContact(env, 0, 24, "Bob");
    const size_t e = 7;
    env.Byte(kKeys + offsetof(K, shortCutMode) + e) = 1;
    env.Byte(kKeys + offsetof(K, shortCutType) + e) = 5;
    env.SetWord(kKeys + offsetof(K, shortCutTarget) + 2 * e, 24);
    env.SetWord(kKeys + offsetof(K, shortCutMessage) + 2 * e, 0);
    const auto before = env.Snapshot();
    auto* page = env.Open<CKeySetShortCutFrm>();
    EXPECT_EQ(Selected(page, 1343), 5);
    EXPECT_EQ(Box(page, 1343)->currentText(), CUfApp::GetLangText(1615));
    EXPECT_EQ(Selected(page, 1346), 24);
    EXPECT_FALSE(Box(page, 1076)->isEnabled());
    EXPECT_EQ(Preview(page, 1012), QString());
    // The other entries' defaults name a group contact 2 that is gone: they fall back to what is offered, so
    // only entry 8 is compared.
    env.CloseAll();
    EXPECT_EQ(env.Byte(kKeys + offsetof(K, shortCutType) + e), 5);
    EXPECT_EQ(env.Word(kKeys + offsetof(K, shortCutTarget) + 2 * e), 24u);
    EXPECT_EQ(env.Byte(kKeys + offsetof(K, shortCutMode) + e), before[kKeys + offsetof(K, shortCutMode) + e]);
}

// The list pages' rules change the tables and report the areas; the open key pages rebuild their lists from
// the image, or only their previews.
TEST(CallKeysPage, TableRulesReloadTheOpenKeyPages) {
    GenPageEnv env;
    tablerules::SetQuickText(env.fixture.Image(), 1, "Hello");
    env.Byte(At(kType, 3, 1)) = 3;
    env.SetWord(At(kMessage, 3, 2), 1);
    auto* keys = env.Open<CKeySetCallKeyFrm>();
    auto* cuts = env.Open<CKeySetShortCutFrm>();
    const Ids fourth = {1312, 1314, 1317, 1072, 1008};
    EXPECT_EQ(Preview(keys, fourth.preview), "Hello");
    EXPECT_EQ(Selected(cuts, kFirst.target), 2);

    // The quick text's words change: only the previews.
    std::memset(env.fixture.Bytes() + DMR_QUICK_TEXT_TABLE.offset, 0, 2);
    env.SetText(DMR_QUICK_TEXT_TABLE.offset, "Howdy");
    keys->RefreshMessagePreviews();
    EXPECT_EQ(Preview(keys, fourth.preview), "Howdy");

    // Contact 2 goes: the keys and entries that called it are cleared and both pages show it.
    AreaRefresh::ReloadPagesShowing(tablerules::DmrContactPurged(env.fixture.Image(), 2, false));
    EXPECT_EQ(Selected(keys, kFirst.mode), 0);
    EXPECT_FALSE(Box(keys, kFirst.type)->isEnabled());
    EXPECT_EQ(Selected(cuts, kFirst.mode), 0);
}

// A key that a table rule cleared is stored by the key pages as the rule left it: opening and closing either
// page afterwards changes no byte.
TEST(CallKeysPage, AKeyClearedByATableRuleIsKeptAsItIsByThePages) {
    GenPageEnv env;
    // Call key 2 and one-touch operation 2 call DTMF call 1, the only call in use; it is switched off.
    for (size_t member : {kMode, offsetof(K, shortCutMode)}) {
        env.Byte(At(member, 1, 1)) = 5;
    }
    env.SetWord(At(kTarget, 1, 2), 1);
    env.SetWord(At(offsetof(K, shortCutTarget), 1, 2), 1);
    std::memset(env.fixture.Bytes() + DTMF_CALL_TABLE.offset, 0xFF, DTMF_CALL_TABLE.size);
    tablerules::DtmfCallRemoved(env.fixture.Image(), 1);
    ASSERT_EQ(env.Byte(At(kMode, 1, 1)), 0);

    const std::vector<uint8_t> before = env.Snapshot();
    env.Open<CKeySetCallKeyFrm>();
    env.Open<CKeySetShortCutFrm>();
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
}
