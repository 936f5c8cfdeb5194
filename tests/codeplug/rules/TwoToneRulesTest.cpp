// The two-tone rules on image bytes: a system or contact that goes away leaves no record naming it, and a new
// contact names a system that exists.
#include "codeplug/rules/TwoToneRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/RecordNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tablerules;

namespace {

// Stored in oneTouchMode and shortCutMode, these say which kind of contact the target number
// beside them names. The same number under the other kind is a different contact.
constexpr uint8_t kTwoToneKind = 4;
constexpr uint8_t kFiveToneKind = 2;

// The base class creates the image before this constructor runs, and SetUp starts the reference
// watch after it, so the watch first sees the tables already erased. Each test then puts in use
// just the records it needs, and references still dangling at its end must have been allowed.
class TwoToneRulesTest : public ReferenceCheckedTest {
protected:
    TwoToneRulesTest() {
        image->FillArea(TWO_TONE_SYSTEM_TABLE, 0xFF);
        image->FillArea(TWO_TONE_CONTACT_TABLE, 0xFF);
        image->FillArea(KEY_SETTINGS, 0xFF);
    }

    // Systems and contacts are numbered from 1 and records from 0, so system 3 is record 2. The
    // number is not checked: 0 would wrap to a huge index.
    TWO_TONE_SYSTEM_INFO& System(int n) {
        return *image->At<TWO_TONE_SYSTEM_INFO>(TWO_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    TWO_TONE_CONTACT_INFO& Contact(int n) {
        return *image->At<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    // Only the mark and the number are written; the other bytes keep whatever they held, 0xFF
    // after an erase.
    void UseSystem(int n) {
        System(n).inUse = 0;
        System(n).systemNumber = static_cast<uint8_t>(n);
    }
    // A contact has no mark set here, just its number and system. The system is not checked, so a
    // test can make a contact whose system is not in use.
    void UseContact(int n, int system) {
        Contact(n).number = static_cast<uint16_t>(n);
        Contact(n).system = static_cast<uint8_t>(system);
    }
    void EraseContact(int n) { std::memset(&Contact(n), 0xFF, sizeof(TWO_TONE_CONTACT_INFO)); }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(*image); }
};

} // namespace

TEST_F(TwoToneRulesTest, ContactsOfARemovedSystemMoveToTheLowestSystemInUse) {
    UseSystem(1);
    UseSystem(3);
    UseContact(2, 1);
    UseContact(5, 3);
    UseContact(9, 3);
    // System 3 is switched off: its record is erased, then the rule runs.
    std::memset(&System(3), 0xFF, sizeof(TWO_TONE_SYSTEM_INFO));

    // The record is gone before the rule runs, so the search for the lowest system in use finds 1.
    // Contacts 5 and 9 move from 3 to 1, and contact 2 already names 1.
    const CAreaSet changed = TwoToneSystemRemoved(*image, 3);

    EXPECT_EQ(Contact(5).system, 1);
    EXPECT_EQ(Contact(9).system, 1);
    EXPECT_EQ(Contact(2).system, 1);
    EXPECT_TRUE(changed.Contains(TWO_TONE_CONTACT_TABLE));
    // Only the contact table may be reported, as no key or system record changes.
    EXPECT_EQ(changed.Size(), 1u);
    // A free record stays erased.
    EXPECT_EQ(Contact(6).system, 0xFF);
}

TEST_F(TwoToneRulesTest, RemovingASystemNoContactNamesChangesNothing) {
    UseSystem(2);
    UseSystem(4);
    UseContact(1, 2);
    std::memset(&System(4), 0xFF, sizeof(TWO_TONE_SYSTEM_INFO));

    // Contact 1 names system 2, so nothing has to move when system 4 goes, and the report stays
    // empty.
    EXPECT_TRUE(TwoToneSystemRemoved(*image, 4).Empty());
    EXPECT_EQ(Contact(1).system, 2);
}

TEST_F(TwoToneRulesTest, KeysNamingARemovedContactNameTheFirstOtherContactOrAreCleared) {
    // The description counts elements from 1: oneTouchTarget[3] is index 2 in the code below. No
    // case puts contact 7 in use, so that key still dangles when the test ends.
    AllowDanglingReference(QStringLiteral("KEY_SETTINGS, KEY_SETTINGS_INFO.oneTouchTarget[3] = 7:"),
                           "a key names two-tone contact 7, which is not there");
    struct Case {
        const char* what;
        std::vector<int> inUse; // contacts left in use after the removal
        int removed;
        int expectedTarget; // 0: cleared
    };
    // The second case shows that a contact numbered above the removed one is found too; the third
    // leaves none to fall back on.
    const Case cases[] = {
        {"contacts 1 and 2 remain", {1, 2}, 3, 1},
        {"one other contact remains", {4}, 3, 4},
        {"the removed contact was the only one", {}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one image, so contacts and keys of the case before must be erased first.
        image->FillArea(TWO_TONE_CONTACT_TABLE, 0xFF);
        image->FillArea(KEY_SETTINGS, 0xFF);
        for (int n : c.inUse) {
            UseContact(n, 1);
        }
        EraseContact(c.removed);
        KEY_SETTINGS_INFO& keys = Keys();
        keys.oneTouchMode[0] = kTwoToneKind; // call key 1 names the removed contact
        // Type and message get values that differ from their cleared ones, so that clearing shows:
        // type goes from 0 to 0xFF and message from 3 to 0.
        keys.oneTouchType[0] = 0;
        keys.oneTouchMessage[0] = 3;
        keys.oneTouchTarget[0] = static_cast<uint16_t>(c.removed);
        keys.oneTouchMode[1] = kFiveToneKind; // another kind with the same number: untouched
        keys.oneTouchTarget[1] = static_cast<uint16_t>(c.removed);
        keys.oneTouchMode[2] = kTwoToneKind; // another two-tone contact: untouched
        keys.oneTouchTarget[2] = 7;
        keys.shortCutMode[8] = kTwoToneKind; // the last one-touch operation names it too
        keys.shortCutTarget[8] = static_cast<uint16_t>(c.removed);

        const CAreaSet changed = TwoToneContactRemoved(*image, c.removed);

        EXPECT_TRUE(changed.Contains(KEY_SETTINGS));
        // A cleared key is not the same as an erased one: mode and message become 0, while type
        // and target become all ones.
        if (c.expectedTarget == 0) {
            EXPECT_EQ(keys.oneTouchMode[0], 0);
            EXPECT_EQ(keys.oneTouchType[0], 0xFF);
            EXPECT_EQ(keys.oneTouchMessage[0], 0); // no message, as the key pages store it
            EXPECT_EQ(keys.oneTouchTarget[0], 0xFFFF);
            EXPECT_EQ(keys.shortCutMode[8], 0);
            EXPECT_EQ(keys.shortCutTarget[8], 0xFFFF);
        } else {
            // Moving a key to another contact changes the target alone; with contacts 1 and 2
            // left, target 3 becomes 1 and the message stays 3.
            EXPECT_EQ(keys.oneTouchMode[0], kTwoToneKind);
            EXPECT_EQ(keys.oneTouchMessage[0], 3);
            EXPECT_EQ(keys.oneTouchTarget[0], c.expectedTarget);
            EXPECT_EQ(keys.shortCutTarget[8], c.expectedTarget);
        }
        // These hold in both outcomes: the rule must match kind and number together, not either
        // one alone.
        EXPECT_EQ(keys.oneTouchMode[1], kFiveToneKind);
        EXPECT_EQ(keys.oneTouchTarget[1], c.removed);
        EXPECT_EQ(keys.oneTouchTarget[2], 7);
    }
}

TEST_F(TwoToneRulesTest, RemovingAContactNoKeyNamesReportsNoChange) {
    AllowDanglingReference(
        QStringLiteral("TWO_TONE_CONTACT_TABLE record 1, TWO_TONE_CONTACT_INFO.system = 1:"),
        "a contact of system 1 with no system in use");
    UseContact(1, 1);
    Keys().oneTouchMode[0] = kTwoToneKind;
    Keys().oneTouchTarget[0] = 1;
    // A copy of the whole key area, so that a write to any key is caught and not just one to the
    // first.
    const std::vector<uint8_t> before(image->Area(KEY_SETTINGS),
                                      image->Area(KEY_SETTINGS) + KEY_SETTINGS.size);

    EXPECT_TRUE(TwoToneContactRemoved(*image, 2).Empty());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image->Area(KEY_SETTINGS)));
}

TEST_F(TwoToneRulesTest, ANewContactNamesTheLowestSystemInUseOrSystemOne) {
    // New contacts name a system when none is in use.
    for (const char* reference : {"TWO_TONE_CONTACT_TABLE record 3, TWO_TONE_CONTACT_INFO.system = 2:",
                                  "TWO_TONE_CONTACT_TABLE record 7, TWO_TONE_CONTACT_INFO.system = 1:"}) {
        // Both dangle only at the end: each case erases the systems but not the contacts, so
        // contact 3 from the first case still names system 2 after the last case has left no
        // system in use.
        AllowDanglingReference(QLatin1String(reference), "no two-tone system is in use");
    }
    struct Case {
        std::vector<int> systems;
        int contact;
        int expectedSystem;
    };
    // With systems 2 and 5 in use the lowest, 2, is taken; with none in use the number falls back
    // to 1.
    const Case cases[] = {
        {{2, 5}, 3, 2}, {{1}, 7, 1}, {{}, 7, 1}, // never the contact's own number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contact);
        // The contact table is not erased between cases, so the third case sets up contact 7 over
        // the record the second one left.
        image->FillArea(TWO_TONE_SYSTEM_TABLE, 0xFF);
        for (int s : c.systems) {
            UseSystem(s);
        }
        // The record is not prepared with UseContact: the call itself has to write the number,
        // name, tones and system.
        const CAreaSet changed = InitTwoToneContact(*image, c.contact);
        const TWO_TONE_CONTACT_INFO& rec = Contact(c.contact);
        EXPECT_TRUE(changed.Contains(TWO_TONE_CONTACT_TABLE));
        EXPECT_EQ(recordnames::SlotText(rec.name, sizeof rec.name),
                  QStringLiteral("2Tone Call %1").arg(c.contact));
        EXPECT_EQ(rec.firstTone, 5000);
        EXPECT_EQ(rec.secondTone, 10000);
        EXPECT_EQ(rec.callFormat, 0);
        EXPECT_EQ(rec.callOption, 0);
        EXPECT_EQ(rec.system, c.expectedSystem);
        // The pad byte must read 0xFF, as in an erased record.
        EXPECT_EQ(rec.pad, 0xFF);
        EXPECT_EQ(rec.number, c.contact);
    }
}
