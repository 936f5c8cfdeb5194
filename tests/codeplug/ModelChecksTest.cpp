/*
 * Feeds hand-made radio identity records, saved codeplug files and program globals to
 * CModelChecks, and closes pipe handles through CUfApp. The record tests fill an Identity at fixed
 * byte offsets and pass its bytes on; the file tests save a default image into a temporary folder
 * and then read, patch or cut the bytes. Results come back partly through out parameters and
 * partly through globals such as g_strRadioModel and g_nIdentityNumber. For that reason a test
 * puts the globals into a known state before the call it checks.
 */
#include "codeplug/ModelChecks.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/PipeHandles.h"
#include "common/UfApp.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// An identity record: 0xFF where nothing is set.
struct Identity {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(CModelChecks::kIdentitySize, 0xFF);

    // Writes a text as UTF-16 code units, low byte first. The whole field is zeroed beforehand, so
    // a shorter text ends in zero bytes and one that fills the field has no terminator. "XR410" at
    // 36 takes bytes 36 to 45 and leaves 46 to 67 zero.
    Identity& Text(size_t at, size_t fieldBytes, const QString& text) {
        std::fill(bytes.begin() + at, bytes.begin() + at + fieldBytes, uint8_t{0});
        // The bound drops what does not fit: in a 32-byte field i = 15 writes bytes 30 and 31, and
        // i = 16 stops. It relies on an even field size, as each step writes two bytes.
        for (qsizetype i = 0; i < text.size() && static_cast<size_t>(2 * i) < fieldBytes; ++i) {
            bytes[at + 2 * i] = static_cast<uint8_t>(text.at(i).unicode());
            bytes[at + 2 * i + 1] = static_cast<uint8_t>(text.at(i).unicode() >> 8);
        }
        return *this;
    }
    // The three text fields lie back to back: 36 to 67, 68 to 99 and 100 to 131, 16 characters
    // each. A wrong size here would overwrite the next field.
    Identity& Model(const QString& m) { return Text(36, 32, m); }
    Identity& Firmware(const QString& f) { return Text(68, 32, f); }
    Identity& Serial(const QString& s) { return Text(100, 32, s); }
    // Band edges are 16-bit MHz values, low byte first: 400 is 0x0190, stored as 0x90, 0x01.
    Identity& Band(uint16_t low, uint16_t high) {
        bytes[148] = static_cast<uint8_t>(low), bytes[149] = static_cast<uint8_t>(low >> 8);
        bytes[150] = static_cast<uint8_t>(high), bytes[151] = static_cast<uint8_t>(high >> 8);
        return *this;
    }
};

struct Parsed {
    QString model;
    uint8_t hardware = 0;
    // No band index has this value, so a parse that finds no matching band, and leaves the field
    // alone, shows up as -7.
    int band = -7;
    uint8_t byte162 = 0;
};

// The check is an EXPECT because a fatal ASSERT can't be used in a function that returns a value;
// on failure the caller still gets what was parsed.
Parsed Parse(const Identity& id) {
    Parsed p;
    EXPECT_TRUE(CModelChecks::ParseRadioIdentity(p.model, p.hardware, p.band, p.byte162, id.bytes));
    return p;
}

} // namespace

TEST(ModelChecks, IdentityModelTextsAndCodes) {
    Identity id;
    id.Model("XR410XR410XR410X"); // 16 characters, no terminator
    id.bytes[162] = 0x42;
    id.bytes[166] = 17;
    const Parsed p = Parse(id);
    EXPECT_EQ(p.model, "XR410XR410XR410X");
    EXPECT_EQ(p.byte162, 0x42);
    EXPECT_EQ(p.hardware, 17);
    // A record of nothing but 0xFF still parses successfully; its model reads as empty, not as 16
    // characters of 0xFFFF.
    Identity erased;
    EXPECT_EQ(Parse(erased).model, "");
    // A short record changes nothing.
    Parsed q;
    // 167 bytes still include bytes 162 and 166, so the refusal comes from a check of the record's
    // length and not from a field being out of reach.
    EXPECT_FALSE(CModelChecks::ParseRadioIdentity(q.model, q.hardware, q.band, q.byte162,
                                                  std::span<const uint8_t>(id.bytes).first(167)));
    EXPECT_EQ(q.band, -7);
}

