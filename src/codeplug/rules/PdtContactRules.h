#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"

#include <QString>

#include <cstdint>
#include <vector>

class CMachineData;

// The PDT contacts: their eight-digit numbers (prefix 3 digits, fleet 2, member 3), new and batch-added
// contacts, and what a deleted contact leaves behind in the groups, the cluster list, the zones, the common
// contacts, the one-touch operations and the one-key calls.
namespace tablerules {

inline constexpr int kPdtContacts = static_cast<int>(PDT_CONTACT_TABLE.Count());
inline constexpr uint32_t kFirstPdtGroupNumber = 80020900;
inline constexpr uint32_t kFirstPdtIndividualNumber = 32820200;

// The number after candidate in the group numbering: member 901 below 900, else the next member; past member
// 999 the next fleet (member 900), past fleet 99 the next prefix (fleet 20), past prefix 806 prefix 328.
uint32_t NextPdtGroupNumber(uint32_t candidate);

// The number a new contact gets: the successor of the last group-call number of the table (in display order)
// that no contact has yet; 80020900 for the first contact or when no group call is there.
uint32_t NextFreePdtNumber(const CMachineData& data);
// The name a new contact gets: the seed when no contact has it as name, else the first successor (as above)
// of the seed that no contact has as name.
QString NextFreePdtName(const CMachineData& data, const QString& seed);

// Fills free slot (0..1023) with a new group-call contact numbered and named as above (its display position
// is left to the caller).
CAreaSet InitPdtContact(CMachineData& data, int slot);

// The batch add: count contacts numbered from start (eight digits) upward in the member digits, individual
// or group calls. Returns 0 when they were added, else the text number of the refusal (nothing changes).
int BatchAddPdtContacts(CMachineData& data, const QString& start, bool group, int count,
                        CAreaSet* changed = nullptr);

// True when removing contact entry (1..1024) from the groups would leave every group without members: it is
// a member of a group in use and no group in use has another member.
bool PdtContactEmptiesGroups(const CMachineData& data, int entry);
// True when another contact than entry is a group call.
bool OtherPdtGroupContactExists(const CMachineData& data, int entry);

// Removes every reference to contact entry: its memberships (a group left empty is erased), the cluster
// slots of erased groups (the first group in use is listed when none is left), its zone memberships (a zone
// left empty is erased and unnamed), common contact references, one-touch operations and one-key calls.
CAreaSet PurgePdtContactReferences(CMachineData& data, int entry);

// Contact entry changed its call type or sub-type (the record holds the new ones). When it is no longer a
// contact the group lists take (a group call not of sub-type 2) it leaves the groups, the cluster list, the
// zones and the common contacts as above (an emptied group or zone is freed and unnamed); the one-key calls
// and one-touch operations naming it whose action it no longer offers get the call action.
CAreaSet PdtContactRetyped(CMachineData& data, int entry);

// The display positions of the contacts in use, by slot (0 for a free slot): the stored order when it
// numbers the contacts 1..count once each, else slot order.
std::vector<int> PdtContactPositions(const CMachineData& data);

} // namespace tablerules
