#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class CMachineData;

// The list-like blocks of every MPT system: 512 contacts, 32 group lists (the trunking group record shared
// with the PDT group lists) and 32 status messages. Defaults go into the working copy; savers write the
// stores of the systems with a node; loaders fill all six stores and never fail.

// MPT_CONTACT_INFO (68 bytes).
inline constexpr size_t kMptContactSize = 68;
inline constexpr size_t kMptContactCallType = 32; // 100 or more: free record
inline constexpr size_t kMptContactNumber = 34;
inline constexpr size_t kMptContactAddress = 36;
inline constexpr size_t kMptDialledNumberField = 32; // call types 3 and 4: narrow text at +36

// TRUNK_GROUP_INFO (1064 bytes).
inline constexpr size_t kTrunkGroupSize = 1064;
inline constexpr size_t kTrunkGroupName = 2;
inline constexpr size_t kTrunkGroupMembers = 0x24;
inline constexpr size_t kTrunkGroupCount = 0x424;
inline constexpr size_t kTrunkGroupNumber = 0x426;

// One system's status block: 32 texts of 72 bytes, then 32 numbers, then 32 positions.
inline constexpr size_t kMptStatusSlots = 32;
inline constexpr size_t kMptStatusTextSize = 72;
inline constexpr size_t kMptStatusNumbers = kMptStatusSlots * kMptStatusTextSize;
inline constexpr size_t kMptStatusPositions = kMptStatusNumbers + kMptStatusSlots;

// The dialled number of a contact record of call type 3 or 4: the narrow text at +36 up to its 0 byte, never
// beyond the 32 bytes of its field (a record from a file may lack the 0 byte).
QByteArray MptContactDialledNumber(const uint8_t* record);

void SetMptContactDefaults(CMachineData& data);
// Like the defaults, but contact 1's address follows the working copy's dialing rule and fleet size.
void ResetMptContacts(CMachineData& data);
bool SaveMptContacts(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptContacts(CMachineData& data, RECFILE file);

void SetMptGroupDefaults(CMachineData& data);
bool SaveMptGroups(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptGroups(CMachineData& data, RECFILE file);

void SetMptStatusMessageDefaults(CMachineData& data);
bool SaveMptStatusMessages(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMptStatusMessages(CMachineData& data, RECFILE file);
