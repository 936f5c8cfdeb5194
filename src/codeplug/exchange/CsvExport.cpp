// The export: the header and the list sections of the exchange file, and the whole file.
#include "codeplug/MachineData.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/exchange/CsvCells.h"
#include "codeplug/exchange/CsvExchange.h"
#include "codeplug/exchange/CsvRecords.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <algorithm>

using namespace csvrec;
using csvcell::kLineEnd;
using csvcell::Put;

namespace {

// Must stay equal to kImportedZones: the import refuses a zone head line whose count lies above
// that limit, and clears exactly that many records before it fills them.
constexpr size_t kExportedZones = 248;          // zones 249 to 255 stay out of the file
// The counterpart is kImportedStatusMessages. A larger value here could give a head count that
// HeadCount turns down, and with it the whole file.
constexpr size_t kExportedStatusMessages = 128; // so do the status messages behind the first 128

// A section: its head line (head text, TAB, count), its title line, its lines and the empty line.
QString Section(const QString& head, int count, const QString& titles, const QString& lines) {
    // The count lands in cell 2 of the head line, where FindLayout looks for it. lines brings its
    // own line ends, so a section of n records takes n + 3 rows; with no records it is still the
    // head, the titles and the empty line. The import finds the next head by that sum.
    return head + u'\t' + QString::number(count) + kLineEnd + titles + kLineEnd + lines + kLineEnd;
}

// The titles are language texts and so change with the language. The list readers start two rows
// behind the head and do not look at them.
QString Titles(std::initializer_list<int> ids) {
    QString line;
    for (int id : ids) {
        Put(line, CBase::GetLangText(id));
    }
    return line;
}

// The first count members of a member list, one cell each.
void PutMembers(QString& line, const uint8_t* members, size_t count) {
    // Members are 16-bit numbers lying two bytes apart. The callers cut count to the maximum of
    // their table first, so a count in the image that is too high cannot lead the loop past the
    // member slots.
    for (size_t i = 0; i < count; ++i) {
        Put(line, Get16(members + 2 * i));
    }
}

} // namespace

// Model, lower limit, upper limit, band number and version become cells 2 to 6 behind a label in
// cell 1, and the import reads them back by these positions. The two line ends leave row 2 empty,
// so that row 3 is free for the first channel head, where FindLayout expects it.
QString ExportCsvHeader(const CMachineData& data) {
    const uint8_t* info = data.Area(RADIO_INFO);
    QString line;
    Put(line, CBase::GetLangText(90055_txt));
    Put(line, ImageText(info + radioinfo::kModel, 17));
    Put(line, Get16(info + radioinfo::kBandLow));
    Put(line, Get16(info + radioinfo::kBandHigh));
    Put(line, info[radioinfo::kBandNumber]);
    Put(line, ImageText(info + radioinfo::kSoftwareVersion, 17));
    return line + kLineEnd + kLineEnd;
}

QString ExportCsvZones(const CMachineData& data) {
    QString lines;
    int count = 0;
    for (size_t i = 0; i < kExportedZones; ++i) {
        const uint8_t* zone = data.Data() + ZONE_TABLE.Record(i);
        // Zero means that the record is in use, any other value that it is free. The 0xFF with
        // which the import clears the table therefore reads as free.
        if (zone[zone::kInUse] != 0) {
            continue;
        }
        const size_t members = std::min<size_t>(Get16(zone + zone::kMemberCount), zone::kMaxMembers);
        QString line;
        Put(line, ImageText(zone + zone::kName, kNameUnits));
        // Taken from the position in the table, not from the number stored in the record. It lets
        // the import put the zone back in its record even when free records lie between the zones.
        Put(line, areakit::SavedNumber<uint16_t>(i));
        Put(line, static_cast<long long>(members));
        PutMembers(line, zone + zone::kMembers, members);
        lines += line + kLineEnd;
        // Counts the lines written, not the records looked at: the import derives the row of the
        // next section from it.
        ++count;
    }
    return Section(CBase::GetLangText(1604_txt), count, Titles({904_txt, 900_txt, 1102_txt}), lines);
}

