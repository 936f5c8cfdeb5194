/*
 * Tests how a repeater's INI configuration becomes the program's global radio settings. A
 * configuration reaches the shared RepeaterFiles::Current() either from disk through Load or as
 * parsed text through SetConfig, and only then can ApplyModelInfo act on it. That call copies a
 * sound model record into the g_ globals and returns true, or derives a band from the first
 * channel, writes a new record and returns false. The tests therefore check three things together:
 * the return value, the globals, and often the record read back with GetModelInfo. Files and
 * records hold Hz, the globals MHz.
 */
#include "repeater/RepeaterFiles.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "repeater/RepeaterData.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// The globals and Current() outlive a single test, so the fixture sets the starting radio before
// each one and drops the configuration after it.
class RepeaterFilesTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    void SetUp() override {
        // The start is a radio other than a repeater, with another name and kind 0, so a later
        // VTR2160 and kind 2 can only come from the code under test. The sub-type and band number
        // globals are not reset here.
        g_strRadioModel = "XR410";
        g_nRadioKind = 0;
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
    }
    // Runs before the folder member is destroyed, so the shared object holds no configuration of
    // this test when its folder goes or when the next test begins.
    void TearDown() override { RepeaterFiles::Current().SetConfig(nullptr); }
};

} // namespace

TEST_F(RepeaterFilesTest, AFileWithItsModelRecordSetsTheModelGlobals) {
    // The record names HALVIC_REPEATER, yet the global must become VTR2160: the name is accepted
    // as a repeater's and replaced by the one the program uses. The edges change unit on the way,
    // 136000000 Hz becoming 136.0 MHz.
    const QString path = folder.WriteUtf16(
        "chcu_config.ini",
        "[SECTION_MODEL]\r\ntype=2\r\nsubtype=1\r\nmodel=HALVIC_REPEATER\r\nfreqno=0\r\n"
        "freqmin=136000000\r\nfreqmax=174000000\r\n[SECTION_CHN0]\r\nchn_name=A\r\ntype=1\r\n");
    EXPECT_TRUE(RepeaterFiles::IsRepeaterConfig(path));
    // IsRepeaterConfig only judges the path it is given; Load has to follow, because
    // ApplyModelInfo takes no path and works on the current configuration.
    RepeaterFiles::Load(path);
    EXPECT_TRUE(RepeaterFiles::ApplyModelInfo());
    EXPECT_EQ(g_strRadioModel, "VTR2160");
    EXPECT_EQ(g_nRadioKind, 2);
    EXPECT_EQ(g_nSubTypeLow, 1);
    EXPECT_EQ(g_nFreqNo, 0);
    EXPECT_DOUBLE_EQ(g_dMinRxFreq, 136.0);
    EXPECT_DOUBLE_EQ(g_dMaxRxFreq, 174.0);
}

