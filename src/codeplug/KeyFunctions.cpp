/*
 * Builds the list of function codes for a key in two stages. kOffers gives each code an
 * availability rule, which Offered tests against the page, model, signalling set and marker file;
 * KeyCodes then removes what the particular key or press cannot take. Both stages work from the
 * conditions passed in, which CurrentConditions gathers from the globals and the program folder. A
 * code is its position in kOffers, so inserting or removing an entry there would shift the rules
 * of the codes behind it.
 */
#include "codeplug/KeyFunctions.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ModelNames.h"

#include <algorithm>
#include <initializer_list>

namespace KeyFunctions {

namespace {

constexpr int kFirstText = 1437_txt;
constexpr int kLastCodeText = 7500_txt; // the text of code 61

// Where a code is offered.
enum Offer : uint8_t {
    Never,
    Both,
    BothUnlessReducedPortable, // both pages, the portable one not for VLP2160
    PortableUnlessReduced,     // the portable page only, not for VLP2160
    PortableOnly,
    MobileOnly,
    MobileWithAudioTest,
    BothWithAudioTest,
    BothFiveTone, // the five-tone signalling variant only
};

// clang-format off
constexpr Offer kOffers[kMaxCode + 1] = {
    /*  0 */ Both, BothUnlessReducedPortable, PortableOnly, PortableOnly, Never, Never, Both, Both,
    /*  8 */ BothUnlessReducedPortable, BothUnlessReducedPortable, Never, Both, Both, Both, Both, Both,
    /* 16 */ MobileWithAudioTest, PortableUnlessReduced, PortableOnly, BothUnlessReducedPortable,
             BothUnlessReducedPortable, Never, Both, Never,
    /* 24 */ Never, Both, Both, Both, Both, Both, Both, Both,
    /* 32 */ Both, Never, MobileOnly, Both, PortableOnly, BothUnlessReducedPortable, BothUnlessReducedPortable,
             BothUnlessReducedPortable,
    /* 40 */ Never, Never, Never, Never, Never, Never, Never, Never,
    /* 48 */ Never, BothFiveTone, Both, Both, Both, BothWithAudioTest, BothWithAudioTest, MobileOnly,
    /* 56 */ MobileOnly, Never, Both, BothWithAudioTest, Both, Both,
};
// clang-format on

bool Offered(Offer offer, ButtonPage page, const ListConditions& c) {
    const bool portable = page == ButtonPage::Portable;
    // True only on the portable page, so BothUnlessReducedPortable still offers its codes on the
    // mobile page whatever the model.
    const bool reduced = portable && c.model == models::kVLP2160;
    switch (offer) {
    case Never:
        return false;
    case Both:
        return true;
    case BothUnlessReducedPortable:
        return !reduced;
    case PortableUnlessReduced:
        return portable && !reduced;
    case PortableOnly:
        return portable;
    case MobileOnly:
        return !portable;
    case MobileWithAudioTest:
        return !portable && c.audioTest;
    case BothWithAudioTest:
        return c.audioTest;
    case BothFiveTone:
        return c.subTypeLow == 2;
    }
    return false;
}

constexpr int kTkShort = 2;
constexpr int kTkLong = 3;
constexpr int kLastSideKey = 21; // SK1..SK3 and P1..P6 end with P6 long press
constexpr int kPortableOnTk = 12;
constexpr int kMobileOnTk = 13;
constexpr int kLongPressOnly = 58;

} // namespace

ListConditions CurrentConditions() {
    return {g_strRadioModel, g_nSubTypeLow,
            CBase::FileExists(g_strAppDir + QStringLiteral("/Audio_Test.txt"))};
}

int TextOf(int code) {
    // Codes 0 to 60 take consecutive text numbers from kFirstText; code 61 has its text outside
    // that run.
    return code == kMaxCode ? kLastCodeText : kFirstText + code;
}

std::vector<int> PageCodes(ButtonPage page, const ListConditions& conditions) {
    std::vector<int> codes;
    for (int code = 0; code <= kMaxCode; ++code) {
        if (Offered(kOffers[code], page, conditions)) {
            codes.push_back(code);
        }
    }
    return codes;
}

bool IsKey(int byte) {
    return byte >= kFirstKey && byte <= kLastKey;
}

bool IsLongPress(int byte) {
    // Short and long press alternate up to P6; the four arrow keys (22..25) have one press each; the
    // accessory keys alternate again from 26.
    if (byte >= kFirstKey && byte <= kLastSideKey) {
        // The odd byte of each pair is the long press: 20 is P6 short, 21 is P6 long.
        return byte % 2 == 1;
    }
    // The arrow keys end up here and give false even when odd, such as 23; from 26 on, 27 is the
    // first long press.
    return byte >= 26 && byte <= kLastKey && byte % 2 == 1;
}

std::vector<int> KeyCodes(ButtonPage page, int byte, const ListConditions& conditions) {
    std::vector<int> codes = PageCodes(page, conditions);
    if (!IsKey(byte)) {
        return {};
    }
    std::vector<int> excluded;
    const bool tk = byte == kTkShort || byte == kTkLong;
    const bool side = byte > kTkLong && byte <= kLastSideKey;
    if (tk) {
        if (byte == kTkShort) {
            // The TK key keeps codes 12 and 13 on both pages; only its short press loses 58.
            excluded = {kLongPressOnly};
        }
    } else if (side) {
        if (page == ButtonPage::Mobile) {
            excluded = {kPortableOnTk, kMobileOnTk};
        }
        // Appending keeps the page's exclusions: byte 4 loses 12, 13 and 58 on the mobile page but
        // only 58 on the portable one, where byte 5 loses nothing.
        if (!IsLongPress(byte)) {
            excluded.push_back(kLongPressOnly);
        }
    } else {
        // Arrow and accessory keys lose 58 even on a long press, as with byte 27.
        excluded = {kPortableOnTk, kMobileOnTk, kLongPressOnly};
    }
    std::erase_if(codes, [&](int code) { return std::ranges::find(excluded, code) != excluded.end(); });
    return codes;
}

} // namespace KeyFunctions
