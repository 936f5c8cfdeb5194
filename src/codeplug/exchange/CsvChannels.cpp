// The two channel sections of the exchange file: the digital channels (44 cells a line) and the analog
// channels (40 cells a line), written from and read back into the channel table.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordNumbers.h"
#include "codeplug/areas/AreaKit.h"
#include "codeplug/exchange/CsvCells.h"
#include "codeplug/exchange/CsvExchange.h"
#include "codeplug/exchange/CsvRecords.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/TextTable.h"

#include <array>
#include <span>

using namespace csvrec;
using namespace csvrec::channel;

namespace {

// How a cell is written or read back.
enum class Form : uint8_t {
    Number,    // the channel number
    Frequency, // Hz on writing; MHz or Hz on reading
    Value,     // the field's unsigned value (width 1 or 2)
    Flag,      // 1 when not 0
    Name,      // the name text
    Tone,      // the six bytes of a tone text as 12 hexadecimal digits
};

struct Column {
    int title; // language text of the title line; 0 for the cells that have none
    size_t offset;
    Form write;
    Form read;
    uint8_t width = 1;
};

// Digital channel line, cell 1 first. Cells 34 on exist only in files of newer versions (kDigitalGates).
constexpr std::array<Column, 44> kDigitalColumns = {{
    {5235_txt, kNumber, Form::Number, Form::Number, 2},
    {4806_txt, kRxFrequency, Form::Frequency, Form::Frequency},
    {4807_txt, kTxFrequency, Form::Frequency, Form::Frequency},
    {4802_txt, kPower, Form::Value, Form::Value},
    {4805_txt, kRxOnly, Form::Flag, Form::Flag},
    {4812_txt, kTxContact, Form::Value, Form::Value, 2},
    {4813_txt, kRxGroupList, Form::Value, Form::Value, 2},
    {4814_txt, kColourCode, Form::Value, Form::Value},
    {4815_txt, kPrivateCallConfirm, Form::Flag, Form::Flag},
    {4831_txt, kScanList, Form::Value, Form::Value},
    {4869_txt, kRepeaterSlot, Form::Flag, Form::Value},
    {4800_txt, kName, Form::Name, Form::Name},
    {4825_txt, kBeatShift, Form::Flag, Form::Flag},
    {4821_txt, kTalkaround, Form::Flag, Form::Flag},
    {4819_txt, kEmergencyCallIndication, Form::Flag, Form::Flag},
    {4820_txt, kAutoScan, Form::Flag, Form::Flag},
    {4823_txt, kLoneWorker, Form::Flag, Form::Flag},
    {4822_txt, kTalkaroundLock, Form::Flag, Form::Flag},
    {4817_txt, kEmergencyAlarmIndication, Form::Flag, Form::Flag},
    {4804_txt, kTxAdmit, Form::Value, Form::Value},
    {4816_txt, kEmergencySystem, Form::Value, Form::Value},
    {4818_txt, kEmergencyAlarmAck, Form::Flag, Form::Flag},
    {4808_txt, kTot, Form::Value, Form::Value},
    {4809_txt, kTotPreAlert, Form::Value, Form::Value},
    {4810_txt, kTotRekey, Form::Value, Form::Value},
    {4811_txt, kTotReset, Form::Value, Form::Value},
    {4878_txt, kGpsReplyChannel, Form::Value, Form::Value, 2},
    {4828_txt, kPrivacyKey, Form::Value, Form::Value},
    {4803_txt, kSpacing, Form::Value, Form::Value},
    {4827_txt, kEncryptionType, Form::Value, Form::Value},
    {4826_txt, kEncryption, Form::Flag, Form::Flag},
    {4824_txt, kWhisper, Form::Flag, Form::Flag},
    {4818_txt, kEmergencyAlarmAck, Form::Flag, Form::Flag}, // a second time: replaces cell 22 on reading
    {4909_txt, kAllowInterrupt, Form::Flag, Form::Flag},
    {4910_txt, kTxInterruptible, Form::Flag, Form::Flag},
    {4912_txt, kIncomingTxPermit, Form::Value, Form::Value},
    {0, kVirtualCluster, Form::Flag, Form::Flag},
    {0, kVcTxSlot, Form::Value, Form::Value},
    {0, kRoaming, Form::Flag, Form::Flag},
    {0, kActiveSiteSearch, Form::Flag, Form::Flag},
    {0, kSiteSearchTimer, Form::Value, Form::Value},
    {0, kRoamList, Form::Value, Form::Value},
    {0, kTdmaDirect, Form::Flag, Form::Flag},
    {0, kTimingPriority, Form::Value, Form::Value},
}};
constexpr int kDigitalTitleCount = 36;
constexpr int kDigitalBaseCells = 33; // cells every file carries

// The newer digital cells: read from files above the version, else their fields become 0.
struct VersionGate {
    int above;
    int firstCell;
    int lastCell;
};
constexpr std::array<VersionGate, 4> kDigitalGates = {
    {{178, 34, 36}, {194, 37, 38}, {196, 39, 42}, {214, 43, 44}}};
constexpr int kRoamGate = 196; // the roam list (cell 42) is checked when it is read

// Analog channel line, cell 1 first.
constexpr std::array<Column, 40> kAnalogColumns = {{
    {5235_txt, kNumber, Form::Number, Form::Number, 2},
    {4806_txt, kRxFrequency, Form::Frequency, Form::Frequency},
    {4807_txt, kTxFrequency, Form::Frequency, Form::Frequency},
    {4802_txt, kPower, Form::Value, Form::Value},
    {4805_txt, kRxOnly, Form::Flag, Form::Flag},
    {4841_txt, kRxTone, Form::Tone, Form::Tone},
    {4842_txt, kTxTone, Form::Tone, Form::Tone},
    {4831_txt, kScanList, Form::Value, Form::Value},
    {4800_txt, kName, Form::Name, Form::Name},
    {4903_txt, kTailElimination, Form::Flag, Form::Flag},
    {4820_txt, kAutoScan, Form::Flag, Form::Flag},
    {4803_txt, kSpacing, Form::Value, Form::Value},
    {4835_txt, kTailPhase, Form::Value, Form::Flag},
    {4822_txt, kTalkaroundLock, Form::Flag, Form::Flag},
    {4825_txt, kBeatShift, Form::Flag, Form::Flag},
    {4821_txt, kTalkaround, Form::Flag, Form::Flag},
    {4832_txt, kEmphasis, Form::Flag, Form::Flag},
    {4833_txt, kCompander, Form::Flag, Form::Flag},
    {4843_txt, kRxSquelchMode, Form::Value, Form::Value},
    {4850_txt, kSwitchSquelchMode, Form::Value, Form::Value},
    {4849_txt, kMonitorSquelchMode, Form::Value, Form::Value},
    {4808_txt, kTot, Form::Value, Form::Value},
    {4809_txt, kTotPreAlert, Form::Value, Form::Value},
    {4810_txt, kTotRekey, Form::Value, Form::Value},
    {4811_txt, kTotReset, Form::Value, Form::Value},
    {4804_txt, kTxAdmit, Form::Value, Form::Value},
    {4878_txt, kGpsReplyChannel, Form::Value, Form::Value, 2},
    {4803_txt, kSpacing, Form::Value, Form::Value}, // a second time: replaces cell 12 on reading
    {4824_txt, kWhisper, Form::Flag, Form::Flag},
    {4834_txt, kScrambler, Form::Flag, Form::Flag},
    {5421_txt, kAutoResetType, Form::Value, Form::Value},
    {4851_txt, kForcedMonitorMode, Form::Value, Form::Value},
    {4823_txt, kLoneWorker, Form::Flag, Form::Flag},
    {4819_txt, kEmergencyCallIndication, Form::Flag, Form::Flag},
    {4818_txt, kEmergencyAlarmAck, Form::Flag, Form::Flag},
    {4817_txt, kEmergencyAlarmIndication, Form::Flag, Form::Flag},
    {4829_txt, kRxSignalSystem, Form::Value, Form::Value},
    {4830_txt, kTxSignalSystem, Form::Value, Form::Value},
    {4816_txt, kEmergencySystem, Form::Value, Form::Value},
    {4840_txt, kPersonality, Form::Value, Form::Value},
}};

constexpr uint8_t kModeDigital = 0;
constexpr uint8_t kModeAnalog = 1;
constexpr uint8_t kKindAnalog = 1;
constexpr uint8_t kKindDigital = 2;

unsigned FieldValue(const uint8_t* record, const Column& column) {
    return column.width == 2 ? Get16(record + column.offset) : record[column.offset];
}

QString CellText(const uint8_t* record, const Column& column) {
    switch (column.write) {
    case Form::Number:
    case Form::Value:
        return QString::number(FieldValue(record, column));
    case Form::Frequency:
        return QString::number(areakit::FrequencyToHz(GetDouble(record + column.offset)));
    case Form::Flag:
        return QString::number(FieldValue(record, column) != 0 ? 1 : 0);
    case Form::Name:
        return ImageText(record + column.offset, kNameUnits);
    case Form::Tone: {
        QString hex;
        for (size_t i = 0; i < kToneBytes; ++i) {
            hex += QStringLiteral("%1").arg(record[column.offset + i], 2, 16, QChar(u'0')).toUpper();
        }
        return hex;
    }
    }
    return {};
}

QString ChannelLine(const uint8_t* record, std::span<const Column> columns) {
    QString line;
    for (const Column& column : columns) {
        csvcell::Put(line, CellText(record, column));
    }
    return line + csvcell::kLineEnd;
}

QString TitleLine(std::span<const Column> columns, size_t titleCount) {
    QString line = QStringLiteral(" ");
    for (size_t i = 0; i < titleCount; ++i) {
        csvcell::Put(line, CBase::GetLangText(columns[i].title));
    }
    return line + csvcell::kLineEnd;
}

// Reads one cell into its field. Tone bytes that the cell does not reach keep what the field holds.
void ReadCell(csvcell::Row& row, int cell, uint8_t* record, const Column& column) {
    uint8_t* field = record + column.offset;
    switch (column.read) {
    case Form::Number:
    case Form::Value:
        if (column.width == 2) {
            Put16(field, row.Word(cell));
        } else {
            *field = row.Byte(cell);
        }
        break;
    case Form::Frequency:
        PutDouble(field, row.Frequency(cell));
        break;
    case Form::Flag:
        *field = row.Flag(cell);
        break;
    case Form::Name:
        SetName(field, kNameUnits, row.Text(cell), TextFiller(CHANNEL_TABLE));
        break;
    case Form::Tone: {
        uint8_t bytes[kToneBytes];
        size_t count = 0;
        if (!csvcell::ToneBytes(row.Text(cell), bytes, kToneBytes, count)) {
            row.MarkBad();
            break;
        }
        std::memcpy(field, bytes, count);
        break;
    }
    }
}

// ---- reference checks against the tables of the image being imported into ----

void CheckDigitalReferences(const CMachineData& data, uint8_t* record) {
    if (!areakit::DigitalEmergencyInUse(data, record[kEmergencySystem])) {
        record[kEmergencySystem] = 0;
    }
    if (!areakit::PrivacyKeyInUse(data, record[kPrivacyKey])) {
        record[kEncryption] = 0;
        if (const int first = areakit::FirstPrivacyKeyInUse(data); first != 0) {
            record[kPrivacyKey] = static_cast<uint8_t>(first);
        }
    }
}

void CheckAnalogReferences(const CMachineData& data, uint8_t* record) {
    if (!areakit::AnalogEmergencyInUse(data, record[kEmergencySystem])) {
        record[kEmergencySystem] = 0;
    }
    if (!areakit::PersonalityInUse(data, record[kPersonality])) {
        record[kPersonality] = 0;
    }
}

// The channel record that line row names, with its number set; null (row marked bad) when the row is
// missing or its number is not 1..1024. A line naming the channel of an earlier line of either section writes
// into the same record: its cells replace the earlier ones, and mode, kind and grid row follow it.
uint8_t* ChannelOfRow(CMachineData& data, csvcell::Row& row, RecordNumbers& numbers) {
    if (!row.Exists()) {
        return nullptr;
    }
    const auto number = static_cast<int>(row.Number(1, numbers));
    if (row.Bad()) {
        return nullptr;
    }
    uint8_t* record = data.Data() + CHANNEL_TABLE.Record(static_cast<size_t>(number - 1));
    Put16(record + kNumber, static_cast<uint16_t>(number));
    return record;
}

bool ReadDigitalLine(CMachineData& data, const CTextTable& table, int line, uint16_t gridRow,
                     RecordNumbers& numbers) {
    csvcell::Row row(table, line);
    uint8_t* record = ChannelOfRow(data, row, numbers);
    if (record == nullptr) {
        return false;
    }
    // The file carries no VOX: an imported channel has it off (an erased byte would read as on).
    record[kVox] = 0;
    const int number = Get16(record + kNumber);
    for (int cell = 2; cell <= kDigitalBaseCells; ++cell) {
        ReadCell(row, cell, record, kDigitalColumns[static_cast<size_t>(cell - 1)]);
    }
    CheckDigitalReferences(data, record);
    record[kMode] = kModeDigital;
    data.Data()[CHANNEL_MODE_TABLE.Record(static_cast<size_t>(number - 1))] = kKindDigital;
    Put16(record + kGridRow, gridRow);
    for (const VersionGate& gate : kDigitalGates) {
        for (int cell = gate.firstCell; cell <= gate.lastCell; ++cell) {
            const Column& column = kDigitalColumns[static_cast<size_t>(cell - 1)];
            if (g_nCsvVersion > gate.above) {
                ReadCell(row, cell, record, column);
            } else {
                record[column.offset] = 0;
            }
        }
    }
    if (g_nCsvVersion > kRoamGate && !areakit::RoamListInUse(data, record[kRoamList])) {
        record[kRoamList] = 0;
    }
    return !row.Bad();
}

bool ReadAnalogLine(CMachineData& data, const CTextTable& table, int line, uint16_t gridRow,
                    RecordNumbers& numbers) {
    csvcell::Row row(table, line);
    uint8_t* record = ChannelOfRow(data, row, numbers);
    if (record == nullptr) {
        return false;
    }
    // The file carries no VOX: an imported channel has it off (an erased byte would read as on).
    record[kVox] = 0;
    const int number = Get16(record + kNumber);
    for (int cell = 2; cell <= static_cast<int>(kAnalogColumns.size()); ++cell) {
        ReadCell(row, cell, record, kAnalogColumns[static_cast<size_t>(cell - 1)]);
    }
    CheckAnalogReferences(data, record);
    record[kMode] = kModeAnalog;
    data.Data()[CHANNEL_MODE_TABLE.Record(static_cast<size_t>(number - 1))] = kKindAnalog;
    Put16(record + kGridRow, gridRow);
    return !row.Bad();
}

} // namespace

