// A page shown and left writes no value the user did not choose. Every page the program registers is opened
// on an image whose reference fields (the table of fields that name another record) hold their "none" values
// or a value that names no record there, and whose item-reference and own-value list rows hold a value their
// lists do not offer; the editor of every cell of each grid's first row is opened by a click and given up,
// the last list opened stays open, and the page is left by OK, by Cancel (where the page shows it) and by its
// frame's close box: no byte of the image changes and the codeplug is not marked modified.
//
// Tabbing through a page is no choice either, nor is Return in a box with nothing typed: every page is opened
// on the same images with its edit boxes' fields holding values the boxes cannot show as they are (texts that
// fill their fields without an end, numbers beyond their ranges, a distance, identities, tones, names,
// language bytes, alert steps and an erased test frequency of the pages' own boxes, and in the first rows of
// the grids with texts of their own: texts longer than a user types or with blanks around them, names empty
// or with zeros behind them, numbers longer than their cells take; and two zones with the same empty alias),
// the user tabs through all its controls, pressing Return in each edit box on the way, and leaves each cell
// of a grid's first row by Tab, opens a channel grid's edit dialog from its ">>" column, tabs through it and
// closes it by OK, and leaves the page by OK: no byte changes and the codeplug is not marked modified.
#include "TabThrough.h"

#include "app/PageFactories.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/TestFrequencies.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/ReferenceFields.h"
#include "codeplug/rules/ReferenceTargets.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "pages/channels/ChanEditDlg.h"
#include "pages/general/GenTimeFrm.h"
#include "support/CodeplugModelScope.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageFixture.h"
#include "ui/FieldPage.h"
#include "ui/PageRegistry.h"
#include "ui/RecordPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tablerules;

// The radios the sweep runs on: the five-tone signalling set, the set of MDC1200, two-tone and DTMF, and a
// trunking radio (PDT and MPT) with the alarm microphone.
struct Radio {
    const char* model;
    uint8_t subType;
    int signallingSet;
};
constexpr Radio kRadios[] = {{"XR410", 2, 2}, {"XR410", 4, 4}, {"XM560", 20, 4}};

// What the reference fields hold.
enum class Held {
    None,         // each field its first "none" value
    OtherNone,    // each field whose second "none" value differs from the first: that one
    NoSuchRecord, // each field a value that names no record there; each item-reference row a value its
                  // list does not offer
};

struct SweepCase {
    Radio radio;
    Held held;
};

std::vector<SweepCase> AllCases() {
    std::vector<SweepCase> cases;
    for (const Radio& radio : kRadios) {
        for (Held held : {Held::None, Held::OtherNone, Held::NoSuchRecord}) {
            cases.push_back({radio, held});
        }
    }
    return cases;
}

const char* HeldName(Held held) {
    constexpr const char* kNames[] = {"None", "OtherNone", "NoSuchRecord"};
    return kNames[static_cast<int>(held)];
}

void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.radio.model << " sub-type " << int{c.radio.subType} << ", " << HeldName(c.held);
}

std::string CaseName(const ::testing::TestParamInfo<SweepCase>& info) {
    return std::string(info.param.radio.model) + "_subtype" + std::to_string(info.param.radio.subType) + "_" +
           HeldName(info.param.held);
}

// How a page is left, and how the trace names it.
enum class Leave { Ok, Cancel, CloseBox };
constexpr Leave kLeaves[] = {Leave::Ok, Leave::Cancel, Leave::CloseBox};
constexpr const char* kLeaveNames[] = {"OK", "Cancel", "the close box"};
constexpr int kButtonTexts[] = {90008_txt, 90001_txt}; // the captions of OK and Cancel

