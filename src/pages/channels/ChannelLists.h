#pragma once

#include <QString>

class QComboBox;

// The lists the channel grids name by number: scan lists, roam lists, DMR contacts and receive group lists.
// A number names a list only while that list is in use; the items of a choice carry the numbers.
namespace channellists {

// Scan lists a channel's one-byte field can name (1..255).
bool ScanListInUse(int list);
QString ScanListName(int list);
bool RoamListInUse(int list);
QString RoamListName(int list);
bool ContactInUse(int contact);
QString ContactName(int contact);
bool GroupListInUse(int list);
QString GroupListName(int list);

// The none item (item data 0), then every list in use with its number as item data (plus base).
void AddScanLists(QComboBox* list, int base = 0);
void AddRoamLists(QComboBox* list, int base = 0);
void AddContacts(QComboBox* list);
void AddGroupLists(QComboBox* list);
void AddNone(QComboBox* list);

// The text of a reference: the list's name, the none text for 0, nothing for a list not in use.
QString NameOrNone(int number, bool (*inUse)(int), QString (*name)(int));

} // namespace channellists
