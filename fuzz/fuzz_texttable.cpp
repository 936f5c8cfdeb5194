// The table-file reader over arbitrary file bytes.
#include "common/TextTable.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = WriteInputFile(QStringLiteral("table.csv"), data, size);
    if (path.isEmpty()) {
        return 0;
    }
    CTextTable table;
    if (table.LoadFile(path)) {
        // The same 4 by 4 grid is asked for whatever the size of the loaded table, so a short or
        // ragged one also gets lookups past its end.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                table.GetCell(row, column);
            }
        }
    }
    return 0;
}
