/*
 * Checks how a codeplug image carries the radio information in node /1 of a record-tree file and
 * the order lists under /23. For loading, a test builds the file bytes by hand, passes them
 * through a temporary file, and then looks at both the image area and the globals the load sets.
 * For saving, it cuts the 256 data bytes of node /1 out of the written file. Model, band, data
 * version and language live in globals shared by image and tests, so each test sets its starting
 * state before it loads or saves.
 */
#include "codeplug/RadioInfo.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/Globals.h"

#include "support/CodeplugModelScope.h"
#include "support/NodeList.h"
#include "support/TempProgramFolder.h"
#include "support/WithoutFamilies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Writes the low byte of each code unit first and stops before the terminator. The zero after the
// text must therefore already be in the buffer, and a text of 16 characters fills a 32-byte field
// with no terminator. The buffer must be long enough, since nothing here checks the index.
void PutUtf16(std::vector<uint8_t>& b, size_t at, const char16_t* text) {
    for (size_t i = 0; text[i] != 0; ++i) {
        b[at + 2 * i] = static_cast<uint8_t>(text[i]);
        b[at + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

// Builds a record-tree file by hand: the root, node /1 with the given record (none when it is empty), and
// node /23 with the lists of the MDC set at full length (privacy keys at privacyLength).
std::vector<uint8_t> BuildFile(const std::vector<uint8_t>& radioInfo, bool withOrderLists = true,
                               uint16_t privacyLength = 128) {
    // Handle 0 creates the root, which works only in an empty file, so it comes first.
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    if (!radioInfo.empty()) {
        const int32_t n1 = RecTreeCreateNode(&file, root, 8, 1, 256, 0);
        RecTreeWriteData(&file, n1, radioInfo.data(), static_cast<int32_t>(radioInfo.size()));
    }
    // Without /23, a load succeeds only when the data version is below 169.
    if (withOrderLists) {
        const int32_t n23 = RecTreeCreateNode(&file, root, 8, 23, 0, 12);
        // Child id and length in bytes. Each list is filled with its own id, so the value found in
        // an image area tells which child it was read from.
        const std::pair<uint16_t, uint16_t> lists[] = {
            {1, 1024}, {4, 2048}, {6, privacyLength}, {2, 1024}, {3, 1024}};
        for (const auto& [id, length] : lists) {
            const std::vector<uint8_t> bytes(length, static_cast<uint8_t>(id));
            const int32_t node = RecTreeCreateNode(&file, n23, 8, id, length, 0);
            RecTreeWriteData(&file, node, bytes.data(), length);
        }
    }
    return file.Bytes();
}

// A node /1 record of a model, 0xFF elsewhere.
std::vector<uint8_t> Record(const char16_t* model, uint8_t subType, const char16_t* version = u"V2.16") {
    // Bytes not set below stay 0xFF, among them the texts from 0xB0 on. The model and version
    // fields are zeroed first, so that a text shorter than 16 characters ends in a terminator.
    std::vector<uint8_t> rec(256, 0xFF);
    std::fill(rec.begin(), rec.begin() + 32, uint8_t{0});
    PutUtf16(rec, 0, model);
    // Frequencies are whole MHz, low byte first: 0x0190 is 400 and 0x01D6 is 470.
    rec[0x20] = 0x90; // 400
    rec[0x21] = 0x01;
    rec[0x22] = 0xD6; // 470
    rec[0x23] = 0x01;
    rec[0x24] = 1;
    rec[0x25] = subType;
    std::fill(rec.begin() + 0x50, rec.begin() + 0x70, uint8_t{0});
    PutUtf16(rec, 0x50, version);
    return rec;
}

// The image is declared last, so it is created after the model scope is in place and destroyed
// before it.
class RadioInfoTest : public ::testing::Test {
protected:
    WithoutFamilies driverOnly; // the drivers' own nodes, whatever families are registered
    TempProgramFolder folder;
    CodeplugModelScope model{"XR410", 4, 4};
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

    // The result tells only whether the load succeeded; what it read is checked afterwards in the
    // image and the globals. Repeated calls in one test use the same file name and the same image,
    // so state from an earlier load is still there when the next begins.
    bool Load(const std::vector<uint8_t>& bytes) {
        const QString path =
            folder.WriteFile("in.dat", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size())));
        return static_cast<bool>(image->LoadFromFile(path));
    }
    // Node /1 is the first child of the root. The root takes 24 header bytes and 4 data bytes, the
    // header of /1 takes the next 24, so its data begins at 28 + 24 = 52. The offset holds only
    // while /1 is written directly after the root.
    std::vector<uint8_t> SavedRecord() {
        CRecFile file;
        EXPECT_TRUE(image->SaveToRecordFile(file));
        const std::vector<uint8_t>& b = file.Bytes();
        return std::vector<uint8_t>(b.begin() + 52, b.begin() + 52 + 256);
    }
};

} // namespace

