/*
 * Checks that a CSV codeplug file is imported into a radio memory image correctly, or refused
 * without leaving a trace. The usual test takes the text exported from the base fixture, edits a
 * few cells or lines, imports it into an image whose exchange areas hold other content, and
 * compares raw bytes with a snapshot or with the fixture. Import() gives 0 for an accepted file
 * and the number of the failure text otherwise. Helpers count lines, cells and records from 1,
 * while Record() of an area counts from 0. The file version, the modified flag and the band edges
 * are globals, so they are checked beside the image. The last tests call the cell readers, the
 * version parser and ImportCsv() directly.
 */
#include "CsvFixture.h"

#include "codeplug/RecordNumbers.h"
#include "codeplug/RecordTree.h"
#include "codeplug/exchange/CsvCells.h"
#include "codeplug/rules/DmrMessageRules.h"

using namespace csvtest;

namespace {

// Each test gets its own object, so the fixture image and the exported text start fresh and a test
// may change the fixture freely.
class CsvImportTest : public CsvTest {
protected:
    // A copy of the fixture whose exchange areas hold other content.
    std::unique_ptr<CMachineData> Scrambled() {
        // The whole image is copied first, so areas outside the exchange keep the fixture's
        // content and references into them, such as keys or emergency systems, resolve as they do
        // there.
        auto data = std::make_unique<CMachineData>();
        std::memcpy(data->Data(), fixture->Data(), CMachineData::Size());
        for (const ImageArea* area : kExchangeAreas) {
            for (size_t i = 0; i < area->size; ++i) {
                // The pattern changes from byte to byte: index 0 gives 0x5A, index 1 gives 0x5A ^
                // 0x07 = 0x5D. Since 7 is odd it repeats only after 256 bytes, so a field that is
                // skipped or written at a wrong offset is likely to show.
                data->Area(*area)[i] = static_cast<uint8_t>(0x5A ^ (i * 7));
            }
        }
        return data;
    }
    uint8_t* Channel(CMachineData& data, int number) { return Rec(data, CHANNEL_TABLE, number); }
    // The fixture's export with one cell of the line that starts with prefix replaced.
    QString ExportWith(const QString& prefix, int cell, const QString& value) {
        const QString text = ExportCsv(*fixture);
        return WithCell(text, LineStarting(text, prefix), cell, value);
    }