// Cells 1 to 25 have fixed places and the members follow from cell 26 on; ImportCsvScanLists reads
// by these places. A cell added or moved here has to be added or moved there too, and in the
// titles, which name the 25 fixed cells.
QString ExportCsvScanLists(const CMachineData& data) {
    QString lines;
    int count = 0;
    for (size_t i = 0; i < SCAN_LIST_TABLE.Count(); ++i) {
        const uint8_t* list = data.Data() + SCAN_LIST_TABLE.Record(i);
        if (list[scan::kInUse] != 0) {
            continue;
        }
        const size_t members = std::min<size_t>(Get16(list + scan::kMemberCount), scan::kMaxMembers);
        QString line;
        Put(line, ImageText(list + scan::kName, kNameUnits));
        Put(line, areakit::SavedNumber<uint16_t>(i));
        // One more than the members that follow: a list with 3 members writes 4. The import takes
        // the 1 off again and refuses a 0 in this cell.
        Put(line, static_cast<long long>(members + 1));
        Put(line, list[scan::kPriority1Mode]);
        Put(line, Get16(list + scan::kPriority1));
        Put(line, list[scan::kPriority2Mode]);
        Put(line, Get16(list + scan::kPriority2));
        Put(line, list[scan::kReplyChannelMode]);
        Put(line, Get16(list + scan::kDesignatedChannel));
        Put(line, list[scan::kDwellTime]);
        Put(line, list[scan::kTalkback]);
        Put(line, list[scan::kQtScanType]);
        Put(line, list[scan::kSignallingScanMode]);
        Put(line, list[scan::kRescanTime]);
        Put(line, list[scan::kDetectionTime]);
        Put(line, list[scan::kVotingDelay]);
        // These flags fill cells 17 to 25, and the import walks the same list in the same order.
        // Any nonzero byte goes out as 1.
        for (size_t flag : {scan::kChannelIndication, scan::kAutoRescanReset, scan::kAutoRescan,
                            scan::kScanAfterHangUp, scan::kNuisanceDelete, scan::kNuisanceReset,
                            scan::kIndicatorLight, scan::kVoting, scan::kEarlySquelch}) {
            Put(line, list[flag] != 0 ? 1 : 0);
        }
        PutMembers(line, list + scan::kMembers, members);
        lines += line + kLineEnd;
        ++count;
    }
    const QString titles =
        Titles({4200_txt, 4256_txt, 4258_txt, 4201_txt, 4223_txt, 4202_txt, 4224_txt, 3203_txt, 4215_txt,
                4227_txt, 4229_txt, 4219_txt, 4220_txt, 4225_txt, 4226_txt, 4228_txt, 4257_txt, 4230_txt,
                4231_txt, 4232_txt, 4233_txt, 4234_txt, 4235_txt, 4236_txt, 4237_txt});
    return Section(u' ' + CBase::GetLangText(1654_txt), count, titles, lines);
}

QString ExportCsvContacts(const CMachineData& data) {
    QString lines;
    int count = 0;
    for (size_t i = 0; i < DMR_CONTACT_TABLE.Count(); ++i) {
        const uint8_t* contact = data.Data() + DMR_CONTACT_TABLE.Record(i);
        const uint16_t number = Get16(contact + contact::kNumber);
        // The stored number tells whether the contact exists: it must lie in 1 to the size of the
        // table. The lines go out in record order.
        if (number < 1 || number > DMR_CONTACT_TABLE.Count()) {
            continue;
        }
        QString line;
        Put(line, areakit::SavedNumber<uint16_t>(i));
        Put(line, ImageText(contact + contact::kName, kNameUnits));
        // Written as a signed number, so 0xFFFFFFFF appears as -1. The import accepts the full
        // signed 32-bit range and casts back, which restores the same bits.
        Put(line, static_cast<int32_t>(Get32(contact + contact::kCallId)));
        Put(line, contact[contact::kCallType]);
        lines += line + kLineEnd;
        ++count;
    }
    return Section(u' ' + CBase::GetLangText(3600_txt), count,
                   Titles({3814_txt, 3802_txt, 3803_txt, 3804_txt}), lines);
}

