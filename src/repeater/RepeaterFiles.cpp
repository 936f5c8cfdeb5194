#include "repeater/RepeaterFiles.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "common/ModelNames.h"
#include "repeater/RepeaterData.h"

namespace RepeaterFiles {

namespace {

// A record the program could have written. A file may hold anything: an empty model name, a band of 0 to
// 4295 MHz (erased or garbled numbers) or one upside down would otherwise become the program's band.
bool IsSoundModel(const RepeaterModel& model) {
    constexpr uint32_t kLowestEdgeHz = 1000000;
    constexpr uint32_t kHighestEdgeHz = 1000000000;
    return model.model == models::kVTR2160 && model.freqmin >= kLowestEdgeHz &&
           model.freqmin < model.freqmax && model.freqmax <= kHighestEdgeHz;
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
        g_nFreqNo = model.freqno;
        g_dMinRxFreq = model.freqmin / 1e6;
        g_dMaxRxFreq = model.freqmax / 1e6;
        g_strRadioModel = model.model; // the type string already reads as the model name
        return true;
    }
    g_nRadioKind = 2;
    g_nSubTypeLow = 0;
    g_nFreqNo = 16;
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
