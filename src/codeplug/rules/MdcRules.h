#pragma once

#include "codeplug/rules/AreaSet.h"

#include <QString>

class CMachineData;

// The rules that keep the MDC1200 tables and the records that name them consistent. MDC1200 systems, calls,
// status messages and short messages are named by their number; call keys and one-touch operations of the
// MDC1200 kind name status message n as n and short message n as 128 + n. Each rule returns the areas it
// changed.
namespace tablerules {

inline constexpr int kMdcSystems = 8;
inline constexpr int kMdcCalls = 512;
inline constexpr int kMdcMessages = 64; // status messages, and short messages
inline constexpr int kMdcShortMessageKeyBase = 128;

bool MdcSystemInUse(const CMachineData& data, int system);
// The number of the lowest system in use; 0 when none is.
int LowestMdcSystem(const CMachineData& data);
bool MdcCallInUse(const CMachineData& data, int call);
bool MdcStatusInUse(const CMachineData& data, int status);
bool MdcShortMessageInUse(const CMachineData& data, int message);

// System n went away: the analog channels that used it use none, and every call, short message and status
// message (in use or not) that named it names the lowest system still in use (none is re-pointed when no
// system is left in use). Nothing changes while n is in use. A system switched on takes no record from
// another system.
CAreaSet MdcSystemRemoved(CMachineData& data, int system);

// Status message n went away: every call key and one-touch operation of the MDC1200 kind that sent it sends
// the lowest other status message in use, or is cleared when there is none.
CAreaSet MdcStatusRemoved(CMachineData& data, int status);
// The same for short message n (keys naming 128 + n).
CAreaSet MdcShortMessageRemoved(CMachineData& data, int message);

// The number a new call's default name "Call %d" takes: among the numbers of the calls in use (the new call
// counted too) the first that no call's name "Call <number>" already holds.
int FirstFreeMdcCallNameNumber(const CMachineData& data, int newCall);
// The record of a new call n: the name, a selective call (type 0) to the ID, both options off, the lowest
// system in use (system 1 when none is). The display row is the list's business.
CAreaSet InitMdcCall(CMachineData& data, int call, const QString& name, uint16_t id);

} // namespace tablerules