TEST(ModelChecks, BandIndexByModelAndEdges) {
    struct Case {
        const char* model;
        uint16_t low, high;
        int band;
    };
    // Both edges have to match the model's own band exactly: 136-175 misses by one and gives no
    // index. Index 3 means 350-400 for XR410 but 350-370 for NB305D, and each of the two refuses
    // the other's upper edge. VTR2160 gets no index even for 400-470.
    const Case cases[] = {
        {"XR410", 136, 174, 0},   {"XR410", 400, 470, 1},  {"XM560", 450, 520, 2},
        {"XR410", 350, 400, 3},   {"XR410", 350, 370, -7}, {"NB305D", 350, 370, 3},
        {"NB305D", 350, 400, -7}, {"NB305D", 400, 470, 1}, {"VTR2160", 400, 470, -7},
        {"VLM2160", 136, 174, 0}, {"XR410", 136, 175, -7},
    };
    for (const Case& c : cases) {
        Identity id;
        id.Model(c.model).Band(c.low, c.high);
        EXPECT_EQ(Parse(id).band, c.band) << c.model << " " << c.low << "-" << c.high;
    }
}

TEST(ModelChecks, FirmwareNumber) {
    struct Case {
        const char* firmware;
        int number;
    };
    const Case cases[] = {{"V1.00.085.1", 85}, {"ABCDEF085", 0}, {"ABCDEF12345", 123}, {"ABCDEFxyzab", 0}};
    for (const Case& c : cases) {
        Identity id;
        id.Firmware(c.firmware);
        // Starting from -1 proves that the 0 results are written by the parse and not left over
        // from the case before.
        g_nIdentityNumber = -1;
        Parse(id);
        EXPECT_EQ(g_nIdentityNumber, c.number) << c.firmware;
    }
}

TEST(ModelChecks, EarlySeriesBySerialText) {
    CodeplugModelScope scope("XM530", 4, 4);
    struct Case {
        const char* model;
        const char* serial;
        bool early;
    };
    // XM530 and YM520 are judged by the four characters from position 4: 1420 is early, 1421 is
    // not, and letters there count as early. VKM2160 and VLM2160 are judged by the one digit at
    // position 3, where 2 is early and 3 is not. A serial of 15 characters is not early whatever
    // its digits, and XR410 has no early series.
    const Case cases[] = {
        {"XM530", "ABCD1421EFGHIJKL", false},   {"XM530", "ABCD1420EFGHIJKL", true},
        {"YM520", "ABCD0999EFGHIJKL", true},    {"XM530", "ABCD1420EFGHIJK", false}, // 15 characters
        {"XM530", "ABCDxxxxEFGHIJKL", true},    {"VKM2160", "ABC2EFGHIJKLMNOP", true},
        {"VLM2160", "ABC3EFGHIJKLMNOP", false}, {"XR410", "ABCD0000EFGHIJKL", false},
    };
    for (const Case& c : cases) {
        // The model is taken from this global, not from the record, whose model field stays at
        // 0xFF here.
        g_strRadioModel = c.model;
        Identity id;
        id.Serial(c.serial);
        EXPECT_EQ(CModelChecks::IsEarlySeriesRadio(id.bytes), c.early) << c.model << " " << c.serial;
    }
}

TEST(ModelChecks, IdentityOptions) {
    Identity id;
    std::array<uint8_t, 16> flags;
    // With 9 in every flag beforehand, a flag the function skipped would be neither 0 nor 1.
    flags.fill(9);
    // Bit n of byte 152 lands in flags[8 + n], but only for bits 2 to 7: 0xFC sets flags 10 to 15,
    // and 0x03 below sets none.
    id.bytes[152] = 0xFC;
    CModelChecks::UnpackIdentityOptions(id.bytes, flags);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(flags[i], i >= 10 ? 1 : 0) << i;
    }
    id.bytes[152] = 0x03;
    // The same array is used again, so flags set by the earlier call have to be cleared as well.
    CModelChecks::UnpackIdentityOptions(id.bytes, flags);
    for (const uint8_t f : flags) {
        EXPECT_EQ(f, 0);
    }
    id.bytes[152] = 0x14; // bits 2 and 4
    CModelChecks::UnpackIdentityOptions(id.bytes, flags);
    EXPECT_EQ(flags[10], 1);
    EXPECT_EQ(flags[11], 0);
    EXPECT_EQ(flags[12], 1);
}

