#include "repeater/RepeaterFiles.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "common/ModelNames.h"
#include "repeater/RepeaterData.h"

namespace RepeaterFiles {

namespace {

// The repeater as the model dialog makes it: radio kind 2 and one of the two repeater models as sub-type.
constexpr int32_t kRepeaterKind = 2;
constexpr int32_t kLastRepeaterSubType = 1;

// The repeater's bands by number with their edges in Hz; the custom band holds what was typed, within 1 to
// 1000 MHz.
struct RepeaterBand {
    int32_t number;
    uint32_t minHz;
    uint32_t maxHz;
};
constexpr RepeaterBand kFixedBands[] = {
    {0, 136000000, 174000000},
    {1, 400000000, 470000000},
    {2, 450000000, 520000000},
    {3, 350000000, 400000000},
};
constexpr int32_t kCustomBand = 16;
constexpr uint32_t kLowestEdgeHz = 1000000;
constexpr uint32_t kHighestEdgeHz = 1000000000;

bool IsRepeaterBand(int32_t number, uint32_t minHz, uint32_t maxHz) {
    if (number == kCustomBand) {
        return minHz >= kLowestEdgeHz && minHz < maxHz && maxHz <= kHighestEdgeHz;
    }
    for (const RepeaterBand& band : kFixedBands) {
        if (band.number == number) {
            return band.minHz == minHz && band.maxHz == maxHz;
        }
    }
    return false;
}

// A record the program could have written. A file may hold anything: another kind or sub-type, a band number
// no repeater has, edges that are not its band's, an empty model name; the program's model globals and
// system.ini would otherwise take it.
bool IsSoundModel(const RepeaterModel& model) {
    return model.model == models::kVTR2160 && model.type == kRepeaterKind && model.subtype >= 0 &&
           model.subtype <= kLastRepeaterSubType &&
           IsRepeaterBand(model.freqno, model.freqmin, model.freqmax);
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

bool ApplyModelInfo() {
    RepeaterData& data = Current();
    RepeaterModel model;
    if (data.GetModelInfo(model, QStringLiteral(" ")) && IsSoundModel(model)) {
        g_nRadioKind = model.type;
        g_nSubTypeLow = model.subtype;
        // The sub-type system.ini keeps: a radio's left over from before would not start as the repeater.
        g_bySubType = static_cast<uint8_t>(model.subtype);
        g_nFreqNo = model.freqno;
        g_dMinRxFreq = model.freqmin / 1e6;
        g_dMaxRxFreq = model.freqmax / 1e6;
        g_strRadioModel = model.model; // the type string already reads as the model name
        return true;
    }
    g_nRadioKind = kRepeaterKind;
    g_nSubTypeLow = 0;
    g_bySubType = 0;
    g_nFreqNo = kCustomBand;
    g_dMinRxFreq = 100;
    g_dMaxRxFreq = 800;
    for (int i = 0; i < 16; ++i) {
        uint32_t send = 0;
        if (CfgGetValue(data.Config(), RepeaterData::ChannelSectionName(i), QStringLiteral("send_freq"),
                        &send, CFG_UINT32) < 0) {
            continue;
        }
        if (send >= 400000000u && send <= 470000000u) {
            g_nFreqNo = 1;
            g_dMinRxFreq = 400;
            g_dMaxRxFreq = 470;
        } else if (send >= 136000000u && send <= 174000000u) {
            g_nFreqNo = 0;
            g_dMinRxFreq = 136;
            g_dMaxRxFreq = 174;
        }
        break;
    }
    g_strRadioModel = models::kVTR2160.toString();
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
