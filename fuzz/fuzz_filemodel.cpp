// The model check of a codeplug file's head over arbitrary file bytes, and the start-up check of what it
// names.
#include "codeplug/ModelChecks.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "common/UfApp.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Writes the input to a file and aborts if the model code read from it is negative, then runs the
// start-up check on a kind and name taken from the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool init = [] {
        g_strAppDir = QStringLiteral("/nonexistent-vorl-fuzz");
        return true;
    }();
    (void)init;
    const QString path = WriteInputFile(QStringLiteral("head.dat"), data, size);
    if (path.isEmpty()) {
        return 0;
    }
    const int code = CModelChecks::GetFileModelCode(path);
    if (code < 0) {
        std::abort();
    }
    // Put back below, so that globals the start-up check may change do not carry over to the next
    // input.
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    // A first byte of 5 gives kind 2; an empty input has no byte to read.
    const int kind = size > 0 ? data[0] % 3 : 0;
    CModelChecks::CheckStartupModel(kind, QString::fromLatin1(reinterpret_cast<const char*>(data),
                                                        static_cast<qsizetype>(std::min<size_t>(size, 16))));
    globals.Restore();
    return 0;
}
