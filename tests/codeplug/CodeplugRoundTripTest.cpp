// Defaults -> save -> load -> save gives the same file for every model and signalling set: with the default
// lists, with the lists of the signalling and digital families emptied, and with those lists filled to
// capacity. The test runs whatever families are registered.
#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/exchange/Templates.h"

#include "CodeplugFileBytes.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <functional>

namespace {

// The list areas of the signalling and digital families; erased (0xFF) is an empty list. The display-order
// lists go with their tables.
const ImageArea kListAreas[] = {
    TWO_TONE_SYSTEM_TABLE,
    TWO_TONE_CONTACT_TABLE,
    TWO_TONE_CONTACT_ORDER,
    TWO_TONE_DECODE_TABLE,
    FIVE_TONE_ENCODE_SEQ_TABLE,
    FIVE_TONE_ENCODE_TEL_SETTINGS,
    FIVE_TONE_DECODE_TABLE,
    FIVE_TONE_AUTO_ACK_TABLE,
    FIVE_TONE_SYSTEM_TABLE,
    FIVE_TONE_CONTACT_TABLE,
    FIVE_TONE_CONTACT_ORDER,
    FIVE_TONE_STATUS_TABLE,
    DTMF_SYSTEM_TABLE,
    DTMF_CALL_TABLE,
    DTMF_DECODE_TABLE,
    MDC_STATUS_TABLE,
    MDC_SYSTEM_TABLE,
    MDC_SHORT_MESSAGE_TABLE,
    MDC_CALL_TABLE,
    MDC_CALL_ORDER,
    PERSONALITY_TABLE,
    DIGITAL_EMERGENCY_TABLE,
    MDC_EMERGENCY_TABLE,
    FIVE_TONE_EMERGENCY_TABLE,
    DMR_CONTACT_TABLE,
    DMR_CONTACT_ORDER,
    DMR_RX_GROUP_TABLE,
    PDT_GROUP_TABLE,
    DMR_QUICK_TEXT_TABLE,
    DMR_STATUS_MESSAGE_NUMBER,
    DMR_STATUS_MESSAGE_ORDER,
    PRIVACY_KEY_ORDER,
};

// Lists that take their defaults back when a file holds none of their records (the rule of their format).
constexpr CodeplugStep kDefaultsWhenEmpty[] = {
    CodeplugStep::TwoToneSystems,   CodeplugStep::TwoToneContacts, CodeplugStep::TwoToneDecode,
    CodeplugStep::FiveToneContacts, CodeplugStep::FiveToneStatus,  CodeplugStep::StatusMessages,
};

void EmptyLists(CMachineData& d) {
    for (const ImageArea& area : kListAreas) {
        d.FillArea(area, 0xFF);
    }
    // The key records, not the header of radio-wide flags.
    std::memset(d.Area(PRIVACY_KEY_TABLE) + sizeof(PRIVACY_KEY_HEADER), 0xFF,
                PRIVACY_KEY_TABLE.size - sizeof(PRIVACY_KEY_HEADER));
    // The channels no longer name a personality: the channel loader would clear a reference to one that is
    // gone.
    for (int n = 1; n <= static_cast<int>(CHANNEL_TABLE.Count()); ++n) {
        if (CHANNEL_INFO* channel = ChannelRecord(d, n); channel != nullptr && channel->InUse()) {
            channel->personality = 0;
        }
    }
}

// Copies record 0 of a table into every record and gives record i the number i + 1 through setNumber.
template <class T>
void FillTable(CMachineData& d, const ImageArea& table, const std::function<void(T&, size_t)>& setNumber) {
    const T first = *d.At<T>(table.offset);
    for (size_t i = 0; i < table.Count(); ++i) {
        T* r = d.At<T>(table.Record(i));
        *r = first;
        setNumber(*r, i);
    }
}

void FillOrder(CMachineData& d, const ImageArea& order) {
    for (size_t i = 0; i < order.Count(); ++i) {
        if (order.recordSize == 1) {
            d.Area(order)[i] = static_cast<uint8_t>(i + 1);
        } else {
            d.Area(order)[2 * i] = static_cast<uint8_t>(i + 1);
            d.Area(order)[2 * i + 1] = static_cast<uint8_t>((i + 1) >> 8);
        }
    }
}

void FillLists(CMachineData& d) {
    const auto n8 = [](size_t i) { return static_cast<uint8_t>(i + 1); };
    const auto n16 = [](size_t i) { return static_cast<uint16_t>(i + 1); };
    // Two-tone, DTMF and MDC: the records of the defaults, renumbered.
    SetTwoToneSystemDefaults(d);
    SetTwoToneContactDefaults(d);
    SetTwoToneDecodeDefaults(d);
    SetDtmfSystemDefaults(d);
    SetDtmfCallDefaults(d);
    SetDtmfDecodeDefaults(d);
    SetMdcSystemDefaults(d);
    SetMdcCallDefaults(d);
    SetMdcShortMessageDefaults(d);
    SetMdcStatusDefaults(d);
    FillTable<TWO_TONE_SYSTEM_INFO>(d, TWO_TONE_SYSTEM_TABLE,
                                    [&](auto& r, size_t i) { r.systemNumber = n8(i); });
    FillTable<TWO_TONE_CONTACT_INFO>(d, TWO_TONE_CONTACT_TABLE,
                                     [&](auto& r, size_t i) { r.number = n16(i); });
    FillTable<TWO_TONE_DECODE_INFO>(d, TWO_TONE_DECODE_TABLE,
                                    [&](auto& r, size_t i) { r.entryNumber = n8(i); });
    FillTable<DTMF_SYSTEM_INFO>(d, DTMF_SYSTEM_TABLE, [&](auto& r, size_t i) {
        r.systemNumber = n8(i);
        std::strcpy(r.onlineCode, "1*#9");
        r.onlineCodeLength = 4;
    });
    FillTable<DTMF_CALL_INFO>(d, DTMF_CALL_TABLE, [&](auto& r, size_t i) { r.number = n16(i); });
    FillTable<DTMF_DECODE_INFO>(d, DTMF_DECODE_TABLE,
                                [&](auto& r, size_t i) { r.alertTone = static_cast<uint8_t>(i % 9); });
    FillTable<MDC_SYSTEM_INFO>(d, MDC_SYSTEM_TABLE, [&](auto& r, size_t i) { r.systemNumber = n8(i); });
    FillTable<MDC_CALL_INFO>(d, MDC_CALL_TABLE, [&](auto& r, size_t i) {
        r.number = n16(i);
        r.callType = static_cast<uint8_t>(i % 3);
        r.mdcId = static_cast<uint16_t>(0x1000 + i);
    });
    FillTable<MDC_SHORT_MESSAGE_INFO>(d, MDC_SHORT_MESSAGE_TABLE,
                                      [&](auto& r, size_t i) { r.messageNumber = n8(i); });
    FillTable<MDC_STATUS_INFO>(d, MDC_STATUS_TABLE, [&](auto& r, size_t i) { r.statusNumber = n8(i); });
    // Five-tone.
    SetFiveToneSequenceDefaults(d);
    SetFiveToneTelegramDefaults(d);
    SetFiveToneDecodeDefaults(d);
    SetFiveToneAutoAckDefaults(d);
    SetFiveToneSystemDefaults(d);
    SetFiveToneContactDefaults(d);
    SetFiveToneStatusDefaults(d);
    FillTable<FIVE_TONE_ENCODE_SEQ_INFO>(d, FIVE_TONE_ENCODE_SEQ_TABLE, [&](auto& r, size_t i) {
        r.preCarrierTime = static_cast<uint8_t>(i);
    });
    FillTable<FIVE_TONE_ENCODE_TEL_INFO>(d, FIVE_TONE_ENCODE_TEL_SETTINGS,
                                         [&](auto& r, size_t i) { r.sequence[0] = n8(i); });
    FillTable<FIVE_TONE_DECODE_INFO>(d, FIVE_TONE_DECODE_TABLE,
                                     [&](auto& r, size_t i) { r.fiveToneSystem = i % 8; });
    FillTable<FIVE_TONE_AUTO_ACK_INFO>(d, FIVE_TONE_AUTO_ACK_TABLE, [&](auto& r, size_t i) {
        r.answerTelegram = static_cast<uint8_t>(4 * i + 1);
    });
    FillTable<FIVE_TONE_SYSTEM_INFO>(d, FIVE_TONE_SYSTEM_TABLE,
                                     [&](auto& r, size_t i) { r.systemNumber = n8(i); });
    FillTable<FIVE_TONE_CONTACT_INFO>(d, FIVE_TONE_CONTACT_TABLE,
                                      [&](auto& r, size_t i) { r.number = n16(i); });
    FillTable<FIVE_TONE_STATUS_INFO>(d, FIVE_TONE_STATUS_TABLE,
                                     [&](auto& r, size_t i) { r.statusNumber = n8(i); });
    // Personalities and emergency systems.
    FillTable<PERSONALITY_INFO>(d, PERSONALITY_TABLE,
                                [&](auto& r, size_t i) { r.personalityNumber = n8(i); });
    SetMdcEmergencyDefaults(d);
    SetFiveToneEmergencyDefaults(d);
    std::memcpy(d.Area(DIGITAL_EMERGENCY_TABLE), d.Area(MDC_EMERGENCY_TABLE), sizeof(EMERGENCY_SYSTEM_INFO));
    d.At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.offset)->sendInterrupt = 1;
    for (const ImageArea* t : {&DIGITAL_EMERGENCY_TABLE, &MDC_EMERGENCY_TABLE, &FIVE_TONE_EMERGENCY_TABLE}) {
        FillTable<EMERGENCY_SYSTEM_INFO>(d, *t, [&](auto& r, size_t i) { r.number = n8(i); });
    }
    // DMR lists.
    FillTable<DIGITAL_CONTACT_INFO>(d, DMR_CONTACT_TABLE, [&](auto& r, size_t i) {
        r.number = n16(i);
        r.callId = static_cast<uint32_t>(100000 + i);
    });
    FillTable<DIGITAL_RX_GROUP_INFO>(d, DMR_RX_GROUP_TABLE, [&](auto& r, size_t i) {
        r.number = n16(i);
        for (uint16_t m = 0; m < 16; ++m) {
            r.members[m] = static_cast<uint16_t>(m + 1);
        }
        r.memberCount = 16;
    });
    FillTable<TRUNK_GROUP_INFO>(d, PDT_GROUP_TABLE, [&](auto& r, size_t i) {
        r.number = n16(i);
        for (uint16_t m = 0; m < 512; ++m) {
            r.members[m] = static_cast<uint16_t>(m + 1);
        }
        r.memberCount = 512;
    });
    for (size_t i = 0; i < 10; ++i) {
        uint8_t* text = d.Area(DMR_QUICK_TEXT_TABLE) + 142 * i;
        std::memset(text, 0, 142);
        text[0] = static_cast<uint8_t>('a' + i);
        d.Area(DMR_QUICK_TEXT_TABLE)[1420 + i] = n8(i);
    }
    for (size_t k = 0; k < 1024; ++k) {
        uint8_t* text = d.Area(DMR_STATUS_MESSAGE_TABLE) + 72 * k;
        std::memset(text, 0, 72);
        text[0] = static_cast<uint8_t>('A' + k % 26);
        d.Area(DMR_STATUS_MESSAGE_CODE)[2 * k] = static_cast<uint8_t>(k);
        d.Area(DMR_STATUS_MESSAGE_CODE)[2 * k + 1] = 0;
        d.Area(DMR_STATUS_MESSAGE_NUMBER)[2 * k] = static_cast<uint8_t>(k + 1);
        d.Area(DMR_STATUS_MESSAGE_NUMBER)[2 * k + 1] = static_cast<uint8_t>((k + 1) >> 8);
    }
    for (size_t k = 0; k < 128; ++k) {
        auto* key = d.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER) + 68 * k);
        *key = *d.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER));
        key->keyNumber = n8(k);
    }
    for (const ImageArea& order : {TWO_TONE_CONTACT_ORDER, FIVE_TONE_CONTACT_ORDER, MDC_CALL_ORDER,
                                   DMR_CONTACT_ORDER, DMR_STATUS_MESSAGE_ORDER, PRIVACY_KEY_ORDER}) {
        FillOrder(d, order);
    }
}

class CodeplugRoundTripTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};

    // Saves image, loads the file into a fresh image and saves that; returns both files.
    static std::pair<std::vector<uint8_t>, std::vector<uint8_t>> SaveLoadSave(CMachineData& image) {
        CRecFile first;
        EXPECT_TRUE(image.SaveToRecordFile(first));
        auto other = std::make_unique<CMachineData>();
        EXPECT_TRUE(other->LoadFromRecordFile(first));
        CRecFile second;
        EXPECT_TRUE(other->SaveToRecordFile(second));
        return {first.Bytes(), second.Bytes()};
    }

    // Runs test on a fresh image with the defaults of every model and both signalling sets.
    template <class Test>
    void OnEveryModelAndSet(Test test) {
        for (const char* name : kCodeplugModels) {
            for (const uint8_t subType : {uint8_t{2}, uint8_t{4}}) {
                SCOPED_TRACE(std::string(name) + " sub-type " + std::to_string(subType));
                CodeplugModelScope::Set(name, subType, subType);
                auto image = std::make_unique<CMachineData>();
                image->SetDefaults();
                test(*image);
            }
        }
    }

    // The image, prepared, saves, loads and saves again to the same bytes on every model and set.
    template <class Prepare>
    void ForEveryModelAndSet(Prepare prepare) {
        OnEveryModelAndSet([&](CMachineData& image) {
            prepare(image);
            const auto [first, second] = SaveLoadSave(image);
            EXPECT_EQ(second, first);
        });
    }
};

} // namespace

