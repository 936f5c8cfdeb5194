/*
 * Builds the sixteen test channels from built-in frequency tables and moves them between memory
 * and a single packed node. The radio kind, band number and model come from globals, which must
 * hold the current values before defaults are made. Loading falls back to the same defaults when
 * the node is missing. The test tones have no copy in memory: saving generates them from constants
 * and loading does not read them.
 */
#include "codeplug/areas/TestFrequencies.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/areas/Channels.h"
#include "common/UfApp.h"

#include <array>
#include <cstring>

using namespace areakit;

namespace {

// Offset 70, so the 16-bit number takes the last two bytes of the 72 that the node reserves per
// record.
constexpr size_t kRecNumber = 0x46; // the channel record's number

struct RxTx {
    double rx;
    double tx;
};
using FrequencySet = std::array<RxTx, 8>;

// Test channels 1..8 per band of the portables (and the repeater).
constexpr std::array<FrequencySet, 4> kPortableSets = {{
    {{{136.05, 136},
      {140.05, 140},
      {146.05, 146},
      {152.05, 152},
      {158.05, 158},
      {164.05, 164},
      {170.05, 170},
      {173.95, 174}}},
    {{{400.05, 400},
      {410.05, 410},
      {421.05, 420},
      {430.05, 430},
      {440.05, 440},
      {450.05, 450},
      {460.05, 460},
      {469.95, 470}}},
    {{{450.05, 450},
      {460.05, 460},
      {470.05, 470},
      {480.05, 480},
      {490.05, 490},
      {500.05, 500},
      {510.05, 510},
      {519.95, 520}}},
    {{{350.05, 350},
      {360.05, 360},
      {370.05, 370},
      {380.05, 380},
      {389.95, 390},
      {399.95, 400},
      {400, 400},
      {400, 400}}},
}};

// The NB305D in band 3: three channels, then none.
constexpr FrequencySet kNb305dBand3 = {
    {{350.05, 350}, {360.05, 360}, {369.9875, 369.95}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};

// Test channels 1..8 per band of the mobiles.
constexpr std::array<FrequencySet, 4> kMobileSets = {{
    {{{136.0125, 136},
      {142.0125, 142},
      {148.0125, 148},
      {154.985, 154.9875},
      {155.025, 155.0125},
      {161.0125, 161},
      {167.0125, 167},
      {173.9875, 174}}},
    {{{400.05, 400},
      {412.05, 412},
      {424.05, 424},
      {434.95, 434.9},
      {435.05, 435},
      {447.05, 447},
      {459.05, 459},
      {469.95, 470}}},
    {{{450.05, 450},
      {462.05, 462},
      {474.05, 474},
      {484.95, 484.9},
      {485.05, 485},
      {497.05, 497},
      {509.05, 509},
      {519.95, 520}}},
    {{{350.05, 350},
      {360.05, 360},
      {370.05, 370},
      {374.975, 374.95},
      {375.05, 375},
      {380.05, 380},
      {390.05, 390},
      {399.95, 400}}},
}};

// Fills the whole record with 0xFF first, so a field that nothing sets afterwards keeps that
// value. Channels 1 to 8 get mode 0 and spacing 0, channels 9 to 16 get mode 1 and spacing 2. The
// frequencies are left to SetDefaultTestChannel.
void SetTestChannelFields(CHANNEL_INFO& c, int n) {
    std::memset(&c, 0xFF, sizeof(c));
    c.SetName(QStringLiteral("Channel %1").arg(n));
    const bool digital = n <= 8;
    c.mode = digital ? 0 : 1;
    c.spacing = digital ? 0 : 2;
    SetChannelBaseFields(c);
    c.talkaround = 0;
    c.tailElimination = 0;
    std::memset(c.rxTone, 0, sizeof(c.rxTone));
    std::memset(c.txTone, 0, sizeof(c.txTone));
    c.gpsReplyChannel = 0;
    c.number = static_cast<uint16_t>(n);
    // VOX, allow interrupt, send interruptible, TX permission and grid row keep 0xFF.
}

// One 32-byte half of the test tone node.
void FillToneHalf(uint8_t* half, bool second) {
    static const char* const kTones[] = {"67.0", "151.4", "254.1", "D023N", "D454N", "D754I"};
    std::memset(half, 0xFF, 32);
    for (int i = 0; i < 6; ++i) {
        // Six 16-bit codes fill bytes 2 to 13, ending right before the value at 14; bytes 0 and 1
        // keep 0xFF.
        Put16(half + 2 + 2 * i, CUfApp::ToneTextToCode(std::string_view(kTones[i])));
    }
    Put16(half + 14, 1000);
    const uint8_t steps[] = {0x01, 0x05, 0x09, 0x0D}; // the hexadecimal text "0105090d"
    std::memcpy(half + 16, steps, sizeof(steps));
    // Bytes 24 and 25 are the one difference between the halves; in the first they keep 0xFF.
    if (second) {
        Put16(half + 24, 21845);
    }
}

void SetDefaultTestChannel(CHANNEL_INFO& c, int n) {
    SetTestChannelFields(c, n);
    // Zero beforehand matters, because DefaultTestFrequency leaves both outputs untouched when it
    // returns false.
    double rx = 0.0;
    double tx = 0.0;
    // A band without a frequency table gets 0 MHz, which is what such a channel is stored as.
    DefaultTestFrequency(n, rx, tx);
    c.rxFrequency = rx;
    c.txFrequency = tx;
}

} // namespace

CHANNEL_INFO* TestChannelRecord(CMachineData& data, int number) {
    return NumberedRecord<CHANNEL_INFO>(data, TEST_FREQUENCY_TABLE, number, kTestChannelCount);
}

bool DefaultTestFrequency(int number, double& rx, double& tx) {
    // The band number indexes four-entry tables below, so a value outside 0 to 3 has to be turned
    // away before the casts to size_t.
    if (number < 1 || number > kTestChannelCount || g_nFreqNo < 0 || g_nFreqNo > 3) {
        return false;
    }
    const FrequencySet* set = nullptr;
    bool channel8Variant = false;
    if (g_nRadioKind == 1) {
        set = &kMobileSets[static_cast<size_t>(g_nFreqNo)];
    } else if (g_nRadioKind == 0 || g_nRadioKind == 2) {
        set = &kPortableSets[static_cast<size_t>(g_nFreqNo)];
        // Replaces the set chosen just above. Its last five entries are zero, so channels 4 to 8
        // and 12 to 16 yield 0 MHz while the call still returns true.
        if (g_nRadioKind == 0 && CurrentModelHas(ModelRule::Nb305dBands) && g_nFreqNo == 3) {
            set = &kNb305dBand3;
        }
        channel8Variant = g_nRadioKind == 0 && g_nFreqNo == 0 && CurrentModelHas(ModelRule::BasicPortable);
    } else {
        return false;
    }
    // Channels 9 to 16 repeat the frequencies of 1 to 8: number 12 gives index 3, which in
    // portable band 0 is 152.05 MHz receive and 152 MHz transmit.
    const int index = (number - 1) % 8;
    rx = (*set)[static_cast<size_t>(index)].rx;
    tx = (*set)[static_cast<size_t>(index)].tx;
    // Channels 8 and 16 of this variant receive on 173.975 instead of 173.95 MHz; transmit stays
    // at 174.
    if (channel8Variant && index == 7) {
        rx = 173.975;
    }
    return true;
}

void SetTestFrequencyDefaults(CMachineData& data) {
    FillArea(data, TEST_FREQUENCY_TABLE, 0xFF);
    for (int n = 1; n <= kTestChannelCount; ++n) {
        SetDefaultTestChannel(*TestChannelRecord(data, n), n);
    }
}

bool SaveTestFrequencies(CMachineData& data, RECFILE file, int32_t parent) {
    std::array<uint8_t, kTestFrequencyNodeSize> block{};
    for (int n = 1; n <= kTestChannelCount; ++n) {
        uint8_t* record = block.data() + kChannelRecordSize * (n - 1);
        PackChannelRecord(*TestChannelRecord(data, n), record);
        // The number is taken from the position and replaces whatever the packing put there, so
        // the node carries the numbers in slot order.
        Put16(record + kRecNumber, SavedNumber<uint16_t>(static_cast<size_t>(n - 1)));
    }
    return WriteChild(file, parent, 1, block);
}

bool SaveTestTones(RECFILE file, int32_t parent) {
    std::array<uint8_t, kTestToneNodeSize> block{};
    FillToneHalf(block.data(), false);
    FillToneHalf(block.data() + 32, true);
    return WriteChild(file, parent, 2, block);
}

LoadResult LoadTestFrequencies(CMachineData& data, RECFILE file) {
    const int32_t node = FindNode(file, {15, 1});
    if (node == 0) {
        SetTestFrequencyDefaults(data);
        return true;
    }
    std::array<uint8_t, kTestFrequencyNodeSize> block{};
    if (!ReadExact(file, node, block.data(), kTestFrequencyNodeSize)) {
        return false;
    }
    // Cleared only after the node was read in full, so a short node leaves the table in memory as
    // it was.
    FillArea(data, TEST_FREQUENCY_TABLE, 0xFF);
    // Sixteen records with sixteen different numbers fill every test channel.
    RecordNumbers numbers(5200_txt, kTestChannelCount);
    for (int i = 0; i < kTestChannelCount; ++i) {
        const uint8_t* record = block.data() + kChannelRecordSize * i;
        const uint16_t number = Get16(record + kRecNumber);
        // The stored number, not the position in the node, picks the channel; it must be accepted
        // before the result of TestChannelRecord is dereferenced.
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        CHANNEL_INFO& c = *TestChannelRecord(data, number);
        std::memset(&c, 0xFF, sizeof(c));
        UnpackChannelRecord(record, c); // the grid row stays 0xFF
    }
    return true;
}

VORL_CODEPLUG_FAMILY(TestFrequencies) {
    RegisterCodeplugFamily(CodeplugStep::TestFrequencies,
                           {&SetTestFrequencyDefaults, &LoadTestFrequencies,
                            [](CMachineData& data, RECFILE file, int32_t parent) {
                                // The tones are written only when the frequencies were; either
                                // failure fails the step.
                                return SaveTestFrequencies(data, file, parent) && SaveTestTones(file, parent);
                            }});
}
