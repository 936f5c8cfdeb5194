/*
 * Builds a settings page from one field table whose offsets count from the start of an area. The
 * constructor copies the table with the area's address added, so pages on different areas can
 * share the same description. InitControls fills the combos before binding them, and the load and
 * save steps then hand the same shifted rows to FieldBinding.
 */
#include "TestPages.h"

#include "common/UfApp.h"

#include <QGridLayout>

namespace {
// Serves as the visible condition of the kHidden row, which therefore never holds.
bool Never() {
    return false;
}
} // namespace

// One table is built on the first call and shared by every caller. Rows must not overlap: the name
// takes bytes 8 to 41, so the next row starts at 42. The level's bias of 42 turns its range of -42
// to 20 into 0 to 62, which fits its single byte.
const FieldTable& TestFields() {
    static const FieldTable fields = {
        {.offset = 0, .width = 1, .kind = FieldKind::Check, .control = kCheck},
        {.offset = 1, .width = 1, .kind = FieldKind::Index, .control = kIndex},
        {.offset = 2, .width = 1, .kind = FieldKind::IndexPlus1, .control = kIndexPlus1},
        {.offset = 3,
         .width = 1,
         .kind = FieldKind::Number,
         .control = kLevelEdit,
         .spin = kLevelSpin,
         .min = -42,
         .max = 20,
         .step = 1,
         .bias = 42},
        {.offset = 4,
         .width = 2,
         .kind = FieldKind::Number,
         .control = kTenthsEdit,
         .spin = kTenthsSpin,
         .min = 0,
         .max = 25.5,
         .step = 0.5,
         .factor = 10},
        {.offset = 6,
         .width = 1,
         .kind = FieldKind::ValueItem,
         .control = kSeconds,
         .values = {5, 10, 30, 60}},
        {.offset = 7, .width = 1, .kind = FieldKind::ItemData, .control = kZone},
        {.offset = 8, .width = 34, .kind = FieldKind::Text, .control = kName, .maxChars = 16},
        {.offset = 42, .width = 1, .kind = FieldKind::Index, .control = kHidden, .visible = Never},
    };
    return fields;
}

CTestPageFrm::CTestPageFrm(size_t area) : CSettingsPage(90008, 90040) {
    // Each row is taken by value, so the shared table keeps its relative offsets. With area
    // 0x40c58, the kZone row at 7 becomes 0x40c5f.
    for (FieldRow row : TestFields()) {
        row.offset += area;
        m_fields.push_back(row);
    }
    // The rows end at byte 42, so 64 bytes cover them all.
    AddBaselineRange(area, 64);
    auto* grid = new QGridLayout(this);
    auto add = [&](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        // The count is read before the widget is added, which fills two columns row by row: the
        // third widget sees a count of 2 and lands in row 1, column 0.
        grid->addWidget(w, grid->count() / 2, grid->count() % 2);
    };
    add(new QCheckBox("check", this), kCheck);
    for (int id : {kIndex, kIndexPlus1, kSeconds, kZone, kHidden}) {
        add(new QComboBox(this), id);
    }
    add(new CSubEdit(this), kLevelEdit);
    add(new CSubSpin(this), kLevelSpin);
    add(new CSubEdit(this), kTenthsEdit);
    add(new CSubSpin(this), kTenthsSpin);
    add(new CSubEdit(this), kName);
    add(new QPushButton("Help", this), kHelpButton);
    add(new QPushButton("Close", this), kClose);
}

void CTestPageFrm::InitControls() {
    for (int id : {kIndex, kIndexPlus1, kHidden}) {
        auto* combo = Ctrl<QComboBox>(id);
        combo->addItems({"a", "b", "c", "d"});
    }
    // These items must stay in the order of the row's values list, 5, 10, 30, 60.
    Ctrl<QComboBox>(kSeconds)->addItems({"5 s", "10 s", "30 s", "60 s"});
    auto* zone = Ctrl<QComboBox>(kZone);
    // This row is bound by item data, not position, so the first entry carries 255 and the zones
    // carry 1 to 3.
    zone->addItem(CUfApp::GetLangText(90025), 255);
    for (int n = 1; n <= 3; ++n) {
        zone->addItem(QStringLiteral("Zone %1").arg(n), n);
    }
    FieldBinding::Init(this, m_fields);
    BindHelpButton();
    BindCloseButton(kClose);
}

void CTestPageFrm::LoadControls() {
    // Counts calls, whether or not any value changes.
    ++loads;
    FieldBinding::Load(this, m_fields);
}

void CTestPageFrm::SaveControls() {
    ++saves;
    FieldBinding::Save(this, m_fields);
}
