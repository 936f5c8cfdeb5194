// The CSV import over arbitrary file bytes: it must never crash, and an import that fails must leave the
// image exactly as it was.
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/exchange/CsvExchange.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An image whose bytes differ from place to place, so that any stray write shows.
std::unique_ptr<CMachineData> MakeStart() {
    auto start = std::make_unique<CMachineData>();
    for (size_t i = 0; i < CMachineData::Size(); ++i) {
        start->Data()[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    }
    return start;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<CMachineData> start = MakeStart();
    static const std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
    g_strRadioModel = QStringLiteral("XR410");
    g_nSubTypeLow = 4;
    g_nFreqNo = 1;
    g_dMinRxFreq = 400.0;
    g_dMaxRxFreq = 470.0;

    const QString path = WriteInputFile(QStringLiteral("import.csv"), data, size);
    if (path.isEmpty()) {
        return 0;
    }
    std::memcpy(image->Data(), start->Data(), CMachineData::Size());
    if (!ImportCsvFile(*image, path)) {
        if (std::memcmp(image->Data(), start->Data(), CMachineData::Size()) != 0 || g_dMinRxFreq != 400.0 ||
            g_dMaxRxFreq != 470.0) {
            std::abort(); // a refused file changed the image
        }
        return 0;
    }
    // An accepted file exports again without trouble.
    (void)ExportCsv(*image);
    return 0;
}
