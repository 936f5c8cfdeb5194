// The reference check: the defaults of every model and signalling set are whole, and a reference to a record
// that is free, erased or out of range is found and named by area, record and field.
#include "codeplug/rules/ReferenceCheck.h"

#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace tablerules;

namespace {

// The sub-types of the signalling sets, conventional and trunking.
constexpr uint8_t kSubTypes[] = {1, 2, 3, 4, 17, 18, 19, 20};

class ReferenceCheckTest : public ::testing::Test {
protected:
    ReferenceCheckTest() { image->SetDefaults(); }

    QStringList Found() const { return DescribeDanglingReferences(*image); }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(*image, n); }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(*image); }
    template <class Record>
    Record& At(const ImageArea& table, int n) {
        return *image->At<Record>(table.Record(static_cast<size_t>(n - 1)));
    }
    // A record emptied and put in use: the in-use byte 0, every other byte 0xFF.
    template <class Record>
    Record& Fresh(const ImageArea& table, int n) {
        Record& r = At<Record>(table, n);
        std::memset(&r, 0xFF, sizeof r);
        r.inUse = 0;
        return r;
    }
    // DMR contact n of the call type (0 private, 1 group).
    void MakeContact(int n, uint8_t callType) {
        auto& c = At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE, n);
        std::memset(&c, 0xFF, sizeof c);
        c.callType = callType;
        c.number = static_cast<uint16_t>(n);
    }

    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

TEST_F(ReferenceCheckTest, DefaultsOfEveryModelAndSignallingSetAreWhole) {
    for (const ModelTraits& model : AllModelTraits()) {
        if (!model.Has(ModelRule::CodeplugModel)) {
            continue;
        }
        for (const uint8_t subType : kSubTypes) {
            const QString name = model.name.toString();
            SCOPED_TRACE(name.toStdString() + " sub-type " + std::to_string(subType));
            CodeplugModelScope::Set(name, subType, subType & 0x0F);
            auto defaults = std::make_unique<CMachineData>();
            defaults->SetDefaults();
            EXPECT_EQ(DescribeDanglingReferences(*defaults).join(u'\n').toStdString(), "");
        }
    }
}

TEST_F(ReferenceCheckTest, NamesTheAreaRecordAndFieldOfAReferenceToAFreeRecord) {
    ASSERT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();
    Channel(1).gpsReplyChannel = 7; // no channel 7
    ASSERT_EQ(Found().size(), 1);
    EXPECT_EQ(Found()[0].toStdString(),
              "CHANNEL_TABLE record 1, CHANNEL_INFO.gpsReplyChannel = 7: no channel 7");

    Channel(1).gpsReplyChannel = 1; // the digital default channel itself
    EXPECT_TRUE(Found().isEmpty());
    Channel(1).gpsReplyChannel = 2000; // out of range
    EXPECT_EQ(Found().size(), 1);
}

TEST_F(ReferenceCheckTest, TheNoneValuesOfAFieldNameNothing) {
    ZoneRecord(*image, 1)->AddMember(2);
    GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(*image);
    watch.zone1 = 0xFF;
    watch.channel1 = 0xFFFF;
    Channel(1).scanList = 0;
    EXPECT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();
    // A channel of a pair must be a member of the pair's zone.
    watch.zone1 = 1;
    watch.channel1 = 2;
    EXPECT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();
    ZoneRecord(*image, 1)->memberCount = 1; // channel 2 is no longer a counted member
    ASSERT_EQ(Found().size(), 1);
    EXPECT_TRUE(Found()[0].contains(u"GENERAL_CHANNEL_INFO.channel1 = 2")) << Found()[0].toStdString();
}

TEST_F(ReferenceCheckTest, OnlyTheCountedMembersOfAListAreReferences) {
    ZONE_INFO& zone = *ZoneRecord(*image, 1);
    zone.members[5] = 900; // beyond the member count: not a member
    EXPECT_TRUE(Found().isEmpty());
    zone.members[0] = 900;
    ASSERT_EQ(Found().size(), 1);
    EXPECT_EQ(Found()[0].toStdString(),
              "ZONE_TABLE record 1, ZONE_INFO.members[1] = 900: no channel or PDT contact 900");
}

