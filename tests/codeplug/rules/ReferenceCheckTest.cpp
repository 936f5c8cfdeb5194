// The reference check: the defaults of every model and signalling set are whole, and a reference to a record
// that is free, erased or out of range is found and named by area, record and field.
#include "codeplug/rules/ReferenceCheck.h"

#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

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

    Channel(1).gpsReplyChannel = 2; // the analog default channel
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
