// A page shown and left writes no value the user did not choose. Every page the program registers is opened
// on an image whose reference fields (the table of fields that name another record) hold their "none" values
// or a value that names no record there, and whose item-reference and own-value list rows hold a value their
// lists do not offer; the editor of every cell of each grid's first row is opened by a click and given up,
// the last list opened stays open, and the page is left by OK, by Cancel (where the page shows it) and by its
// frame's close box: no byte of the image changes and the codeplug is not marked modified.
#include "app/PageFactories.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/rules/ReferenceFields.h"
#include "codeplug/rules/ReferenceTargets.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "support/CodeplugModelScope.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageFixture.h"
#include "ui/FieldPage.h"
#include "ui/PageRegistry.h"
#include "ui/RecordPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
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

// The item-reference and own-value list rows of the open page that lie in the image, each with a value its
// list does not offer.
std::vector<HeldRow> ItemRows(CSettingsPage* page) {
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
