#include "repeater/RepeaterFiles.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelChoice.h"
#include "common/Globals.h"
#include "common/ModelNames.h"
#include "repeater/RepeaterData.h"

namespace RepeaterFiles {

namespace {

// The repeater as the model dialog makes it: radio kind 2 and one of the two repeater models as sub-type.
constexpr int32_t kRepeaterKind = 2;
constexpr int32_t kLastRepeaterSubType = 1;

constexpr int32_t kCustomBand = ModelChoice::kCustomBand;
constexpr int32_t kUhfBand = 1; // 400 - 470 MHz
constexpr int32_t kVhfBand = 0; // 136 - 174 MHz

constexpr uint32_t kLowestEdgeHz = 1000000;
constexpr uint32_t kHighestEdgeHz = 1000000000;
constexpr int kChannelSections = 16;

uint32_t ToHz(double mhz) {
    return static_cast<uint32_t>(mhz * 1e6);
}

// Whether every frequency the file's channels send or receive on lies within minHz to maxHz.
bool ChannelsLieWithin(const CfgFile* config, uint32_t minHz, uint32_t maxHz) {
    for (int i = 0; i < kChannelSections; ++i) {
        for (const char* key : {"send_freq", "recv_freq"}) {
            uint32_t hz = 0;
            if (CfgGetValue(config, RepeaterData::ChannelSectionName(i), QLatin1String(key), &hz,
                            CFG_UINT32) >= 0 &&
                (hz < minHz || hz > maxHz)) {
                return false;
            }
        }
    }
    return true;
}

// A custom band holds what was typed, within 1 to 1000 MHz, and is the file's own only when its channels lie
// in it.
bool IsRepeaterBand(int32_t number, uint32_t minHz, uint32_t maxHz, const CfgFile* config) {
    if (number == kCustomBand) {
        return minHz >= kLowestEdgeHz && minHz < maxHz && maxHz <= kHighestEdgeHz &&
               ChannelsLieWithin(config, minHz, maxHz);
    }
    const auto edges = ModelChoice::FixedBandEdges(number, models::kVTR2160);
    return edges && ToHz(edges->lowMHz) == minHz && ToHz(edges->highMHz) == maxHz;
}

// A record the program could have written. A file may hold anything: another kind or sub-type, a band number
// no repeater has, edges that are not its band's, an empty model name; the program's model globals and
// system.ini would otherwise take it.
bool IsSoundModel(const RepeaterModel& model, const CfgFile* config) {
    return model.model == models::kVTR2160 && model.type == kRepeaterKind && model.subtype >= 0 &&
           model.subtype <= kLastRepeaterSubType &&
           IsRepeaterBand(model.freqno, model.freqmin, model.freqmax, config);
}

} // namespace

RepeaterData& Current() {
    static RepeaterData data;
    return data;
}

void Load(const QString& path) {
    RepeaterData& data = Current();
    data.SetBand(g_dMinRxFreq, g_dMaxRxFreq);
    data.SetConfig(CfgLoad(path));
    data.AddModelSection();
    data.AddMissingDefaults();
}

// The repeater as a model choice; the intermediate frequency is no repeater's.
ModelChoice RepeaterChoice(int32_t repeaterModel, int32_t band, double lowMHz, double highMHz) {
    ModelChoice choice;
    choice.kind = kRepeaterKind;
    choice.model = models::kVTR2160.toString();
    // The sub-type system.ini keeps: a radio's left over from before would not start as the repeater.
    choice.subType = static_cast<uint8_t>(repeaterModel);
    choice.repeaterModel = repeaterModel;
    choice.band = band;
    choice.customLow = lowMHz;
    choice.customHigh = highMHz;
    return choice;
}

bool ApplyModelInfo() {
    RepeaterData& data = Current();
    RepeaterModel model;
    if (data.GetModelInfo(model, QStringLiteral(" ")) && IsSoundModel(model, data.Config())) {
        RepeaterChoice(model.subtype, model.freqno, model.freqmin / 1e6, model.freqmax / 1e6)
            .ApplyWithoutIf();
        return true;
    }
    constexpr double kWideLowMHz = 100;
    constexpr double kWideHighMHz = 800;
    ModelChoice choice = RepeaterChoice(0, kCustomBand, kWideLowMHz, kWideHighMHz);
    for (int i = 0; i < kChannelSections; ++i) {
        uint32_t send = 0;
        if (CfgGetValue(data.Config(), RepeaterData::ChannelSectionName(i), QStringLiteral("send_freq"),
                        &send, CFG_UINT32) < 0) {
            continue;
        }
        // The first channel's band, if it is one of these two; else the wide custom band stays.
        for (const int32_t band : {kUhfBand, kVhfBand}) {
            const auto edges = ModelChoice::FixedBandEdges(band, models::kVTR2160);
            if (send >= ToHz(edges->lowMHz) && send <= ToHz(edges->highMHz)) {
                choice.band = band;
                break;
            }
        }
        break;
    }
    choice.ApplyWithoutIf();
    StoreModelInfo();
    return false;
}

void StoreModelInfo() {
    RepeaterModel model;
    model.type = g_nRadioKind;
    model.subtype = g_nSubTypeLow;
    model.model = g_strRadioModel;
    model.freqno = g_nFreqNo;
    model.freqmin = static_cast<uint32_t>(g_dMinRxFreq * 1e6);
    model.freqmax = static_cast<uint32_t>(g_dMaxRxFreq * 1e6);
    Current().SetModelInfo(model);
}

bool IsRepeaterConfig(const QString& path) {
    RepeaterModel model;
    return !path.isEmpty() && Current().GetModelInfo(model, path);
}

} // namespace RepeaterFiles