uint32_t LargestValue(int width) {
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

// The value a reference field gets; false when the field has none of that kind.
bool ValueFor(const ReferenceView& view, const ReferenceField& f, Held held, uint32_t& value) {
    switch (held) {
    case Held::None:
        value = f.none[0];
        return value != kNoNoneValue;
    case Held::OtherNone:
        value = f.none[1];
        return value != kNoNoneValue && value != f.none[0];
    case Held::NoSuchRecord:
        for (uint32_t v = 1; v < LargestValue(f.at.width); ++v) {
            if (v != f.none[0] && v != f.none[1] && !TargetExists(view, f.target, v)) {
                value = v;
                return true;
            }
        }
        return false;
    }
    return false;
}

// Every element of every reference field that counts (a record in use, a key of the field's kind, ...) gets
// the value; the elements set are counted by field.
void HoldInReferenceFields(CMachineData& data, Held held, std::map<const ReferenceField*, int>& set) {
    const ReferenceView view(data);
    const bool trunking = IsTrunkingCodeplug();
    for (const ReferenceField& f : ReferenceFields()) {
        uint32_t value = 0;
        if ((f.trunking && !trunking) || !ValueFor(view, f, held, value)) {
            continue;
        }
        const ImageArea& area = *f.area;
        for (size_t r = 0; r < area.Count(); ++r) {
            uint8_t* record = data.Data() + area.Record(r);
            if (f.record != nullptr && !f.record(view, record, r)) {
                continue;
            }
            const int counted = CountedElements(f, record);
            for (int k = 0; k < counted; ++k) {
                if (f.element == nullptr || f.element(record, k)) {
                    SetValue(f, record, k, value);
                    ++set[&f];
                }
            }
        }
    }
}

// List 1 of its table in use (as the defaults have it, or switched on) with these members.
template <class List>
List& ListInUse(List& list, std::initializer_list<uint16_t> members) {
    if (!list.InUse()) {
        std::memset(&list, 0xFF, sizeof list);
        list.inUse = 0;
        list.number = 1;
    }
    list.memberCount = 0;
    for (uint16_t m : members) {
        list.AddMember(m);
    }
    return list;
}

// The records whose references the defaults leave uncounted are made to count: the first call keys and
// one-touch operations name a target of each kind (DMR, five-tone, MDC1200, two-tone, DTMF); scan list 1 has
// members, replies on a designated channel and has two priority channels of its own; roam list 1 and digital
// emergency system 1 are in use; the first PDT one-touch and one-key entries send each kind of message.
void ReferencesCount(CMachineData& data) {
    auto* keys = data.At<KEY_SETTINGS_INFO>(KEY_SETTINGS.offset);
    for (uint8_t kind = 1; kind <= 5; ++kind) {
        keys->oneTouchMode[kind - 1] = kind;
        keys->shortCutMode[kind - 1] = kind;
    }
    SCAN_LIST_INFO& scan = ListInUse(*ScanListRecord(data, 1), {1, 2});
    scan.replyChannelMode = 1;
    scan.priority1Mode = 2;
    scan.priority2Mode = 2;
    ListInUse(*RoamListRecord(data, 1), {1});
    auto* digital = data.At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(0));
    if (digital->inUse != 0) {
        *digital = *data.At<EMERGENCY_SYSTEM_INFO>(MDC_EMERGENCY_TABLE.Record(0));
        digital->inUse = 0;
        digital->number = 1;
    }
    using Call = PDT_ONE_KEY_CALL_INFO;
    for (uint16_t k = 0; k < 3; ++k) {
        const uint16_t action = std::array{Call::kGroupAction, Call::kQuickText, Call::kStatus}[k];
        data.At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(k))->action = action;
        data.At<Call>(PDT_ONE_KEY_CALL_TABLE.Record(k))->action = action;
    }
}

// A value of the field's width that no item of the combo stores: a list of records or codes (its items
// carry them) or of values of its own (the row lists them).
uint32_t UnofferedValue(const QComboBox* combo, const FieldRow& row) {
    std::set<uint32_t> offered;
    if (row.kind == FieldKind::ValueItem) {
        offered.insert(row.values.begin(), row.values.end());
    } else {
        for (int i = 0; i < combo->count(); ++i) {
            offered.insert(static_cast<uint32_t>(combo->itemData(i).toLongLong()));
        }
    }
    uint32_t v = LargestValue(row.width) - 1;
    while (offered.count(v)) {
        --v;
    }
    return v;
}

