/*
 * Binds a table of replaceable callables to the codeplug image, the model checks and the repeater
 * files. Current fills one table from Defaults at its first call and hands out that same object by
 * reference, so a member replaced there stays replaced for later callers.
 */
#include "app/CodeplugOps.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChecks.h"
#include "codeplug/RadioInfo.h"
#include "common/LittleEndian.h"
#include "common/UfApp.h"
#include "platform/RegularFile.h"
#include "repeater/RepeaterFiles.h"

CodeplugOps CodeplugOps::Defaults() {
    CodeplugOps ops;
    ops.setDefaults = [] {
        // The pointer is read at each call, not captured, so the table can be built before the
        // image exists; until then this does nothing.
        if (g_pMachineData) {
            g_pMachineData->SetDefaults();
        }
    };
    ops.loadFromFile = [](const QString& path) {
        return g_pMachineData ? g_pMachineData->LoadFromFile(path) : LoadResult(false);
    };
    ops.saveToFile = [](const QString& path) {
        return g_pMachineData ? g_pMachineData->SaveToFile(path) : SafeWrite::NotWritten(path);
    };
    ops.readable = [](const QString& path) {
        return RegularFile::WhyUnreadable(path).reason == RegularFile::Unreadable::None;
    };
    ops.fileModelCode = [](const QString& path) { return CModelChecks::GetFileModelCode(path); };
    ops.checkStartupModel = [](QString& model, int kind) {
        CModelChecks::CheckStartupModel(kind, QString(model));
    };
    ops.loadedBand = [] {
        // The band fields of the loaded image's radio information.
        Band band;
        // Without an image the band keeps its zero defaults, so a caller cannot tell that case
        // from stored zeros.
        if (g_pMachineData) {
            const uint8_t* info = g_pMachineData->Data() + RADIO_INFO.offset;
            band.minMHz = le::Get16(info + radioinfo::kBandLow);
            band.maxMHz = le::Get16(info + radioinfo::kBandHigh);
            band.freqNo = info[radioinfo::kBandNumber];
            band.subTypeLow = info[radioinfo::kSignallingSet];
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
