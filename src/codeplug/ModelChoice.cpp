#include "codeplug/ModelChoice.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "common/ModelNames.h"

ModelChoice ModelChoice::NewDefault(int kind) {
    ModelChoice choice;
    choice.kind = kind;
    choice.model = kind == 0   ? models::kXR410.toString()
                   : kind == 1 ? models::kXM530.toString()
                               : models::kVTR2160.toString();
    return choice;
}

void ModelChoice::Apply() const {
    struct Edges {
        double low;
        double high;
    };
    static constexpr Edges kBands[] = {{136, 174}, {400, 470}, {450, 520}, {350, 400}};

    g_strRadioModel = model;
    g_nRadioKind = kind;
    g_bySubType = subType;
    g_nSubTypeLow = kind == 2 ? repeaterModel : subType & 0x0F;
    g_nFreqNo = band;
    if (band >= 0 && band < 4) {
        g_dMinRxFreq = kBands[band].low;
        g_dMaxRxFreq = band == 3 && model == models::kNB305D ? 370 : kBands[band].high;
    }
    if (band == kCustomBand) {
        g_dMinRxFreq = customLow;
        g_dMaxRxFreq = customHigh;
        g_nIfFrequency = customIfHz;
        g_nIfConversionMode = customIfConversion;
        g_bFrequencyDoubling = customDoubling;
        g_nDcsPolarity = customDcsPolarity;
    } else {
        g_nIfFrequency = kFixedIfHz;
        g_nIfConversionMode = 0;
        g_bFrequencyDoubling = 0;
        g_nDcsPolarity = 0;
    }
}
