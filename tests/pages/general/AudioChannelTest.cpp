/*
 * Tests two settings pages: one for audio levels and voice announcement, one for the standby and
 * power-on channels. Helpers write zones and channel names straight into the image, the pages
 * build their lists from these records on opening, and the tests compare the stored bytes after
 * closing. When a zone goes while a page is open, the steps have an order: the record is freed,
 * the references to it are cleared, and then the page is refreshed by its class name, so that it
 * shows the new image before it is closed.
 */
#include "GenPageTest.h"

#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "pages/general/GenAudioFrm.h"
#include "pages/general/GenChanFrm.h"

namespace {

// Bytes 0 and 1 hold the analog and digital levels plus 42, so 0 stands for -42 and 62 for 20.
const size_t kAudio = GENERAL_AUDIO_SETTINGS.offset;
const size_t kMisc = GENERAL_MISC_SETTINGS.offset;
// The standby type is at +1. The first pair has its zone at +3 and its channel at +4, the second
// at +6 and +8. With none chosen, a zone byte is 255 and a channel word 0xFFFF.
const size_t kChan = GENERAL_CHANNEL_SETTINGS.offset;
const size_t kPowerOn = GENERAL_CURRENT_CHANNEL.offset;

// Zone n in use with its name and members; channel names "CH<n>".
void MakeZone(GenPageEnv& env, int n, const QString& name, std::vector<unsigned> members) {
    // The fill comes first so that member slots past the given ones read 0xFFFF, as empty ones do;
    // the fields are then set over it. A record is in use with inUse at 0 and free with 0xFF.
    ZONE_INFO* zone = ZoneRecord(env.fixture.Image(), n);
    std::memset(zone, 0xFF, sizeof(ZONE_INFO));
    zone->inUse = 0;
    zone->SetName(name);
    zone->number = static_cast<uint16_t>(n);
    zone->memberCount = static_cast<uint16_t>(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        zone->members[i] = static_cast<uint16_t>(members[i]);
    }
}

void NameChannel(GenPageEnv& env, unsigned n, const QString& name) {
    // Channels are numbered from 1, table records from 0. The name field is cleared first so that
    // a shorter name leaves no rest of an older one.
    const size_t record = CHANNEL_TABLE.Record(n - 1);
    std::memset(&env.Byte(record), 0, 34);
    env.SetText(record, name);
}

QStringList Items(QWidget* page, int id) {
    QStringList items;
    auto* combo = W<QComboBox>(page, id);
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

} // namespace

TEST(AudioPage, LevelsAreShownMinus42AndTypedValuesAreCorrected) {
    GenPageEnv env;
    env.Byte(kAudio + 0) = 0;
    env.Byte(kAudio + 1) = 62;
    env.Byte(kAudio + 2) = 12; // minimum volume level 10 or more: shows none and is kept
    env.Byte(kAudio + 3) = 0;  // prompt tone level 0
    env.Byte(kAudio + 4) = 4;
    auto* page = env.Open<CGenAudioFrm>();
    EXPECT_EQ(Text(page, CGenAudioFrm::kAnalogMax), "-42");
    EXPECT_EQ(Text(page, CGenAudioFrm::kDigitalMax), "20");
    EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kMinLevel)->currentIndex(), -1);
    EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kPromptLevel)->currentText(), "1");
    EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kEmergencyLevel)->currentText(), "4");
    // 25 is cut back to 20, which gives byte 62; the -5 typed below is in range and gives -5 + 42
    // = 37.
    TypeInto(page, CGenAudioFrm::kAnalogMax, "25");
    EXPECT_EQ(Text(page, CGenAudioFrm::kAnalogMax), "20");
    TypeInto(page, CGenAudioFrm::kDigitalMax, "-5");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAudio + 0), 62);
    EXPECT_EQ(env.Byte(kAudio + 1), 37);
    EXPECT_EQ(env.Byte(kAudio + 2), 12);
    // Unlike the minimum level, a stored prompt level of 0 is not kept: the page shows it as 1 and
    // saves what it shows.
    EXPECT_EQ(env.Byte(kAudio + 3), 1);
    EXPECT_EQ(env.Byte(kAudio + 4), 4);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(AudioPage, SpeakerAndVoiceAnnouncementFollowTheModel) {
    {
        GenPageEnv env("XR410");
        // The speaker list is hidden on this model, so its byte must come back as 1, while the
        // click on the visible voice box turns its byte from 1 to 0.
        env.Byte(GENERAL_EXTENDED_SETTINGS.offset + 0x36) = 1;
        env.Byte(kMisc + 7) = 1;
        auto* page = env.Open<CGenAudioFrm>();
        EXPECT_FALSE(Shown(page, CGenAudioFrm::kSpeaker));
        EXPECT_EQ(Items(page, CGenAudioFrm::kSpeaker), QStringList({"USB", "COM"}));
        EXPECT_TRUE(Shown(page, CGenAudioFrm::kVoice));
        EXPECT_FALSE(Shown(page, CGenAudioFrm::kVoiceZone1));
        Click(page, CGenAudioFrm::kVoice);
        env.CloseAll();
        EXPECT_EQ(env.Byte(GENERAL_EXTENDED_SETTINGS.offset + 0x36), 1);
        EXPECT_EQ(env.Byte(kMisc + 7), 0);
    }
    {
        // A mobile without XM560: the voice announcement box is hidden and its byte passes through.
        GenPageEnv env("XM530");
        env.Byte(kMisc + 7) = 1;
        env.Byte(GENERAL_EXTENDED_SETTINGS.offset + 0x36) = 2;
        auto* page = env.Open<CGenAudioFrm>();
        EXPECT_TRUE(Shown(page, CGenAudioFrm::kSpeaker));
        EXPECT_EQ(Items(page, CGenAudioFrm::kSpeaker).size(), 4);
        EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kSpeaker)->currentIndex(), 2);
        EXPECT_FALSE(Shown(page, CGenAudioFrm::kVoice));
        env.CloseAll();
        EXPECT_EQ(env.Byte(kMisc + 7), 1);
        EXPECT_EQ(g_bDataModified, 0);
    }
    {
        GenPageEnv env("XM560");
        auto* page = env.Open<CGenAudioFrm>();
        EXPECT_TRUE(Shown(page, CGenAudioFrm::kSpeaker));
        EXPECT_TRUE(Shown(page, CGenAudioFrm::kVoice));
    }
}

