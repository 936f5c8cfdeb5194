// The PDT number rule of the own digital ID, and the own ID kept alike in the signalling options and the dial
// plan.
#include "codeplug/rules/DigitalIdRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/SignallingOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tablerules;

// Checks IsValidPdtNumber against a table of texts and dial modes, then SetPdtOwnId against a
// filled image. The first test needs no image, as the rule works on text and mode alone. The
// second writes one ID and reads it back through the signalling record, the raw dial mode bytes
// and the returned area set.
TEST(DigitalIdRules, PdtNumbersFollowTheDialMode) {
    struct Case {
        const char* text;
        uint8_t mode;
        bool valid;
    };
    // Near misses sit side by side: in the extended mode 57030019 passes and 57030020 fails.
    // Signs, blanks, letters and any length but eight digits fail.
    const Case cases[] = {
        {"57029100", kPdtDialModeExtended, true},
        {"57030020", kPdtDialModeExtended, false},
        {"57030019", kPdtDialModeExtended, true},
        {"58200200", kPdtDialModeExtended, false},
        {"57099000", kPdtDialModeExtended, true},
        {"57091000", kPdtDialModeExtended, false},
        {"32841549", 0, true},
        {"32842550", 0, false},
        {"32842549", 0, true},
        {"80689200", 0, true},
        {"32890200", 0, false},
        {"32841199", 0, false},
        {"32741200", 0, false},
        {"80720200", 0, false},
        {"3284154", 0, false},
        {"328415490", 0, false},
        {"", 0, false},
        {"3284154a", 0, false},
        {"+3284154", 0, false},
        {" 32841549", 0, false},
        {"32841 49", 0, false},
        {"5702910a", kPdtDialModeExtended, false},
    };
    for (const Case& c : cases) {
        // The mode is cast to int because a uint8_t would be printed as a character.
        EXPECT_EQ(IsValidPdtNumber(QString::fromLatin1(c.text), c.mode), c.valid)
            << c.text << " mode " << int(c.mode);
    }
}

TEST(DigitalIdRules, TheOwnIdIsStoredInBothPlacesAndBothAreasAreReported) {
    auto image = std::make_unique<CMachineData>();
    // The fill makes a write past the four ID bytes visible: byte 4 holds the dial mode and must
    // still read 0xAB.
    image->FillArea(PDT_DIAL_MODE_SETTINGS, 0xAB);
    const CAreaSet changed = SetPdtOwnId(*image, 32841549);
    EXPECT_EQ(DigitalSignalling(*image).ownId, 32841549u);
    const uint8_t* p = image->Area(PDT_DIAL_MODE_SETTINGS);
    uint32_t radioId = 0;
    std::memcpy(&radioId, p, 4);
    EXPECT_EQ(radioId, 32841549u);
    EXPECT_EQ(p[4], 0xAB);
    EXPECT_EQ(PdtDialMode(*image), 0xAB);
    EXPECT_TRUE(changed.Contains(SIGNALLING_DIGITAL_SETTINGS));
    EXPECT_TRUE(changed.Contains(PDT_DIAL_MODE_SETTINGS));
    EXPECT_EQ(changed.Size(), 2u);
}