TEST_F(ReferenceCheckTest, AKeyTargetIsReadByTheKeysKindAndItsMessageOnlyForADmrCall) {
    // Key 1 calls a two-tone contact that does not exist; its message word is not a message of that kind.
    Keys().oneTouchMode[0] = 4;
    Keys().oneTouchTarget[0] = 300;
    Keys().oneTouchMessage[0] = 0x00FF;
    ASSERT_EQ(Found().size(), 1);
    EXPECT_EQ(Found()[0].toStdString(),
              "KEY_SETTINGS, KEY_SETTINGS_INFO.oneTouchTarget[1] = 300: no two-tone contact 300");
    // As a DMR call the message word counts: 0 is none, 0x00FF names nothing that is there.
    Keys().oneTouchMode[0] = 1;
    Keys().oneTouchTarget[0] = 0xFFFF;
    ASSERT_EQ(Found().size(), 1);
    EXPECT_TRUE(Found()[0].contains(u"oneTouchMessage[1] = 255")) << Found()[0].toStdString();
    Keys().oneTouchMessage[0] = 0;
    EXPECT_TRUE(Found().isEmpty());
    // A cleared key names nothing.
    Keys().oneTouchMode[0] = 0;
    Keys().oneTouchMessage[0] = 0x1234;
    Keys().oneTouchTarget[0] = 0x1234;
    EXPECT_TRUE(Found().isEmpty());
}

TEST_F(ReferenceCheckTest, TheStoresOfTheOtherMptSystemsAreCheckedAgainstTheirOwnContacts) {
    CodeplugModelScope::Set("NB305D", 20, 4); // the MPT areas take part on a trunking codeplug
    image->SetDefaults();
    ASSERT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();
    // System 3's store: a group in use whose member is a contact that system 3 does not have.
    const size_t groups = MPT_SYSTEM_GROUP_STORE.Record(2);
    auto* group = image->At<TRUNK_GROUP_INFO>(groups);
    std::memset(group, 0xFF, sizeof *group);
    group->inUse = 0;
    group->memberCount = 1;
    group->members[0] = 5;
    ASSERT_EQ(Found().size(), 1);
    EXPECT_EQ(Found()[0].toStdString(), "MPT_GROUP_TABLE (store of MPT system 3) record 1, "
                                        "TRUNK_GROUP_INFO.members[1] = 5: no MPT contact 5");
    // The working areas hold the current system; its own store is not read.
    g_nMptCurrentSystem = 2;
    EXPECT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();
}

