// Clearing the references to many channels at once: one pass over the fields for a set of channels leaves the
// image and reports the areas that one pass per channel left, on seeded random images full of references that
// fit their channels and references that no longer do.
#include "codeplug/rules/ReferenceClearing.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/ReferenceFields.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace tablerules;

namespace {

// One seeded generator feeds each draw of a test run, so a seed fixes both the image and the
// channel set. Adding, dropping or reordering a draw shifts the values of those after it. The same
// seed may still give other images under another standard library, whose distributions and shuffle
// may differ.
class Randomizer {
public:
    explicit Randomizer(uint32_t seed) : m_rng(seed) {}
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // Both ends of Pick are included, so Chance(30) holds for 1 to 30 out of 100; 0 would never
    // hold and 100 always would.
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    std::mt19937& Engine() { return m_rng; }

private:
    std::mt19937 m_rng;
};

// RandomImage writes either a channel number or none[0] straight into the fields that pass here,
// so a field without a none value has to stay out.
bool IsPlainChannelField(const ReferenceField& f) {
    return f.target == RefTarget::Channel && f.counted == nullptr && f.element == nullptr &&
           f.none[0] != kNoNoneValue && !f.trunking;
}

// Channels of both kinds that may or may not transmit, roam or call a group; emergency systems, DTMF calls,
// acknowledgements and scan lists in use; and every plain channel field of a record that counts naming a
// random channel (one in use or not, of a fitting kind or not) or none.
std::unique_ptr<CMachineData> RandomImage(Randomizer& rnd, int& lastChannel) {
    auto image = std::make_unique<CMachineData>();
    CMachineData& d = *image;
    d.SetDefaults();
    g_nMaxChannelCount = tablerules::kChannelCount;
    AddChannels(d, ChannelKind::Analog, rnd.Pick(20, 60));
    AddChannels(d, ChannelKind::Digital, rnd.Pick(20, 60));
    lastChannel = 0;
    // Channel numbers start at 1 and may have gaps. After the loop lastChannel is the highest
    // number in use of either kind, which bounds the random numbers drawn later.
    for (int n = 1; n <= tablerules::kChannelCount; ++n) {
        if (!IsChannelOfKind(d, n, ChannelKind::Analog) && !IsChannelOfKind(d, n, ChannelKind::Digital)) {
            continue;
        }
        lastChannel = n;
        CHANNEL_INFO& c = *ChannelRecord(d, n);
        c.rxOnly = rnd.Chance(30) ? 1 : 0;
        c.roaming = rnd.Chance(50) ? 1 : 0;
        c.txContact = static_cast<uint16_t>(rnd.Pick(0, 4));
    }
    for (const ImageArea* table :
         {&DIGITAL_EMERGENCY_TABLE, &MDC_EMERGENCY_TABLE, &FIVE_TONE_EMERGENCY_TABLE}) {
        for (size_t i = 0; i < table->Count(); ++i) {
            // An inUse of 0 marks the record as used and 0xFF as free, so about 60 in 100 systems
            // count.
            d.At<EMERGENCY_SYSTEM_INFO>(table->Record(i))->inUse = rnd.Chance(60) ? 0 : 0xFF;
        }
    }
    for (size_t i = 0; i < DTMF_CALL_TABLE.Count(); i += 7) {
        d.At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(i))->inUse = 0;
    }
    for (size_t i = 0; i < FIVE_TONE_AUTO_ACK_TABLE.Count(); ++i) {
        d.At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(i))->inUse = rnd.Chance(50) ? 0 : 0xFF;
    }
    for (int s = 1; s <= 40; ++s) {
        SCAN_LIST_INFO& list = *ScanListRecord(d, s);
        // Fill the record with ones first, so that member slots past memberCount stay erased; the
        // fields written below replace the fill.
        std::memset(&list, 0xFF, sizeof list);
        list.inUse = 0;
        list.number = static_cast<uint16_t>(s);
        list.memberCount = 0;
        // The count doubles as the write index and ends at 0 to 12. Members may repeat and may
        // name a number that is not in use.
        for (int k = rnd.Pick(0, 12); k > 0; --k) {
            list.members[list.memberCount++] = static_cast<uint16_t>(rnd.Pick(1, lastChannel));
        }
        list.priority1Mode = static_cast<uint8_t>(rnd.Pick(0, 2));
        list.priority2Mode = static_cast<uint8_t>(rnd.Pick(0, 2));
        list.replyChannelMode = static_cast<uint8_t>(rnd.Pick(0, 1));
    }
    // The record test of a field takes this view along with the record, so the in-use marks and
    // modes it may depend on are written before this point.
    const ReferenceView view(d);
    for (const ReferenceField& f : ReferenceFields()) {
        if (!IsPlainChannelField(f)) {
            continue;
        }
        for (size_t r = 0; r < f.area->Count(); ++r) {
            uint8_t* record = d.Data() + f.area->Record(r);
            if (f.record != nullptr && !f.record(view, record, r)) {
                continue;
            }
            for (int k = 0; k < f.elements; ++k) {
                // The range runs two past the highest channel in use: with lastChannel 90 it draws
                // 1 to 92, and 91 and 92 name no channel in use. The other 30 in 100 elements get
                // the none value.
                SetValue(f, record, k,
                         rnd.Chance(70) ? static_cast<uint32_t>(rnd.Pick(1, lastChannel + 2)) : f.none[0]);
            }
        }
    }
    return image;
}

