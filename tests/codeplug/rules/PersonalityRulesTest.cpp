// The personality template rule on image bytes: channels never name a template that was switched off.
#include "codeplug/rules/PersonalityRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/Personalities.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tablerules;

namespace {

// Checks PersonalityRemoved and HighestPersonalityInUse on an image whose template and channel
// tables start as 0xFF bytes, which leaves their records free. The helpers then switch single
// templates on with inUse 0 and fill in channels by number. The rule is called after the template
// record was switched off, and the tests look both at the channel bytes and at the returned set of
// changed areas.
class PersonalityRulesTest : public ReferenceCheckedTest {
protected:
    PersonalityRulesTest() {
        image->FillArea(PERSONALITY_TABLE, 0xFF);
        image->FillArea(CHANNEL_TABLE, 0xFF);
    }
    void UseTemplate(int n) {
        // Template numbers start at 1 and table records at 0, so template 5 lies in record 4.
        auto* p = image->At<PERSONALITY_INFO>(PERSONALITY_TABLE.Record(static_cast<size_t>(n - 1)));
        p->inUse = 0;
        p->personalityNumber = static_cast<uint8_t>(n);
    }
    void DropTemplate(int n) {
        image->At<PERSONALITY_INFO>(PERSONALITY_TABLE.Record(static_cast<size_t>(n - 1)))->inUse = 0xFF;
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(*image, n); }
    void UseChannel(int n, uint8_t personality) {
        Channel(n).number = static_cast<uint16_t>(n);
        Channel(n).personality = personality;
    }
};

} // namespace

TEST_F(PersonalityRulesTest, ChannelsOfARemovedTemplateNameTheHighestTemplateInUse) {
    UseTemplate(1);
    UseTemplate(5);
    UseTemplate(9);
    UseChannel(7, 5);
    UseChannel(1024, 5);
    UseChannel(3, 1);
    Channel(8).personality = 5; // a free channel record is left alone
    DropTemplate(5);
    const CAreaSet changed = PersonalityRemoved(*image, 5);
    EXPECT_TRUE(changed.Contains(CHANNEL_TABLE));
    EXPECT_EQ(Channel(7).personality, 9);
    EXPECT_EQ(Channel(1024).personality, 9);
    EXPECT_EQ(Channel(3).personality, 1);
    EXPECT_EQ(Channel(8).personality, 5);
    EXPECT_TRUE(PersonalityRemoved(*image, 5).Empty()); // nothing names it now
}

TEST_F(PersonalityRulesTest, NothingMovesWithoutATemplateInUse) {
    // Channel 2 names template 4 while no template is in use, so there is no number to move it to
    // and it keeps 4.
    UseChannel(2, 4);
    EXPECT_EQ(HighestPersonalityInUse(*image), 0);
    EXPECT_TRUE(PersonalityRemoved(*image, 4).Empty());
    EXPECT_EQ(Channel(2).personality, 4);
    UseTemplate(64);
    EXPECT_EQ(HighestPersonalityInUse(*image), 64);
    // Template 64 could now serve as the replacement, but no channel names 65, so the set stays
    // empty.
    EXPECT_TRUE(PersonalityRemoved(*image, 65).Empty());
}
