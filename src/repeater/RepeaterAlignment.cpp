/*
 * Turns the receive limits into a band with eight point frequencies, lists the alignment items and
 * collects the repeater's values in a State. Each query reply goes through ApplyReply, which
 * stores it and sets the bit of its kind in State::read; Repair follows once the replies are in,
 * to replace unusable frequencies and fill the programmed copies that ApplyReply leaves alone.
 * State::Unread compares an item's reads mask with those bits. The squelch codes share one query
 * kind and one table, addressed through SqlSlot.
 */
#include "repeater/RepeaterAlignment.h"

#include "common/Globals.h"

#include <algorithm>
#include <cmath>

namespace RepeaterAlignment {

namespace codec = RepeaterTestCodec;

namespace {

// Chosen by the upper limit alone. The first four points lie below the band's middle, the last
// four above it: for 400..470 MHz the middle is 435000000, between 434975000 and 435025000.
struct BandTable {
    uint32_t high;
    uint32_t points[8];
};
constexpr BandTable kBandTables[] = {
    {470000000, {400025000, 411675000, 423325000, 434975000, 435025000, 446675000, 458325000, 469975000}},
    {174000000, {136025000, 142345000, 148665000, 154985000, 155025000, 161345000, 167665000, 173985000}},
    {520000000, {450025000, 461675000, 473325000, 484975000, 485025000, 496675000, 508325000, 519975000}},
};

// Indexed by SqlSlot, with the columns bandwidth, flag and level: code 13 has slot 6 and so {1, 1,
// 9}.
constexpr SqlParameters kSqlParameters[8] = {
    {0, 1, 1}, {0, 0, 1}, {0, 1, 9}, {0, 0, 9}, // codes 4..7
    {1, 1, 1}, {1, 0, 1}, {1, 1, 9}, {1, 0, 9}, // codes 11..14
};

} // namespace

// The power items and DEV_HIGH are sent with the transmit frequencies that come with DEV_LOW, the squelch
// items with the receive frequencies of the BPF records.
constexpr uint32_t kSquelchReads = Kinds({codec::kSql, codec::kBpf});
// An item's index is not its code, so look it up with FindItem. Codes 11..14 repeat the save
// numbers 4..7, which therefore do not identify an item.
const std::array<Item, 14> kItems = {{
    {0, "clock128"_key, 0, 4095, Column::None, Column::None, Ptt::Hidden, 0, Kinds({codec::kClock})},
    {1, "bpf"_key, 0, 4095, Column::Receive, Column::Receive, Ptt::Hidden, 1, Kinds({codec::kBpf})},
    {4, {}, 5222_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 4, kSquelchReads},
    {5, {}, 5223_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 5, kSquelchReads},
    {6, {}, 5224_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 6, kSquelchReads},
    {7, {}, 5225_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 7, kSquelchReads},
    {11, {}, 5213_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 4, kSquelchReads},
    {12, {}, 5214_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 5, kSquelchReads},
    {13, {}, 5215_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 6, kSquelchReads},
    {14, {}, 5216_txt, 8191, Column::Receive, Column::None, Ptt::Squelch, 7, kSquelchReads},
    {2, "powl"_key, 0, 4095, Column::Transmit, Column::None, Ptt::Transmitter, 2,
     Kinds({codec::kPowLow, codec::kDevLow})},
    {3, "powh"_key, 0, 4095, Column::Transmit, Column::None, Ptt::Transmitter, 3,
     Kinds({codec::kPowHigh, codec::kDevLow})},
    {9, "deviationl"_key, 0, 65535, Column::Transmit, Column::Transmit, Ptt::Transmitter, 9,
     Kinds({codec::kDevLow})},
    {10, "deviationh"_key, 0, 65535, Column::Transmit, Column::None, Ptt::Transmitter, 10,
     Kinds({codec::kDevHigh, codec::kDevLow})},
}};

Band BandFromLimits(double minMHz, double maxMHz) {
    Band band;
    // Clamped before the cast, because converting a double outside the range of uint32_t is
    // undefined; 4.0e9 still fits.
    const auto hz = [](double mhz) { return static_cast<uint32_t>(std::clamp(mhz * 1000000.0, 0.0, 4.0e9)); };
    band.low = hz(minMHz);
    band.high = hz(maxMHz);
    if (band.high < 136000000) {
        band.low = 136000000;
        band.high = 174000000;
    }
    band.step = band.high <= 174000000 ? 5700000 : 10000000;
    return band;
}

uint32_t DefaultFrequency(const Band& band, int k) {
    for (const BandTable& table : kBandTables) {
        if (band.high == table.high) {
            return table.points[k];
        }
    }
    // Summed in 64 bits so that it cannot wrap, then capped at the upper limit: for 350..400 MHz
    // the step is 10 MHz and point 7 gives 420 MHz, cut to 400 MHz.
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{band.low} + uint64_t(k) * band.step, band.high));
}

