// The DMR contact purge on image bytes: the contact leaves the channels, keys, emergency systems and receive
// group lists that name it, a list it empties is erased and unlinked, and no duplicate member is left behind.
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/rules/ChannelRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tablerules;

namespace {

class DmrContactRulesTest : public ::testing::Test {
protected:
    DmrContactRulesTest() {
        for (const ImageArea& area :
             {CHANNEL_TABLE, DMR_CONTACT_TABLE, DMR_RX_GROUP_TABLE, DIGITAL_EMERGENCY_TABLE, KEY_SETTINGS}) {
            image->FillArea(area, 0xFF);
        }
        image->FillArea(CHANNEL_MODE_TABLE, 0);
        for (int n = 1; n <= 3; ++n) {
            SetChannelMode(*image, n, static_cast<uint8_t>(ChannelKind::Digital));
            InitNewChannel(*image, ChannelKind::Digital, n, n);
        }
        for (int c = 1; c <= 3; ++c) {
            Contact(c).number = static_cast<uint16_t>(c);
            Contact(c).callType = 1; // group call
        }
    }
    DIGITAL_CONTACT_INFO& Contact(int n) {
        return *image->At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    DIGITAL_RX_GROUP_INFO& List(int l) {
        return *image->At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(l - 1)));
    }
    EMERGENCY_SYSTEM_INFO& System(int s) {
        return *image->At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(static_cast<size_t>(s - 1)));
    }
    void MakeList(int l, const std::vector<uint16_t>& members) {
        List(l).inUse = 0;
        List(l).number = static_cast<uint16_t>(l);
        List(l).memberCount = static_cast<uint16_t>(members.size());
        for (size_t k = 0; k < members.size(); ++k) {
            List(l).members[k] = members[k];
        }
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(*image, n); }

    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

TEST_F(DmrContactRulesTest, AMemberLeavesItsListsWithoutADuplicateAndAnEmptiedListIsErasedAndUnlinked) {
    std::vector<uint16_t> full(kDmrGroupMemberLimit);
    for (int k = 0; k < kDmrGroupMemberLimit; ++k) {
        full[static_cast<size_t>(k)] = static_cast<uint16_t>(k == 3 ? 2 : 100 + k);
    }
    MakeList(1, full);
    MakeList(2, {2});
    MakeList(3, {}); // an empty list it is not in stays
    Channel(1).rxGroupList = 2;
    Channel(2).rxGroupList = 1;

    const CAreaSet changed = DmrContactPurged(*image, 2, true);

    EXPECT_EQ(List(1).memberCount, kDmrGroupMemberLimit - 1);
    EXPECT_EQ(List(1).members[3], 104);
    EXPECT_EQ(List(1).members[kDmrGroupMemberLimit - 2], 100 + kDmrGroupMemberLimit - 1);
    EXPECT_EQ(List(1).members[kDmrGroupMemberLimit - 1], 0xFFFF);
    EXPECT_EQ(List(2).inUse, 0xFF);
    EXPECT_EQ(List(2).memberCount, 0xFFFF);
    EXPECT_EQ(List(3).inUse, 0);
    EXPECT_EQ(Channel(1).rxGroupList, 0);
    EXPECT_EQ(Channel(2).rxGroupList, 1);
    EXPECT_TRUE(changed.Overlaps(DMR_RX_GROUP_TABLE.offset, DMR_RX_GROUP_TABLE.size));
    EXPECT_TRUE(changed.Overlaps(CHANNEL_TABLE.offset, CHANNEL_TABLE.size));
}

TEST_F(DmrContactRulesTest, ChannelsAndDmrKeysAreClearedOnlyWhereTheyNameTheContact) {
    Channel(1).txContact = 2;
    Channel(2).txContact = 3;
    KeySettings(*image).oneTouchMode[0] = 1;
    KeySettings(*image).oneTouchTarget[0] = 2;
    KeySettings(*image).shortCutMode[1] = 4; // a two-tone call of the same number stays
    KeySettings(*image).shortCutTarget[1] = 2;

    DmrContactPurged(*image, 2, false);
    EXPECT_EQ(Channel(1).txContact, 2); // channels kept on a retype
    EXPECT_EQ(KeySettings(*image).oneTouchMode[0], 0);
    EXPECT_EQ(KeySettings(*image).oneTouchTarget[0], 0xFFFF);
    EXPECT_EQ(KeySettings(*image).shortCutTarget[1], 2);

    DmrContactPurged(*image, 2, true);
    EXPECT_EQ(Channel(1).txContact, 0);
    EXPECT_EQ(Channel(2).txContact, 3);
}

TEST_F(DmrContactRulesTest, EmergencySystemsMoveToAnotherGroupChannelOrAreErased) {
    Channel(1).txContact = 2;
    Channel(2).txContact = 3;
    Channel(3).txContact = 2;
    for (int s = 1; s <= 3; ++s) {
        std::memset(&System(s), 0, sizeof(EMERGENCY_SYSTEM_INFO));
    }
    System(1).revertChannel = 1;
    System(2).revertChannel = 2000; // names no channel: left alone
    System(3).revertChannel = 2;

    DmrContactPurged(*image, 2, false);
    EXPECT_EQ(System(1).revertChannel, 2);
    EXPECT_EQ(System(2).revertChannel, 2000);
    EXPECT_EQ(System(2).inUse, 0);
    EXPECT_EQ(System(3).revertChannel, 2);

    Contact(3).callType = 0; // no channel calls a group any more
    Channel(1).txContact = 0;
    Channel(3).txContact = 0;
    DmrContactPurged(*image, 3, false);
    EXPECT_EQ(System(1).inUse, 0xFF);
    EXPECT_EQ(System(3).inUse, 0xFF);
}
