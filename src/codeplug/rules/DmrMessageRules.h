#pragma once

#include "codeplug/rules/AreaSet.h"

#include <QString>

class CMachineData;

// The rules of the DMR status messages and quick texts and of the call keys and one-touch operations that
// send them. A key's message word is 1..10 for a quick text and 128 + n for status message n. Each rule
// returns the areas it changed.
namespace tablerules {

inline constexpr int kStatusMessages = 1024;
inline constexpr int kStatusCodeMax = 1023;
inline constexpr int kStatusMessageWordBase = 128;
inline constexpr int kQuickTexts = 10;

// The message with the key word (1..10 quick text n, 128 + n status message n) went away: every call key and
// one-touch operation that sends it is cleared.
CAreaSet ClearKeysSendingMessage(CMachineData& data, int word);

// Status message n (1..1024) is in use while its entry number is n.
bool StatusMessageInUse(const CMachineData& data, int message);
int StatusCode(const CMachineData& data, int message);
QString StatusText(const CMachineData& data, int message);
// True when a message in use other than `except` (0: none) has the code.
bool StatusCodeTaken(const CMachineData& data, int code, int except);
// The code proposed for a message: the code after `previousCode` (-1: none) unless that is 1023 or taken,
// else the smallest free code of 1..1023; -1 when every code is taken.
int ProposeStatusCode(const CMachineData& data, int previousCode, int except);

// The record of a new status message n: its text, its code and its entry number.
CAreaSet InitStatusMessage(CMachineData& data, int message, const QString& text, int code);
CAreaSet SetStatusMessage(CMachineData& data, int message, const QString& text, int code);
// Status message n went away: its text is zero-filled, its code and entry number freed, and every call key
// and one-touch operation that sends it is cleared.
CAreaSet StatusMessageRemoved(CMachineData& data, int message);

// The ten quick texts: text n and its presence byte (n while the text is not empty, else 0xFF).
QString QuickText(const CMachineData& data, int text);
// Stores quick text n (at most 70 characters). An emptied text clears every call key and one-touch
// operation that sends it.
CAreaSet SetQuickText(CMachineData& data, int text, const QString& value);

} // namespace tablerules
