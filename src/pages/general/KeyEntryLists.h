#pragma once

#include "codeplug/rules/KeyEntryRules.h"

#include <QString>

#include <optional>
#include <vector>

class CMachineData;

// What the one-touch call keys and the short-cut entries can name, read from the image: the call modes, the
// digital call types, the contacts of a call type, the targets of the analog signalling modes, the messages
// and a message's text. No widgets: the pages put the items into their lists.
namespace KeyEntryLists {

struct Item {
    QString text;
    int data;
};
using Items = std::vector<Item>;

// Call modes (item data): 0 none, 1 digital, 2 five-tone telegram, 3 MDC1200, 4 two-tone, 5 DTMF.
enum CallMode { kNone = 0, kDigital = 1, kFiveTone = 2, kMdc = 3, kTwoTone = 4, kDtmf = 5 };
// The digital call type that sends a message as well.
inline constexpr int kCallWithMessage = tablerules::kKeyCallWithMessage;
// Message words: quick text n is n, status message n is 128 + n.
inline constexpr int kStatusWordBase = 128;

// The call modes offered: the short-cut entries offer the five-tone telegram on the five-tone signalling
// variant, the call keys never; the five-tone variant offers no MDC1200, two-tone or DTMF.
Items CallModes(bool shortCuts, int subTypeLow);
// The digital call types, by the kinds of contact the contact table holds (the kind met first comes first);
// the call with a message always, last. The short-cut entries add four private call types.
Items CallTypes(const CMachineData& data, bool shortCuts);
// The contacts a call type calls (text: name, data: the contact's number); none for an unknown type.
Items Contacts(const CMachineData& data, int callType);
// The targets of an analog signalling mode (2..5); none for another mode.
Items SignallingTargets(const CMachineData& data, int mode);
// The quick texts that are not empty, then the status messages in record order.
Items Messages(const CMachineData& data);
// The text of a message word; nothing for none (0) or a word that names no message.
std::optional<QString> MessageText(const CMachineData& data, int word);

} // namespace KeyEntryLists
