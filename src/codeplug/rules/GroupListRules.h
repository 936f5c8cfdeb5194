#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"

#include <QString>

#include <cstdint>
#include <vector>

class CMachineData;

// The rules of the receive group lists: the DMR receive group lists, named by the digital channels, and the
// PDT and MPT group lists, named by their cluster slot lists. A list is named everywhere by its number
// (index + 1); members are contact numbers of the kind's contact table. Each rule returns the areas it
// changed.
namespace tablerules {

// The kind of list; the value is the group-list page's mode.
enum class GroupListKind : uint8_t { Dmr = 0, Pdt = 1, Mpt = 2 };

inline constexpr int kGroupListCount = 32;
inline constexpr int kClusterSlots = 32;

const ImageArea& GroupListTable(GroupListKind kind);
const ImageArea& GroupContactTable(GroupListKind kind);
// The member slots of a list record (128 in a DMR list, 512 otherwise) and those a DMR list really uses.
int GroupMemberSlots(GroupListKind kind);
int GroupMemberSlotsRead(GroupListKind kind);
// The highest contact number a list may hold: 512, or 1024 for PDT lists.
int GroupContactCount(GroupListKind kind);
// The most members a list takes on the radio model: 16 in a DMR list; 512 in a PDT or MPT list, 16 on an
// XR620.
int GroupMemberLimit(GroupListKind kind, const QString& model);

struct GroupContact {
    int number = 0;
    QString name;
};
// The contacts the kind offers as members, in number order: DMR group-call contacts; PDT group contacts that
// are not of option 2; MPT group-call contacts whose group attribute (placed by the system's dial rule) is
// below 2.
std::vector<GroupContact> OfferedGroupContacts(const CMachineData& data, GroupListKind kind);
// Whether a contact record (in use) is of the kind a list takes as a member, as above; mptDialRule is the
// MPT dial rule byte of the personal settings the contact belongs to.
bool IsGroupMemberKind(GroupListKind kind, const uint8_t* contact, uint8_t mptDialRule);
inline constexpr size_t kMptDialRuleByte = 5; // of the MPT personal settings
// Whether contact n is in the kind's contact table, and its name (empty when it is not).
bool GroupContactExists(const CMachineData& data, GroupListKind kind, int n);
QString GroupContactName(const CMachineData& data, GroupListKind kind, int n);

bool GroupListInUse(const CMachineData& data, GroupListKind kind, int list);

// List number list (1..32) went away: DMR channels that receive it receive none; in PDT and MPT lists every
// cluster slot holding it is removed (the later slots move up and the vacated last slot becomes 0xFF), and a
// slot list then holding no list gets the first list in use, if any, in slot 0.
CAreaSet ClearGroupListReferences(CMachineData& data, GroupListKind kind, int list);
// Erases list number list (all 0xFF) and unlinks it as above.
CAreaSet FreeGroupList(CMachineData& data, GroupListKind kind, int list);

} // namespace tablerules