// Compares the whole record at once, so a byte not named below must come out as 0xFF, gaps such as
// 0x26 and 0x2D included.
TEST_F(RadioInfoTest, DefaultNodeOneHoldsTheDocumentedBytes) {
    g_nLangTextBase = kLangBaseEnglish;
    image->SetDefaults();
    std::vector<uint8_t> expected(256, 0xFF);
    std::fill(expected.begin(), expected.begin() + 32, uint8_t{0xFF});
    PutUtf16(expected, 0, u"XR410");
    expected[10] = expected[11] = 0;              // terminator, then the 0xFF of the image field
    expected[0x20] = 0x90, expected[0x21] = 0x01; // 400 MHz
    expected[0x22] = 0xD6, expected[0x23] = 0x01; // 470 MHz
    expected[0x24] = 1;                           // band
    expected[0x25] = 4;                           // sub-type
    // 49950000 is 0x02FA2D30, stored from 0x28 on as 30 2D FA 02.
    const uint32_t ifHz = 49950000;               // IF
    for (int i = 0; i < 4; ++i) {
        expected[0x28 + i] = static_cast<uint8_t>(ifHz >> (8 * i));
    }
    expected[0x2C] = 0xF8; // IF bits all clear, bits 3-7 set
    expected[0x2E] = 0x7F; // seven languages
    expected[0x2F] = 0;
    expected[0x30] = 0;    // empty programming time
    expected[0x40] = 0x30; // method 0, portable, LCD type 3
    expected[0x41] = 0;    // USB
    expected[0x43] = 1;    // option board
    expected[0x44] = 0;    // radio language of an English interface
    PutUtf16(expected, 0x50, u"V2.16");
    expected[0x5A] = expected[0x5B] = 0;
    for (const size_t at : {0x70, 0xB0, 0xD0, 0xF0}) { // empty texts
        expected[at] = expected[at + 1] = 0;
    }
    EXPECT_EQ(SavedRecord(), expected);
    EXPECT_EQ(g_nDataVersion, 216);
    EXPECT_EQ(g_nRadioLanguage, 0);
    // The image area holds 1 here while the global and byte 0x44 of the saved record hold 0, so
    // the saved language is not a plain copy of the area's byte.
    EXPECT_EQ(image->Area(RADIO_INFO)[radioinfo::kRadioLanguage], 1);

    // Mobile kind, a Chinese interface, IF options and a 16-character data file name.
    CodeplugModelScope::Set("YM520H", 2, 2);
    // The conversion mode lands in bit 0 of byte 0x2C and the polarity in bit 2. A polarity of 3
    // still sets just that one bit and leaves bit 1 clear, which gives 0xFD.
    g_nIfConversionMode = 1;
    g_nDcsPolarity = 3;
    g_nLangTextBase = kLangBaseChinese;
    image->SetDefaults();
    EXPECT_EQ(g_nRadioLanguage, 1);
    image->Area(RADIO_INFO)[radioinfo::kLanguageFlags + 2] = 0; // German off
    const std::vector<uint8_t> rec = SavedRecord();
    // Put back as soon as the record is in hand, because the global outlives this test.
    g_nLangTextBase = kLangBaseEnglish;
    EXPECT_EQ(rec[0x25], 2);
    EXPECT_EQ(rec[0x2C], 0xF8 | 1 | 4);
    // Language flag 2 is stored in bit 1, so clearing it turns 0x7F into 0x7D.
    EXPECT_EQ(rec[0x2E], 0x7F & ~0x02);
    // The radio kind sits above the two method bits: kind 1 adds 4 to the LCD type's 0x30, giving
    // 0x34.
    EXPECT_EQ(rec[0x40], 0x30 | (1 << 2));
    EXPECT_EQ(rec[0x44], 1);
}