TEST_F(CodeplugRoundTripTest, DefaultsSaveLoadSaveIsByteIdentical) {
    ForEveryModelAndSet([](CMachineData&) {});
}

TEST_F(CodeplugRoundTripTest, ListsFilledToCapacityComeBackUnchanged) {
    ForEveryModelAndSet([](CMachineData& d) { FillLists(d); });

    // The files do carry the full lists.
    struct Count {
        uint8_t set;
        const char* list;
        uint16_t value;
    };
    for (const Count& c :
         {Count{4, "/5/2", 512}, Count{4, "/5/1", 8}, Count{4, "/17/2", 512}, Count{4, "/4/2", 512},
          Count{4, "/4/6", 64}, Count{4, "/9/3", 32}, Count{2, "/6/7", 512}, Count{2, "/6/9", 64},
          Count{2, "/9/2", 32}, Count{2, "/9/1", 32}, Count{2, "/7", 64}, Count{2, "/8/5", 32},
          Count{2, "/8/6", 10}, Count{2, "/8/14", 1024}}) {
        CodeplugModelScope::Set("XR410", c.set, c.set);
        auto image = std::make_unique<CMachineData>();
        image->SetDefaults();
        FillLists(*image);
        auto file = SaveImage(*image);
        EXPECT_EQ(NodeValue(*file, c.list), c.value) << c.list;
        EXPECT_EQ(WrittenChildren(*file, c.list).size(), c.value) << c.list;
    }
}