    // Built when the test object is constructed, after the base class has set up the fixture.
    // Changes a test body makes to the fixture are therefore not in this text.
    const QString exported = ExportCsv(*fixture);
};

TEST_F(CsvImportTest, ImportOfAnExportRestoresEveryFieldAndASecondExportEqualsTheFirst) {
    auto data = Scrambled();
    const std::vector<uint8_t> before = Bytes(*data);
    ASSERT_EQ(Import(*data, exported), 0);

    // What the file carries comes back byte for byte; everything else keeps what it held.
    std::vector<uint8_t> expected = before;
    // The expected image is the scrambled snapshot with only the imported ranges laid over it from
    // the fixture. A stray write outside these ranges fails the comparison just as a missing write
    // inside them does.
    for (const Range& r : ImportedRanges()) {
        std::memcpy(expected.data() + r.offset, fixture->Data() + r.offset, r.size);
    }
    EXPECT_EQ(FirstDifference(expected, *data), -1);
    // The byte comparison covers the image, and this covers the way back: nothing the export reads
    // may differ after the import.
    EXPECT_EQ(ExportCsv(*data), exported);

    // Zone 249 and status message 201 are not in the file: the import left them as they were.
    EXPECT_EQ(0, std::memcmp(Rec(*data, ZONE_TABLE, 249), before.data() + ZONE_TABLE.Record(248),
                             ZONE_TABLE.recordSize));
    EXPECT_EQ(Get16(Rec(*data, DMR_STATUS_MESSAGE_NUMBER, 201)),
              Get16(before.data() + DMR_STATUS_MESSAGE_NUMBER.Record(200)));

    // The version cell V2.16 becomes the number 216, the digits on both sides of the dot joined.
    EXPECT_EQ(g_nCsvVersion, 216);
    EXPECT_EQ(g_bDataModified, 1);
    // The image reads as the other parts of the program read it: channel 1 transmits to contact 1, whose
    // call type is 2.
    EXPECT_EQ(data->FindChannelByContactType(0, 2), 1);
}

// With equal content on both sides, any byte the import normalises, clears or reorders on its own
// account would show up here.
TEST_F(CsvImportTest, ImportIntoTheFixtureItselfChangesNothing) {
    const std::vector<uint8_t> before = Bytes(*fixture);
    ASSERT_EQ(Import(*fixture, exported), 0);
    EXPECT_EQ(FirstDifference(before, *fixture), -1);
}

// One bad file: edit turns the good export into it, and expected is the failure text the import
// must report.
struct Refusal {
    const char* what;
    int expected;
    std::function<QString(const QString&)> edit;
};

// A cell of the line that starts with prefix.
std::function<QString(const QString&)> Cell(const char* prefix, int cell, const char* value) {
    // The captures are copies, but prefix and value are copied as pointers, so they must outlive
    // the returned function; string literals do. The line is looked up only when the function
    // runs, in the text it is given.
    return [=](const QString& text) {
        return WithCell(text, LineStarting(text, QString::fromUtf8(prefix)), cell, QString::fromUtf8(value));
    };
}

TEST_F(CsvImportTest, ARefusedFileLeavesTheImageAndTheGlobalsUntouched) {
    // Each case spoils one thing in a good file, so the expected number belongs to that check
    // alone. The prefixes must match blanks exactly: the head of the digital channels starts with
    // two blanks before T802, that of the analog channels with one. The last case keeps only the
    // lines in front of the group list head, so whole sections are absent.
    const std::vector<Refusal> cases = {
        {"empty file", 250, [](const QString&) { return QString(); }},
        {"foreign model", 250, Cell("T90055", 2, "XZ999")},
        {"model in other case", 250, Cell("T90055", 2, "xr410")},
        {"other band", 80018, Cell("T90055", 5, "2")},
        {"band not a number", 80018, Cell("T90055", 5, "1x")},
        {"version without a dot", 245, Cell("T90055", 6, "V216")},
        {"version without digits", 245, Cell("T90055", 6, "Vx.yz")},
        {"lower band edge not a number", 245, Cell("T90055", 3, "4OO")},
        {"band edges the wrong way round", 245, Cell("T90055", 3, "480")},
        {"digital count beyond the lines", 245, Cell("  T802", 3, "3")},
        {"digital count not a number", 245, Cell("  T802", 3, "two")},
        {"channel number 0", 98400, Cell("1\t400012500", 1, "0")},
        {"channel number 1025", 98400, Cell("7\t136500000", 1, "1025")},
        {"byte value 256", 245, Cell("1\t400012500", 4, "256")},
        {"negative byte value", 245, Cell("1\t400012500", 8, "-1")},
        {"16-bit value 65536", 245, Cell("1\t400012500", 6, "65536")},
        {"value with text behind it", 245, Cell("1\t400012500", 23, "12s")},
        {"empty value cell", 245, Cell("5\t400012500", 4, "")},
        {"flag not a number", 245, Cell("5\t400012500", 13, "yes")},
        {"newer cell missing", 245, Cell("5\t400012500", 44, "")},
        {"frequency with letters", 245, Cell("1\t400012500", 2, "4OO.0125")},
        {"frequency above 1000 with a fraction", 245, Cell("1\t400012500", 2, "1000.5")},
        {"frequency beyond 32 bits of Hz", 245, Cell("1\t400012500", 3, "4294967296")},
        {"tone of 14 digits", 245, Cell("2\t450025000", 6, "36372E3000FF00")},
        {"tone with a bad digit", 245, Cell("2\t450025000", 7, "44303233ZZ00")},
        {"tone of an odd length", 245, Cell("2\t450025000", 7, "4430323")},
        {"zone number 249", 98400, Cell("Zone 1\t", 2, "249")},
        {"zone member count above its members", 245, Cell("Zone 1\t", 3, "2")},
        {"zone member count 129", 245, Cell("Zone 1\t", 3, "129")},
        {"zone count beyond the lines", 245, Cell("T1604", 2, "4")},
        {"zone count 249", 245, Cell("T1604", 2, "249")},
        {"scan-list number 257", 98400, Cell("Scan 1\t", 2, "257")},
        {"scan-list cell 3 of 0", 245, Cell("Far\t", 3, "0")},
        {"scan-list cell 3 of 129 (128 members)", 245, Cell("Far\t", 3, "129")},
        {"scan-list member not a number", 245, Cell("Scan 1\t", 27, "x")},
        {"contact number 513", 98400, Cell("300\tAll call", 1, "513")},
        {"call ID beyond 32 bits", 245, Cell("300\tAll call", 3, "4294967295")},
        {"call type 256", 245, Cell("300\tAll call", 4, "256")},
        {"group list number 33", 98400, Cell("Last\t", 2, "33")},
        {"quick-text count 11", 245, Cell(" T1665", 2, "11")},
        {"quick-text number not a number", 98401, Cell("Hello\t", 2, "one")},
        {"status-message number 129", 98400, Cell("128\tStatus", 1, "129")},
        {"status code 65536", 245, Cell("1\tReady", 3, "65536")},
        {"status count beyond the lines", 98401, Cell("T3900", 2, "4")},
        {"file cut after the contacts", 245,
         [](const QString& text) { return Join(Lines(text).mid(0, LineStarting(text, " T4255") - 1)); }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = Scrambled();
        const std::vector<uint8_t> before = Bytes(*data);
        // 123 and 0 differ from the 216 and 1 that a successful import leaves. They must survive
        // even when the version cell is good and the fault sits in a late section, so the globals
        // may change only after every check has passed.
        g_nCsvVersion = 123;
        g_bDataModified = 0;
        EXPECT_EQ(Import(*data, c.edit(exported)), c.expected);
        EXPECT_EQ(FirstDifference(before, *data), -1);
        EXPECT_EQ(g_nCsvVersion, 123);
        EXPECT_EQ(g_bDataModified, 0);
        // Matters most for the case with 480 as lower edge: the cell is a valid number, yet it
        // must not reach the global before it has been compared with the upper edge.
        EXPECT_EQ(g_dMinRxFreq, 400.0);
        EXPECT_EQ(g_dMaxRxFreq, 470.0);
    }
    // A file that cannot be read gives the model message too.
    EXPECT_EQ(ImportCsvFile(*fixture, folder.FilePath(QStringLiteral("missing.csv"))).FailureText(), 250);
}

TEST_F(CsvImportTest, TheBandEdgesOfTheFileAreTakenOver) {
    auto data = Scrambled();
    ASSERT_EQ(Import(*data, WithCell(WithCell(exported, 1, 3, "136.5"), 1, 4, "174")), 0);
    EXPECT_EQ(g_dMinRxFreq, 136.5);
    EXPECT_EQ(g_dMaxRxFreq, 174.0);
    // The image stores the edge as a whole number of MHz, so 136.5 becomes 136 here, while the
    // global above keeps the fraction.
    EXPECT_EQ(Get16(data->Area(RADIO_INFO) + radioinfo::kBandLow), 136);
    EXPECT_EQ(Get16(data->Area(RADIO_INFO) + radioinfo::kBandHigh), 174);
    // A file of another model of the list is accepted when the band agrees.
    ASSERT_EQ(Import(*data, WithCell(exported, 1, 2, "VLM2160")), 0);
}

TEST_F(CsvImportTest, FilesOfOlderVersionsLeaveTheNewerChannelFieldsAtZero) {
    // read lists the channel offsets that a file of this version fills from its cells; the other
    // offsets of the four groups must come out as 0.
    struct Case {
        const char* version;
        int expected;
        std::vector<size_t> read;
    };
    using namespace channel;
    // Each group is named after the last version that does not carry its fields. V1.78 does not
    // read the v178 group and V1.79 does; V2.14 still leaves out the v214 group and V2.16 takes
    // it.
    const std::vector<size_t> v178 = {kAllowInterrupt, kTxInterruptible, kIncomingTxPermit};
    const std::vector<size_t> v194 = {kVirtualCluster, kVcTxSlot};
    const std::vector<size_t> v196 = {kRoaming, kActiveSiteSearch, kSiteSearchTimer, kRoamList};
    const std::vector<size_t> v214 = {kTdmaDirect, kTimingPriority};
    const std::vector<Case> cases = {
        {"V1.78", 178, {}},
        {"V1.79", 179, v178},
        {"V1.95", 195,
         [&] {
             auto r = v178;
             r.insert(r.end(), v194.begin(), v194.end());
             return r;
         }()},
        {"V2.14", 214,
         [&] {
             auto r = v178;
             for (const auto* v : {&v194, &v196}) {
                 r.insert(r.end(), v->begin(), v->end());
             }
             return r;
         }()},
        {"V2.16", 216,
         [&] {
             auto r = v178;
             for (const auto* v : {&v194, &v196, &v214}) {
                 r.insert(r.end(), v->begin(), v->end());
             }
             return r;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto data = Scrambled();
        // Only the version cell changes. The newer cells are still in the line with their values,
        // so the version alone decides whether they are read.
        ASSERT_EQ(Import(*data, WithCell(exported, 1, 6, c.version)), 0);
        EXPECT_EQ(g_nCsvVersion, c.expected);
        for (const auto* group : {&v178, &v194, &v196, &v214}) {
            for (size_t offset : *group) {
                const bool read = std::find(c.read.begin(), c.read.end(), offset) != c.read.end();
                // The image started out scrambled, so a field that is not read has to be set to 0
                // by the import; simply skipping it would leave the old byte.
                EXPECT_EQ(Channel(*data, 1)[offset], read ? Channel(*fixture, 1)[offset] : 0) << offset;
            }
        }
    }
}

TEST_F(CsvImportTest, ChannelCellsFollowTheirReadingRules) {
    using namespace channel;
    auto data = Scrambled();
    QString text = exported;
    // The line numbers are taken once, from the unedited text. Later edits replace the very cells
    // these prefixes match, so a second search for channel 1 would fail, while replacing a cell
    // moves no line.
    const int ch1 = LineStarting(text, QStringLiteral("1\t400012500"));
    const int ch2 = LineStarting(text, QStringLiteral("2\t450025000"));
    const int ch5 = LineStarting(text, QStringLiteral("5\t400012500"));
    text = WithCell(text, ch1, 2, "470.5");                     // MHz
    text = WithCell(text, ch1, 3, "1001");                      // above 1000: Hz
    text = WithCell(text, ch1, 22, "0");                        // alarm acknowledgement, then ...
    text = WithCell(text, ch1, 33, "1");                        // ... the second cell wins
    text = WithCell(text, ch1, 11, "3");                        // time slot read as a value
    text = WithCell(text, ch1, 12, "An overlong channel name"); // cut to 16
    text = WithCell(text, ch1, 21, "5");                        // emergency system 5 is not in use
    text = WithCell(text, ch1, 28, "200");                      // no key at 200: encryption off, first key
    text = WithCell(text, ch1, 42, "2");                        // roam list 2 is not in use
    text = WithCell(text, ch5, 28, "1");                        // no key at position 1 either
    text = WithCell(text, ch2, 12, "0");                        // spacing, then ...
    text = WithCell(text, ch2, 28, "2");                        // ... the second cell wins
    text = WithCell(text, ch2, 13, "7");                        // tail phase read as a flag
    text = WithCell(text, ch2, 6, "3135"); // a short tone keeps the erased bytes behind it
    text = WithCell(text, ch2, 39, "1");   // MDC emergency system 1 is not in use
    text = WithCell(text, ch2, 40, "64");  // personality 64 is not in use
    ASSERT_EQ(Import(*data, text), 0);

    const uint8_t* c1 = Channel(*data, 1);
    EXPECT_EQ(GetDouble(c1 + kRxFrequency), 470.5);
    // 1001 is above 1000 and so counts as Hz: 1001 / 1000000 = 0.001001 MHz.
    EXPECT_EQ(GetDouble(c1 + kTxFrequency), 0.001001);
    EXPECT_EQ(c1[kEmergencyAlarmAck], 1);
    EXPECT_EQ(c1[kRepeaterSlot], 3);
    // Reading 17 characters instead of 16 shows that the text really ends after the cut.
    // Characters take two bytes, so the terminator checked next sits at byte 16 * 2 = 32.
    EXPECT_EQ(ImageText(c1 + kName, 17), "An overlong chan");
    EXPECT_EQ(Get16(c1 + kName + 32), 0);
    EXPECT_EQ(c1[kEmergencySystem], 0);
    EXPECT_EQ(c1[kEncryption], 0);
    // The first key in use has number 2. An unknown key position therefore selects 2 instead of
    // leaving a reference to an empty entry, and encryption goes off with it.
    EXPECT_EQ(c1[kPrivacyKey], 2);
    EXPECT_EQ(c1[kRoamList], 0);
    EXPECT_EQ(c1[kVox], 0); // the file carries no VOX: off, not the erased byte that reads as on
    // The line of a digital channel has no tone cells, so the tone must read as erased and not
    // keep the scrambled bytes.
    EXPECT_EQ(c1[kRxTone], 0xFF);
    EXPECT_EQ(Channel(*data, 5)[kPrivacyKey], 2);
    EXPECT_EQ(Channel(*data, 5)[kEncryption], 0);

    const uint8_t* c2 = Channel(*data, 2);
    // Cells 12 and 28 both feed this field and are read in that order: 0 first, then 2, which
    // stays.
    EXPECT_EQ(c2[kSpacing], 2);
    // A flag cell keeps only zero or not zero, so 7 is stored as 1. The time slot above is read as
    // a value and keeps its 3.
    EXPECT_EQ(c2[kTailPhase], 1);
    // Two hex digits make one byte: 3135 gives 0x31 and 0x35, and the remaining four of the six
    // bytes are 0xFF.
    EXPECT_EQ(std::vector<uint8_t>(c2 + kRxTone, c2 + kRxTone + 6),
              (std::vector<uint8_t>{0x31, 0x35, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(c2[kEmergencySystem], 0);
    EXPECT_EQ(c2[kPersonality], 0);
    // An analog line carries no transmit contact, so the field is left erased.
    EXPECT_EQ(c2[kTxContact], 0xFF);
}

// Repeated channel numbers are allowed, unlike those of the other tables: the lines are applied in
// file order and a later line overwrites only the fields it carries.
TEST_F(CsvImportTest, LaterLinesOfTheSameChannelReplaceEarlierOnesAndRowsFollowTheFile) {
    using namespace channel;
    auto data = Scrambled();
    // Channel 5 becomes analog on a third analog line; the digital line before it left its digital fields.
    QStringList lines = Lines(exported);
    const int analogHead = LineStarting(exported, QStringLiteral(" T802\tT1657"));
    QString extra = lines[LineStarting(exported, QStringLiteral("7\t136500000")) - 1];
    // Replaces the single digit of the channel number at the start of the copied line, so every
    // other cell stays that of channel 7.
    extra.replace(0, 1, QStringLiteral("5"));
    // The list counts from 0, so the head is at analogHead - 1. One more line and the two analog
    // channels follow it, which makes analogHead + 3 the place right behind channel 7.
    lines.insert(analogHead + 3, extra);
    // The count has to grow from 2 to 3 or the added line would lie outside the section. The head
    // stands before the insertion point, so its index is still right.
    lines[analogHead - 1] = QStringLiteral(" T802\tT1657\t3\t");
    ASSERT_EQ(Import(*data, Join(lines)), 0);
    const uint8_t* c5 = Channel(*data, 5);
    EXPECT_EQ(c5[kMode], 1);
    // The mode is kept twice, in the channel record and in a table of its own, and both must
    // agree. Record(4) is channel 5.
    EXPECT_EQ(data->Data()[CHANNEL_MODE_TABLE.Record(4)], 1);
    // Rows are counted within each section, not over the file: channel 1 is row 1 of the digital
    // lines, channel 7 row 2 of the analog ones, and the added line row 3.
    EXPECT_EQ(Get16(c5 + kGridRow), 3);
    EXPECT_EQ(Get16(c5 + kTxContact), 512); // only the digital line carried it
    // Compares the eight bytes of the double, so even a difference in the last bit would count.
    EXPECT_EQ(std::memcmp(c5 + kRxFrequency, Channel(*data, 7) + kRxFrequency, sizeof(double)), 0);
    EXPECT_EQ(Get16(Channel(*data, 7) + kGridRow), 2);
    EXPECT_EQ(Get16(Channel(*data, 1) + kGridRow), 1);
}

namespace {

// The file with the line that starts with prefix repeated behind it, and the count of its section one more.
std::function<QString(const QString&)> Repeated(const char* prefix, const char* head, int countCell) {
    // The section count in the head is raised together with the repetition. Without that the copy
    // would not be covered by the count, and the file would not test the repeated number.
    return [=](const QString& text) {
        QStringList lines = Lines(text);
        const int line = LineStarting(text, prefix);
        const int headLine = LineStarting(text, head);
        QStringList cells = lines[headLine - 1].split(u'\t');
        cells[countCell - 1] = QString::number(cells[countCell - 1].toInt() + 1);
        lines[headLine - 1] = cells.join(u'\t');
        // line counts from 1, so as a list index it points just behind the line that is copied.
        // Both positions were found before the insertion.
        lines.insert(line, lines[line - 1]);
        return Join(lines);
    };
}

} // namespace

TEST_F(CsvImportTest, ANumberTwoLinesOfATableNameIsRefusedWithTheTableAndTheNumber) {
    struct Twice {
        const char* what;
        std::function<QString(const QString&)> edit;
        int table;
        long long number;
    };
    // The quick-text case needs no extra line: Hello takes number 2, which the next text already
    // has, so the count stays right.
    const Twice cases[] = {
        {"a zone line repeated", Repeated("Zone 1\t", "T1604", 2), 1604, 1},
        {"a scan-list line repeated", Repeated("Scan 1\t", " T1654", 2), 1654, 1},
        {"a contact line repeated", Repeated("300\tAll call", " T3600", 2), 3600, 300},
        {"a group list line repeated", Repeated("Last\t", " T4255", 2), 4255, 32},
        {"a quick text with the number of another", Cell("Hello\t", 2, "2"), 1665, 2},
        {"a status-message line repeated", Repeated("1\tReady", "T3900", 2), 3900, 1},
    };
    for (const Twice& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = Scrambled();
        const std::vector<uint8_t> before = Bytes(*data);
        g_bDataModified = 0;
        const LoadResult result = ImportResult(*data, c.edit(exported));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.FailureText(), 97900);
        // The failure text is the same for every table here; only the refusal says which table and
        // which number were at fault.
        EXPECT_EQ(result.Refusal().fault, NumberRefusal::Fault::UsedTwice);
        EXPECT_EQ(result.Refusal().table, c.table);
        EXPECT_EQ(result.Refusal().number, c.number);
        EXPECT_EQ(FirstDifference(before, *data), -1);
        EXPECT_EQ(g_bDataModified, 0);
    }
    auto data = Scrambled();
    const LoadResult result = ImportResult(*data, exported);
    EXPECT_TRUE(result);
    // A successful result must carry no refusal, so a caller can test for one without looking at
    // the outcome first.
    EXPECT_FALSE(result.Refusal());
}

TEST_F(CsvImportTest, ANumberOutsideItsTableOrNoNumberIsRefusedWithTheTableAndTheCell) {
    // Which fields count depends on the fault: number and count are compared for OutOfRange, text
    // for NotANumber. The others are filled only to complete the row.
    struct Outside {
        const char* what;
        std::function<QString(const QString&)> edit;
        NumberRefusal::Fault fault;
        int table;
        long long number;
        long long count;
        const char* text;
    };
    const Outside cases[] = {
        {"channel number 0", Cell("1\t400012500", 1, "0"), NumberRefusal::Fault::OutOfRange, 1121, 0, 1024,
         ""},
        {"zone number 249", Cell("Zone 1\t", 2, "249"), NumberRefusal::Fault::OutOfRange, 1604, 249, 248, ""},
        {"negative scan-list number", Cell("Scan 1\t", 2, "-3"), NumberRefusal::Fault::OutOfRange, 1654, -3,
         256, ""},
        {"contact number not a number", Cell("300\tAll call", 1, "3OO"), NumberRefusal::Fault::NotANumber,
         3600, 0, 512, "3OO"},
        {"empty group list number", Cell("Last\t", 2, ""), NumberRefusal::Fault::NotANumber, 4255, 0, 32, ""},
        {"quick-text number not a number", Cell("Hello\t", 2, "one"), NumberRefusal::Fault::NotANumber, 1665,
         0, 10, "one"},
        {"status-message number 129", Cell("128\tStatus", 1, "129"), NumberRefusal::Fault::OutOfRange, 3900,
         129, 128, ""},
    };
    for (const Outside& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = Scrambled();
        const std::vector<uint8_t> before = Bytes(*data);
        const LoadResult result = ImportResult(*data, c.edit(exported));
        EXPECT_FALSE(result);
        EXPECT_EQ(result.Refusal().fault, c.fault);
        EXPECT_EQ(result.Refusal().table, c.table);
        // count is the highest number the table allows, so zone 249 is reported together with 248.
        // For a cell that is no number the original cell text comes back instead, even when it is
        // empty.
        if (c.fault == NumberRefusal::Fault::OutOfRange) {
            EXPECT_EQ(result.Refusal().number, c.number);
            EXPECT_EQ(result.Refusal().count, c.count);
        } else {
            EXPECT_EQ(result.Refusal().text, QString::fromUtf8(c.text));
        }
        EXPECT_EQ(FirstDifference(before, *data), -1);
    }
}

TEST_F(CsvImportTest, QuickTextsGoWhereTheirNumbersNameAndStayThereThroughASaveAndALoad) {
    // Texts 2 and 3 empty: the file names 1, 4 and 5.
    auto source = Scrambled();
    // Replaces the scrambled content entirely, so the source is a plain copy of the fixture before
    // its quick texts are rebuilt.
    std::memcpy(source->Data(), fixture->Data(), CMachineData::Size());
    source->FillArea(DMR_QUICK_TEXT_TABLE, 0);
    SetQuickText(*source, 1, QStringLiteral("Hello"), 1);
    SetQuickText(*source, 4, QStringLiteral("Meet at the usual place."), 4);
    SetQuickText(*source, 5, QStringLiteral("Received, thank you."), 5);
    for (int n : {2, 3}) {
        // Each text has one byte in the number list, text n at index n - 1, and 0xFF marks it as
        // not in use. The fill above left these bytes at 0.
        source->Area(DMR_QUICK_TEXT_TABLE)[quicktext::kNumbers + static_cast<size_t>(n - 1)] = 0xFF;
    }
    const QString file = ExportCsv(*source);

    auto data = std::make_unique<CMachineData>();
    std::memcpy(data->Data(), fixture->Data(), CMachineData::Size()); // quick texts 1 and 2 in use
    // The target starts with texts 1 and 2 and the file names 1, 4 and 5. Text 2 must therefore
    // disappear, and the third line must land at 4 rather than close up to position 3.
    ASSERT_EQ(Import(*data, file), 0);
    const QString expected[] = {"Hello", "", "", "Meet at the usual place.", "Received, thank you."};
    const auto expectTexts = [&](CMachineData& image) {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(tablerules::QuickText(image, n), expected[n - 1]); // what a key naming text n sends
        }
    };
    expectTexts(*data);
    EXPECT_EQ(ExportCsv(*data), file);

    CRecFile saved;
    ASSERT_TRUE(data->SaveToRecordFile(saved));
    auto opened = std::make_unique<CMachineData>();
    // The new image starts from defaults, so the texts found after loading can only come from the
    // saved records.
    opened->SetDefaults();
    ASSERT_TRUE(opened->LoadFromRecordFile(saved));
    expectTexts(*opened);
}

TEST_F(CsvImportTest, ListSectionsFollowTheirReadingRules) {
    QString text = exported;
    text = WithCell(text, LineStarting(text, "Hello\t"), 2, "0");       // number 0: position
    text = WithCell(text, LineStarting(text, "01234567890123"), 2, ""); // empty: position
    text = WithCell(text, LineStarting(text, "01234567890123"), 1, kLongQuickText + "xyz"); // cut to 70
    text = WithCell(text, LineStarting(text, "Scan 1\t"), 1, ""); // an empty name keeps its place
    text = WithCell(text, LineStarting(text, "1\tReady"), 2, kLongStatusText + "+"); // cut to 35
    auto data = Scrambled();
    ASSERT_EQ(Import(*data, text), 0);

    const uint8_t* quick = data->Area(DMR_QUICK_TEXT_TABLE);
    // Both lines lost their usable number, so the first gets 1 and the second 2 from their places
    // in the section.
    EXPECT_EQ(quick[quicktext::kNumbers], 1);
    EXPECT_EQ(quick[quicktext::kNumbers + 1], 2);
    // A text takes 70 characters and a terminator at two bytes each, 71 * 2 = 142 bytes, so offset
    // 142 is the start of text 2.
    EXPECT_EQ(ImageText(quick + 142, 71), kLongQuickText);
    const uint8_t* scan1 = Rec(*data, SCAN_LIST_TABLE, 1);
    EXPECT_EQ(ImageText(scan1, 17), "");
    // The cells behind the empty name are still read into the same record, so the list keeps its
    // members and settings.
    EXPECT_EQ(Get16(scan1 + scan::kMemberCount), 5);
    EXPECT_EQ(scan1[scan::kEarlySquelch], 1);
    EXPECT_EQ(ImageText(Rec(*data, DMR_STATUS_MESSAGE_TABLE, 1), 36), kLongStatusText);
    // The contact order follows the file; positions without a contact have none.
    EXPECT_EQ(Get16(Rec(*data, DMR_CONTACT_ORDER, 300)), 3);
    EXPECT_EQ(Get16(Rec(*data, DMR_CONTACT_ORDER, 4)), 0xFFFF);
}

TEST_F(CsvImportTest, StatusMessagesTheFileDoesNotNameAreClearedWholeAmongTheFirst128) {
    // Both messages are set after the exported text was built, so the file knows neither. Number 3
    // lies within the 128 the import owns and must go; 300 lies beyond them and must stay.
    SetStatusMessage(*fixture, 3, QStringLiteral("Old three"), 33, 9);
    SetStatusMessage(*fixture, 300, QStringLiteral("Far away"), 30, 8);
    ASSERT_EQ(Import(*fixture, exported), 0);
    EXPECT_EQ(ImageText(Rec(*fixture, DMR_STATUS_MESSAGE_TABLE, 3), 36), "");
    for (const ImageArea* area :
         {&DMR_STATUS_MESSAGE_CODE, &DMR_STATUS_MESSAGE_NUMBER, &DMR_STATUS_MESSAGE_ORDER}) {
        // Code, number and order live in areas of their own. Clearing only the text would leave a
        // message that still looks in use, so all three must read 0xFFFF.
        EXPECT_EQ(Get16(Rec(*fixture, *area, 3)), 0xFFFF);
    }
    EXPECT_EQ(ImageText(Rec(*fixture, DMR_STATUS_MESSAGE_TABLE, 300), 36), "Far away");
    EXPECT_EQ(Get16(Rec(*fixture, DMR_STATUS_MESSAGE_CODE, 300)), 30);
    EXPECT_EQ(Get16(Rec(*fixture, DMR_STATUS_MESSAGE_ORDER, 300)), 8);
}

TEST_F(CsvImportTest, AnXr620KeepsSixteenZoneMembers) {
    CodeplugModelScope xr620(QStringLiteral("XR620"), 4, 4);
    // Name, zone number 7 and a member count of 40, followed by the channels 1 to 40, more than
    // this model keeps.
    QString line = QStringLiteral("Big\t7\t40\t");
    for (int i = 1; i <= 40; ++i) {
        line += QString::number(i) + u'\t';
    }
    QStringList lines = Lines(exported);
    const int head = LineStarting(exported, QStringLiteral("T1604"));
    lines[head - 1] = QStringLiteral("T1604\t4");
    lines.insert(head + 1, line);
    auto data = Scrambled();
    ASSERT_EQ(Import(*data, Join(lines)), 0);
    const uint8_t* zone = Rec(*data, ZONE_TABLE, 7);
    // Surplus members are dropped without refusing the file, and the count follows what was kept.
    EXPECT_EQ(Get16(zone + zone::kMemberCount), 16);
    // Members take two bytes, so offset 30 is the sixteenth, still channel 16, and offset 32 the
    // first one behind the limit, which must read as erased.
    EXPECT_EQ(Get16(zone + zone::kMembers + 30), 16);
    EXPECT_EQ(Get16(zone + zone::kMembers + 32), 0xFFFF);
}

TEST_F(CsvImportTest, AnEmptyTitleTextMovesNoCell) {
    // Language files without the head texts: empty cells keep their columns, so the counts are found.
    folder.WriteText(QStringLiteral("language(410).sys"), QStringLiteral("[language]\n"));
    const QString bare = ExportCsv(*fixture);
    // The title cell is empty but its tab is still written, so the model stays in cell 2.
    EXPECT_TRUE(bare.startsWith(u"\tXR410\t"));
    auto data = Scrambled();
    ASSERT_EQ(Import(*data, bare), 0);
    EXPECT_EQ(ExportCsv(*data), bare);
}

// A leading sign is accepted, but blanks, hex notation and a lone sign are not, and both ends of
// the range belong to it. Numbers too long for the range fail instead of wrapping.
TEST(CsvCells, NumbersAreWholeCellsInTheirRange) {
    struct Case {
        const char* cell;
        int64_t lo, hi;
        bool ok;
        int64_t value;
    };
    const Case cases[] = {{"12", 0, 255, true, 12},  {"+12", 0, 255, true, 12},
                          {"-1", -5, 5, true, -1},   {"256", 0, 255, false, 0},
                          {"", 0, 255, false, 0},    {"-", 0, 255, false, 0},
                          {" 1", 0, 255, false, 0},  {"1 ", 0, 255, false, 0},
                          {"0x1", 0, 255, false, 0}, {"99999999999999", 0, INT32_MAX, false, 0}};
    for (const Case& c : cases) {
        // Starts at neither 0 nor an expected result, so the comparison below proves that a
        // refused cell sets the value to 0.
        int64_t value = -7;
        EXPECT_EQ(csvcell::Integer(QString::fromUtf8(c.cell), c.lo, c.hi, value), c.ok) << c.cell;
        EXPECT_EQ(value, c.value) << c.cell;
    }
}

TEST(CsvCells, FrequenciesReadAsMegahertzUpTo1000AndAsHertzAbove) {
    const std::pair<const char*, double> good[] = {
        {"400.0125", 400.0125}, {"400012500", 400.0125}, {"1000", 1000.0}, {"1001", 0.001001}, {"0", 0.0}};
    for (const auto& [cell, mhz] : good) {
        double v = -1;
        EXPECT_TRUE(csvcell::Frequency(QString::fromUtf8(cell), v)) << cell;
        // The comparison is exact on purpose: 400012500 Hz must give the same double as the text
        // 400.0125, or an exported frequency would change slightly on its way through the file.
        EXPECT_EQ(v, mhz) << cell;
    }
    // A decimal point needs digits on both sides, and signs, exponents and commas are refused.
    // 4294967296 is 2 to the power of 32, one more than 32 bits of Hz can hold.
    for (const char* bad : {"", ".5", "5.", "-400", "4e2", "400,0125", "1.2.3", "4294967296"}) {
        double v = -1;
        EXPECT_FALSE(csvcell::Frequency(QString::fromUtf8(bad), v)) << bad;
    }
}

TEST_F(CsvImportTest, VersionTextsGiveTheFileVersion) {
    // Letters in front are skipped and the digits around the dot are joined without padding, so
    // 2.1 gives 21 and not 210, which ranks below 178.
    const std::pair<const char*, int> cases[] = {
        {"V2.16", 216}, {"V1.96", 196}, {"XV1.78", 178}, {"2.1", 21}};
    for (const auto& [version, number] : cases) {
        fixture->m_csvTable.Clear();
        fixture->m_csvTable.LoadFile(WriteCsv(WithCell(exported, 1, 6, version)));
        EXPECT_TRUE(ParseCsvVersion(*fixture)) << version;
        EXPECT_EQ(g_nCsvVersion, number) << version;
    }
    for (const char* version : {"V216", "", "V2.1a"}) {
        fixture->m_csvTable.Clear();
        fixture->m_csvTable.LoadFile(WriteCsv(WithCell(exported, 1, 6, version)));
        // A version that cannot be parsed must leave the global alone, and 5 is a value that none
        // of the good texts gives.
        g_nCsvVersion = 5;
        EXPECT_FALSE(ParseCsvVersion(*fixture)) << version;
        EXPECT_EQ(g_nCsvVersion, 5);
    }
    EXPECT_EQ(GetCsvModel(*fixture), "XR410");
    EXPECT_EQ(GetCsvMinFreq(*fixture), "400");
    EXPECT_EQ(GetCsvMaxFreq(*fixture), "470");
    EXPECT_EQ(GetCsvBand(*fixture), "1");
}

TEST_F(CsvImportTest, ImportCsvTakesTheSectionsOnlyWhenAllAreGood) {
    auto data = Scrambled();
    const std::vector<uint8_t> before = Bytes(*data);
    // Set by hand because this test goes straight from loading the table to ImportCsv(), without a
    // call to ParseCsvVersion(); 216 matches the version cell of the file.
    g_nCsvVersion = 216;
    // The bad number 33 sits in the group lists, behind the channels, zones and contacts. Those
    // sections are good, yet none of them may reach the image.
    data->m_csvTable.LoadFile(WriteCsv(WithCell(exported, LineStarting(exported, "Last\t"), 2, "33")));
    EXPECT_FALSE(ImportCsv(*data));
    EXPECT_EQ(FirstDifference(before, *data), -1);
    data->m_csvTable.Clear();
    data->m_csvTable.LoadFile(WriteCsv(exported));
    EXPECT_TRUE(ImportCsv(*data));
    // The same image takes the good file afterwards, so the refused attempt left nothing behind
    // that disturbs a second one.
    EXPECT_EQ(ExportCsv(*data), exported);
}

TEST_F(CsvImportTest, TheFuzzSeedsAreAcceptedFiles) {
    // The fuzz run starts from these files; they must get past every check to reach the deep cells.
    for (const char* seed : {"golden", "small"}) {
        auto data = Scrambled();
        // The path is fixed at compile time, so the source tree must still be in place when the
        // test runs.
        EXPECT_TRUE(ImportCsvFile(*data, QStringLiteral(VORL_SOURCE_DIR "/fuzz/corpus/csvimport/") + seed))
            << seed;
    }
}

} // namespace
