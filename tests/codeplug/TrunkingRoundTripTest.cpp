// Milestone round trips of the trunking codeplugs: defaults -> save -> load -> save gives the same file for
// every trunking model and sub-type, with one and with six MPT systems enabled, and the loaded image carries
// the stores of every enabled system.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptSystems.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One trunking codeplug to test; the sub-type also supplies the third argument of the model scope,
// through its low four bits.
struct Case {
    const char* model;
    uint8_t subType;
};

// Gives 23 cases: six models with three sub-types each make 18, and NB305D adds five. With one and
// with six systems that makes 46 round trips.
std::vector<Case> TrunkingCases() {
    std::vector<Case> cases;
    for (const char* model : {"XR410", "XR420", "XR620", "XM530", "XM530H", "XM560"}) {
        for (const uint8_t subType : {uint8_t{16}, uint8_t{18}, uint8_t{20}}) {
            cases.push_back({model, subType});
        }
    }
    // NB305D is the only model here that is also run with sub-types below 16.
    for (const uint8_t subType : {uint8_t{2}, uint8_t{4}, uint8_t{16}, uint8_t{18}, uint8_t{20}}) {
        cases.push_back({"NB305D", subType});
    }
    return cases;
}

// Enables the first `systems` MPT systems and gives each of them blocks of its own.
void EnableSystems(CMachineData& image, int systems) {
    uint8_t* multi = image.Area(MPT_MULTI_SYSTEM_SETTINGS);
    for (int s = 0; s < kMptSystemCount; ++s) {
        // Writes the flag of every system, off as well as on, so the result doesn't depend on what
        // the defaults enabled.
        multi[kMptSystemEnableOffset + static_cast<size_t>(s)] = s < systems ? 1 : 0;
        if (s > 0 && s < systems) {
            // The same three areas are written for each system, so the switch has to come before
            // the writes. System 0 is left out and keeps its default blocks.
            SwitchMptSystem(image, s);
            image.Area(MPT_TIMER_SETTINGS)[0] = static_cast<uint8_t>(10 + s);
            // Systems 1 to 5 get 1, 2, 0, 1, 2.
            image.Area(MPT_PERSONAL_SETTINGS)[5] = static_cast<uint8_t>(s % 3); // all three dialing rules
            image.Area(MPT_CONTACT_TABLE)[32] = static_cast<uint8_t>(s);
        }
    }
    SwitchMptSystem(image, 0);
}

} // namespace

TEST(TrunkingRoundTrip, EveryTrunkingModelWithOneAndWithSixSystems) {
    TempProgramFolder folder;
    for (const Case& c : TrunkingCases()) {
        for (const int systems : {1, 6}) {
            SCOPED_TRACE(std::string(c.model) + " sub-type " + std::to_string(c.subType) + ", " +
                         std::to_string(systems) + " systems");
            // The mask turns 16, 18 and 20 into 0, 2 and 4, and leaves 2 and 4 as they are.
            CodeplugModelScope model(c.model, c.subType, c.subType & 0x0F);
            auto image = std::make_unique<CMachineData>();
            image->SetDefaults();
            EnableSystems(*image, systems);
            CRecFile first;
            ASSERT_TRUE(image->SaveToRecordFile(first));
            ASSERT_NE(RecTreeFindPath(&first, "/20/5/1"), 0);
            for (int s = 0; s < kMptSystemCount; ++s) {
                // Checks both directions: an enabled system must have its node, and a disabled one
                // must have none.
                EXPECT_EQ(RecTreeFindPath(&first, ("/" + std::to_string(MptSystemNodeId(s))).c_str()) != 0,
                          s < systems)
                    << s;
            }
            const QString path =
                folder.WriteFile("rt.dat", QByteArray(reinterpret_cast<const char*>(first.Bytes().data()),
                                                      static_cast<qsizetype>(first.Bytes().size())));
            // Loading into a new object keeps values of the first image from hiding something the
            // load misses.
            auto loaded = std::make_unique<CMachineData>();
            ASSERT_TRUE(loaded->LoadFromFile(path));
            CRecFile again;
            ASSERT_TRUE(loaded->SaveToRecordFile(again));
            EXPECT_EQ(again.Bytes(), first.Bytes());
            // Equal files can't reveal a value that saving leaves out both times, so the stores
            // are also compared in memory, one record for each enabled system.
            for (int s = 0; s < systems; ++s) {
                for (const ImageArea& store : {MPT_SYSTEM_TIMER_STORE, MPT_SYSTEM_PERSONAL_STORE,
                                               MPT_SYSTEM_CONTACT_STORE, MPT_SYSTEM_HUNT_STORE}) {
                    EXPECT_EQ(std::memcmp(loaded->Data() + store.Record(s), image->Data() + store.Record(s),
                                          store.recordSize),
                              0)
                        << store.name << " of system " << s;
                }
            }
        }
    }
}