struct HeldRow {
    size_t offset;
    int width;
    uint32_t value;
};

// The field rows of the open page that lie in the image: a field page's over the image, the rows a record
// page shows of a record in use.
FieldTable ImageRows(CSettingsPage* page) {
    FieldTable rows;
    if (auto* fields = qobject_cast<CFieldPage*>(page)) {
        if (fields->Store().data == ByteStore::Image().data) {
            rows = fields->Rows();
        }
    } else if (auto* records = qobject_cast<CRecordPage*>(page)) {
        if (records->RecordInUse(records->Current())) {
            rows = records->ShownRows();
        }
    }
    return rows;
}

// The item-reference and own-value list rows of the open page that lie in the image, each with a value its
// list does not offer.
std::vector<HeldRow> ItemRows(CSettingsPage* page) {
    const FieldTable rows = ImageRows(page);
    std::vector<HeldRow> held;
    for (const FieldRow& row : rows) {
        auto* combo = qobject_cast<QComboBox*>(page->Control(row.control));
        if ((row.kind == FieldKind::ItemData || row.kind == FieldKind::ValueItem) && combo) {
            held.push_back({row.offset, row.width, UnofferedValue(combo, row)});
        }
    }
    return held;
}

// The in-place editor a click opened over a cell of the grid: an edit or a list; nullptr when none is open.
QWidget* OpenCellEditor(CMSHFlexGrid* grid) {
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))) {
            return w;
        }
    }
    return nullptr;
}

// Clicks every cell of the first row of each grid of the page, as a user does, and gives each editor that
// opens up by Esc; then opens the last list again and leaves it open while the page is left. A list opened
// over a value it does not offer shows no item and chooses nothing, whether it is given up or left open.
// The number of lists opened is counted.
void OpenCellLists(CSettingsPage* page, int& lists) {
    for (CMSHFlexGrid* grid : page->findChildren<CMSHFlexGrid*>()) {
        if (!grid->isVisibleTo(page) || grid->GetRows() < 2) {
            continue;
        }
        int lastList = 0;
        for (int col = 1; col < grid->GetCols(); ++col) {
            // Hidden columns are left out, and so is the channel grids' button column (">>"), which opens the
            // channel's dialog in place of a cell editor.
            if (grid->isColumnHidden(col - 1) || grid->columnWidth(col - 1) == 0 ||
                grid->GetTextMatrix(0, col) == QLatin1String(">>")) {
                continue;
            }
            ClickCell(grid, 1, col);
            PageFixture::ProcessEvents();
            if (QWidget* editor = OpenCellEditor(grid)) {
                if (qobject_cast<QComboBox*>(editor)) {
                    lastList = col;
                    ++lists;
                }
                QTest::keyClick(editor, Qt::Key_Escape);
            }
        }
        if (lastList != 0) {
            ClickCell(grid, 1, lastList);
            PageFixture::ProcessEvents();
        }
    }
}

QAbstractButton* Button(CSettingsPage* page, int text) {
    const QString caption = CUfApp::GetLangText(text);
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (b->text() == caption && b->isVisibleTo(page)) {
            return b;
        }
    }
    return nullptr;
}

std::string AreaOf(size_t offset) {
    for (const ImageArea& area : kImageAreas) {
        if (offset >= area.offset && offset < area.End()) {
            const size_t record = area.recordSize ? (offset - area.offset) / area.recordSize : 0;
            return std::string(area.name) + " record " + std::to_string(record + 1) + " +" +
                   std::to_string(offset - area.Record(record));
        }
    }
    return "no area";
}

