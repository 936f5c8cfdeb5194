// Whole files through the drivers: for every model and both signalling sets, defaults -> save -> load -> save
// gives the same bytes, also with the channel, zone, scan-list, roam-list and test-channel tables full.
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/TestFrequencies.h"
#include "codeplug/areas/Zones.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Needs an image that already holds defaults, since the template records and the fields not set
// here come from them. Most values follow from the record number, so neighbouring records differ
// and one loaded into the wrong slot would change the saved bytes.
void FillTables(CMachineData& data) {
    // Both templates are copied by value before the loop, because its first two passes overwrite
    // channels 1 and 2.
    const CHANNEL_INFO digital = *ChannelRecord(data, 1);
    const CHANNEL_INFO analog = *ChannelRecord(data, 2);
    uint16_t rows[2] = {0, 0};
    for (int n = 1; n <= 1024; ++n) {
        const bool isDigital = n % 2 == 1;
        CHANNEL_INFO& c = *ChannelRecord(data, n);
        c = isDigital ? digital : analog;
        c.number = static_cast<uint16_t>(n);
        // Digital and analog channels are counted apart, so each kind gets rows 1 to 512: channels
        // 1 and 3 take digital rows 1 and 2, channels 2 and 4 analog rows 1 and 2.
        c.gridRow = ++rows[isDigital ? 1 : 0];
        c.SetName(QStringLiteral("Channel no. %1").arg(n));
        c.rxFrequency = 400.0 + n * 0.0125;
        c.txFrequency = 410.0 + n * 0.00625;
        c.power = static_cast<uint8_t>(n % 3);
        c.tot = static_cast<uint8_t>(n % 64);
        c.vox = static_cast<uint8_t>(n % 2);
        if (isDigital) {
            c.colourCode = static_cast<uint8_t>(n % 16);
            c.txContact = static_cast<uint16_t>(n % 512);
            c.roaming = 1;
            // A digital channel gets either a roam list or a scan list. Channel 3 takes roam list
            // 3 % 32 + 1 = 4 and scan list 0; channel 5 takes roam list 0 and scan list 5.
            c.roamList = n % 3 == 0 ? static_cast<uint8_t>(n % 32 + 1) : 0;
            c.scanList = c.roamList != 0 ? 0 : static_cast<uint8_t>(n % 256);
            c.siteSearchTimer = static_cast<uint8_t>(n % 200);
        } else {
            // With its terminator the longest tone text takes six bytes, which the field must hold
            // because strcpy does not check.
            std::strcpy(c.rxTone, n % 4 == 0 ? "151.4" : "D754I");
            std::strcpy(c.txTone, "67.0");
            c.rxSquelchMode = 1;
            c.compander = 1;
            c.scanList = static_cast<uint8_t>(n % 256);
        }
        SetChannelMode(data, n, isDigital ? 2 : 1);
    }
    for (int n = 1; n <= kRoamListCount; ++n) {
        ROAM_LIST_INFO& list = *RoamListRecord(data, n);
        list.inUse = 0;
        list.weakThreshold = static_cast<uint8_t>(n % 41);
        list.strongThreshold = static_cast<uint8_t>(n % 21);
        list.waitTime = static_cast<uint16_t>(10 + n);
        list.SetName(QStringLiteral("Roam list %1").arg(n));
        list.number = static_cast<uint16_t>(n);
        list.memberCount = 0;
        // Runs until AddMember refuses a channel. The count is cleared first because each number
        // is derived from it: list 1 gets channels 4, 6, 8 and so on.
        while (list.AddMember(static_cast<uint16_t>((n * 3 + list.memberCount * 2) % 1024 + 1))) {
        }
    }
    for (int n = 1; n <= kZoneCount; ++n) {
        ZONE_INFO& zone = *ZoneRecord(data, n);
        zone.inUse = 0;
        zone.SetName(QStringLiteral("Zone %1 with a long name").arg(n)); // cut to 16 characters
        zone.number = static_cast<uint16_t>(n);
        zone.memberCount = 0;
        // The step of 7 shares no factor with 1024, so no channel comes up twice within 1024
        // members. Zone 1 starts with 2, 9, 16.
        while (zone.AddMember(static_cast<uint16_t>((n + zone.memberCount * 7) % 1024 + 1))) {
        }
    }
    const SCAN_LIST_INFO first = *ScanListRecord(data, 1);
    for (int n = 1; n <= kScanListCount; ++n) {
        SCAN_LIST_INFO& list = *ScanListRecord(data, n);
        list = first;
        list.number = static_cast<uint16_t>(n);
        list.SetName(QStringLiteral("Scan %1").arg(n));
        list.priority1Mode = 2;
        list.priority1Channel = static_cast<uint16_t>(n);
        list.dwellTime = static_cast<uint8_t>(n % 20 + 1);
        // The member count is not cleared here, so new members follow those copied from the first
        // list.
        while (list.AddMember(static_cast<uint16_t>((n * 5 + list.memberCount) % 1024 + 1))) {
        }
    }
    for (int n = 1; n <= kTestChannelCount; ++n) {
        CHANNEL_INFO& t = *TestChannelRecord(data, n);
        t.SetName(QStringLiteral("Test %1").arg(n));
        t.rxFrequency += 0.1;
    }
    GENERAL_TIME_INFO& time = GeneralTime(data);
    for (int k = 0; k < 4; ++k) {
        Alarm(time, k).hour = static_cast<uint8_t>(k + 6);
        Alarm(time, k).vibrate = 1;
    }
    MenuSettings(data).items[10] = 1;
    KeySettings(data).shortCutTarget[3] = 99;
}

// An ASSERT macro cannot leave a function that returns a value, so a failed save is only recorded
// and the bytes are still handed back.
std::vector<uint8_t> Saved(CMachineData& data) {
    CRecFile file;
    EXPECT_TRUE(data.SaveToRecordFile(file));
    return file.Bytes();
}

// Loads the bytes into a fresh image and saves that again.
std::vector<uint8_t> Resaved(const std::vector<uint8_t>& bytes) {
    // The file gets its own copy, which leaves the caller's bytes intact for the comparison.
    CRecFile file{std::vector<uint8_t>(bytes)};
    CMachineData loaded;
    EXPECT_TRUE(loaded.LoadFromRecordFile(file));
    return Saved(loaded);
}

} // namespace

TEST(FamiliesRoundTrip, DefaultsAndFullTablesSaveLoadSaveByteForByte) {
    TempProgramFolder folder;
    for (const char* name : kCodeplugModels) {
        for (const int set : {2, 4}) {
            SCOPED_TRACE(std::string(name) + " set " + std::to_string(set));
            CodeplugModelScope model(name, static_cast<uint8_t>(set), set);
            auto image = std::make_unique<CMachineData>();
            image->SetDefaults();
            const std::vector<uint8_t> defaults = Saved(*image);
            EXPECT_EQ(Resaved(defaults), defaults);

            // Resaved has loaded a file since the scope was set up, so model and set are chosen
            // again before the tables are filled and saved.
            CodeplugModelScope::Set(name, static_cast<uint8_t>(set), set);
            FillTables(*image);
            const std::vector<uint8_t> full = Saved(*image);
            // Equal bytes alone would also result if the filled tables never reached the file.
            // Growth by more than 98304 bytes, 96 for each of the 1024 channels, rules that out.
            EXPECT_GT(full.size(), defaults.size() + 1024 * 96);
            EXPECT_EQ(Resaved(full), full);
        }
    }
}