TEST(ModelChecks, CopyIdentityIntoTheSavedFile) {
    TempProgramFolder folder;
    CodeplugModelScope scope("XR410", 4, 4);
    CMachineData image;
    image.SetDefaults();
    CRecFile file;
    ASSERT_TRUE(image.SaveToRecordFile(file));
    std::vector<uint8_t> bytes = file.Bytes();
    const std::vector<uint8_t> before = bytes;
    Identity id;
    // Each byte holds its own offset, so a copied byte tells which place of the record it came
    // from.
    for (size_t i = 0; i < id.bytes.size(); ++i) {
        id.bytes[i] = static_cast<uint8_t>(i);
    }
    ASSERT_TRUE(CModelChecks::CopyIdentityToImage(id.bytes, bytes));
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t want = before[i];
        // The data of node /1 starts at file byte 52, which gives the three ranges: 52 + 0x4C =
        // 128, 52 + 0xB0 = 228 and 52 + 0x46 = 122. Bytes outside them must keep their old value.
        if (i >= 128 && i < 132) {
            want = static_cast<uint8_t>(152 + (i - 128)); // option word -> /1 + 0x4C
        } else if (i >= 228 && i < 308) {
            // The 80 bytes run from 68 to 147: the firmware and serial texts and the 16 bytes
            // behind them. The band edges at 148 to 151 are not copied.
            want = static_cast<uint8_t>(68 + (i - 228)); // texts -> /1 + 0xB0
        } else if (i >= 122 && i < 128) {
            want = static_cast<uint8_t>(156 + (i - 122)); // radio data -> /1 + 0x46
        }
        ASSERT_EQ(bytes[i], want) << "file byte " << i;
    }
    // The highest range ends at byte 308, so 300 bytes are too few. The two lower ranges would
    // fit, yet nothing may be written once the copy is refused.
    std::vector<uint8_t> small(300, 0);
    EXPECT_FALSE(CModelChecks::CopyIdentityToImage(id.bytes, small));
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0; }));
}

TEST(ModelChecks, ModelKind) {
    for (const char* m : {"XR410", "XR420", "XR620", "NB305D", "VKP2160", "VLP2160"}) {
        EXPECT_EQ(CModelChecks::GetModelKind(m), 0) << m;
    }
    for (const char* m : {"XM530", "YM520", "XM530H", "YM520H", "XM560", "VKM2160", "VLM2160"}) {
        EXPECT_EQ(CModelChecks::GetModelKind(m), 1) << m;
    }
    // Kind 2 is also the answer for an empty or unknown name, and the comparison is
    // case-sensitive.
    for (const char* m : {"VTR2160", "", "xr410"}) {
        EXPECT_EQ(CModelChecks::GetModelKind(m), 2) << m;
    }
}

TEST(ModelChecks, FileModelCode) {
    TempProgramFolder folder;
    CodeplugModelScope scope("YM520H", 4, 4);
    CMachineData image;
    image.SetDefaults();
    const QString codeplug = folder.FilePath("ym.dat");
    ASSERT_TRUE(image.SaveToFile(codeplug));
    EXPECT_EQ(CModelChecks::GetFileModelCode(codeplug), 12);

    CRecFile tat;
    image.m_pFile = &tat;
    ASSERT_TRUE(image.SaveTemplateRadioInfo(RecTreeCreateNode(&tat, 0, 8, 0, 4, 35)));
    // The image only borrows the record file. The pointer is cleared because tat, declared later,
    // is destroyed before image.
    image.m_pFile = nullptr;
    ASSERT_TRUE(tat.SaveAs(folder.FilePath("t.tat")));
    // The same model gives 50 from a template and 12 from a codeplug, so the code also tells the
    // two kinds of file apart.
    EXPECT_EQ(CModelChecks::GetFileModelCode(folder.FilePath("t.tat")), 50);

    const QByteArray whole = folder.ReadFile("ym.dat");
    // The model text starts at file byte 52, so 40 bytes end before it and no code can be found.
    folder.WriteFile("short40.dat", whole.left(40));
    EXPECT_EQ(CModelChecks::GetFileModelCode(folder.FilePath("short40.dat")), 0);
    // A file cut inside the model field: the text ends where the file ends.
    folder.WriteFile("cut.dat", whole.left(52 + 12));
    // Twelve bytes are the six characters "YM520H"; two bytes fewer, as below, drop the H and give
    // the code of another model.
    EXPECT_EQ(CModelChecks::GetFileModelCode(folder.FilePath("cut.dat")), 12);
    folder.WriteFile("cut2.dat", whole.left(52 + 10));
    EXPECT_EQ(CModelChecks::GetFileModelCode(folder.FilePath("cut2.dat")), 11); // "YM520"
    EXPECT_EQ(CModelChecks::GetFileModelCode(folder.FilePath("none.dat")), 0);
}

