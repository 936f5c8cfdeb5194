#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"

#include <cstdint>
#include <vector>

// A copy of the whole image the program holds now, to compare with after a command.
inline std::vector<uint8_t> ImageBytes() {
    return std::vector<uint8_t>(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
}
