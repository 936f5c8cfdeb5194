#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules that keep the five-tone tables and the records that name them consistent. Five-tone systems are
// named by their 0-based index (system n is index n - 1). Each rule returns the areas it changed.
namespace tablerules {

inline constexpr int kFiveToneSystems = 8;

bool FiveToneSystemInUse(const CMachineData& data, int system);
// The index of the lowest system in use; -1 when none is.
int LowestFiveToneSystemIndex(const CMachineData& data);

// System n went away: the analog channels that used it use none, and every decode definition and every
// five-tone encode sequence that named it names the lowest system still in use (sequences of the
// telephone-digit kind keep theirs; nothing is re-pointed when no system is left in use). Nothing changes
// while n is in use.
CAreaSet FiveToneSystemRemoved(CMachineData& data, int system);

inline constexpr int kFiveToneAutoAcks = 16;

// Auto-acknowledge entry n (1..16) was switched off: every decode definition's automatic and call-forward
// acknowledge that named it is cleared (0: none).
CAreaSet FiveToneAutoAckRemoved(CMachineData& data, int entry);

inline constexpr int kFiveToneSequences = 128;
inline constexpr int kFiveToneTelegrams = 128;

bool FiveToneSequenceInUse(const CMachineData& data, int sequence);
// The number of the lowest encode sequence in use; 0 when none is.
int LowestFiveToneSequence(const CMachineData& data);
bool FiveToneTelegramInUse(const CMachineData& data, int telegram);
// The number of the lowest telegram in use other than `except`; 0 when none is.
int LowestFiveToneTelegram(const CMachineData& data, int except = 0);

// Encode sequence n went away: a telegram's first sequence that named it names the lowest sequence in use
// (unchanged when none is); its second and third sequences that named it become none (0).
CAreaSet FiveToneSequenceRemoved(CMachineData& data, int sequence);

// Telegram n went away. What sends a telegram names the lowest telegram in use instead: the start-of-call
// and call telegrams of the personalities, the five-tone emergency systems, the five-tone contacts and the
// auto-acknowledge entries (each unchanged when no telegram is in use). What may send none drops it: the
// end-of-call and the two clear-down telegrams of the personalities become none (0). Call keys and one-touch
// operations of the five-tone kind name the lowest other telegram in use, or are cleared when there is none.
CAreaSet FiveToneTelegramRemoved(CMachineData& data, int telegram);

} // namespace tablerules
