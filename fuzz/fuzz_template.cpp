// The template paste over arbitrary file bytes, with a model chosen by the bytes' sum: a template that does
// not load leaves the image as it was.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/exchange/Templates.h"
#include "common/Globals.h"

#include "FuzzInput.h"
#include "FuzzModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMachineData* image = [] {
        g_strAppDir = QStringLiteral("/nonexistent-vorl-fuzz");
        auto* d = new CMachineData();
        d->SetDefaults();
        return d;
    }();
    static std::vector<uint8_t> before(CMachineData::Size());
    const QString path = WriteInputFile(QStringLiteral("paste.tat"), data, size);
    if (path.isEmpty()) {
        return 0;
    }
    PickModelFromInput(data, size, QStringLiteral("XM560"));
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    std::memcpy(before.data(), image->Data(), before.size());
    if (!LoadTemplate(*image, path) && std::memcmp(before.data(), image->Data(), before.size()) != 0) {
        std::abort(); // a refused template changed the image
    }
    globals.Restore();
    return 0;
}
