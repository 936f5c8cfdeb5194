// The table-file reader over arbitrary file bytes.
#include "common/TextTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    CTextTable table;
    if (table.LoadFile(path)) {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                table.GetCell(row, column);
            }
        }
    }
    return 0;
}
