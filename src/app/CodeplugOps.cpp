#include "app/CodeplugOps.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChecks.h"
#include "common/UfApp.h"
#include "repeater/RepeaterFiles.h"

CodeplugOps CodeplugOps::Defaults() {
    CodeplugOps ops;
    ops.setDefaults = [] {
        if (g_pMachineData) {
            g_pMachineData->SetDefaults();
        }
    };
    ops.loadFromFile = [](const QString& path) {
        return g_pMachineData && g_pMachineData->LoadFromFile(path);
    };
    ops.saveToFile = [](const QString& path) { return g_pMachineData && g_pMachineData->SaveToFile(path); };
    ops.fileModelCode = [](const QString& path) { return CModelChecks::GetFileModelCode(path); };
    ops.checkStartupModel = [](QString& model, int kind) {
        CModelChecks::CheckStartupModel(kind, QString(model));
    };
    ops.loadedBand = [] {
        // The band fields of the loaded image's radio information.
        Band band;
        if (g_pMachineData) {
            const uint8_t* info = g_pMachineData->Data() + RADIO_INFO.offset;
            band.minMHz = info[0x22] | info[0x23] << 8;
            band.maxMHz = info[0x24] | info[0x25] << 8;
            band.freqNo = info[0x26];
            band.subTypeLow = info[0x27];
        }
        return band;
    };
    ops.isRepeaterConfig = [](const QString& path) { return RepeaterFiles::IsRepeaterConfig(path); };
    return ops;
}

CodeplugOps& CodeplugOps::Current() {
    static CodeplugOps ops = Defaults();
    return ops;
}
