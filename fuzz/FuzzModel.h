#pragma once

// The model and signalling set a codeplug fuzzer loads with, chosen by the sum of the input's bytes so that
// every choice is reached.

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Sets the model (oddModel when the sum is odd, else XR410), sub-type and low sub-type from the input.
inline void PickModelFromInput(const uint8_t* data, size_t size, const QString& oddModel) {
    uint8_t pick = 0;
    for (size_t i = 0; i < size; ++i) {
        pick = static_cast<uint8_t>(pick + data[i]);
    }
    g_strRadioModel = (pick & 1) != 0 ? oddModel : QStringLiteral("XR410");
    g_bySubType = (pick & 2) != 0 ? 18 : 4;
    g_nSubTypeLow = (pick & 4) != 0 ? 2 : 4;
}