QString ExportCsvChannels(const CMachineData& data) {
    const QString digitalHead =
        QStringLiteral("  ") + CBase::GetLangText(802_txt) + u'\t' + CBase::GetLangText(1656_txt) + u'\t';
    const QString analogHead =
        QStringLiteral(" ") + CBase::GetLangText(802_txt) + u'\t' + CBase::GetLangText(1657_txt) + u'\t';
    QString digital = TitleLine(kDigitalColumns, kDigitalTitleCount);
    QString analog = TitleLine(kAnalogColumns, kAnalogColumns.size());
    int digitalCount = 0;
    int analogCount = 0;
    for (size_t i = 0; i < CHANNEL_TABLE.Count(); ++i) {
        const uint8_t* record = data.Data() + CHANNEL_TABLE.Record(i);
        const uint16_t number = Get16(record + kNumber);
        if (number < 1 || number > CHANNEL_TABLE.Count()) {
            continue;
        }
        if (record[kMode] == kModeDigital) {
            digital += ChannelLine(record, kDigitalColumns);
            ++digitalCount;
        } else {
            analog += ChannelLine(record, kAnalogColumns);
            ++analogCount;
        }
    }
    return digitalHead + QString::number(digitalCount) + u'\t' + csvcell::kLineEnd + digital + analogHead +
           QString::number(analogCount) + u'\t' + csvcell::kLineEnd + analog + csvcell::kLineEnd;
}

