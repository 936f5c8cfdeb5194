#pragma once

#include "codeplug/RecordTree.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Writes the template file saved as raw to path with number 0 in its first stored DMR contact, which the
// contact loader refuses: a template whose paste fails part way through. False when the file lacks that
// contact or could not be written.
inline bool WriteTemplateWithContactNumberZero(const QByteArray& raw, const QString& path) {
    constexpr int kContactRecord = 40;
    constexpr int kNumberLow = 0x26;
    CRecFile file(std::vector<uint8_t>(raw.begin(), raw.end()));
    const int32_t contact = RecTreeFindPath(&file, "/8/1/1");
    uint8_t record[kContactRecord];
    if (contact == 0 || RecTreeReadData(&file, contact, record, kContactRecord) != kContactRecord) {
        return false;
    }
    record[kNumberLow] = 0;
    record[kNumberLow + 1] = 0;
    return RecTreeWriteData(&file, contact, record, kContactRecord) == kContactRecord && file.SaveAs(path);
}