TEST(AudioPage, VoiceZonesFollowTheZoneListAndRefresh) {
    GenPageEnv env;
    MakeZone(env, 3, "North", {1});
    // The word holds the zone's number, not its position in the list.
    env.SetWord(kMisc + 9, 3);
    env.SetWord(kMisc + 0xB, 7); // a zone that is not in use: shown as none chosen, and kept
    auto* page = env.Open<CGenAudioFrm>();
    EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kVoiceZone1)->currentText(), "North");
    EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kVoiceZone2)->currentIndex(), -1);
    // The zone page adds zone 7 and frees zone 3 (its rule clears what named zone 3): the open page re-reads
    // its lists and the image.
    MakeZone(env, 7, "South", {1});
    ZoneRecord(env.fixture.Image(), 3)->inUse = 0xFF;
    // Has to come before the refresh: a word still naming the freed zone 3 would match no item and
    // show no selection, as zone 7 did, instead of the first item.
    tablerules::ClearZoneReferences(env.fixture.Image(), 3);
    // Changed behind the open page to show that a refresh reads the values again and not just the
    // lists: 50 - 42 = 8.
    env.Byte(kAudio + 0) = 50;
    EXPECT_TRUE(env.fixture.Registry().RefreshPage("CGenAudioFrm"));
    EXPECT_FALSE(Items(page, CGenAudioFrm::kVoiceZone1).contains("North"));
    EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kVoiceZone1)->currentIndex(), 0);
    // The word held 7 throughout; it finds its item once zone 7 is in use.
    EXPECT_EQ(W<QComboBox>(page, CGenAudioFrm::kVoiceZone2)->currentText(), "South");
    EXPECT_EQ(Text(page, CGenAudioFrm::kAnalogMax), "8");
    env.CloseAll();
    EXPECT_EQ(env.Word(kMisc + 9), 255u);
    EXPECT_EQ(env.Word(kMisc + 0xB), 7u);
}

// Starts each test with standby 1 on Z1 and channel 2, standby 2 on Z2 and channel 3, and power-on
// on Z1 and channel 1. The tests choose by list position, which is not the zone number: "Trunk" is
// zone 5 but item 3, after "None", "Z1" and "Z2". The environment is a member, so it exists before
// the constructor body writes to its image.
class ChannelPage : public ::testing::Test {
protected:
    ChannelPage() {
        NameChannel(env, 1, "Alpha");
        NameChannel(env, 2, "Bravo");
        NameChannel(env, 3, "Alpha"); // same name as channel 1
        MakeZone(env, 1, "Z1", {1, 2});
        // 0xFFFF is an empty slot and 0x2001 a trunking entry; the page offers neither, so the
        // list for Z2 is "None" and "Alpha".
        MakeZone(env, 2, "Z2", {3, 0xFFFF, 0x2001});
        MakeZone(env, 5, "Trunk", {0x2002, 0xFFFF});
        env.Byte(kChan + 1) = 3; // both standby channels
        env.Byte(kChan + 3) = 1;
        env.SetWord(kChan + 4, 2);
        env.Byte(kChan + 6) = 2;
        env.SetWord(kChan + 8, 3);
        env.Byte(kPowerOn + 0) = 1;
        env.SetWord(kPowerOn + 2, 1);
    }
    GenPageEnv env;
};

