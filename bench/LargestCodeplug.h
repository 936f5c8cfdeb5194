#pragma once

// The codeplug both benchmarks measure.
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Globals.h"

#include <QDir>

#include <memory>

// The largest default codeplug: NB305D (trunking with any sub-type), MDC set, six MPT systems enabled.
inline std::unique_ptr<CMachineData> LargestDefaults() {
    g_strAppDir = QDir::tempPath() + QStringLiteral("/vorl-bench-no-markers");
    g_strRadioModel = QStringLiteral("NB305D");
    g_bySubType = 20;
    g_nSubTypeLow = 4;
    g_nFreqNo = 1;
    g_dMinRxFreq = 400.0;
    g_dMaxRxFreq = 470.0;
    auto image = std::make_unique<CMachineData>();
    image->SetDefaults();
    uint8_t* enabled = image->Area(MPT_MULTI_SYSTEM_SETTINGS) + 192;
    for (int i = 0; i < 6; ++i) {
        enabled[i] = 1;
    }
    return image;
}