// "n bytes differ: offset (area) before -> after, ..." for the first few; empty when none do.
std::string Differences(const std::vector<uint8_t>& before, const uint8_t* after) {
    if (std::memcmp(before.data(), after, before.size()) == 0) {
        return {}; // the image is large: the bytes are walked only when some differ
    }
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i] && ++count <= 4) {
            out += "\n  0x" + QString::number(i, 16).toStdString() + " (" + AreaOf(i) +
                   "): " + std::to_string(before[i]) + " -> " + std::to_string(after[i]);
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " bytes differ:" + out;
}

// The edits whose stored values a page's own rule changes as it opens, whatever the user does: with the
// 12-hour format the time page takes 12 from an alarm hour above 11.
bool RepairedAsTheyOpen(CSettingsPage* page, int control) {
    if (qobject_cast<CGenTimeFrm*>(page)) {
        for (const CGenTimeFrm::AlarmIds& alarm : CGenTimeFrm::kAlarms) {
            if (alarm.hour == control) {
                return true;
            }
        }
    }
    return false;
}

// The edit rows of the open page that lie in the image, each with a value its box cannot show as it is: a
// text filling its whole field without an end (more characters than the box takes), a number at the largest
// value of its width.
std::vector<HeldRow> EditRows(CSettingsPage* page) {
    const FieldTable rows = ImageRows(page);
    std::vector<HeldRow> held;
    for (const FieldRow& row : rows) {
        if (!qobject_cast<QLineEdit*>(page->Control(row.control)) || RepairedAsTheyOpen(page, row.control)) {
            continue;
        }
        if (row.kind == FieldKind::Text) {
            for (int unit = 0; unit < row.width / 2; ++unit) {
                held.push_back({row.offset + static_cast<size_t>(2 * unit), 2, u'W'});
            }
        } else if (row.kind == FieldKind::Number) {
            held.push_back({row.offset, row.width, LargestValue(row.width)});
        }
    }
    return held;
}

// A value of a page's own box (not a row of the page kit) that the box cannot show as it is.
struct OwnBoxValue {
    const char* page;
    const char* what;
    uint8_t* (*field)(CMachineData& data); // nullptr when the record is not there
    std::vector<uint8_t> bytes;
};

uint8_t* FirstChannelOfKind(CMachineData& data, ChannelKind kind, size_t member) {
    const std::vector<int> rows = ChannelsInRowOrder(data, kind);
    return rows.empty() ? nullptr : reinterpret_cast<uint8_t*>(ChannelRecord(data, rows.front())) + member;
}
// Record 1 of a table, made in use (as a page that lists it shows it first).
template <class Record>
uint8_t* FirstRecordInUse(CMachineData& data, const ImageArea& table, size_t member) {
    auto* record = data.At<Record>(table.Record(0));
    record->inUse = 0;
    return reinterpret_cast<uint8_t*>(record) + member;
}

uint8_t* ErasedTestFrequency(CMachineData& data, int channel) {
    return reinterpret_cast<uint8_t*>(TestChannelRecord(data, channel)) + offsetof(CHANNEL_INFO, rxFrequency);
}