TEST_F(ChannelPage, PairsLoadFromTheZonesAndPassThrough) {
    const auto before = env.Snapshot();
    auto* page = env.Open<CGenChanFrm>();
    EXPECT_EQ(Items(page, CGenChanFrm::kZone1), QStringList({"None", "Z1", "Z2", "Trunk"}));
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kChannel1)->currentText(), "Bravo");
    EXPECT_EQ(Items(page, CGenChanFrm::kChannel2), QStringList({"None", "Alpha"}));
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kPowerOnChannel)->currentText(), "Alpha");
    EXPECT_FALSE(Shown(page, CGenChanFrm::kAutoStandby));
    EXPECT_FALSE(Shown(page, CGenChanFrm::kReturnTime));
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(ChannelPage, PowerOnZoneChoosesItsFirstChannelAndNoneResetsTheZone) {
    auto* page = env.Open<CGenChanFrm>();
    Choose(page, CGenChanFrm::kPowerOnZone, 2); // Z2
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kPowerOnChannel)->currentText(), "Alpha");
    Choose(page, CGenChanFrm::kPowerOnZone, 3); // only trunking entries: the none item alone
    EXPECT_EQ(Items(page, CGenChanFrm::kPowerOnChannel), QStringList({"None"}));
    Choose(page, CGenChanFrm::kPowerOnZone, 1);
    // Choosing no channel sends the zone back to none as well, so this edit stores 255 and 0xFFFF
    // and not a zone on its own.
    Choose(page, CGenChanFrm::kPowerOnChannel, 0);
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kPowerOnZone)->currentIndex(), 0);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kPowerOn + 0), 255);
    EXPECT_EQ(env.Word(kPowerOn + 2), 0xFFFFu);
}

TEST_F(ChannelPage, TypeChangeResetsBothPairsAndAPairWithoutChannelLosesItsZone) {
    auto* page = env.Open<CGenChanFrm>();
    // The type goes from 3 to 1, which leaves just the first pair enabled, yet both pairs drop to
    // none.
    Choose(page, CGenChanFrm::kStandbyType, 1);
    EXPECT_TRUE(W<QComboBox>(page, CGenChanFrm::kZone1)->isEnabled());
    EXPECT_FALSE(W<QComboBox>(page, CGenChanFrm::kZone2)->isEnabled());
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kChannel1)->currentIndex(), 0);
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kZone2)->currentIndex(), 0);
    Choose(page, CGenChanFrm::kZone1, 1); // a zone, but no channel chosen
    env.CloseAll();
    EXPECT_EQ(env.Byte(kChan + 1), 1);
    EXPECT_EQ(env.Byte(kChan + 3), 255);
    EXPECT_EQ(env.Word(kChan + 4), 0xFFFFu);
    EXPECT_EQ(env.Byte(kChan + 6), 255);
    EXPECT_EQ(g_bDataModified, 1);
}

// A standby channel its zone does not offer shows none chosen and is kept, also when a duplicate the user
// picks instead is refused; a power-on zone stored without a channel is kept too.
TEST_F(ChannelPage, AStoredChannelTheZoneDoesNotOfferIsKeptThroughARefusedDuplicate) {
    env.SetWord(kChan + 4, 3); // standby 1: zone Z1, channel 3, which Z1 does not hold
    env.SetWord(kPowerOn + 2, 0xFFFF);
    const auto before = env.Snapshot();
    auto* page = env.Open<CGenChanFrm>();
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kChannel1)->currentIndex(), -1);
    Choose(page, CGenChanFrm::kChannel1, 1); // Alpha (channel 1); standby 2 is Alpha (channel 3)
    EXPECT_EQ(env.fixture.Prompts().MessageTexts(),
              QStringList({"This channel is already the other standby channel."}));
    // The refusal restores the earlier state, which was no selection. Falling back to the none
    // item instead would replace the stored channel 3 on closing.
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kChannel1)->currentIndex(), -1);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(ChannelPage, TheSameChannelNameForBothStandbyChannelsIsRefused) {
    auto* page = env.Open<CGenChanFrm>();
    Choose(page, CGenChanFrm::kChannel1, 1); // Alpha (channel 1); standby 2 is Alpha (channel 3)
    EXPECT_EQ(env.fixture.Prompts().MessageTexts(),
              QStringList({"This channel is already the other standby channel."}));
    // Names are compared, not numbers: channels 1 and 3 differ, yet both read "Alpha". The earlier
    // choice returns, so the word keeps 2.
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kChannel1)->currentText(), "Bravo");
    env.CloseAll();
    EXPECT_EQ(env.Word(kChan + 4), 2u);
}

TEST_F(ChannelPage, ADeletedZoneIsGoneAfterTheRefresh) {
    auto* page = env.Open<CGenChanFrm>();
    // The zone page frees zone 2; its rule clears the standby pair that named it.
    ZoneRecord(env.fixture.Image(), 2)->inUse = 0xFF;
    tablerules::ClearZoneReferences(env.fixture.Image(), 2);
    EXPECT_TRUE(env.fixture.Registry().RefreshPage("CGenChanFrm"));
    EXPECT_EQ(Items(page, CGenChanFrm::kZone2), QStringList({"None", "Z1", "Trunk"}));
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kZone2)->currentIndex(), 0);
    // The first pair names zone 1, so freeing zone 2 leaves it as it was.
    EXPECT_EQ(W<QComboBox>(page, CGenChanFrm::kChannel1)->currentText(), "Bravo");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kChan + 6), 255);
    EXPECT_EQ(env.Word(kChan + 8), 0xFFFFu);
}