TEST_F(RadioInfoTest, SubTypeAndBandRules) {
    struct Case {
        const char16_t* model;
        uint8_t storedSubType;
        uint8_t subType;
        int set;
        int kind;
    };
    // Stored 36 and 34 lose 16 on XR410, NB305D and XM560, becoming 20 and 18, while YM520 keeps
    // 36. The signalling set is not simply the low four bits: 20 gives 4 and 18 gives 2, but 0x10,
    // 0x11 and 0x13 give 4 as well. The kind follows from the model name.
    const Case cases[] = {
        {u"XR410", 36, 20, 4, 0},     {u"XR410", 34, 18, 2, 0},     {u"XR410", 0x10, 0x10, 4, 0},
        {u"XR410", 0x11, 0x11, 4, 0}, {u"XR410", 0x13, 0x13, 4, 0}, {u"NB305D", 36, 20, 4, 0},
        {u"YM520", 36, 36, 4, 1},     {u"YM520", 2, 2, 2, 1},       {u"XM560", 34, 18, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.model).toStdString() + " " + std::to_string(c.storedSubType));
        // Starts every round from another model and band, so the values checked below must have
        // come from the file and not from the round before.
        CodeplugModelScope::Set("XR620", 4, 4, 0, 136.0, 174.0);
        // Trunking files need the trunking order lists; build without /23 and an old version instead.
        ASSERT_TRUE(Load(BuildFile(Record(c.model, c.storedSubType, u"V1.65"), false)));
        EXPECT_EQ(g_strRadioModel, QString::fromUtf16(c.model));
        EXPECT_EQ(g_bySubType, c.subType);
        EXPECT_EQ(g_nSubTypeLow, c.set);
        EXPECT_EQ(image->Area(RADIO_INFO)[radioinfo::kSignallingSet], c.set);
        EXPECT_EQ(g_nRadioKind, c.kind);
        EXPECT_EQ(image->Area(RADIO_INFO)[radioinfo::kRadioType], c.kind);
        EXPECT_EQ(g_dMinRxFreq, 400.0);
        EXPECT_EQ(g_dMaxRxFreq, 470.0);
        EXPECT_EQ(g_nFreqNo, 1);
        EXPECT_EQ(g_nDataVersion, 165);
    }
}

// Both refused loads must leave the current model at XR410. The marker file is added only after
// them; with it in the folder, a file that names XR620 is opened as XM560 and counts as mobile.
TEST_F(RadioInfoTest, ModelsOutsideTheNineAreRefusedAndTheMarkerMakesXm560) {
    EXPECT_FALSE(Load(BuildFile(Record(u"VTR2160", 4))));
    EXPECT_FALSE(Load(BuildFile(Record(u"XR410XR410XR410X", 4)))); // 16 characters, no terminator
    EXPECT_EQ(g_strRadioModel, "XR410");
    folder.AddMarker("Dusmere.txt");
    ASSERT_TRUE(Load(BuildFile(Record(u"XR620", 4))));
    EXPECT_EQ(g_strRadioModel, "XM560");
    EXPECT_EQ(g_nRadioKind, 1);
}