// Sorted names make two sets comparable whatever order their areas were added in, since the two
// ways of clearing may meet the areas in different orders.
std::vector<std::string> Names(const CAreaSet& set) {
    std::vector<std::string> names;
    for (const ImageArea& area : set.Areas()) {
        names.emplace_back(area.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ReferenceClearing, OnePassForManyChannelsLeavesWhatOnePassPerChannelLeft) {
    struct Model {
        const char* name;
        uint8_t subType;
        int subTypeLow;
    };
    for (const Model& model : {Model{"XR410", 4, 4}, Model{"XR620", 2, 2}}) {
        // The model scope has to stay alive while the images of all six seeds are built and
        // cleared.
        const CodeplugModelScope scope(QString::fromLatin1(model.name), model.subType, model.subTypeLow);
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(model.name) + ", seed " + std::to_string(seed));
            Randomizer rnd(seed);
            int lastChannel = 0;
            const std::unique_ptr<CMachineData> start = RandomImage(rnd, lastChannel);
            std::vector<uint32_t> channels;
            // This covers the same range as the references in the image, so the numbers just past
            // the last channel can be cleared too.
            for (int n = 1; n <= lastChannel + 2; ++n) {
                if (rnd.Chance(40)) {
                    channels.push_back(static_cast<uint32_t>(n));
                }
            }
            // Shuffled, so that neither way of clearing can count on rising channel numbers; both
            // get the same order.
            std::shuffle(channels.begin(), channels.end(), rnd.Engine());

            auto each = std::make_unique<CMachineData>();
            std::memcpy(each->Data(), start->Data(), CMachineData::Size());
            CAreaSet eachChanged;
            // Each pass works on what the passes before it left, and the areas they report are
            // merged into one set.
            for (const uint32_t n : channels) {
                eachChanged.Add(ClearUnfitPlainReferences(*each, RefTarget::Channel, n));
            }
            auto once = std::make_unique<CMachineData>();
            // Start again from the untouched image, not from the one cleared above.
            std::memcpy(once->Data(), start->Data(), CMachineData::Size());
            const CAreaSet onceChanged = ClearUnfitPlainReferences(*once, RefTarget::Channel, channels);

            // Without this guard, an image with nothing to clear would let the comparisons below
            // pass while proving nothing.
            ASSERT_GE(eachChanged.Size(), 3u) << "the random image names channels it does not fit";
            // The whole image is compared, so a stray write outside the reference fields fails as
            // well.
            EXPECT_EQ(std::memcmp(once->Data(), each->Data(), CMachineData::Size()), 0);
            EXPECT_EQ(Names(onceChanged), Names(eachChanged));
        }
    }
}

TEST(ReferenceClearing, OnePassForNoChannelChangesNothing) {
    const CodeplugModelScope scope(QStringLiteral("XR410"), 4, 4);
    Randomizer rnd(7);
    int lastChannel = 0;
    const std::unique_ptr<CMachineData> start = RandomImage(rnd, lastChannel);
    auto image = std::make_unique<CMachineData>();
    std::memcpy(image->Data(), start->Data(), CMachineData::Size());
    // An empty list has to mean no channel rather than every channel: no area is reported and each
    // byte stays as it was.
    EXPECT_TRUE(ClearUnfitPlainReferences(*image, RefTarget::Channel, std::vector<uint32_t>{}).Empty());
    EXPECT_EQ(std::memcmp(image->Data(), start->Data(), CMachineData::Size()), 0);
}