// Every record the model dialog can make is taken as it is: both repeater models, each fixed band with its
// edges and a custom band.
TEST_F(RepeaterFilesTest, EveryRecordOfTheRepeatersOwnIsTaken) {
    struct Case {
        int subtype;
        int band;
        uint32_t minHz, maxHz;
    };
    // Bands 0 to 3 each come with one fixed pair of edges, while 16 is the custom band and appears
    // with two different pairs. Both sub-types, 0 and 1, occur among the fixed bands and with the
    // custom one.
    const Case cases[] = {
        {0, 0, 136000000, 174000000}, {1, 1, 400000000, 470000000},  {0, 2, 450000000, 520000000},
        {1, 3, 350000000, 400000000}, {0, 16, 100000000, 800000000}, {1, 16, 137500000, 155250000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        // The text has no channel section, so nothing can contradict the custom bands and they are
        // taken on their own edges. Each arg call fills the lowest marker left, so the calls must
        // stay in the order of %1 to %4.
        RepeaterFiles::Current().SetConfig(
            CfgCreateFromText(folder.FilePath("x.ini"),
                              QStringLiteral("[SECTION_MODEL]\r\ntype=2\r\nsubtype=%1\r\nmodel=VTR2160\r\n"
                                             "freqno=%2\r\nfreqmin=%3\r\nfreqmax=%4\r\n")
                                  .arg(c.subtype)
                                  .arg(c.band)
                                  .arg(c.minHz)
                                  .arg(c.maxHz)));
        EXPECT_TRUE(RepeaterFiles::ApplyModelInfo());
        EXPECT_EQ(g_nRadioKind, 2);
        EXPECT_EQ(g_nSubTypeLow, c.subtype);
        EXPECT_EQ(g_bySubType, c.subtype) << "the sub-type system.ini keeps";
        EXPECT_EQ(g_nFreqNo, c.band);
        // Dividing by the double 1e6 keeps the fraction: 137500000 Hz must give 137.5 MHz, which
        // an integer division would cut to 137.
        EXPECT_DOUBLE_EQ(g_dMinRxFreq, c.minHz / 1e6);
        EXPECT_DOUBLE_EQ(g_dMaxRxFreq, c.maxHz / 1e6);
    }
}

// With no record to take, ApplyModelInfo returns false, picks the band by the first channel's send
// frequency and stores a record for it.
TEST_F(RepeaterFilesTest, WithoutAModelRecordTheFirstChannelDecidesTheBand) {
    struct Case {
        const char* channels;
        int band;
        double minMHz, maxMHz;
    };
    // 450 MHz lies in both band 1 (400 to 470) and band 2 (450 to 520), and band 1 is the answer.
    // 512 MHz lies in band 2 alone but still gets the custom band of 100 to 800, as does a file
    // with no channel.
    const Case cases[] = {
        {"[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=150000000\r\n", 0, 136, 174},
        {"[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=450000000\r\n", 1, 400, 470},
        {"[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=512000000\r\n", 16, 100, 800},
        {"[SECTION_COMMON]\r\nsn=1\r\n", 16, 100, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        RepeaterFiles::Current().SetConfig(CfgCreateFromText(folder.FilePath("x.ini"), c.channels));
        EXPECT_FALSE(RepeaterFiles::ApplyModelInfo());
        EXPECT_EQ(g_nFreqNo, c.band);
        EXPECT_DOUBLE_EQ(g_dMinRxFreq, c.minMHz);
        EXPECT_DOUBLE_EQ(g_dMaxRxFreq, c.maxMHz);
        EXPECT_EQ(g_strRadioModel, "VTR2160");
        RepeaterModel stored;
        EXPECT_TRUE(RepeaterFiles::Current().GetModelInfo(stored, " ")) << "the record is written";
        // The cast truncates, so the MHz values in the table must give exact products: 136 times
        // 1e6 is 136000000.
        EXPECT_EQ(stored.freqmin, static_cast<uint32_t>(c.minMHz * 1e6));
    }
}

// A model record that holds garbage (an empty model and a band of 0 to 4295 MHz), names no repeater, has its
// band upside down, or a kind, sub-type, band number or band edges that are not the repeater's own is
// repaired as a missing one is: the band follows the first channel and the record is written anew. The file
// is still a repeater configuration.
TEST_F(RepeaterFilesTest, AGarbledModelRecordIsRepairedAsAMissingOneIs) {
    struct Case {
        const char* what;
        const char* model;
    };
    // Most rows spoil one property and keep the rest sound, so each check is met separately. In
    // the last row the channel's 450 MHz lies inside 400 to 1200 MHz, so it is the upper limit
    // that rejects the record, not the channel.
    const Case cases[] = {
        {"garbage", "type=-1\r\nsubtype=-1\r\nmodel=\r\nfreqno=-1\r\nfreqmin=0\r\nfreqmax=4294967295\r\n"},
        {"band upside down",
         "type=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=470000000\r\nfreqmax=400000000\r\n"},
        {"another model",
         "type=0\r\nsubtype=4\r\nmodel=XR410\r\nfreqno=1\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n"},
        {"no band", "type=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=0\r\nfreqmax=0\r\n"},
        {"a kind beyond 32 bits",
         "type=99999999999\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\n"
         "freqmax=470000000\r\n"},
        {"a portable's kind",
         "type=0\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n"},
        {"a negative sub-type",
         "type=2\r\nsubtype=-5\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n"},
        {"a sub-type of no repeater",
         "type=2\r\nsubtype=2\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n"},
        {"a band number of no repeater",
         "type=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=77\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n"},
        {"edges of another band",
         "type=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=0\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n"},
        {"a custom band beyond 1000 MHz",
         "type=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=16\r\nfreqmin=400000000\r\n"
         "freqmax=1200000000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same channel follows every record. Its 450 MHz leads to band 1, which is why all
        // rows share one expected result of 400 to 470 MHz.
        const QString path = folder.WriteUtf16(
            "chcu_config.ini", QStringLiteral("[SECTION_MODEL]\r\n") + QLatin1String(c.model) +
                                   "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=450000000\r\n");
        EXPECT_TRUE(RepeaterFiles::IsRepeaterConfig(path));
        RepeaterFiles::Load(path);
        EXPECT_FALSE(RepeaterFiles::ApplyModelInfo());
        EXPECT_EQ(g_strRadioModel, "VTR2160");
        EXPECT_EQ(g_nRadioKind, 2);
        EXPECT_EQ(g_nFreqNo, 1);
        EXPECT_DOUBLE_EQ(g_dMinRxFreq, 400.0);
        EXPECT_DOUBLE_EQ(g_dMaxRxFreq, 470.0);
        RepeaterModel stored;
        // An assertion, since the fields compared below mean nothing if no record could be read.
        ASSERT_TRUE(RepeaterFiles::Current().GetModelInfo(stored, " "));
        EXPECT_EQ(stored.model, "VTR2160");
        EXPECT_EQ(stored.freqmin, 400000000u);
        EXPECT_EQ(stored.freqmax, 470000000u);
        // The second call works on the configuration just repaired. It must return true, or the
        // repair would write a record that its own checks reject and every later call would repair
        // again.
        EXPECT_TRUE(RepeaterFiles::ApplyModelInfo()) << "the written record is sound";
    }
}

TEST_F(RepeaterFilesTest, ACodeplugOrAMissingFileIsNoRepeaterConfiguration) {
    // A block of 0xFF bytes holds no section text; it, a path with no file and an empty path must
    // all give a plain false.
    EXPECT_FALSE(RepeaterFiles::IsRepeaterConfig(folder.WriteFile("radio.dat", QByteArray(4096, '\xFF'))));
    EXPECT_FALSE(RepeaterFiles::IsRepeaterConfig(folder.FilePath("none.ini")));
    EXPECT_FALSE(RepeaterFiles::IsRepeaterConfig(""));
}

TEST_F(RepeaterFilesTest, AMissingFileLoadsAsDefaultsOnTheCurrentBand) {
    // Set before Load, because the default channels are built from the band in force at that
    // moment, and moved away from the fixture's 400 to 470 MHz so that the result shows which band
    // was used.
    g_dMinRxFreq = 136;
    g_dMaxRxFreq = 174;
    RepeaterFiles::Load(folder.FilePath("new.ini"));
    ASSERT_NE(RepeaterFiles::Current().Config(), nullptr);
    // The default receive frequency is 12.5 kHz above the lower edge: 136000000 + 12500 =
    // 136012500 Hz.
    EXPECT_EQ(RepeaterFiles::Current().GetChannel(0)->recv_freq, 136012500u);
}

// A custom band's record is the repeater's own only when the file's channels, what they send and receive on,
// lie within its edges; a record of 1 to 2 MHz over channels of 410 MHz is mended as an unsound one is, from
// the first channel.
TEST_F(RepeaterFilesTest, ACustomBandRecordIsTakenOnlyWhenTheChannelsLieInIt) {
    struct Case {
        const char* what;
        uint32_t minHz, maxHz;
        const char* channels;
        // The expected return value of ApplyModelInfo; when it is false, the band and edges after
        // it are those derived from the first channel.
        bool taken;
        int band;
        double minMHz, maxMHz;
    };
    // The edges count as inside: 405 and 415 MHz are both used by channels of the accepted 405 to
    // 415 band. One frequency outside is enough to reject it, be it a receive frequency of 416 MHz
    // or a second channel at 150 MHz. The mended band still follows the first channel, 410 MHz,
    // and so is band 1.
    const Case cases[] = {
        {"1 - 2 MHz over 410 MHz", 1000000, 2000000,
         "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=410000000\r\nrecv_freq=410000000\r\n", false, 1,
         400, 470},
        {"channels within", 405000000, 415000000,
         "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=410000000\r\nrecv_freq=405000000\r\n"
         "[SECTION_CHN1]\r\nchn_name=B\r\ntype=2\r\nsend_freq=415000000\r\nrecv_freq=412000000\r\n",
         true, 16, 405, 415},
        {"a receive frequency beyond", 405000000, 415000000,
         "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=410000000\r\nrecv_freq=416000000\r\n", false, 1,
         400, 470},
        {"the second channel below", 405000000, 415000000,
         "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=410000000\r\nrecv_freq=410000000\r\n"
         "[SECTION_CHN1]\r\nchn_name=B\r\ntype=2\r\nsend_freq=150000000\r\nrecv_freq=150000000\r\n",
         false, 1, 400, 470},
        {"a wide band over 150 MHz", 100000000, 800000000,
         "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=150000000\r\nrecv_freq=145000000\r\n", true, 16,
         100, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.WriteUtf16(
            "chcu_config.ini",
            QStringLiteral(
                "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=16\r\nfreqmin=%1\r\n"
                "freqmax=%2\r\n%3")
                .arg(c.minHz)
                .arg(c.maxHz)
                .arg(QLatin1String(c.channels)));
        ASSERT_TRUE(RepeaterFiles::IsRepeaterConfig(path));
        RepeaterFiles::Load(path);
        EXPECT_EQ(RepeaterFiles::ApplyModelInfo(), c.taken);
        EXPECT_EQ(g_strRadioModel, "VTR2160");
        EXPECT_EQ(g_nRadioKind, 2);
        EXPECT_EQ(g_nFreqNo, c.band);
        EXPECT_DOUBLE_EQ(g_dMinRxFreq, c.minMHz);
        EXPECT_DOUBLE_EQ(g_dMaxRxFreq, c.maxMHz);
        RepeaterModel stored;
        ASSERT_TRUE(RepeaterFiles::Current().GetModelInfo(stored, " "));
        // Holds for both outcomes: a record that was taken still reads as band 16 with its own
        // edges, and a rejected one has been overwritten with band 1.
        EXPECT_EQ(stored.freqno, c.band);
        EXPECT_EQ(stored.freqmin, static_cast<uint32_t>(c.minMHz * 1e6));
        EXPECT_EQ(stored.freqmax, static_cast<uint32_t>(c.maxMHz * 1e6));
    }
}

// A repeater file sets the model, kind, sub-type, signalling set and band, a sound record and a mended one
// alike, and leaves the intermediate frequency and its options as they were.
TEST_F(RepeaterFilesTest, AFileSetsTheRepeatersModelAndLeavesTheIntermediateFrequency) {
    struct Case {
        const char* what;
        const char* text;
        bool taken;
        int subType;
        int band;
        double minMHz, maxMHz;
    };
    // In the first row 460 MHz would also fit band 1, but a sound record outranks the channel and
    // band 2 stays. The custom row gives no receive frequency and is still taken. Without a record
    // the sub-type becomes 0.
    const Case cases[] = {
        {"a sound record",
         "[SECTION_MODEL]\r\ntype=2\r\nsubtype=1\r\nmodel=VTR2160\r\nfreqno=2\r\nfreqmin=450000000\r\n"
         "freqmax=520000000\r\n[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=460000000\r\n",
         true, 1, 2, 450, 520},
        {"a custom band",
         "[SECTION_MODEL]\r\ntype=2\r\nsubtype=1\r\nmodel=VTR2160\r\nfreqno=16\r\nfreqmin=137500000\r\n"
         "freqmax=155250000\r\n[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=150000000\r\n",
         true, 1, 16, 137.5, 155.25},
        {"no record, a VHF channel", "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=150000000\r\n",
         false, 0, 0, 136, 174},
        {"no record, a channel of no fixed band",
         "[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nsend_freq=512000000\r\n", false, 0, 16, 100, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case to values no row expects (34 and 2 against 0 or 1), so a sub-type
        // left from the case before cannot pass for a new one.
        g_bySubType = 34;
        g_nSubTypeLow = 2;
        // These four are nonzero so that a reset to zero would show; the same numbers are expected
        // after the call.
        g_nIfFrequency = 21400000;
        g_nIfConversionMode = 1;
        g_bFrequencyDoubling = 1;
        g_nDcsPolarity = 1;
        RepeaterFiles::Current().SetConfig(CfgCreateFromText(folder.FilePath("x.ini"), c.text));
        EXPECT_EQ(RepeaterFiles::ApplyModelInfo(), c.taken);
        EXPECT_EQ(g_strRadioModel, "VTR2160");
        EXPECT_EQ(g_nRadioKind, 2);
        EXPECT_EQ(g_bySubType, c.subType);
        EXPECT_EQ(g_nSubTypeLow, c.subType);
        EXPECT_EQ(g_nFreqNo, c.band);
        EXPECT_DOUBLE_EQ(g_dMinRxFreq, c.minMHz);
        EXPECT_DOUBLE_EQ(g_dMaxRxFreq, c.maxMHz);
        EXPECT_EQ(g_nIfFrequency, 21400000);
        EXPECT_EQ(g_nIfConversionMode, 1);
        EXPECT_EQ(g_bFrequencyDoubling, 1);
        EXPECT_EQ(g_nDcsPolarity, 1);
    }
}
