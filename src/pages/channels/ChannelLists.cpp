/*
 * Fills the scan list, roam list, contact and receive group list choices from the codeplug data in
 * memory, and turns a stored number into its name. Each kind has an in-use test and a name reader
 * that take a number counted from 1; AddInUse and NameOrNone receive such a pair as function
 * pointers. The name readers check no range, so the in-use test has to pass first.
 */
#include "pages/channels/ChannelLists.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"

#include <QComboBox>

#include <algorithm>

namespace channellists {

namespace {

constexpr int kLargestByteList = 255; // a channel names its scan list in one byte

// Contact 1 is record 0. A contact of 0 would turn into a huge index in the cast, so callers check
// the range first.
const DIGITAL_CONTACT_INFO* Contact(int contact) {
    return g_pMachineData->At<DIGITAL_CONTACT_INFO>(
        DMR_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
}
const DIGITAL_RX_GROUP_INFO* GroupList(int list) {
    return g_pMachineData->At<DIGITAL_RX_GROUP_INFO>(
        DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(list - 1)));
}

// Items carry base + n: with base 0 list 3 carries 3, with base 1000 it would carry 1003. Numbers
// not in use leave gaps in the data, so an item's position is not its number.
void AddInUse(QComboBox* list, int last, bool (*inUse)(int), QString (*name)(int), int base) {
    for (int n = 1; n <= last; ++n) {
        if (inUse(n)) {
            list->addItem(name(n), base + n);
        }
    }
}

} // namespace

bool ScanListInUse(int list) {
    return list >= 1 && list <= std::min(kScanListCount, kLargestByteList) &&
           ScanListRecord(*g_pMachineData, list)->InUse();
}
QString ScanListName(int list) {
    return ScanListRecord(*g_pMachineData, list)->Name();
}
bool RoamListInUse(int list) {
    return list >= 1 && list <= kRoamListCount && RoamListRecord(*g_pMachineData, list)->InUse();
}
QString RoamListName(int list) {
    return RoamListRecord(*g_pMachineData, list)->Name();
}
// The range test comes first and short-circuits, so no record outside the table is read.
bool ContactInUse(int contact) {
    const int count = static_cast<int>(DMR_CONTACT_TABLE.Count());
    return contact >= 1 && contact <= count && Contact(contact)->number >= 1 &&
           Contact(contact)->number <= count;
}
QString ContactName(int contact) {
    return recordnames::SlotText(Contact(contact)->name, sizeof Contact(contact)->name);
}
// Here a zero in the inUse field marks a list that is in use.
bool GroupListInUse(int list) {
    return list >= 1 && list <= static_cast<int>(DMR_RX_GROUP_TABLE.Count()) && GroupList(list)->inUse == 0;
}
QString GroupListName(int list) {
    return recordnames::SlotText(GroupList(list)->name, sizeof GroupList(list)->name);
}

void AddNone(QComboBox* list) {
    list->addItem(CUfApp::GetLangText(90025_txt), 0);
}
void AddScanLists(QComboBox* list, int base) {
    AddInUse(list, kLargestByteList, ScanListInUse, ScanListName, base);
}
void AddRoamLists(QComboBox* list, int base) {
    AddInUse(list, kRoamListCount, RoamListInUse, RoamListName, base);
}
void AddContacts(QComboBox* list) {
    AddInUse(list, static_cast<int>(DMR_CONTACT_TABLE.Count()), ContactInUse, ContactName, 0);
}
void AddGroupLists(QComboBox* list) {
    AddInUse(list, static_cast<int>(DMR_RX_GROUP_TABLE.Count()), GroupListInUse, GroupListName, 0);
}

// A number whose list is gone gives an empty text, not the none text, and its name is never read.
QString NameOrNone(int number, bool (*inUse)(int), QString (*name)(int)) {
    if (number == 0) {
        return CUfApp::GetLangText(90025_txt);
    }
    return inUse(number) ? name(number) : QString();
}

} // namespace channellists
