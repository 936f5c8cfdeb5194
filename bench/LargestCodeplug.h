#pragma once

// The codeplugs the benchmarks measure.
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Globals.h"

#include <QDir>

#include <memory>

// Sets the model globals and builds the defaults of that model, with no marker file in the program folder.
inline std::unique_ptr<CMachineData> ModelDefaults(const QString& model, uint8_t subType, int subTypeLow) {
    g_strAppDir = QDir::tempPath() + QStringLiteral("/vorl-bench-no-markers");
    g_strRadioModel = model;
    g_bySubType = subType;
    g_nSubTypeLow = subTypeLow;
    g_nFreqNo = 1;
    g_dMinRxFreq = 400.0;
    g_dMaxRxFreq = 470.0;
    auto image = std::make_unique<CMachineData>();
    image->SetDefaults();
    return image;
}

// A small codeplug: the XR410 portable's defaults.
inline std::unique_ptr<CMachineData> Xr410Defaults() {
    return ModelDefaults(QStringLiteral("XR410"), 2, 2);
}

// The largest default codeplug: NB305D (trunking with any sub-type), MDC set, six MPT systems enabled.
inline std::unique_ptr<CMachineData> LargestDefaults() {
    auto image = ModelDefaults(QStringLiteral("NB305D"), 20, 4);
    uint8_t* enabled = image->Area(MPT_MULTI_SYSTEM_SETTINGS) + 192;
    for (int i = 0; i < 6; ++i) {
        enabled[i] = 1;
    }
    return image;
}