TEST_F(RadioInfoTest, DataVersionRule) {
    struct Case {
        const char* text;
        int version;
    };
    // The results fit one rule: without a dot the version is 155; otherwise the first character is
    // dropped and the digits are read across the dot up to the first other character. So "2.16"
    // loses its 2 and gives 16, "V1.6a" gives 16, and "V." has no digits and gives 0.
    const Case cases[] = {{"V2.16", 216}, {"V1.69", 169}, {"2.16", 16},  {"V216", 155},
                          {"", 155},      {"V", 155},     {"V1.6a", 16}, {"V.", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(radioinfo::DataVersionFromText(QString::fromUtf8(c.text)), c.version) << c.text;
    }
}

TEST_F(RadioInfoTest, AFileOfVersionOneSixFiveIsSavedAsTwoSixteen) {
    ASSERT_TRUE(Load(BuildFile(Record(u"XR410", 4, u"V1.65"), false)));
    EXPECT_EQ(g_nDataVersion, 165);
    // The area keeps texts in 34 bytes, room for 16 characters and a terminator, where the record
    // has 32 bytes.
    EXPECT_EQ(CBase::CodesToString(image->Area(RADIO_INFO) + radioinfo::kSoftwareVersion, 34), "V1.65");
    const std::vector<uint8_t> rec = SavedRecord();
    EXPECT_EQ(CBase::CodesToString(rec.data() + 0x50, 32), "V2.16");
    EXPECT_EQ(g_nDataVersion, 165); // a save does not change the data version
}

TEST_F(RadioInfoTest, TextsAndIdentityFieldsComeFromTheRecord) {
    std::vector<uint8_t> rec = Record(u"XR420", 4);
    // 1000000 is 0x000F4240, low byte first.
    rec[0x28] = 0x40, rec[0x29] = 0x42, rec[0x2A] = 0x0F, rec[0x2B] = 0x00; // 1000000 Hz
    // Bits 1 and 2 set, bit 0 clear: doubling 1, polarity 1, conversion mode 0.
    rec[0x2C] = 0x06;
    rec[0x40] = 0x2 | (1 << 2) | (5 << 4); // method 2, a mobile type (replaced), LCD 5
    rec[0x41] = 3;
    rec[0x43] = 0;
    rec[0x44] = 7;
    std::memcpy(rec.data() + 0x30, "20240102030405\0", 15);
    PutUtf16(rec, 0xB0, u"FW0123456789ABCD"); // 16 characters: no terminator in the record
    // The helper left this field at 0xFF, so it is zeroed to give the short serial text a
    // terminator.
    std::fill(rec.begin() + 0xD0, rec.begin() + 0xF0, uint8_t{0});
    PutUtf16(rec, 0xD0, u"SN1");
    ASSERT_TRUE(Load(BuildFile(rec)));
    const uint8_t* info = image->Area(RADIO_INFO);
    EXPECT_EQ(g_nIfFrequency, 1000000);
    EXPECT_EQ(g_nIfConversionMode, 0);
    EXPECT_EQ(g_bFrequencyDoubling, 1);
    EXPECT_EQ(g_nDcsPolarity, 1);
    EXPECT_EQ(info[radioinfo::kProgrammingMethod], 2);
    // The record says mobile, but XR420 is a portable model and the model decides.
    EXPECT_EQ(info[radioinfo::kRadioType], 0);
    EXPECT_EQ(info[radioinfo::kLcdType], 5);
    EXPECT_EQ(info[radioinfo::kLinkType], 3);
    EXPECT_EQ(info[radioinfo::kOptionBoard], 0);
    EXPECT_EQ(info[radioinfo::kRadioLanguage], 7);
    EXPECT_EQ(g_nRadioLanguage, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + radioinfo::kProgrammingTime)),
              "20240102030405");
    EXPECT_EQ(CBase::CodesToString(info + radioinfo::kFirmware, 34), "FW0123456789ABCD");
    EXPECT_EQ(CBase::CodesToString(info + radioinfo::kSerial, 34), "SN1");
    // Byte 0x2E is still 0xFF from the helper, so every language reads as present.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(info[radioinfo::kLanguageFlags + i], 1);
    }
}

TEST_F(RadioInfoTest, MissingNodeOneGivesTheDefaultsOfTheCurrentModel) {
    // A value unlike 216, so that the version set by the defaults can be told from one left over.
    g_nDataVersion = 150;
    ASSERT_TRUE(Load(BuildFile({})));
    EXPECT_EQ(g_strRadioModel, "XR410");
    EXPECT_EQ(CBase::CodesToString(image->Area(RADIO_INFO), 34), "XR410");
    EXPECT_EQ(g_nDataVersion, 216);
    EXPECT_EQ(image->Area(DMR_CONTACT_ORDER)[0], 1); // the lists of version 216 were read
    // The defaults give version 216, so a file with neither /1 nor /23 is refused.
    EXPECT_FALSE(Load(BuildFile({}, false)));
}