bool FitsPoint(const Band& band, int k, uint32_t hz) {
    if (hz < band.low || hz > band.high) {
        return false;
    }
    return k < 4 ? hz <= band.Middle() : hz > band.Middle();
}

const Item* FindItem(int code) {
    for (const Item& item : kItems) {
        if (item.code == code) {
            return &item;
        }
    }
    return nullptr;
}

bool IsSquelch(int code) {
    return (code >= 4 && code <= 7) || (code >= 11 && code <= 14);
}

// Holds only for codes IsSquelch accepts: 7 gives 3 and 11 gives 4, while 3 would give -1, outside
// the tables.
int SqlSlot(int code) {
    return code <= 7 ? code - 4 : code - 11 + 4;
}

SqlParameters SqlOf(int code) {
    return kSqlParameters[SqlSlot(code)];
}

uint32_t TakeReadings(int code, uint32_t best, const QList<uint32_t>& readings) {
    const bool lowest = SqlOf(code).flag == 1;
    for (uint32_t reading : readings) {
        // With flag 1 (code 4) a best of 300 and the readings 280 and 310 give 280; with flag 0
        // (code 5) they give 310. A reading of 65535 never counts as the highest.
        if (lowest ? reading < best : (reading >= best && reading < 65535)) {
            best = reading;
        }
    }
    return best;
}

int QueryKindOf(int code) {
    return IsSquelch(code) ? codec::kSql : code;
}

uint32_t State::Unread(int code) const {
    const Item* item = FindItem(code);
    // An unknown code reports every kind as unread, so it cannot pass for an item that is ready.
    return item ? item->reads & ~read : ~0u;
}

bool ApplyReply(int kind, const QByteArray& body, State& state) {
    const auto reply = codec::ParseWholeReply(kind, body);
    if (!reply) {
        return false;
    }
    Values& cur = state.current;
    Values& prog = state.programmed;
    switch (kind) {
    case codec::kClock:
        cur.clock = reply->clock;
        break;
    case codec::kBpf:
    case codec::kPowLow:
    case codec::kPowHigh: {
        Triples& block = kind == codec::kBpf ? cur.bpf : kind == codec::kPowLow ? cur.powLow : cur.powHigh;
        for (size_t k = 0; k < 8; ++k) {
            block[k].index = reply->points[k].index;
            block[k].value = reply->points[k].value;
            if (kind == codec::kBpf) {
                block[k].frequency = reply->points[k].frequency; // the power blocks keep their frequencies
            }
        }
        break;
    }
    case codec::kDevLow:
    case codec::kDevHigh:
        for (size_t k = 0; k < 8; ++k) {
            const codec::DevGroup& g = reply->deviation[k];
            if (kind == codec::kDevLow) {
                // Both power blocks take their frequencies from DEV_LOW and power replies leave
                // them alone, so these replies may come in any order.
                cur.powLow[k].frequency = cur.powHigh[k].frequency = g.frequency;
                cur.devLow[k] = prog.devLow[k] = g.value;
                cur.dcOffset[k] = prog.dcOffset[k] = g.third;
            } else {
                cur.devHigh[k] = prog.devHigh[k] = g.value;
            }
        }
        break;
    default: // the squelch table
        for (int i = 0; i < 64; ++i) {
            const int slot = codec::SqlRowOfNumber(i);
            const int point = codec::SqlPointOfNumber(i);
            cur.sql[slot][point] = prog.sql[slot][point] = reply->sql[i];
        }
        break;
    }
    state.read |= 1u << QueryKindOf(kind);
    return true;
}

void Repair(const Band& band, State& state) {
    // ApplyReply stores the clock only in current, so its programmed copy is made here.
    state.programmed.clock = state.current.clock;
    for (Triples* block : {&state.current.bpf, &state.current.powLow, &state.current.powHigh}) {
        for (int k = 0; k < 8; ++k) {
            uint32_t& hz = (*block)[k].frequency;
            // The test for 0 matters when band.low is itself 0.
            if (hz == 0 || hz < band.low || hz > band.high) {
                hz = DefaultFrequency(band, k);
            }
        }
    }
    for (int k = 0; k < 8; ++k) {
        state.programmed.bpf[k].value = state.current.bpf[k].value;
        state.programmed.powLow[k].value = state.current.powLow[k].value;
        state.programmed.powHigh[k].value = state.current.powHigh[k].value;
    }
}

} // namespace RepeaterAlignment