TEST_F(CodeplugRoundTripTest, EmptiedListsComeBackEmptyOrWithTheirFormatsDefaults) {
    OnEveryModelAndSet([&](CMachineData& image) {
        EmptyLists(image);
        // What the reload gives: the emptied image, but for the lists whose format restores their
        // defaults when a file holds none of their records.
        auto expected = std::make_unique<CMachineData>();
        std::memcpy(expected->Data(), image.Data(), CMachineData::Size());
        for (CodeplugStep step : kDefaultsWhenEmpty) {
            if (const CodeplugDefaultFn fn = GetCodeplugFamily(step).setDefaults) {
                fn(*expected);
            }
        }
        CRecFile expectedFile;
        ASSERT_TRUE(expected->SaveToRecordFile(expectedFile));
        const auto [first, second] = SaveLoadSave(image);
        EXPECT_EQ(second, expectedFile.Bytes());
        const auto [again, stable] = SaveLoadSave(*expected);
        EXPECT_EQ(stable, again);
    });
}

// A save leaves the image as it was, but for the few changes the codeplug format makes its own rules of: the
// reserved node /16 and the MPT reserved blocks are reset, the two-tone and DTMF systems lose their short
// beep, and the PDT network's two "1 when 0" bytes are set.
TEST_F(CodeplugRoundTripTest, SavingChangesTheImageOnlyByTheFormatsOwnRules) {
    std::vector<std::pair<size_t, size_t>> own = {{RESERVED_NODE16.offset, RESERVED_NODE16.size},
                                                  {PDT_NETWORK_REGIONAL_SETTINGS.offset + 12, 1},
                                                  {PDT_NETWORK_SETTINGS.offset + 16, 1},
                                                  {MPT_RESERVED.offset, MPT_RESERVED.size}};
    for (size_t i = 0; i < TWO_TONE_SYSTEM_TABLE.Count(); ++i) {
        own.emplace_back(TWO_TONE_SYSTEM_TABLE.Record(i) + offsetof(TWO_TONE_SYSTEM_INFO, shortBeep), 1);
    }
    // Every MPT contact of every system's store gets its record number (the number field at 34).
    for (size_t at = MPT_SYSTEM_CONTACT_STORE.offset; at < MPT_SYSTEM_CONTACT_STORE.End();
         at += MPT_CONTACT_TABLE.recordSize) {
        own.emplace_back(at + 34, 2);
    }
    for (size_t i = 0; i < DTMF_SYSTEM_TABLE.Count(); ++i) {
        own.emplace_back(DTMF_SYSTEM_TABLE.Record(i) + offsetof(DTMF_SYSTEM_INFO, shortBeep), 1);
    }
    auto masked = [&own](const CMachineData& image) {
        std::vector<uint8_t> bytes(image.Data(), image.Data() + CMachineData::Size());
        for (const auto& [offset, size] : own) {
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, uint8_t{0});
        }
        return bytes;
    };
    for (void (*prepare)(CMachineData&) : {+[](CMachineData&) {}, &FillLists, &EmptyLists}) {
        OnEveryModelAndSet([&](CMachineData& image) {
            prepare(image);
            image.CopyMptSystem(g_nMptCurrentSystem < 6 ? g_nMptCurrentSystem : 0, false);
            const std::vector<uint8_t> before = masked(image);
            CRecFile file;
            EXPECT_TRUE(image.SaveToRecordFile(file));
            const std::vector<uint8_t> after = masked(image);
            EXPECT_TRUE(before == after)
                << "first change at "
                << (std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin());
        });
    }
}