LoadResult ImportCsvChannels(CMachineData& data, const CTextTable& table) {
    int64_t digitalCount = 0;
    int64_t analogCount = 0;
    const auto maxCount = static_cast<int64_t>(CHANNEL_TABLE.Count());
    if (!table.HasRow(3) || !csvcell::Integer(csvcell::Cell(table, 3, 3), 0, maxCount, digitalCount)) {
        return false;
    }
    const int analogHead = static_cast<int>(digitalCount) + 5;
    if (!table.HasRow(analogHead) ||
        !csvcell::Integer(csvcell::Cell(table, analogHead, 3), 0, maxCount, analogCount)) {
        return false;
    }
    data.FillArea(CHANNEL_MODE_TABLE, 0);
    data.FillArea(CHANNEL_TABLE, 0xFF);
    // One channel table under both sections.
    RecordNumbers numbers(1121_txt, CHANNEL_TABLE.Count(), RepeatedNumber::LaterReplaces);
    for (int i = 0; i < digitalCount; ++i) {
        if (!ReadDigitalLine(data, table, 5 + i, static_cast<uint16_t>(i + 1), numbers)) {
            return numbers.Refusal();
        }
    }
    for (int i = 0; i < analogCount; ++i) {
        if (!ReadAnalogLine(data, table, analogHead + 2 + i, static_cast<uint16_t>(i + 1), numbers)) {
            return numbers.Refusal();
        }
    }
    return true;
}
