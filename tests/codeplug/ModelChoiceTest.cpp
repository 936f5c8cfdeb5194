/*
 * Checks which program globals each way of applying a ModelChoice writes and which it leaves
 * untouched. Each case first fills the globals with recognisable values, runs one apply function
 * and compares a one-line text of the globals with the expected one, so a leftover value is as
 * visible as a written one. The table of fixed band edges, on which the numbered bands depend, is
 * checked by itself. The fixture puts the globals back after each test.
 */
#include "codeplug/ModelChoice.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "support/ModelGlobalsText.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A state no path sets, so that each path shows what it sets and what it leaves.
void Scramble() {
    // The values turn up in the expected texts wherever a path leaves a global alone: "before",
    // kind 7, sub-type 77, set 9, band 99, 1.5-2.5 MHz and IF 21400000/1/1/1.
    g_strRadioModel = QStringLiteral("before");
    g_nRadioKind = 7;
    g_bySubType = 77;
    g_nSubTypeLow = 9;
    g_nFreqNo = 99;
    g_dMinRxFreq = 1.5;
    g_dMaxRxFreq = 2.5;
    g_nIfFrequency = 21400000;
    g_nIfConversionMode = 1;
    g_bFrequencyDoubling = 1;
    g_nDcsPolarity = 1;
}

class ModelChoiceTest : public ::testing::Test {
protected:
    // Captured while the fixture is constructed, before the test body changes anything; TearDown
    // runs even when an ASSERT ends the body early.
    CodeplugModelGlobals saved = CodeplugModelGlobals::Capture();
    void TearDown() override { saved.Restore(); }
};

} // namespace

TEST_F(ModelChoiceTest, EachBandHasItsEdgesFromTheOneTable) {
    struct Case {
        int band;
        const char* model;
        bool fixed;
        double low, high;
    };
    // Only band 3 depends on the model here: it ends at 370 for NB305D and at 400 for the others.
    // Bands 4 and -1 do not exist, and 16 is the custom band, whose edges come from the choice
    // itself, so these three give no value.
    const Case cases[] = {
        {0, "XR410", true, 136, 174},   {1, "XR410", true, 400, 470},  {2, "XM560", true, 450, 520},
        {3, "XR410", true, 350, 400},   {3, "NB305D", true, 350, 370}, {1, "NB305D", true, 400, 470},
        {3, "VTR2160", true, 350, 400}, {16, "XR410", false, 0, 0},    {4, "XR410", false, 0, 0},
        {-1, "XR410", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " band " + std::to_string(c.band));
        const auto edges = ModelChoice::FixedBandEdges(c.band, QString::fromLatin1(c.model));
        ASSERT_EQ(edges.has_value(), c.fixed);
        if (edges) {
            EXPECT_EQ(edges->lowMHz, c.low);
            EXPECT_EQ(edges->highMHz, c.high);
        }
    }
}

// What each way of setting the model leaves in the globals: the whole choice, the choice but its intermediate
// frequency (a repeater file), a loaded file's or read radio's whole model, a loaded file's band with or
// without its signalling set, and band edges alone (a CSV import).
TEST_F(ModelChoiceTest, EachPathSetsItsGlobalsAndLeavesTheRest) {
    ModelChoice nb305d;
    nb305d.model = QStringLiteral("NB305D");
    // Sub-type 18 is 0x12 and yields signalling set 2, whereas sub-types 4 and 1 yield sets of the
    // same number.
    nb305d.subType = 18;
    nb305d.band = 3;
    ModelChoice custom;
    custom.kind = 1;
    custom.model = QStringLiteral("XM560");
    custom.subType = 4;
    custom.band = ModelChoice::kCustomBand;
    custom.customLow = 137.5;
    custom.customHigh = 155.25;
    // These four values are used because the band is custom. They appear in the expected text in
    // this order, as 45000000/1/0/1, while the fixed bands get 49950000/0/0/0.
    custom.customIfHz = 45000000;
    custom.customIfConversion = 1;
    custom.customDoubling = 0;
    custom.customDcsPolarity = 1;
    ModelChoice repeater;
    repeater.kind = 2;
    repeater.model = QStringLiteral("VTR2160");
    repeater.subType = 1;
    repeater.repeaterModel = 1;
    repeater.band = 0;

    struct Case {
        const char* what;
        std::function<void()> apply;
        const char* globals;
    };
    const Case cases[] = {
        {"NB305D band 3", [&] { nb305d.Apply(); },
         "model NB305D kind 0 sub-type 18 set 2 band 3 (350-370 MHz) IF 49950000/0/0/0"},
        {"a custom band", [&] { custom.Apply(); },
         "model XM560 kind 1 sub-type 4 set 4 band 16 (137.5-155.25 MHz) IF 45000000/1/0/1"},
        {"the repeater", [&] { repeater.Apply(); },
         "model VTR2160 kind 2 sub-type 1 set 1 band 0 (136-174 MHz) IF 49950000/0/0/0"},
        {"the repeater's file", [&] { repeater.ApplyWithoutIf(); },
         "model VTR2160 kind 2 sub-type 1 set 1 band 0 (136-174 MHz) IF 21400000/1/1/1"},
        {"a band number of none",
         [&] {
             // Band 7 has no entry in the table: its number is still stored, but the edges stay at
             // the scrambled 1.5-2.5 MHz.
             ModelChoice none = nb305d;
             none.band = 7;
             none.ApplyWithoutIf();
         },
         "model NB305D kind 0 sub-type 18 set 2 band 7 (1.5-2.5 MHz) IF 21400000/1/1/1"},
        {"a loaded file's whole model, its edges and frequency whatever the band",
         [&] {
             // Band 1 would be 400-470 by the table. The expected 400-480, and the custom
             // intermediate frequency kept with it, show that a loaded choice brings its own
             // values even for a numbered band.
             ModelChoice loaded = custom;
             loaded.band = 1;
             loaded.customLow = 400;
             loaded.customHigh = 480;
             loaded.ApplyLoaded(4);
         },
         "model XM560 kind 1 sub-type 4 set 4 band 1 (400-480 MHz) IF 45000000/1/0/1"},
        {"a loaded file's band", [] { ModelChoice::ApplyLoadedBand(3, 350, 370, 2); },
         "model before kind 7 sub-type 77 set 2 band 3 (350-370 MHz) IF 21400000/1/1/1"},
        {"a loaded template's band", [] { ModelChoice::ApplyLoadedBand(16, 137, 155); },
         "model before kind 7 sub-type 77 set 9 band 16 (137-155 MHz) IF 21400000/1/1/1"},
        {"a CSV file's edges", [] { ModelChoice::ApplyBandEdges(136.5, 174); },
         "model before kind 7 sub-type 77 set 9 band 99 (136.5-174 MHz) IF 21400000/1/1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs before every case, or a value set by one path would pass for a value set by the
        // next.
        Scramble();
        c.apply();
        EXPECT_EQ(ModelGlobalsText(), c.globals);
    }
}