// Zone members 0x2000 + n name PDT contact n. A file's zones are checked against the file's PDT contacts
// (which load after the zones), a pasted template's against the codeplug's own: a member naming a contact
// that is not there is dropped, one naming a contact the file brings is kept.
TEST_F(CodeplugRoundTripTest, ZoneMembersNamingPdtContactsThatAreNotThereAreDroppedOnLoadAndPaste) {
    CodeplugModelScope::Set("NB305D", 20, 4);
    auto image = std::make_unique<CMachineData>();
    image->SetDefaults();
    auto& contact3 = *image->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(2));
    std::memcpy(&contact3, image->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(0)), sizeof contact3);
    contact3.entry = 3;
    contact3.number = 80020903;
    ZONE_INFO& zone = *ZoneRecord(*image, 2);
    std::memset(&zone, 0xFF, sizeof zone);
    zone.inUse = 0;
    zone.number = 2;
    zone.memberCount = 0;
    for (const uint16_t member : {1, 0x2001, 0x2003, 0x2007}) {
        zone.AddMember(member);
    }
    const auto members = [](const CMachineData& data) {
        const ZONE_INFO& z = *ZoneRecord(data, 2);
        return std::vector<uint16_t>(z.members, z.members + z.Count());
    };

    CRecFile file;
    ASSERT_TRUE(image->SaveToRecordFile(file));
    auto loaded = std::make_unique<CMachineData>();
    loaded->SetDefaults(); // PDT contact 1 only: contact 3 comes with the file
    ASSERT_TRUE(loaded->LoadFromRecordFile(file));
    EXPECT_EQ(members(*loaded), (std::vector<uint16_t>{1, 0x2001, 0x2003}));

    const QString path = folder.FilePath(QStringLiteral("zones.tpl"));
    ASSERT_TRUE(SaveTemplate(*image, path));
    auto pasted = std::make_unique<CMachineData>();
    pasted->SetDefaults(); // a template brings no PDT contacts
    ASSERT_TRUE(LoadTemplate(*pasted, path));
    EXPECT_EQ(members(*pasted), (std::vector<uint16_t>{1, 0x2001}));
}