// Model, band and version all lie within the first 0x70 bytes and are valid here; the length of
// 200 instead of 256 is what makes the load fail.
TEST_F(RadioInfoTest, ShortNodeOneFailsTheLoad) {
    CRecFile file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    const int32_t n1 = RecTreeCreateNode(&file, root, 8, 1, 200, 0);
    const std::vector<uint8_t> rec = Record(u"XR410", 4);
    RecTreeWriteData(&file, n1, rec.data(), 200);
    EXPECT_FALSE(Load(file.Bytes()));
}

TEST_F(RadioInfoTest, OrderListsByVersion) {
    WithoutFamilies listsOnly; // the family loaders check and rebuild the lists they keep
    // Without /23: accepted below version 169, refused from it on.
    EXPECT_TRUE(Load(BuildFile(Record(u"XR410", 4, u"V1.68"), false)));
    EXPECT_FALSE(Load(BuildFile(Record(u"XR410", 4, u"V1.69"), false)));
    // With the lists: each list takes its bytes.
    image->FillArea(DMR_CONTACT_ORDER, 0x00);
    ASSERT_TRUE(Load(BuildFile(Record(u"XR410", 4))));
    // Each value is the id of the child the list came from, and index 1023 is the last byte of the
    // contact list. The area was zeroed before the load, so a 1 there proves it was read.
    EXPECT_EQ(image->Area(DMR_CONTACT_ORDER)[1023], 1);
    EXPECT_EQ(image->Area(DMR_STATUS_MESSAGE_ORDER)[0], 4);
    EXPECT_EQ(image->Area(MDC_CALL_ORDER)[5], 3);
    // A privacy-key list of 30 bytes: 30 entries, 98 entries 0xFF.
    ASSERT_TRUE(Load(BuildFile(Record(u"XR410", 4), true, 30)));
    const uint8_t* keys = image->Area(PRIVACY_KEY_ORDER);
    EXPECT_EQ(keys[29], 6);
    EXPECT_EQ(keys[30], 0xFF);
    EXPECT_EQ(keys[127], 0xFF);
    // 29 bytes are too few; a short contact list fails too.
    EXPECT_FALSE(Load(BuildFile(Record(u"XR410", 4), true, 29)));
}

TEST_F(RadioInfoTest, TemplateRadioInformation) {
    image->SetDefaults();
    CRecFile file;
    // The template calls work on the file this pointer names, so it must be set before them.
    image->m_pFile = &file;
    const int32_t root = RecTreeCreateNode(&file, 0, 8, 0, 4, 35);
    ASSERT_TRUE(image->SaveTemplateRadioInfo(root));
    const std::vector<uint8_t>& b = file.Bytes();
    EXPECT_EQ(CBase::CodesToString(b.data() + 52, 32), "A55A");
    EXPECT_EQ(b[52 + 10], 0);
    EXPECT_EQ(b[52 + 31], 0);
    EXPECT_EQ(b[52 + 0x20], 0x90);
    // A template stores no sub-type, and its model text is a fixed mark instead of a model name.
    EXPECT_EQ(b[52 + 0x25], 0xFF);
    EXPECT_EQ(CBase::CodesToString(b.data() + 52 + 0x50, 32), "V2.16");

    // Loading takes band and version only.
    CodeplugModelScope::Set("XM530", 4, 4, 0, 136.0, 174.0);
    // Band, model and version now all differ from the template, which shows what the load replaces
    // (band and version) and what it leaves (the model).
    g_nDataVersion = 0;
    ASSERT_TRUE(image->LoadTemplateRadioInfo());
    EXPECT_EQ(g_dMinRxFreq, 400.0);
    EXPECT_EQ(g_nFreqNo, 1);
    EXPECT_EQ(g_strRadioModel, "XM530");
    EXPECT_EQ(g_nDataVersion, 216);
    // A codeplug's /1 is not a template.
    CRecFile codeplug;
    image->SaveToRecordFile(codeplug);
    image->m_pFile = &codeplug;
    EXPECT_FALSE(image->LoadTemplateRadioInfo());
    // The image belongs to the fixture and outlives both local files, so the pointer is cleared
    // before they go.
    image->m_pFile = nullptr;
}