// The sample codeplugs of each family (the richest images at hand: trunking with PDT and MPT, the MDC1200 and
// the five-tone sets) load whole: every reference names a record that is there and of its kind.
TEST_F(ReferenceCheckTest, TheSampleCodeplugsOfEverySetAreWhole) {
    const QDir corpus(QStringLiteral(VORL_SOURCE_DIR "/fuzz/corpus/recordtree"));
    const QStringList files = corpus.entryList({QStringLiteral("*.dat")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        auto loaded = std::make_unique<CMachineData>();
        loaded->SetDefaults();
        ASSERT_TRUE(loaded->LoadFromFile(corpus.filePath(name)));
        EXPECT_EQ(DescribeDanglingReferences(*loaded).join(u'\n').toStdString(), "");
    }
}

// Each kind a field may require is checked: a reference to a record that is there but of another kind is
// reported as such, naming the kind. The defaults hold digital channel 1 (a zone 1 member, not roaming) and
// analog channel 2.
TEST_F(ReferenceCheckTest, AReferenceToARecordOfAnotherKindIsReportedForEveryKind) {
    struct Case {
        RefKind kind;
        std::function<void()> build;
        const char* report;
    };
    const Case cases[] = {
        {RefKind::Analog, [&] { Fresh<EMERGENCY_SYSTEM_INFO>(MDC_EMERGENCY_TABLE, 1).revertChannel = 1; },
         "MDC_EMERGENCY_TABLE record 1, EMERGENCY_SYSTEM_INFO.revertChannel = 1: channel 1 is not an analog "
         "channel"},
        {RefKind::Digital, [&] { Channel(1).gpsReplyChannel = 2; },
         "CHANNEL_TABLE record 1, CHANNEL_INFO.gpsReplyChannel = 2: channel 2 is not a digital channel"},
        {RefKind::Roaming,
         [&] {
             ASSERT_EQ(Channel(1).roaming, 0);
             ROAM_LIST_INFO& list = Fresh<ROAM_LIST_INFO>(ROAM_LIST_TABLE, 1);
             list.number = 1;
             list.memberCount = 1;
             list.members[0] = 1;
         },
         "ROAM_LIST_TABLE record 1, ROAM_LIST_INFO.members[1] = 1: channel 1 is not a digital channel that "
         "roams"},
        {RefKind::TransmitCapable,
         [&] { image->At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->entries[0].channel = 2; },
         "TELEMETRY_SETTINGS, TELEMETRY_INFO.entries[1].channel = 2: channel 2 is not a digital channel that "
         "may transmit"},
        {RefKind::GroupCallChannel,
         [&] { Fresh<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE, 1).revertChannel = 2; },
         "DIGITAL_EMERGENCY_TABLE record 1, EMERGENCY_SYSTEM_INFO.revertChannel = 2: channel 2 is not a "
         "group-call channel that may transmit"},
        {RefKind::PairedZoneMember,
         [&] {
             GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(*image);
             watch.zone1 = 1;
             watch.channel1 = 2;
         },
         "GENERAL_CHANNEL_SETTINGS, GENERAL_CHANNEL_INFO.channel1 = 2: channel or PDT contact 2 is not a "
         "member "
         "of the paired zone"},
        {RefKind::GroupCall,
         [&] {
             MakeContact(9, 0);
             DIGITAL_RX_GROUP_INFO& list = Fresh<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE, 2);
             list.number = 2;
             list.memberCount = 1;
             list.members[0] = 9;
         },
         "DMR_RX_GROUP_TABLE record 2, DIGITAL_RX_GROUP_INFO.members[1] = 9: DMR contact 9 is not a group "
         "call"},
        {RefKind::KeyCallType,
         [&] {
             MakeContact(9, 0);
             Keys().oneTouchMode[0] = 1;
             Keys().oneTouchType[0] = 2; // a group call
             Keys().oneTouchMessage[0] = 0;
             Keys().oneTouchTarget[0] = 9;
         },
         "KEY_SETTINGS, KEY_SETTINGS_INFO.oneTouchTarget[1] = 9: DMR contact 9 is not a contact the entry's "
         "call type calls"},
        {RefKind::ScanListMember,
         [&] {
             SCAN_LIST_INFO& list = Fresh<SCAN_LIST_INFO>(SCAN_LIST_TABLE, 1);
             list.number = 1;
             list.memberCount = 1;
             list.members[0] = 1;
             list.priority1Mode = 2; // a channel of the list
             list.priority1Channel = 2;
         },
         "SCAN_LIST_TABLE record 1, SCAN_LIST_INFO.priority1Channel = 2: channel 2 is not a member of its "
         "scan "
         "list"},
        // Five-tone system 1 is in use, but the MDC1200 set of sub-type 4 offers no five-tone system.
        {RefKind::SignallingSet,
         [&] {
             ASSERT_TRUE(Channel(2).IsAnalog());
             Channel(2).rxSignalSystem = 1;
         },
         "CHANNEL_TABLE record 2, CHANNEL_INFO.rxSignalSystem = 1: signalling system 1 is not a system of "
         "the "
         "radio's signalling set"},
    };
    std::set<RefKind> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)));
        image->SetDefaults();
        ASSERT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();
        c.build();
        const std::vector<DanglingReference> found = FindDanglingReferences(*image);
        ASSERT_EQ(found.size(), 1u) << Found().join(u'\n').toStdString();
        EXPECT_TRUE(found[0].wrongKind);
        EXPECT_EQ(found[0].field->kind, c.kind);
        EXPECT_EQ(Describe(found[0]).toStdString(), c.report);
        covered.insert(c.kind);
    }
    // Every kind but Any has its case.
    EXPECT_EQ(covered.size(), static_cast<size_t>(RefKind::SignallingSet));
}

// A scan list's designated channel counts only while the list replies on it, a priority channel only while
// its kind is a channel of the list.
TEST_F(ReferenceCheckTest, AScanListNamesItsReplyAndPriorityChannelsOnlyByTheirModes) {
    SCAN_LIST_INFO& list = Fresh<SCAN_LIST_INFO>(SCAN_LIST_TABLE, 1);
    list.number = 1;
    list.memberCount = 1;
    list.members[0] = 1;
    list.replyChannelMode = 0;
    list.designatedChannel = 900;
    list.priority1Mode = 1; // the fixed entry, no channel
    list.priority1Channel = 2;
    list.priority2Mode = 0;
    list.priority2Channel = 900;
    EXPECT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();

    list.replyChannelMode = 1;
    ASSERT_EQ(Found().size(), 1);
    EXPECT_EQ(Found()[0].toStdString(),
              "SCAN_LIST_TABLE record 1, SCAN_LIST_INFO.designatedChannel = 900: no channel 900");
    list.designatedChannel = 2; // any channel of the table, a member or not
    EXPECT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();

    list.priority2Mode = 2;
    ASSERT_EQ(Found().size(), 1);
    EXPECT_EQ(Found()[0].toStdString(),
              "SCAN_LIST_TABLE record 1, SCAN_LIST_INFO.priority2Channel = 900: no channel 900");
    list.priority2Channel = 1;
    EXPECT_TRUE(Found().isEmpty()) << Found().join(u'\n').toStdString();
    list.memberCount = 0; // channel 1 no longer a member
    ASSERT_EQ(Found().size(), 1);
    EXPECT_TRUE(Found()[0].contains(u"priority2Channel = 1: channel 1 is not a member of its scan list"))
        << Found()[0].toStdString();
}