TEST(ModelChecks, StartupCheck) {
    TempProgramFolder folder;
    CodeplugModelScope scope("XM560", 4, 4, 0, 136.0, 174.0);
    folder.WriteText("system.ini", "[file]\nfile_path=/x/a.dat\n");
    auto filePath = [&] { return CUfApp::ReadIniString("file", "file_path"); };

    // A value other than the default, so that the reset to 49950000 further down is visible.
    g_nIfFrequency = 45000000;
    // A mobile model does not belong to kind 0: the check fails, replaces the model globals with
    // the default choice of that kind and empties the stored file path.
    EXPECT_FALSE(CModelChecks::CheckStartupModel(0, "XM560"));
    EXPECT_EQ(g_strRadioModel, "XR410");
    EXPECT_EQ(filePath(), "");
    // The whole choice File > New offers first: the stored sub-type names the signalling set it gets.
    EXPECT_EQ(g_bySubType, 2);
    EXPECT_EQ(g_nSubTypeLow, 2);
    EXPECT_EQ(g_nRadioKind, 0);
    EXPECT_EQ(g_nIfFrequency, 49950000);
    EXPECT_EQ(g_nFreqNo, 1);
    EXPECT_EQ(g_dMinRxFreq, 400.0);
    EXPECT_EQ(g_dMaxRxFreq, 470.0);

    // The failed check has changed both the globals and the ini file, so both are set up again
    // before the case that must leave them alone.
    CodeplugModelScope::Set("XM560", 4, 4, 0, 136.0, 174.0);
    folder.WriteText("system.ini", "[file]\nfile_path=/x/a.dat\n");
    EXPECT_TRUE(CModelChecks::CheckStartupModel(1, "XM560"));
    EXPECT_EQ(g_strRadioModel, "XM560");
    EXPECT_EQ(g_nSubTypeLow, 4);
    EXPECT_EQ(filePath(), "/x/a.dat");

    EXPECT_FALSE(CModelChecks::CheckStartupModel(1, "XR410"));
    EXPECT_EQ(g_strRadioModel, "XM530");
    EXPECT_EQ(g_bySubType, 2);
    EXPECT_EQ(g_nSubTypeLow, 2);
    EXPECT_EQ(g_nRadioKind, 1);

    CodeplugModelScope::Set("XR410", 1, 1);
    EXPECT_TRUE(CModelChecks::CheckStartupModel(2, "XR410"));
    EXPECT_EQ(g_strRadioModel, "XR410");
    // For kind 2 the verdict depends on g_nSubTypeLow too: the same name passed with 1 and is
    // refused with 3.
    g_nSubTypeLow = 3;
    EXPECT_FALSE(CModelChecks::CheckStartupModel(2, "XR410"));
    EXPECT_EQ(g_strRadioModel, "VTR2160");
    EXPECT_EQ(g_nSubTypeLow, 0);
    EXPECT_EQ(g_nFreqNo, 1);
}

// The handles are the program's ends of connected pairs of the test's own (never a device of the machine):
// the test's end of a pair reads the end of the stream once the program's end is closed.
TEST(ModelChecks, ClosePipeHandles) {
    struct Pair {
        Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0); }
        // Closes only the test's end. The program's end belongs to ClosePipeHandles once its
        // number is in a global.
        ~Pair() { ::close(ends[1]); }
        // Whether the program's end is closed: its peer reads the end of the stream, not "nothing yet".
        bool Closed() const {
            char byte = 0;
            // recv returns 0 when the peer has closed and -1 when it is open with nothing sent;
            // MSG_DONTWAIT keeps the second case from blocking the test.
            return ::recv(ends[1], &byte, 1, MSG_DONTWAIT) == 0;
        }
        int ends[2] = {-1, -1}; // the program's, the test's
    };
    const Pair write;
    const Pair read;
    const Pair control;
    g_hPipeWrite = write.ends[0];
    g_hPipeRead = read.ends[0];
    g_hPipeControl = control.ends[0];
    CUfApp::ClosePipeHandles(false);
    EXPECT_EQ(g_hPipeWrite, kInvalidPipeHandle);
    EXPECT_EQ(g_hPipeRead, kInvalidPipeHandle);
    EXPECT_TRUE(write.Closed());
    EXPECT_TRUE(read.Closed());
    EXPECT_EQ(g_hPipeControl, control.ends[0]);
    EXPECT_FALSE(control.Closed());  // still open
    CUfApp::ClosePipeHandles(false); // closes nothing
    EXPECT_FALSE(control.Closed());
    CUfApp::ClosePipeHandles(true);
    EXPECT_EQ(g_hPipeControl, kInvalidPipeHandle);
    EXPECT_TRUE(control.Closed());
}
