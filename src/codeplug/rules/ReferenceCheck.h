#pragma once

#include "codeplug/rules/ReferenceFields.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

class CMachineData;

// The integrity check of the image's references: every field of the reference table (ReferenceFields.h)
// that counts is read, and every value that is not one of the field's none values must name a record that is
// there and be of the kind the field may name. The MPT fields are checked in the working areas and in the
// stores of every other system.
namespace tablerules {

struct DanglingReference {
    const ReferenceField* field = nullptr;
    int mptSystem = -1; // the MPT system whose stores hold the field; -1: the working areas
    size_t record = 0;  // 0-based record of the field's area
    int element = 0;    // element of an array field
    uint32_t value = 0;
    bool wrongKind = false; // the record is there but of a kind the field may not name
};

std::vector<DanglingReference> FindDanglingReferences(const CMachineData& data);

// "CHANNEL_TABLE record 3, CHANNEL_INFO.gpsReplyChannel = 7: no channel 7" (records and elements counted
// from 1); "..., TRUNK_GROUP_INFO.members[1] = 4: PDT contact 4 is not a group call".
QString Describe(const DanglingReference& reference);
// Every dangling reference of the image described; empty when the image is whole.
QStringList DescribeDanglingReferences(const CMachineData& data);

} // namespace tablerules
