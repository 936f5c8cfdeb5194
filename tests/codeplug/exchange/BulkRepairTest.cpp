// A template paste and a CSV import replace the channels, zones, scan lists and DMR lists whole; what the
// rest of the image named in them follows as a delete or retype on their pages would have left it, and the
// reference check finds nothing the change broke.
#include "CsvFixture.h"
#include "RefusedTemplate.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/exchange/Templates.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <functional>
#include <string>

using namespace csvtest;
using namespace tablerules;

namespace {

constexpr int kPrivateCall = 0;
constexpr int kGroupCall = 1;

// The two ways a bulk change reaches the image: a file written from the defaults, then loaded into the
// user's image.
enum class Way { TemplatePaste, CsvImport };
constexpr Way kWays[] = {Way::TemplatePaste, Way::CsvImport};
const char* Name(Way way) {
    return way == Way::TemplatePaste ? "template paste" : "CSV import";
}

class BulkRepairTest : public CsvTest {
protected:
    BulkRepairTest() { image->SetDefaults(); }

    // Writes the file of the change from the image: the path of a template, the text of a CSV file.
    QString Write(Way way, CMachineData& data) {
        if (way == Way::CsvImport) {
            return ExportCsv(data);
        }
        const QString path = folder.FilePath(QStringLiteral("defaults.tat"));
        EXPECT_TRUE(SaveTemplate(data, path));
        return path;
    }
    // True when the change was taken.
    bool Load(Way way, CMachineData& data, const QString& file) {
        return way == Way::CsvImport ? Import(data, file) == 0 : LoadTemplate(data, file);
    }

    std::unique_ptr<CMachineData> Copy(const CMachineData& from) {
        auto copy = std::make_unique<CMachineData>();
        std::memcpy(copy->Data(), from.Data(), CMachineData::Size());
        return copy;
    }
    static bool SameArea(const CMachineData& a, const CMachineData& b, const ImageArea& area) {
        return std::memcmp(a.Area(area), b.Area(area), area.size) == 0;
    }
    static TELEMETRY_INFO& Telemetry(CMachineData& data) {
        return *data.At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset);
    }
    static EMERGENCY_SYSTEM_INFO& System(CMachineData& data, const ImageArea& table, int n) {
        return *data.At<EMERGENCY_SYSTEM_INFO>(table.Record(static_cast<size_t>(n - 1)));
    }
    static DIGITAL_CONTACT_INFO& Contact(CMachineData& data, int n) {
        return *data.At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }

    // The user's work after the file was written: private contact 9, analog channel 3 and digital channel 4;
    // key 1 calls contact 9 privately, telemetry entry 1 sends to contact 9 on channel 4 and MDC1200
    // emergency system 1 reverts to channel 3.
    void AddTheUsersRecords(CMachineData& data) {
        SetContact(data, 9, QStringLiteral("Private 9"), 9009, kPrivateCall, 9);
        ASSERT_EQ(AddChannels(data, ChannelKind::Analog).numbers, std::vector<int>{3});
        ASSERT_EQ(AddChannels(data, ChannelKind::Digital).numbers, std::vector<int>{4});
        KEY_SETTINGS_INFO& keys = KeySettings(data);
        keys.oneTouchMode[0] = 1;
        keys.oneTouchType[0] = 0;
        keys.oneTouchMessage[0] = 0;
        keys.oneTouchTarget[0] = 9;
        Telemetry(data).entries[0].contact = 9;
        Telemetry(data).entries[0].channel = 4;
        EMERGENCY_SYSTEM_INFO& mdc = System(data, MDC_EMERGENCY_TABLE, 1);
        mdc.inUse = 0;
        mdc.revertChannel = 3;
        ASSERT_EQ(DescribeDanglingReferences(data).join(u'\n').toStdString(), "");
    }

    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

// The repro: after the change the check reports nothing, and the key, the telemetry entry and the emergency
// systems hold what deleting channels 3 and 4 and contact 9 on their pages would have left.
TEST_F(BulkRepairTest, RecordsTheChangeRemovesLoseTheirReferencesAsADeleteDoes) {
    for (const Way way : kWays) {
        SCOPED_TRACE(Name(way));
        image->SetDefaults();
        const QString file = Write(way, *image);
        AddTheUsersRecords(*image);

        auto deleted = Copy(*image);
        DeleteChannel(*deleted, 3);
        DeleteChannel(*deleted, 4);
        DmrContactPurged(*deleted, 9, true);

        ASSERT_TRUE(Load(way, *image, file));
        EXPECT_EQ(DescribeDanglingReferences(*image).join(u'\n').toStdString(), "");
        EXPECT_EQ(KeySettings(*image).oneTouchMode[0], 0);
        EXPECT_EQ(KeySettings(*image).oneTouchTarget[0], 0xFFFF);
        EXPECT_EQ(Telemetry(*image).entries[0].contact, 0);
        EXPECT_EQ(Telemetry(*image).entries[0].channel, 0);
        EXPECT_EQ(System(*image, MDC_EMERGENCY_TABLE, 1).inUse, 0);
        EXPECT_EQ(System(*image, MDC_EMERGENCY_TABLE, 1).revertChannel, 0);
        for (const ImageArea* area : {&KEY_SETTINGS, &TELEMETRY_SETTINGS, &MDC_EMERGENCY_TABLE,
                                      &DIGITAL_EMERGENCY_TABLE, &ROAM_LIST_TABLE, &GENERAL_CHANNEL_SETTINGS,
                                      &GENERAL_CURRENT_CHANNEL, &GENERAL_MISC_SETTINGS}) {
            EXPECT_TRUE(SameArea(*image, *deleted, *area)) << area->name;
        }
    }
}

// A record the change keeps under its number but of another kind loses only what no longer fits, as its
// retype does: a key calling contact 1 privately goes when contact 1 comes back a group call, a digital
// emergency system reverting to channel 2 moves to the group-call channel when channel 2 comes back analog.
TEST_F(BulkRepairTest, RecordsTheChangeRetypesLoseWhatNoLongerFitsAsARetypeDoes) {
    for (const Way way : kWays) {
        SCOPED_TRACE(Name(way));
        image->SetDefaults();
        // The file carries contact 1 as a group call, and digital channel 1 transmitting to it.
        Contact(*image, 1).callType = kGroupCall;
        ChannelRecord(*image, 1)->txContact = 1;
        ASSERT_EQ(ChannelMode(*image, 2), static_cast<uint8_t>(ChannelKind::Analog));
        const QString file = Write(way, *image);

        // Contact 1 made private and called by key 2; channel 2 deleted and made again as a digital
        // channel transmitting to group contact 5, which digital emergency system 1 reverts to.
        SetContact(*image, 5, QStringLiteral("Group 5"), 5005, kGroupCall, 5);
        Contact(*image, 1).callType = kPrivateCall;
        DmrContactRetyped(*image, 1, kGroupCall);
        KEY_SETTINGS_INFO& keys = KeySettings(*image);
        keys.oneTouchMode[1] = 1;
        keys.oneTouchType[1] = 0;
        keys.oneTouchMessage[1] = 0;
        keys.oneTouchTarget[1] = 1;
        AddChannels(*image, ChannelKind::Analog); // the last analog channel is never deleted
        ASSERT_FALSE(DeleteChannel(*image, 2).Empty());
        ASSERT_EQ(AddChannels(*image, ChannelKind::Digital).numbers, std::vector<int>{2});
        ChannelRecord(*image, 2)->txContact = 5;
        EMERGENCY_SYSTEM_INFO& digital = System(*image, DIGITAL_EMERGENCY_TABLE, 1);
        digital.inUse = 0;
        digital.revertChannel = 2;
        ASSERT_EQ(DescribeDanglingReferences(*image).join(u'\n').toStdString(), "");

        ASSERT_TRUE(Load(way, *image, file));
        EXPECT_EQ(DescribeDanglingReferences(*image).join(u'\n').toStdString(), "");
        EXPECT_EQ(KeySettings(*image).oneTouchMode[1], 0);
        EXPECT_EQ(KeySettings(*image).oneTouchTarget[1], 0xFFFF);
        EXPECT_EQ(System(*image, DIGITAL_EMERGENCY_TABLE, 1).inUse, 0);
        EXPECT_EQ(System(*image, DIGITAL_EMERGENCY_TABLE, 1).revertChannel, 1);
    }
}

// A refused change leaves every byte, the references it would have repaired included.
TEST_F(BulkRepairTest, ARefusedChangeChangesNoByte) {
    image->SetDefaults();
    const QString path = folder.FilePath(QStringLiteral("defaults.tat"));
    ASSERT_TRUE(SaveTemplate(*image, path));
    QString csv = ExportCsv(*image);
    AddTheUsersRecords(*image);
    const auto before = Copy(*image);

    // A template whose first contact has number 0; a CSV file whose first zone has number 249.
    ASSERT_TRUE(WriteTemplateWithContactNumberZero(folder.ReadFile(QStringLiteral("defaults.tat")), path));
    EXPECT_FALSE(LoadTemplate(*image, path));
    EXPECT_EQ(FirstDifference(Bytes(*before), *image), -1);

    csv = WithCell(csv, LineStarting(csv, QStringLiteral("Zone 1\t")), 2, QStringLiteral("249"));
    EXPECT_EQ(Import(*image, csv), 245);
    EXPECT_EQ(FirstDifference(Bytes(*before), *image), -1);
}

// On a trunking codeplug a zone may hold PDT group calls. The zones a change writes lose the members naming a
// PDT contact that is not there or is not a group the zones take; a zone left without members is freed, and
// the settings that named it name no zone.
TEST_F(BulkRepairTest, ZonesTheChangeWritesKeepOnlyPdtGroupsAndAFreedZoneIsUnnamed) {
    struct Case {
        const char* what;
        std::function<void(PDT_CONTACT_INFO&)> edit;
    };
    const Case cases[] = {
        {"contact not there", [](PDT_CONTACT_INFO& c) { c.entry = 0xFFFF; }},
        {"individual contact", [](PDT_CONTACT_INFO& c) { c.callType = PDT_CONTACT_INFO::kIndividual; }},
    };
    CodeplugModelScope::Set(QStringLiteral("NB305D"), 20, 4);
    constexpr int kPdtContact = 100; // a slot the defaults leave free
    constexpr uint16_t kMember = ZONE_INFO::kPdtContactMember + kPdtContact;
    for (const Way way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(way)) + ", " + c.what);
            image->SetDefaults();
            // The file: zone 2 holds PDT group contact 100.
            auto& contact = *image->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(kPdtContact - 1));
            std::memset(&contact, 0, sizeof contact);
            contact.callType = PDT_CONTACT_INFO::kGroup;
            contact.entry = kPdtContact;
            SetZone(*image, 2, QStringLiteral("Trunked"), {kMember});
            ASSERT_EQ(DescribeDanglingReferences(*image).join(u'\n').toStdString(), "");
            const QString file = Write(way, *image);

            // The user's image: zone 2 holds channel 1 and is the first voice zone; PDT contact 100 changed.
            SetZone(*image, 2, QStringLiteral("Trunked"), {1});
            GeneralMisc(*image).voiceZone1 = 2;
            c.edit(contact);
            ASSERT_EQ(DescribeDanglingReferences(*image).join(u'\n').toStdString(), "");

            ASSERT_TRUE(Load(way, *image, file));
            EXPECT_EQ(DescribeDanglingReferences(*image).join(u'\n').toStdString(), "");
            EXPECT_FALSE(ZoneRecord(*image, 2)->InUse());
            EXPECT_EQ(GeneralMisc(*image).voiceZone1, 0x00FF);
        }
    }
}