QString ExportCsvRxGroupLists(const CMachineData& data) {
    QString lines;
    int count = 0;
    for (size_t i = 0; i < DMR_RX_GROUP_TABLE.Count(); ++i) {
        const uint8_t* list = data.Data() + DMR_RX_GROUP_TABLE.Record(i);
        if (list[group::kInUse] != 0) {
            continue;
        }
        const size_t members = std::min<size_t>(Get16(list + group::kMemberCount), group::kMaxMembers);
        QString line;
        Put(line, ImageText(list + group::kName, kNameUnits));
        Put(line, areakit::SavedNumber<uint16_t>(i));
        Put(line, static_cast<long long>(members));
        // The members start in cell 4, behind name, number and count; the last title stands above
        // the first of them.
        PutMembers(line, list + group::kMembers, members);
        lines += line + kLineEnd;
        ++count;
    }
    return Section(u' ' + CBase::GetLangText(4255_txt), count,
                   Titles({3810_txt, 4259_txt, 4260_txt, 4261_txt}), lines);
}

QString ExportCsvQuickTexts(const CMachineData& data) {
    const uint8_t* table = data.Area(DMR_QUICK_TEXT_TABLE);
    QString lines;
    int count = 0;
    for (size_t i = 0; i < quicktext::kCount; ++i) {
        const QString text = ImageText(table + i * quicktext::kTextUnits * 2, quicktext::kTextUnits);
        // An empty text is what leaves a slot out. Text and number are cells 1 and 2, although the
        // section has a title for the first alone.
        if (text.isEmpty()) {
            continue;
        }
        QString line;
        Put(line, text);
        Put(line, areakit::SavedNumber(i));
        lines += line + kLineEnd;
        ++count;
    }
    return Section(u' ' + CBase::GetLangText(1665_txt), count, Titles({1605_txt}), lines);
}

QString ExportCsvStatusMessages(const CMachineData& data) {
    QString lines;
    int count = 0;
    for (size_t k = 0; k < kExportedStatusMessages; ++k) {
        const uint16_t number = Get16(data.Data() + DMR_STATUS_MESSAGE_NUMBER.Record(k));
        const QString text = ImageText(data.Data() + DMR_STATUS_MESSAGE_TABLE.Record(k), status::kTextUnits);
        // A message needs both a number in 1 to 128 and a text. Text, number and code lie in
        // separate tables and belong together by the index k.
        if (number < 1 || number > kExportedStatusMessages || text.isEmpty()) {
            continue;
        }
        QString line;
        Put(line, areakit::SavedNumber<uint16_t>(k));
        Put(line, text);
        Put(line, Get16(data.Data() + DMR_STATUS_MESSAGE_CODE.Record(k)));
        lines += line + kLineEnd;
        ++count;
    }
    return Section(CBase::GetLangText(3900_txt), count, Titles({2052_txt, 3901_txt, 2051_txt}), lines);
}

QString CsvLine(const QString& text) {
    return text + kLineEnd;
}

QString ExportCsv(const CMachineData& data) {
    // The order is part of the format: the import has no section names to search for and computes
    // each head row from the counts before it. The outer CsvLine adds one more line end behind the
    // last section.
    return CsvLine(ExportCsvHeader(data) + ExportCsvChannels(data) + ExportCsvZones(data) +
                   ExportCsvScanLists(data) + ExportCsvContacts(data) + ExportCsvRxGroupLists(data) +
                   ExportCsvQuickTexts(data) + ExportCsvStatusMessages(data));
}

SafeWrite::Outcome ExportCsvFile(const CMachineData& data, const QString& path) {
    return CBase::WriteUnicodeTextFile(path, ExportCsv(data));
}
