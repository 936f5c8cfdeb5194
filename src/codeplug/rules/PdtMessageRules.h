#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"

#include <QString>

class CMachineData;

// The PDT status messages (slots 1..95 with a code 32..126 unique among them), the ten PDT quick texts in
// their standard or regional layout, and the five one-key calls that name a contact, an action and a quick
// text or status message by number. Each rule returns the areas it changed.
namespace tablerules {

inline constexpr int kPdtStatusMessages = 95;
inline constexpr int kPdtQuickTexts = 10;
inline constexpr int kPdtOneKeyCalls = 5;

// Status message slot s (1..95) is in use while its number byte is s.
bool PdtStatusInUse(const CMachineData& data, int slot);
int PdtStatusCode(const CMachineData& data, int slot);
bool PdtStatusCodeValid(int code);
// The text of slot s, up to its terminator (a free slot reads empty).
QString PdtStatusText(const CMachineData& data, int slot);
// True when a slot in use other than except (0: none) has the code.
bool PdtStatusCodeTaken(const CMachineData& data, int code, int except);
// The smallest code from 32 up that no slot in use other than except has; -1 when every code is taken.
int SmallestFreePdtStatusCode(const CMachineData& data, int except);
// Writes slot s whole: number s, the code (one byte; a code outside 32..126 stores 0), the text of at most 25
// characters (terminated when shorter, 0xFF after it) and 0xFF in the unused bytes.
CAreaSet SetPdtStatusMessage(CMachineData& data, int slot, const QString& text, int code);
// Slot s is deleted (all 0xFF): the one-key calls and one-touch operations that send it send no message (0),
// so that a message added later in the slot is not sent by them.
CAreaSet PdtStatusMessageRemoved(CMachineData& data, int slot);

// The quick-text table of a layout, its record size and the characters a user may type into a text.
const ImageArea& PdtQuickTextArea(bool regional);
int PdtQuickTextTypedChars(bool regional);
// Quick text n (1..10): empty while its number byte is 0xFF.
QString PdtQuickText(const CMachineData& data, bool regional, int n);
// Stores quick text n: an empty text erases the record (all 0xFF) and the one-key calls and one-touch
// operations that send it send no message (0); otherwise the number byte becomes n and the text field takes
// the text (terminated when shorter, 0xFF after it); the spare bytes keep their values.
CAreaSet SetPdtQuickText(CMachineData& data, bool regional, int n, const QString& text);

// The call type of the contact a one-key call names, which decides the actions offered. ExcludedGroup is a
// group call of sub-type 2: the group lists do not take it, and it offers no group action.
enum class PdtCallClass { None, Individual, Group, ExcludedGroup, Other };
PdtCallClass PdtContactCallClass(const CMachineData& data, int contact);
// True when the action is offered for a contact of the class.
bool PdtOneKeyActionOffered(PdtCallClass cls, int action);
// The action an entry naming a contact of class before keeps when it names a contact of class now instead:
// the call (none when now offers no call) when the call type differs or now does not offer the action, else
// the action itself.
int PdtActionForNewContact(PdtCallClass before, PdtCallClass now, int action);
// True when both classes stand for one call type (a group call of sub-type 2 is still a group call).
bool PdtSameCallType(PdtCallClass a, PdtCallClass b);
// One-key call i (1..5) names another contact: none clears action and message; a contact of another call
// type than before, or one that does not offer the entry's action, gets the call action (a contact that
// offers no call gets no action); the message stays.
CAreaSet SetPdtOneKeyContact(CMachineData& data, int call, int contact);
// A new action: the status message action takes the first status message that has a text, every other
// action no message.
CAreaSet SetPdtOneKeyAction(CMachineData& data, int call, int action);
CAreaSet SetPdtOneKeyMessage(CMachineData& data, int call, int message);
// Contact n changed its call type or sub-type: the one-key calls naming it whose action is no longer offered
// for it get the call action (no action when it offers no call), as a new action above; so do the one-touch
// operations (all fifteen entries) naming it, whose message becomes 0 and whose number stays.
CAreaSet PdtOneKeyContactRetyped(CMachineData& data, int contact);

} // namespace tablerules