std::vector<uint8_t> Units(std::initializer_list<uint16_t> units) {
    std::vector<uint8_t> bytes;
    for (uint16_t u : units) {
        bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    return bytes;
}

// The text's UTF-16 units, then the rest of a field of bytes bytes filled with filler.
std::vector<uint8_t> TextField(const QString& text, size_t bytes, uint8_t filler) {
    std::vector<uint8_t> field(bytes, filler);
    for (qsizetype i = 0; i < text.size() && static_cast<size_t>(2 * i + 1) < bytes; ++i) {
        field[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(text[i].unicode());
        field[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(text[i].unicode() >> 8);
    }
    return field;
}

// PDT quick text 1 in the standard layout, in use: its text field, then its row byte.
std::vector<uint8_t> PdtQuickText(const QString& text) {
    std::vector<uint8_t> record = TextField(text, sizeof(PDT_QUICK_TEXT_INFO::text), 0xFF);
    record[2 * static_cast<size_t>(text.size())] = 0; // the terminator
    record[2 * static_cast<size_t>(text.size()) + 1] = 0;
    record.push_back(1);
    return record;
}

// Zone number, in use with zone 1's members, as a file may hold it.
uint8_t* ZoneName(CMachineData& data, int number) {
    ZONE_INFO* zone = ZoneRecord(data, number);
    const ZONE_INFO* first = ZoneRecord(data, 1);
    if (!zone || !first || !first->InUse()) {
        return nullptr;
    }
    if (!zone->InUse()) {
        *zone = *first;
        zone->number = static_cast<uint16_t>(number);
    }
    return reinterpret_cast<uint8_t*>(zone->name);
}

// PDT home base station 1 in use on channel 1.
uint8_t* HomeStation(CMachineData& data, size_t member) {
    auto* station = data.At<PDT_FIXED_CHANNEL_INFO>(PDT_HOME_BASE_STATION_TABLE.Record(0));
    if (station->slot != 1) {
        station->slot = 1;
        station->channel = 1;
    }
    return reinterpret_cast<uint8_t*>(station) + member;
}

const std::vector<OwnBoxValue>& OwnBoxValues() {
    static const std::vector<uint8_t> kFullName = Units({u'N', u'N', u'N', u'N', u'N', u'N', u'N', u'N', u'N',
                                                         u'N', u'N', u'N', u'N', u'N', u'N', u'N', u'N'});
    static const std::vector<OwnBoxValue> values = {
        {"CAnaChanInfoFrm", "an erased decode tone",
         [](CMachineData& d) {
             return FirstChannelOfKind(d, ChannelKind::Analog, offsetof(CHANNEL_INFO, rxTone));
         },
         std::vector<uint8_t>(6, 0xFF)},
        {"CAnaChanInfoFrm",
         "an encode tone the tone box cannot read",
         [](CMachineData& d) {
             return FirstChannelOfKind(d, ChannelKind::Analog, offsetof(CHANNEL_INFO, txTone));
         },
         {'A', 'B', 0, 0xFF, 0xFF, 0xFF}},
        {"CAnaChanInfoFrm", "a name filling its field",
         [](CMachineData& d) {
             return FirstChannelOfKind(d, ChannelKind::Analog, offsetof(CHANNEL_INFO, name));
         },
         kFullName},
        {"CDigiChanInfoFrm", "a name with an older name behind it",
         [](CMachineData& d) {
             return FirstChannelOfKind(d, ChannelKind::Digital, offsetof(CHANNEL_INFO, name));
         },
         Units({u'D', 0x0000, u'O', u'l', u'd'})},
        {"CGpsFrm",
         "a report distance beyond the largest",
         [](CMachineData& d) { return d.Area(GPS_SETTINGS) + offsetof(GPS_INFO, reportDistance); },
         {0xFF}},
        {"CMdcSystemFrm",
         "a group identity beyond EEE",
         [](CMachineData& d) {
             return FirstRecordInUse<MDC_SYSTEM_INFO>(d, MDC_SYSTEM_TABLE,
                                                      offsetof(MDC_SYSTEM_INFO, groupId));
         },
         {0xFF, 0xFF}},
        {"CEmerMDCFrm",
         "an alarm PTT identity of four digits",
         [](CMachineData& d) {
             return FirstRecordInUse<EMERGENCY_SYSTEM_INFO>(d, MDC_EMERGENCY_TABLE,
                                                            offsetof(EMERGENCY_SYSTEM_INFO, alarmPttId));
         },
         {0x34, 0x12}},
        {"CRadioInfoFrm",
         "language bytes other than 0 and 1",
         [](CMachineData& d) { return d.Area(RADIO_INFO) + radioinfo::kLanguageFlags; },
         {0xFF, 2}},
        {"CTestFrequencyFrm", "an erased receive frequency of digital test channel 1",
         [](CMachineData& d) { return ErasedTestFrequency(d, 1); }, std::vector<uint8_t>(8, 0xFF)},
        {"CTestFrequencyFrm", "the same of analog test channel 9, the row's other channel",
         [](CMachineData& d) { return ErasedTestFrequency(d, 9); }, std::vector<uint8_t>(8, 0xFF)},
        {"CUserDefinedAlertFrm",
         "a first step's tone below the lowest a cell takes",
         [](CMachineData& d) { return &UserAlertToneByte(d, 0, 2); },
         {30}},
        {"CUserDefinedAlertFrm",
         "a first step's duration beyond the longest a cell takes",
         [](CMachineData& d) { return &UserAlertToneByte(d, 0, 2 + 14); },
         {0xFF}},
        {"CZoneSettingFrm", "zone 1's alias empty with zeros behind it",
         [](CMachineData& d) { return ZoneName(d, 1); }, std::vector<uint8_t>(34, 0)},
        {"CZoneSettingFrm", "the same alias of zone 2", [](CMachineData& d) { return ZoneName(d, 2); },
         std::vector<uint8_t>(34, 0)},
        {"C5TContactFrm", "the first contact's name empty with zeros behind it",
         [](CMachineData& d) {
             return d.Data() + FIVE_TONE_CONTACT_TABLE.Record(0) + offsetof(FIVE_TONE_CONTACT_INFO, name);
         },
         std::vector<uint8_t>(34, 0)},
        {"CEncryptFrm", "the first key's name with zeros behind it, encryption on (the grid enabled)",
         [](CMachineData& d) {
             d.At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset)->encryption = 1;
             return d.Data() + tablerules::PRIVACY_KEY_RECORDS.Record(0) + offsetof(PRIVACY_KEY_INFO, name);
         },
         TextField(QStringLiteral("K"), 34, 0)},
        {"CDigitalQuickTextMsgFrm", "a first text of 71 characters with blanks around it",
         [](CMachineData& d) { return d.Area(DMR_QUICK_TEXT_TABLE); },
         TextField(u' ' + QString(69, u'Q') + u' ', 2 * kQuickTextUnits, 0)},
        {"CPdtBaseShortTxtFrm", "a first text longer than a user types",
         [](CMachineData& d) { return d.Area(PDT_QUICK_TEXT_TABLE); }, PdtQuickText(QString(30, u'P'))},
        {"CPdtScanFixChFrm",
         "a home base station's number A of five digits",
         [](CMachineData& d) { return HomeStation(d, offsetof(PDT_FIXED_CHANNEL_INFO, numberA)); },
         {0xFF, 0xFF}},
        {"CPdtBaseShortCutFrm",
         "a target number of ten digits",
         [](CMachineData& d) {
             return d.Data() + PDT_SHORTCUT_TABLE.Record(0) + offsetof(PDT_SHORTCUT_INFO, number);
         },
         {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    return values;
}

// Clicks every cell of the first row of each grid of the page and leaves each editor that opens by Tab (which
// stores what it holds); a channel grid's ">>" cell opens the channel's dialog, which is tabbed through and
// closed by OK. The dialogs opened and the Returns pressed in them are counted.
void TabThroughCells(CSettingsPage* page, int& dialogs, int& returns) {
    for (CMSHFlexGrid* grid : page->findChildren<CMSHFlexGrid*>()) {
        if (!grid->isVisibleTo(page) || grid->GetRows() < 2) {
            continue;
        }
        for (int col = 1; col < grid->GetCols(); ++col) {
            if (grid->isColumnHidden(col - 1) || grid->columnWidth(col - 1) == 0) {
                continue;
            }
            if (grid->GetTextMatrix(0, col) == QLatin1String(">>")) {
                bool closed = false;
                QTimer::singleShot(0, [&closed, &returns] {
                    auto* dialog = qobject_cast<CChanEditDlg*>(QApplication::activeModalWidget());
                    if (!dialog) {
                        return;
                    }
                    returns += TabThrough(dialog);
                    auto* ok = Ui::ById<QAbstractButton>(dialog, CChanEditDlg::kClose);
                    Ui::Focus(ok);
                    QTest::keyClick(ok, Qt::Key_Return);
                    closed = !dialog->isVisible();
                    if (!closed) {
                        dialog->reject();
                    }
                });
                ClickCell(grid, 1, col);
                PageFixture::ProcessEvents();
                EXPECT_TRUE(closed) << "the channel dialog did not open or did not close by OK";
                ++dialogs;
                continue;
            }
            ClickCell(grid, 1, col);
            PageFixture::ProcessEvents();
            if (QWidget* editor = OpenCellEditor(grid)) {
                QTest::keyClick(editor, Qt::Key_Tab);
                PageFixture::ProcessEvents();
            }
        }
    }
}

class UnchosenValuesTest : public ::testing::TestWithParam<SweepCase> {
protected:
    UnchosenValuesTest()
        : scope(QLatin1String(GetParam().radio.model), GetParam().radio.subType,
                GetParam().radio.signallingSet) {
        fixture.Image().SetDefaults();
        ReferencesCount(fixture.Image());
        HoldInReferenceFields(fixture.Image(), GetParam().held, fieldsSet);
        g_bDataModified = 0;
    }

    std::vector<uint8_t> Image() {
        return std::vector<uint8_t>(fixture.Bytes(), fixture.Bytes() + CMachineData::Size());
    }
    void Restore(const std::vector<uint8_t>& image) {
        std::memcpy(fixture.Bytes(), image.data(), image.size());
        g_bDataModified = 0;
    }
    CSettingsPage* Open(const PageListRow& row) {
        CSettingsPage* page = fixture.Registry().OpenPage(row.pageClass, row.create);
        PageFixture::ProcessEvents();
        return page;
    }
    void CloseAll() {
        fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }

    PageFixture fixture{QLatin1String(GetParam().radio.model)};
    CodeplugModelScope scope;
    std::map<const ReferenceField*, int> fieldsSet;
};

TEST_P(UnchosenValuesTest, EveryPageLeftWithoutAChoiceChangesNothing) {
    ASSERT_FALSE(fieldsSet.empty());
    const std::vector<uint8_t> base = Image();
    int cellLists = 0;
    std::vector<uint8_t> held(base.size());
    for (const PageListRow& row : PageFactories::All()) {
        SCOPED_TRACE(row.pageClass);
        held =
            base; // into the same buffer: a fresh image-sized block for every page costs more than the page
        if (GetParam().held == Held::NoSuchRecord) {
            CSettingsPage* probe = Open(row);
            ASSERT_NE(probe, nullptr);
            const std::vector<HeldRow> rows = ItemRows(probe);
            CloseAll();
            for (const HeldRow& r : rows) {
                for (int b = 0; b < r.width; ++b) {
                    held[r.offset + static_cast<size_t>(b)] = static_cast<uint8_t>(r.value >> (8 * b));
                }
            }
        }
        int buttons = 0;
        // Which of OK and Cancel the page shows, as its first opening showed them: a page is not opened again
        // to be left by a button it does not show.
        std::array<bool, 2> shows{true, true};
        for (Leave leave : kLeaves) {
            const int index = static_cast<int>(leave);
            SCOPED_TRACE(std::string("left by ") + kLeaveNames[index]);
            if (leave != Leave::CloseBox && !shows[index]) {
                continue;
            }
            Restore(held);
            CSettingsPage* page = Open(row);
            ASSERT_NE(page, nullptr);
            OpenCellLists(page, cellLists);
            if (leave == kLeaves[0]) {
                for (int b = 0; b < 2; ++b) {
                    shows[b] = Button(page, kButtonTexts[b]) != nullptr;
                }
            }
            if (leave == Leave::CloseBox) {
                page->Frame()->close();
            } else if (QAbstractButton* button = Button(page, kButtonTexts[index])) {
                ++buttons;
                button->click();
            } else {
                CloseAll(); // the page has no such button
                continue;
            }
            PageFixture::ProcessEvents();
            EXPECT_TRUE(fixture.Registry().OpenPages().isEmpty());
            CloseAll();
            EXPECT_EQ(Differences(held, fixture.Bytes()), "");
            EXPECT_EQ(g_bDataModified, 0);
        }
        EXPECT_GT(buttons, 0) << "neither OK nor Cancel";
    }
    EXPECT_GT(cellLists, 0) << "no grid cell list was opened";
    Restore(base);
}

TEST_P(UnchosenValuesTest, TabbingThroughEveryPageItsCellsAndItsDialogsChangesNothing) {
    const std::vector<uint8_t> base = Image();
    int dialogs = 0;
    int returns = 0;
    int ownValues = 0;
    std::vector<uint8_t> held(base.size());
    for (const PageListRow& row : PageFactories::All()) {
        SCOPED_TRACE(row.pageClass);
        held = base;
        Restore(base);
        for (const OwnBoxValue& v : OwnBoxValues()) {
            if (QLatin1String(v.page) == QLatin1String(row.pageClass)) {
                if (uint8_t* field = v.field(fixture.Image())) {
                    std::memcpy(field, v.bytes.data(), v.bytes.size());
                    ++ownValues;
                }
            }
        }
        held.assign(fixture.Bytes(), fixture.Bytes() + held.size());
        CSettingsPage* probe = Open(row);
        ASSERT_NE(probe, nullptr);
        std::vector<HeldRow> rows = EditRows(probe);
        if (GetParam().held == Held::NoSuchRecord) {
            const std::vector<HeldRow> items = ItemRows(probe);
            rows.insert(rows.begin(), items.begin(), items.end());
        }
        CloseAll();
        for (const HeldRow& r : rows) {
            for (int b = 0; b < r.width; ++b) {
                held[r.offset + static_cast<size_t>(b)] = static_cast<uint8_t>(r.value >> (8 * b));
            }
        }
        Restore(held);
        CSettingsPage* page = Open(row);
        ASSERT_NE(page, nullptr);
        returns += TabThrough(page);
        TabThroughCells(page, dialogs, returns);
        if (QAbstractButton* ok = Button(page, kButtonTexts[0])) {
            ok->click();
        } else {
            page->Frame()->close();
        }
        PageFixture::ProcessEvents();
        CloseAll();
        EXPECT_EQ(Differences(held, fixture.Bytes()), "");
        EXPECT_EQ(g_bDataModified, 0);
    }
    EXPECT_EQ(ownValues, static_cast<int>(OwnBoxValues().size())) << "a page's own box value found no record";
    EXPECT_GE(dialogs, 2) << "the channel dialogs were not opened";
    EXPECT_GT(returns, 100) << "Return was pressed in too few edit boxes";
    Restore(base);
}

INSTANTIATE_TEST_SUITE_P(EveryRadio, UnchosenValuesTest, ::testing::ValuesIn(AllCases()), CaseName);

// The sweep reaches every reference field: on one of its radios at least, the field counts somewhere and
// takes a value that names no record.
TEST(UnchosenValuesSweep, HoldsAValueInEveryReferenceField) {
    std::map<const ReferenceField*, int> set;
    for (const Radio& radio : kRadios) {
        PageFixture fixture{QLatin1String(radio.model)};
        CodeplugModelScope scope(QLatin1String(radio.model), radio.subType, radio.signallingSet);
        fixture.Image().SetDefaults();
        ReferencesCount(fixture.Image());
        HoldInReferenceFields(fixture.Image(), Held::NoSuchRecord, set);
    }
    for (const ReferenceField& f : ReferenceFields()) {
        EXPECT_GT(set[&f], 0) << f.area->name << " " << f.name << " naming a " << TargetName(f.target);
    }
}

} // namespace
