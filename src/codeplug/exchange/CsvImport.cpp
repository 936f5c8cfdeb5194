// The import: the header checks, the file version, the list sections and the import as a whole, which
// changes the image only when the whole file is valid.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChoice.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/RecordNumbers.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/exchange/CsvCells.h"
#include "codeplug/exchange/CsvExchange.h"
#include "codeplug/exchange/CsvRecords.h"
#include "codeplug/rules/BulkChangeRules.h"
#include "common/Globals.h"
#include "common/TextTable.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>

using namespace csvrec;

int g_nCsvVersion = 0;

namespace {

constexpr int kHeaderLine = 1;
constexpr int kImportedZones = 248;
constexpr int kImportedStatusMessages = 128;
// On this model a zone keeps at most this many members, whatever the count in the file says.
constexpr int kXr620ZoneMembers = 16;

// Where each section's lines lie, found from the counts of the head lines alone.
struct CsvLayout {
    // Records per section, as the head lines state them.
    int digital = 0, analog = 0, zones = 0, scanLists = 0, contacts = 0, groups = 0, quickTexts = 0,
        statusMessages = 0;
    // Row of each head line. The titles are in the next row and the first record is at head + 2.
    // The digital head needs no field because it is always row 3, and the analog head follows from
    // the digital count.
    int zoneHead = 0, scanHead = 0, contactHead = 0, groupHead = 0, quickHead = 0, statusHead = 0;
};

// The count of a head line: the line must exist and its count cell must lie in 0..max.
bool HeadCount(const CTextTable& table, int line, int cell, int max, int& count) {
    int64_t value = 0;
    // The head text is not compared, so a file written in another language is found just as well.
    // count is left untouched on failure.
    if (!table.HasRow(line) || !csvcell::Integer(csvcell::Cell(table, line, cell), 0, max, value)) {
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

// Rows and cells count from 1. Each head row depends on the counts before it, so the first bad
// count ends the search. With 10 digital and 5 analog channels the analog head is row 15 and the
// zone head row 23; 2 zones then put the scan list head in row 28. Every list reader calls this
// again for itself and can therefore run without the others.
bool FindLayout(const CTextTable& table, CsvLayout& l) {
    const int channels = static_cast<int>(CHANNEL_TABLE.Count());
    if (!HeadCount(table, 3, 3, channels, l.digital) ||
        !HeadCount(table, l.digital + 5, 3, channels, l.analog)) {
        return false;
    }
    // The 8 is made of row 3 as the start, a head and a title row for each of the two channel
    // sections, and one empty row behind the analog lines. No empty row is expected between the
    // digital lines and the analog head.
    l.zoneHead = l.digital + l.analog + 8;
    if (!HeadCount(table, l.zoneHead, 2, kImportedZones, l.zones)) {
        return false;
    }
    l.scanHead = l.zoneHead + l.zones + 3;
    if (!HeadCount(table, l.scanHead, 2, static_cast<int>(SCAN_LIST_TABLE.Count()), l.scanLists)) {
        return false;
    }
    l.contactHead = l.scanHead + l.scanLists + 3;
    if (!HeadCount(table, l.contactHead, 2, static_cast<int>(DMR_CONTACT_TABLE.Count()), l.contacts)) {
        return false;
    }
    l.groupHead = l.contactHead + l.contacts + 3;
    if (!HeadCount(table, l.groupHead, 2, static_cast<int>(DMR_RX_GROUP_TABLE.Count()), l.groups)) {
        return false;
    }
    l.quickHead = l.groupHead + l.groups + 3;
    if (!HeadCount(table, l.quickHead, 2, static_cast<int>(quicktext::kCount), l.quickTexts)) {
        return false;
    }
    l.statusHead = l.quickHead + l.quickTexts + 3;
    return HeadCount(table, l.statusHead, 2, kImportedStatusMessages, l.statusMessages);
}

// Reads count members from cell first on into a member list of 128 slots, storing at most stored of them.
void ReadMembers(csvcell::Row& row, int first, int count, int stored, uint8_t* members) {
    // The cells behind the stored ones are read as well, so that a bad cell there still marks the
    // row as bad. With count 20 and stored 16, cells first to first + 19 are read and the first 16
    // values are kept.
    for (int j = 0; j < count; ++j) {
        const uint16_t member = row.Word(first + j);
        if (j < stored) {
            Put16(members + 2 * j, member);
        }
    }
}

// A decimal number of the header: digits, at most one '.' with digits behind it.
bool HeaderDecimal(const QString& cell, double& value) {
    value = 0.0;
    const QStringList parts = cell.split(u'.');
    if (parts.size() > 2) {
        return false;
    }
    int64_t whole = 0;
    int64_t fraction = 0;
    if (!csvcell::Integer(parts[0], 0, 0xFFFF, whole) || parts[0].startsWith(u'+') ||
        (parts.size() == 2 && (!csvcell::Integer(parts[1], 0, INT32_MAX, fraction) ||
                               parts[1].startsWith(u'+') || parts[1].startsWith(u'-')))) {
        return false;
    }
    value = cell.toDouble();
    return true;
}

// Whether every receive group list of the file has no more members than a list holds. True when the
// section cannot be found or a count cell is no number: the section reader refuses those.
bool GroupListsFit(const CTextTable& table) {
    CsvLayout l;
    if (!FindLayout(table, l)) {
        return true;
    }
    for (int i = 0; i < l.groups; ++i) {
        int64_t count = 0;
        if (csvcell::Integer(csvcell::Cell(table, l.groupHead + 2 + i, 3), 0, group::kMaxMembers, count) &&
            count > kDmrGroupMemberLimit) {
            return false;
        }
    }
    return true;
}

// Reads every section into data; once all are in, what the rest of the image named in the replaced tables
// follows them (before: the image as it was), as after an edit on their pages.
LoadResult ImportSections(CMachineData& data, const CMachineData& before, const CTextTable& table) {
    using Section = LoadResult (*)(CMachineData&, const CTextTable&);
    // The readers run in file order and the first failure ends the import, so its refusal is the
    // one reported. Sections already read stay in data, which is why the callers pass a scratch
    // image.
    for (const Section section :
         {&ImportCsvChannels, &ImportCsvZones, &ImportCsvScanLists, &ImportCsvContacts,
          &ImportCsvRxGroupLists, &ImportCsvQuickTexts, &ImportCsvStatusMessages}) {
        if (LoadResult read = section(data, table); !read) {
            return read;
        }
    }
    // Has to wait until all tables are in: a zone may name a contact, and the contacts are read
    // after the zones. before still holds the old records, against which the change can be judged.
    tablerules::RepairAfterBulkChange(data, before, kImportedZones);
    return true;
}

} // namespace

QString GetCsvModel(const CMachineData& data) {
    return data.m_csvTable.GetCell(kHeaderLine, 2);
}
QString GetCsvMinFreq(const CMachineData& data) {
    return data.m_csvTable.GetCell(kHeaderLine, 3);
}
QString GetCsvMaxFreq(const CMachineData& data) {
    return data.m_csvTable.GetCell(kHeaderLine, 4);
}
QString GetCsvBand(const CMachineData& data) {
    return data.m_csvTable.GetCell(kHeaderLine, 5);
}

bool ParseCsvVersion(const CMachineData& data) {
    const QString cell = csvcell::Cell(data.m_csvTable, kHeaderLine, 6);
    // Only the last four characters count: "V2.16" leaves "2.16", and without the point "216"
    // becomes 216.
    QString version = cell.right(4);
    if (version.isEmpty() || !version.contains(u'.')) {
        return false;
    }
    version.remove(u'.');
    int64_t value = 0;
    if (version.startsWith(u'+') || version.startsWith(u'-') || !csvcell::Integer(version, 0, 9999, value)) {
        return false;
    }
    // Set only after every check has passed, so callers need not restore it when this method
    // fails.
    g_nCsvVersion = static_cast<int>(value);
    return true;
}

LoadResult ImportCsvZones(CMachineData& data, const CTextTable& table) {
    CsvLayout l;
    if (!FindLayout(table, l)) {
        return false;
    }
    // Clears the records the file can carry and leaves the zones behind them as they are. The fill
    // also makes each cleared record free, so a zone that the file does not name is gone
    // afterwards.
    std::fill_n(data.Area(ZONE_TABLE), kImportedZones * ZONE_TABLE.recordSize, uint8_t{0xFF});
    // Remembers the numbers taken so far in this section, so that a second line with the same
    // number is refused instead of overwriting the first.
    RecordNumbers numbers(1604_txt, kImportedZones);
    for (int i = 0; i < l.zones; ++i) {
        csvcell::Row row(table, l.zoneHead + 2 + i);
        const auto number = static_cast<int>(row.Number(2, numbers));
        const auto count = static_cast<int>(row.Int(3, 0, zone::kMaxMembers));
        // Must come before the record address is computed, since number - 1 is an index into the
        // image and holds only for an accepted number. The result carries the refused number when
        // there is one, and ImportCsvTable then reports that instead of text 245.
        if (!row.Exists() || row.Bad()) {
            return numbers.Refusal();
        }
        uint8_t* zone = data.Data() + ZONE_TABLE.Record(static_cast<size_t>(number - 1));
        // The stored count is cut together with the members, so the zone never claims more members
        // than were written. With 20 members in the file, this model gets the first 16 and a count
        // of 16.
        const int stored = g_strRadioModel == models::kXR620 ? std::min(count, kXr620ZoneMembers) : count;
        zone[zone::kInUse] = 0;
        Put16(zone + zone::kNumber, static_cast<uint16_t>(number));
        SetName(zone + zone::kName, kNameUnits, row.Text(1), TextFiller(ZONE_TABLE));
        Put16(zone + zone::kMemberCount, static_cast<uint16_t>(stored));
        ReadMembers(row, 4, count, stored, zone + zone::kMembers);
        if (row.Bad()) {
            return false;
        }
    }
    return true;
}

LoadResult ImportCsvScanLists(CMachineData& data, const CTextTable& table) {
    CsvLayout l;
    if (!FindLayout(table, l)) {
        return false;
    }
    data.FillArea(SCAN_LIST_TABLE, 0xFF);
    RecordNumbers numbers(1654_txt, SCAN_LIST_TABLE.Count());
    for (int i = 0; i < l.scanLists; ++i) {
        csvcell::Row row(table, l.scanHead + 2 + i);
        const auto number = static_cast<int>(row.Number(2, numbers));
        // The cell holds the members plus one, as the export writes it: 1 is an empty list, and 4
        // means three members in cells 26 to 28.
        const auto count = static_cast<int>(row.Int(3, 1, scan::kMaxMembers + 1)) - 1;
        if (!row.Exists() || row.Bad()) {
            return numbers.Refusal();
        }
        uint8_t* list = data.Data() + SCAN_LIST_TABLE.Record(static_cast<size_t>(number - 1));
        Put16(list + scan::kNumber, static_cast<uint16_t>(number));
        SetName(list + scan::kName, kNameUnits, row.Text(1), TextFiller(SCAN_LIST_TABLE));
        Put16(list + scan::kMemberCount, static_cast<uint16_t>(count));
        list[scan::kPriority1Mode] = row.Byte(4);
        Put16(list + scan::kPriority1, row.Word(5));
        list[scan::kPriority2Mode] = row.Byte(6);
        Put16(list + scan::kPriority2, row.Word(7));
        list[scan::kReplyChannelMode] = row.Byte(8);
        Put16(list + scan::kDesignatedChannel, row.Word(9));
        list[scan::kDwellTime] = row.Byte(10);
        list[scan::kTalkback] = row.Flag(11);
        list[scan::kQtScanType] = row.Byte(12);
        list[scan::kSignallingScanMode] = row.Byte(13);
        list[scan::kRescanTime] = row.Byte(14);
        list[scan::kDetectionTime] = row.Byte(15);
        list[scan::kVotingDelay] = row.Byte(16);
        // The flags start behind the 16 cells above and end at cell 25. A change to this list
        // moves the members, whose first cell is given below as a fixed 26.
        int cell = 17;
        for (size_t flag : {scan::kChannelIndication, scan::kAutoRescanReset, scan::kAutoRescan,
                            scan::kScanAfterHangUp, scan::kNuisanceDelete, scan::kNuisanceReset,
                            scan::kIndicatorLight, scan::kVoting, scan::kEarlySquelch}) {
            list[flag] = row.Flag(cell++);
        }
        ReadMembers(row, 26, count, count, list + scan::kMembers);
        list[scan::kInUse] = 0;
        // The cells behind the count are checked once, after they are stored. A bad one leaves a
        // half-filled record, which the callers discard with the scratch image.
        if (row.Bad()) {
            return false;
        }
    }
    return true;
}

LoadResult ImportCsvContacts(CMachineData& data, const CTextTable& table) {
    CsvLayout l;
    if (!FindLayout(table, l)) {
        return false;
    }
    // The fill also removes the stored numbers, by which the export tells whether a contact
    // exists.
    data.FillArea(DMR_CONTACT_TABLE, 0xFF);
    // The display order follows the file; positions without a contact have no row.
    data.FillArea(DMR_CONTACT_ORDER, 0xFF);
    RecordNumbers numbers(3600_txt, DMR_CONTACT_TABLE.Count());
    for (int i = 0; i < l.contacts; ++i) {
        csvcell::Row row(table, l.contactHead + 2 + i);
        // In contact lines the number comes first and the name second, the other way round than in
        // zones, scan lists and group lists.
        const auto number = static_cast<int>(row.Number(1, numbers));
        const auto callId = static_cast<int32_t>(row.Int(3, INT32_MIN, INT32_MAX));
        const uint8_t callType = row.Byte(4);
        if (!row.Exists() || row.Bad()) {
            return numbers.Refusal();
        }
        uint8_t* contact = data.Data() + DMR_CONTACT_TABLE.Record(static_cast<size_t>(number - 1));
        Put16(contact + contact::kNumber, static_cast<uint16_t>(number));
        SetName(contact + contact::kName, kNameUnits, row.Text(2), TextFiller(DMR_CONTACT_TABLE));
        Put32(contact + contact::kCallId, static_cast<uint32_t>(callId));
        contact[contact::kCallType] = callType;
        // The order table is indexed by contact and holds the line position: if the third line
        // names contact 7, entry 6 gets the value 3.
        Put16(data.Data() + DMR_CONTACT_ORDER.Record(static_cast<size_t>(number - 1)),
              static_cast<uint16_t>(i + 1));
    }
    return true;
}

LoadResult ImportCsvRxGroupLists(CMachineData& data, const CTextTable& table) {
    CsvLayout l;
    if (!FindLayout(table, l)) {
        return false;
    }
    data.FillArea(DMR_RX_GROUP_TABLE, 0xFF);
    RecordNumbers numbers(4255_txt, DMR_RX_GROUP_TABLE.Count());
    for (int i = 0; i < l.groups; ++i) {
        csvcell::Row row(table, l.groupHead + 2 + i);
        const auto number = static_cast<int>(row.Number(2, numbers));
        // A list holds only what its file record carries: a longer one is refused, never cut at the save.
        const auto count = static_cast<int>(row.Int(3, 0, kDmrGroupMemberLimit));
        if (!row.Exists() || row.Bad()) {
            return numbers.Refusal();
        }
        uint8_t* list = data.Data() + DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(number - 1));
        Put16(list + group::kNumber, static_cast<uint16_t>(number));
        SetName(list + group::kName, kNameUnits, row.Text(1), TextFiller(DMR_RX_GROUP_TABLE));
        Put16(list + group::kMemberCount, static_cast<uint16_t>(count));
        // The count was held to kDmrGroupMemberLimit above, so the list is stored whole and both
        // counts are the same.
        ReadMembers(row, 4, count, count, list + group::kMembers);
        list[group::kInUse] = 0;
        if (row.Bad()) {
            return false;
        }
    }
    return true;
}

LoadResult ImportCsvQuickTexts(CMachineData& data, const CTextTable& table) {
    CsvLayout l;
    if (!FindLayout(table, l)) {
        return false;
    }
    uint8_t* texts = data.Area(DMR_QUICK_TEXT_TABLE);
    // Zero, not 0xFF as in the other lists, because an empty text is what marks a free slot. The
    // numbers lie in the same area behind the texts and are cleared with them.
    data.FillArea(DMR_QUICK_TEXT_TABLE, 0);
    RecordNumbers numbers(1665_txt, quicktext::kCount);
    for (int i = 0; i < l.quickTexts; ++i) {
        csvcell::Row row(table, l.quickHead + 2 + i);
        if (!row.Exists()) {
            return false;
        }
        // A number cell that is empty or outside 1..10 gives the text its line's position.
        int64_t number = i + 1;
        if (!row.Text(2).isEmpty()) {
            int64_t value = 0;
            // The wide range lets numbers such as 0 or 12 through to the fallback below; a cell
            // that is no integer is refused with its text.
            if (!csvcell::Integer(row.View(2), INT32_MIN, INT32_MAX, value)) {
                numbers.RefuseNotANumber(row.Text(2));
                return numbers.Refusal();
            }
            if (value >= 1 && value <= static_cast<int64_t>(quicktext::kCount)) {
                number = value;
            }
        }
        // The text goes where its number names, as a key or a saved file names it.
        if (!numbers.Take(number)) {
            return numbers.Refusal();
        }
        const auto k = static_cast<size_t>(number - 1);
        SetName(texts + k * quicktext::kTextUnits * 2, quicktext::kTextUnits, row.Text(1),
                TextFiller(DMR_QUICK_TEXT_TABLE));
        texts[quicktext::kNumbers + k] = static_cast<uint8_t>(number);
    }
    return true;
}

LoadResult ImportCsvStatusMessages(CMachineData& data, const CTextTable& table) {
    CsvLayout l;
    if (!FindLayout(table, l)) {
        return false;
    }
    // The first 128 messages are what the file carries: they are replaced whole, the others stay.
    std::fill_n(data.Area(DMR_STATUS_MESSAGE_TABLE),
                kImportedStatusMessages * DMR_STATUS_MESSAGE_TABLE.recordSize, uint8_t{0});
    // Code, number and order run parallel to the texts and are cleared over the same 128 records,
    // so no old number stays beside a cleared text.
    for (const ImageArea* area :
         {&DMR_STATUS_MESSAGE_CODE, &DMR_STATUS_MESSAGE_NUMBER, &DMR_STATUS_MESSAGE_ORDER}) {
        std::fill_n(data.Area(*area), kImportedStatusMessages * area->recordSize, uint8_t{0xFF});
    }
    RecordNumbers numbers(3900_txt, kImportedStatusMessages);
    for (int i = 0; i < l.statusMessages; ++i) {
        csvcell::Row row(table, l.statusHead + 2 + i);
        const auto number = static_cast<int>(row.Number(1, numbers));
        const uint16_t code = row.Word(3);
        if (!row.Exists() || row.Bad()) {
            return numbers.Refusal();
        }
        // One index serves all four tables. The order entry takes the position of the line in the
        // file, as for the contacts.
        const auto k = static_cast<size_t>(number - 1);
        SetName(data.Data() + DMR_STATUS_MESSAGE_TABLE.Record(k), status::kTextUnits, row.Text(2),
                TextFiller(DMR_STATUS_MESSAGE_TABLE));
        Put16(data.Data() + DMR_STATUS_MESSAGE_CODE.Record(k), code);
        Put16(data.Data() + DMR_STATUS_MESSAGE_NUMBER.Record(k), static_cast<uint16_t>(number));
        Put16(data.Data() + DMR_STATUS_MESSAGE_ORDER.Record(k), static_cast<uint16_t>(i + 1));
    }
    return true;
}

// Takes no header values over and does not mark the codeplug as modified. The channel reader uses
// g_nCsvVersion as it stands, so a caller has to run ParseCsvVersion first.
LoadResult ImportCsv(CMachineData& data) {
    auto scratch = std::make_unique<CMachineData>();
    std::memcpy(scratch->Data(), data.Data(), CMachineData::Size());
    // The table is passed from data because the copy above covers the image alone; the scratch
    // object has no loaded table of its own.
    if (LoadResult read = ImportSections(*scratch, data, data.m_csvTable); !read) {
        return read;
    }
    std::memcpy(data.Data(), scratch->Data(), CMachineData::Size());
    return true;
}

LoadResult ImportCsvTable(CMachineData& data) {
    const CTextTable& table = data.m_csvTable;
    if (!ModelHas(GetCsvModel(data), ModelRule::CsvModel)) {
        return LoadResult::Failed(250_txt);
    }
    int64_t band = 0;
    // The band in the file must be the one currently set. The range 0 to 0xFF makes it fit the
    // single byte stored below.
    if (!csvcell::Integer(csvcell::Cell(table, kHeaderLine, 5), 0, 0xFF, band) || band != g_nFreqNo) {
        return LoadResult::Failed(80018_txt);
    }
    // Saved because ParseCsvVersion changes the global before the other checks have run. Each
    // later failure puts it back; after a success the version of the file stays.
    const int savedVersion = g_nCsvVersion;
    double minFreq = 0.0;
    double maxFreq = 0.0;
    if (!ParseCsvVersion(data)) {
        return LoadResult::Failed(245_txt);
    }
    // Equal limits are accepted, a lower limit above the upper one is not.
    if (!HeaderDecimal(csvcell::Cell(table, kHeaderLine, 3), minFreq) ||
        !HeaderDecimal(csvcell::Cell(table, kHeaderLine, 4), maxFreq) || minFreq > maxFreq) {
        g_nCsvVersion = savedVersion;
        return LoadResult::Failed(245_txt);
    }

    if (!GroupListsFit(table)) {
        g_nCsvVersion = savedVersion;
        return LoadResult::Failed(80942_txt);
    }

    // Everything is read into a copy of the image; the image takes it only when the whole file was good.
    auto scratch = std::make_unique<CMachineData>();
    std::memcpy(scratch->Data(), data.Data(), CMachineData::Size());
    uint8_t* info = scratch->Area(RADIO_INFO);
    info[radioinfo::kBandNumber] = static_cast<uint8_t>(band);
    // The fraction is dropped here: 136.5 is stored as 136. ApplyBandEdges below still gets the
    // full value.
    Put16(info + radioinfo::kBandLow, static_cast<uint16_t>(minFreq));
    Put16(info + radioinfo::kBandHigh, static_cast<uint16_t>(maxFreq));
    if (LoadResult read = ImportSections(*scratch, data, table); !read) {
        g_nCsvVersion = savedVersion;
        // A refusal knows the table and the number at fault and is passed on as it is; any other
        // failure of a section becomes the general text.
        return read.Refusal() ? read : LoadResult::Failed(245_txt);
    }
    // From here on nothing can fail. The image, the band limits and the modified mark change
    // together, after the last check.
    std::memcpy(data.Data(), scratch->Data(), CMachineData::Size());
    ModelChoice::ApplyBandEdges(minFreq, maxFreq);
    g_bDataModified = 1;
    return true;
}

LoadResult ImportCsvFile(CMachineData& data, const QString& path) {
    // Cleared first so that cells of an earlier file cannot be imported in place of this one. The
    // outcome of the load is not tested here: a table without a known model fails at the first
    // check of ImportCsvTable.
    data.m_csvTable.Clear();
    data.m_csvTable.LoadFile(path);
    return ImportCsvTable(data);
}
