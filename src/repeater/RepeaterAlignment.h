#pragma once

#include "common/LangKeyTexts.h"
#include "repeater/RepeaterTestCodec.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <initializer_list>

// The repeater's alignment on the bench: the band and its eight points, the alignment items with their
// ranges and commands, and the values read from the repeater with their last programmed copies.
namespace RepeaterAlignment {

struct Band {
    uint32_t low = 0;  // Hz
    uint32_t high = 0; // Hz
    uint32_t step = 0; // spacing of the default point frequencies
    uint32_t Middle() const { return static_cast<uint32_t>((uint64_t{low} + high) / 2); }
};

// The band from the program's receive limits in MHz: 136..174 MHz when the upper limit is below 136 MHz.
Band BandFromLimits(double minMHz, double maxMHz);
// The default frequency of point k (0..7).
uint32_t DefaultFrequency(const Band& band, int k);
// Whether a frequency suits point k: inside the band and in the point's half (F1..F4 at most the middle,
// F5..F8 above it).
bool FitsPoint(const Band& band, int k, uint32_t hz);

enum class Column { None, Receive, Transmit };
enum class Ptt { Hidden, Transmitter, Squelch };

// A set of query kinds: bit k for kind k.
constexpr uint32_t Kinds(std::initializer_list<int> kinds) {
    uint32_t bits = 0;
    for (int kind : kinds) {
        bits |= 1u << kind;
    }
    return bits;
}

struct Item {
    int code;
    LangKey key; // key-based caption, or none
    int text;    // numbered caption when there is no key
    int maximum;
    Column shown;
    Column editable;
    Ptt ptt;
    int save;       // the SAVE number
    uint32_t reads; // the query kinds whose replies the item's values and frequencies come from
};
// The items in list order.
extern const std::array<Item, 14> kItems;
const Item* FindItem(int code);
bool IsSquelch(int code);

// The SQL numbers of a squelch item: bandwidth code, flag and level; whether a measurement keeps the lowest
// reading (flag 1) or the highest.
struct SqlParameters {
    uint32_t bandwidth, flag, level;
};
SqlParameters SqlOf(int code);
// The squelch table slot of an item: 0..3 for codes 4..7, 4..7 for codes 11..14.
int SqlSlot(int code);
// The result of one poll of a running measurement from the best value so far.
uint32_t TakeReadings(int code, uint32_t best, const QList<uint32_t>& readings);
inline constexpr uint32_t kLowestStart = 65535;
inline constexpr uint32_t kHighestStart = 0;

using RepeaterTestCodec::Triples;

struct Values {
    uint32_t clock = 0;
    Triples bpf{}, powLow{}, powHigh{};
    std::array<std::array<uint16_t, 8>, 8> sql{}; // slot, point
    std::array<uint16_t, 8> devLow{}, dcOffset{}, devHigh{};
    bool operator==(const Values&) const = default;
};

// The query kind that reads an item's values (SQL for every squelch item).
int QueryKindOf(int code);

struct State {
    Values current;
    Values programmed;
    uint32_t read = 0; // bit k: the values of query kind k were read whole from the repeater
    // The query kinds an item (its code) takes values from that were not read whole. Only an item without
    // any may be adjusted, sent and saved: its points would go to the repeater with values or frequencies
    // that are zeros, defaults or left from an earlier reading.
    uint32_t Unread(int code) const;
};

// Stores a query reply (the text after the name) of a kind and marks the kind read; false for a reply that is
// damaged or lacks any of the kind's points, which changes nothing. Replies set both the current and the last
// programmed values, except that the group blocks set only the current records (their programmed values
// follow in Repair).
bool ApplyReply(int kind, const QByteArray& body, State& state);
// After the queries of entering: frequencies of 0 or outside the band get the point's default; every
// record's value becomes its last programmed value's source.
void Repair(const Band& band, State& state);

} // namespace RepeaterAlignment
