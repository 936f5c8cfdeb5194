#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class CMachineData;

// The rules of the MPT trunking tables: the system switch between the working areas and the stores of the
// six systems, the contact list and the groups, group slots and standby group that name its contacts, the
// rebuilds that follow a change of the dial rule or the numbering variant, and the number checks the MPT
// pages share. Each rule that changes the image returns the areas it changed.
namespace tablerules {

inline constexpr int kMptSystems = 6;
inline constexpr int kMptContacts = static_cast<int>(MPT_CONTACT_TABLE.Count());
inline constexpr int kMptGroups = 32;
inline constexpr uint8_t kMptGroupCall = 0; // the call type of a group-call contact
// The call type of the first free contact record, which ends the list.
inline constexpr uint8_t kMptFreeCallType = 0xFF;
inline constexpr int kMptDialRule1343 = 1;

// Writes a UTF-16LE text into a slot of bytes bytes: a text that fills the slot has no terminator, a shorter
// one is followed by 0x0000 and the filler of the slot's table (TextFiller).
void SetMptText(uint8_t* slot, size_t bytes, const QString& text, uint8_t filler);

// ---- Systems ----

// The enabled systems 0..5 in order.
std::vector<int> EnabledMptSystems(const CMachineData& data);
// The selected system of the multi-system block.
int SelectedMptSystem(const CMachineData& data);

// The selected system becomes system (0..5): when it is not the one the working areas hold, the working areas
// go back into the old system's stores, the new system's stores come into the working areas and the numbering
// variant mirror follows the new system. Nothing happens for a number outside 0..5.
CAreaSet SelectMptSystem(CMachineData& data, int system);

// Enables or disables a system. A system that is enabled gets the alias "NetWork n". The last enabled system
// cannot be disabled (*refused is set and nothing changes); a disabled system's alias is emptied and the
// selection moves to the first other enabled system, switching the working areas with it, so that edits are
// never kept for a disabled system.
CAreaSet SetMptSystemEnabled(CMachineData& data, int system, bool enabled, bool* refused = nullptr);

// ---- Contacts ----

// The contacts in use: leading records whose call type is not 0xFF.
int MptContactCount(const CMachineData& data);

// Contact n (1-based) goes away: the contacts behind it move down by one number, the last record is freed.
// Group members naming n are removed and those above n lowered by one; groups left empty are freed and leave
// the group slot list (slot 0 then takes the first group in use when no slot is left); a standby group above
// n is lowered by one, the standby group n moves to the first group call. Contact 1 is never deleted.
CAreaSet MptContactDeleted(CMachineData& data, int n);

// Contact n (1-based) changed its call type or group attribute (the record holds the new ones). When the
// groups no longer take it (a group call whose group attribute is below 2) it leaves them as on deletion
// (groups left empty are freed and leave the group slot list); when it is no longer a group call, a standby
// group n moves to the first other group call.
CAreaSet MptContactRetyped(CMachineData& data, int n);

// The contact list is rebuilt for the working dial rule and numbering variant (contact 1 only): group members
// that no longer exist are dropped (empty groups freed, their slots removed) and the standby group becomes
// the group call, contact 1.
CAreaSet MptContactsRebuilt(CMachineData& data);

// The contact indexes (contact number - 1) that are group calls, in table order: the standby group choices.
std::vector<int> MptStandbyChoices(const CMachineData& data);

// ---- Dial rule and numbering variant ----

// The dial rule changes: the contacts are rebuilt for it and, for a "CPS" rule, the CPS dial schemes get the
// rule's preset. Nothing happens when the rule is already stored.
CAreaSet MptDialRuleChanged(CMachineData& data, int rule);
// The numbering variant changes: under "1343" the contacts are rebuilt; the numbering variant mirror follows
// and the MPT1343 dial schemes get the variant's defaults. Nothing happens when the variant is already
// stored.
CAreaSet MptVariantChanged(CMachineData& data, int variant);

// The range of a contact number (grid column "number") by dial rule, numbering variant and call type.
struct NumberRange {
    int min;
    int max;
};
NumberRange MptContactNumberRange(int rule, int variant, int callType);

// Whether an emergency alarm address text has a form the dial rule accepts.
bool IsValidMptAlarmAddress(const QString& text, int rule);

// ---- MPT1343 dial schemes ----

// One row of the MPT1343 scheme grid.
struct SchemeRow {
    int firstFleet;
    int size;
    bool group;
};
// The values that may stand in row r (0-based) of the rows, column first fleet (sizeColumn false) or size
// (true): low to high, and for a size an even value only. A row outside the rows takes none (low > high).
struct SchemeCellRange {
    int low;
    int high;
    bool even;
};
SchemeCellRange Mpt1343SchemeRange(const std::vector<SchemeRow>& rows, int r, bool sizeColumn, int variant);
// Whether value v may stand in row r (0-based) of the rows, column first fleet (sizeColumn false) or size
// (true). *newSize receives the size a moved first fleet cuts the row to (the row's size when unchanged).
bool CheckMpt1343Scheme(const std::vector<SchemeRow>& rows, int r, bool sizeColumn, int v, int variant,
                        int* newSize = nullptr);
// Rewrites the MPT1343 table from the rows: records 1..n in row order, the rest free.
CAreaSet StoreMpt1343Schemes(CMachineData& data, const std::vector<SchemeRow>& rows, int variant);
// The rows of the table: every record whose record number is 1..200, in table order.
std::vector<SchemeRow> Mpt1343Schemes(const CMachineData& data);
// Under the MPT1343 dial rule the radio's own individual fleet (digits 4..7 of its identity) begins an
// individual block of the schemes: true when one of the rows does, and always under the other rules.
bool OwnFleetBeginsABlock(const CMachineData& data, const std::vector<SchemeRow>& rows);

// ---- Status messages ----

// The status number a new or repaired message takes: after the number above (aboveNumber, -1 for none) when
// it is free, else the smallest free one; the message self (record index, -1 for none) does not count as a
// user of its own number. -1 when all 32 are taken.
int NextFreeMptStatusNumber(const CMachineData& data, int aboveNumber, int self);

} // namespace tablerules
