/*
 * Converts between the controls of a page and the bytes of a store, as a table of rows directs.
 * The Bind builders fix where a value lies and how it is encoded; Init, Load and Save walk the
 * same table, find each control by its id and skip rows whose control is absent. Init has to come
 * before Load: it sets the length limits that Load may raise, and setting them afterwards would
 * cut the loaded text. Number rows pass through ShownNumber on loading and StoredNumber on saving,
 * so the two must stay inverse to each other.
 */
#include "ui/FieldTable.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/StdConvert.h"
#include "common/TextSlot.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "ui/SettingsPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

// Without machine data the store is empty and Holds fails for every field, so reads give 0 and
// writes do nothing.
ByteStore ByteStore::Image() {
    return g_pMachineData ? ByteStore{g_pMachineData->Data(), CMachineData::Size()} : ByteStore{};
}

namespace Bind {

namespace {
FieldRow Row(FieldAt at, FieldKind kind) {
    FieldRow row;
    row.offset = at.offset;
    row.width = at.width;
    row.kind = kind;
    return row;
}
FieldRow NumberRow(FieldAt at, double min, double max, double step, double factor, int bias, bool truncate) {
    FieldRow row = Row(at, FieldKind::Number);
    row.min = min;
    row.max = max;
    row.step = step;
    row.factor = factor;
    row.bias = bias;
    row.truncate = truncate;
    return row;
}
} // namespace

FieldRow Check(FieldAt at) {
    return Row(at, FieldKind::Check);
}
FieldRow Index(FieldAt at) {
    return Row(at, FieldKind::Index);
}
FieldRow IndexPlus1(FieldAt at, bool zeroShowsFirst) {
    FieldRow row = Row(at, FieldKind::IndexPlus1);
    row.zeroLoadsFirst = zeroShowsFirst;
    return row;
}
FieldRow Values(FieldAt at, std::vector<int> values) {
    FieldRow row = Row(at, FieldKind::ValueItem);
    row.values = std::move(values);
    return row;
}
FieldRow Values(FieldAt at, std::initializer_list<int> values) {
    return Values(at, std::vector<int>(values));
}
FieldRow ItemRef(FieldAt at) {
    return Row(at, FieldKind::ItemData);
}
FieldRow Number(FieldAt at, double min, double max, double step) {
    return NumberRow(at, min, max, step, 1, 0, false);
}
// The bias moves the default range -42..20 to stored 0..62, so such a field needs no sign.
FieldRow Level(FieldAt at, double min, double max) {
    return NumberRow(at, min, max, 1, 1, 42, false);
}
// Shown -3.5 is stored as -3.5 x 2 + 42 = 35.
FieldRow HalfLevel(FieldAt at, double min, double max) {
    return NumberRow(at, min, max, 0.5, 2, 42, true);
}
FieldRow Tenths(FieldAt at, double min, double max) {
    return NumberRow(at, min, max, 0.1, 10, 0, true);
}
// The factor is the reciprocal of step, so step must not be 0. With step 5, a typed 17 gives 17 x
// 0.2 = 3.4, is stored as 3 and shows as 15 on the next load.
FieldRow SecondsInSteps(FieldAt at, int min, int max, int step) {
    return NumberRow(at, min, max, step, 1.0 / step, 0, true);
}
FieldRow Text(FieldAt at, int maxChars) {
    FieldRow row = Row(at, FieldKind::Text);
    row.maxChars = maxChars;
    return row;
}

} // namespace Bind

namespace FieldBinding {

namespace {

// The object name of a control is its id in decimal. Id 0 stands for no control, and a control of
// another class than T gives null as well.
template <class T>
T* Find(QWidget* page, int id) {
    return id ? page->findChild<T*>(QString::number(id)) : nullptr;
}

int Decimals(const FieldRow& row) {
    return CSubSpin::DecimalsOfStep(row.step);
}

// Undoes StoredNumber in reverse order, the bias first and then the factor: stored 35 with bias 42
// and factor 2 shows -3.5.
QString ShownNumber(const FieldRow& row, long long stored) {
    const double shown = static_cast<double>(stored - row.bias) / row.factor;
    return QString::asprintf("%.*f", Decimals(row), shown);
}

// By default one UTF-16 unit is left for the terminator: a slot of 32 bytes holds 15 characters.
// The lower bound of 0 covers widths under 2 bytes, where the subtraction gives -1.
int MaxChars(const FieldRow& row) {
    return row.maxChars > 0 ? row.maxChars : std::max(0, row.width / 2 - 1);
}

QString ReadText(ByteStore store, const FieldRow& row) {
    QString text;
    if (!store.Holds(row.offset, static_cast<size_t>(row.width))) {
        return text;
    }
    const uint8_t* p = store.data + row.offset;
    // A row may allow more characters than its slot has units; the smaller count keeps the loop
    // within the bytes that Holds has checked.
    const int units = std::min(MaxChars(row), row.width / 2);
    for (int i = 0; i < units; ++i) {
        const char16_t unit = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        // 0xFFFF ends the text like 0x0000 does, so a slot filled with 0xFF bytes reads as empty.
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        text += QChar(unit);
    }
    return text;
}

void WriteText(ByteStore store, const FieldRow& row, const QString& text) {
    if (!store.Holds(row.offset, static_cast<size_t>(row.width)) || text == ReadText(store, row)) {
        return; // an unchanged text keeps its bytes as they are
    }
    // The rest of the field is cleared with the filler of the table the field lies in.
    WriteTextSlot(store.data + row.offset, static_cast<size_t>(row.width / 2), text,
                  static_cast<size_t>(MaxChars(row)), TextFillerAt(store.imageOffset + row.offset));
}

} // namespace

// findData gives -1 when no item carries the value, and index -1 clears the selection, which
// StoreItem takes as the sign to leave the bytes alone.
void ShowItem(QComboBox* combo, long long stored) {
    combo->setCurrentIndex(combo->findData(static_cast<int>(stored)));
}

void StoreItem(const QComboBox* combo, FieldAt at, ByteStore store) {
    if (combo->currentIndex() >= 0) {
        WriteField(store, at.offset, at.width, combo->currentData().toInt());
    }
}

// A line edit cuts a text longer than its limit: the limit grows so that what was loaded is saved unchanged.
void SetTextFitting(QLineEdit* edit, const QString& text) {
    if (text.size() > edit->maxLength()) {
        edit->setMaxLength(static_cast<int>(text.size()));
    }
    edit->setText(text);
}

// setMaxLength cuts a text longer than the new limit, so asking for 8 while 10 characters are
// shown sets 10.
void SetLimitFitting(QLineEdit* edit, int maxChars) {
    edit->setMaxLength(std::max(maxChars, static_cast<int>(edit->text().size())));
}

long long StoredNumber(const FieldRow& row, const QString& text) {
    const double scaled = StdConvert::TextToDouble(text) * row.factor;
    // The cut is made before the bias is added, so it goes toward a shown zero: -3.3 with factor 2
    // and bias 42 gives -6.6, then -6, and stores 36. Adding the bias first would cut 35.4 to 35.
    if (row.truncate) {
        // Cut toward zero; the small margin keeps a product such as 0.3 x 10 = 2.9999... at 3.
        return static_cast<long long>(std::trunc(scaled + (scaled < 0 ? -1e-9 : 1e-9))) + row.bias;
    }
    // llround takes halves away from zero: with factor 1 and bias 0, 2.5 stores 3 and -2.5 stores
    // -3.
    return std::llround(scaled) + row.bias;
}

long long ReadField(size_t offset, int width, bool isSigned) {
    return ReadField(ByteStore::Image(), offset, width, isSigned);
}

void WriteField(size_t offset, int width, long long value) {
    WriteField(ByteStore::Image(), offset, width, value);
}

long long ReadField(ByteStore store, size_t offset, int width, bool isSigned) {
    // A caller cannot tell this 0 from a stored 0. Widths end at 4 bytes, which leaves the shifts
    // below well inside 64 bits.
    if (width < 1 || width > 4 || !store.Holds(offset, static_cast<size_t>(width))) {
        return 0;
    }
    const uint8_t* p = store.data + offset;
    unsigned long long v = 0;
    // Starts at the last byte because it is the most significant: the bytes 34 12 build up 0x12,
    // then 0x1234.
    for (int i = width - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    // A set top bit means a negative number: the single byte 0xFE is 254, and 254 - 256 gives -2.
    if (isSigned && (v >> (8 * width - 1)) & 1) {
        return static_cast<long long>(v) - (1LL << (8 * width));
    }
    return static_cast<long long>(v);
}

void WriteField(ByteStore store, size_t offset, int width, long long value) {
    if (width < 1 || width > 4 || !store.Holds(offset, static_cast<size_t>(width))) {
        return;
    }
    uint8_t* p = store.data + offset;
    // The unsigned form keeps the two's complement bits, of which the low width bytes are stored:
    // -2 in one byte becomes 0xFE, which a signed ReadField turns back into -2. Higher bits are
    // dropped, so 300 in one byte leaves 44.
    const auto v = static_cast<unsigned long long>(value);
    for (int i = 0; i < width; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void Init(QWidget* page, const FieldTable& rows) {
    for (const FieldRow& row : rows) {
        QWidget* control = Find<QWidget>(page, row.control);
        if (!control) {
            continue;
        }
        // Stands ahead of the checks on kind so that the rule holds for combo and check boxes too,
        // which leave the loop further down.
        if (row.visible) {
            control->setVisible(row.visible());
        }
        if (row.kind == FieldKind::Text) {
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                edit->setMaxLength(MaxChars(row));
            }
            continue;
        }
        if (row.kind != FieldKind::Number) {
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (!edit) {
            continue;
        }
        // The character set follows from the range: a minus sign only if the minimum is negative,
        // a point only if the step has decimals.
        QString allowed = QStringLiteral("0123456789");
        if (row.min < 0) {
            allowed += u'-';
        }
        if (Decimals(row) > 0) {
            allowed += u'.';
        }
        if (auto* sub = qobject_cast<CSubEdit*>(edit)) {
            sub->SetAllowedChars(allowed, true);
        }
        const QString lo = QString::asprintf("%.*f", Decimals(row), row.min);
        const QString hi = QString::asprintf("%.*f", Decimals(row), row.max);
        // The limit is the longer of the two range ends as printed: -42..20 in whole steps gives 3
        // characters, from "-42".
        edit->setMaxLength(static_cast<int>(std::max(lo.size(), hi.size())));
        // A row without a spin has id 0, finds nothing here and gets no focus validation from this
        // function.
        if (auto* spin = Find<CSubSpin>(page, row.spin)) {
            spin->SetBuddy(edit);
            spin->SetNumericRange(row.min, row.max, row.step);
            if (row.visible) {
                spin->setVisible(row.visible());
            }
            BindSpinValidation(edit, spin, 0);
        }
    }
}

void Load(QWidget* page, const FieldTable& rows, ByteStore store) {
    for (const FieldRow& row : rows) {
        QWidget* control = Find<QWidget>(page, row.control);
        if (!control) {
            continue;
        }
        const long long stored =
            row.kind == FieldKind::Text ? 0 : ReadField(store, row.offset, row.width, row.isSigned);
        auto* combo = qobject_cast<QComboBox*>(control);
        switch (row.kind) {
        case FieldKind::Check:
            if (auto* box = qobject_cast<QAbstractButton*>(control)) {
                box->setChecked(stored != 0);
            }
            break;
        case FieldKind::Index:
            if (combo) {
                // Stored 7 in a list of 5 items selects nothing, and Save then leaves the 7 in
                // place.
                combo->setCurrentIndex(stored < combo->count() ? static_cast<int>(stored) : -1);
            }
            break;
        case FieldKind::IndexPlus1:
            if (combo) {
                // Stored 3 selects item 2. Stored 0 gives index -1 and no selection, unless
                // zeroLoadsFirst picks item 0, which Save writes back as 1.
                const long long index = stored == 0 && row.zeroLoadsFirst ? 0 : stored - 1;
                combo->setCurrentIndex(index >= 0 && index < combo->count() ? static_cast<int>(index) : -1);
            }
            break;
        case FieldKind::ValueItem:
            if (combo) {
                int index = -1; // a value of no item shows no selection and is kept (Save)
                // The first match wins, so a value listed twice loads as its earlier item and
                // still saves as the same number.
                for (size_t i = 0; i < row.values.size(); ++i) {
                    if (row.values[i] == stored) {
                        index = static_cast<int>(i);
                        break;
                    }
                }
                // The row can list more values than the combo has items; a match beyond the last
                // item shows no selection.
                combo->setCurrentIndex(index < combo->count() ? index : -1);
            }
            break;
        case FieldKind::ItemData:
            if (combo) {
                ShowItem(combo, stored);
            }
            break;
        case FieldKind::Number:
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                // The stored number is shown even when it lies outside min..max, and the limit set
                // by Init grows if its text is longer.
                SetTextFitting(edit, ShownNumber(row, stored));
            }
            break;
        case FieldKind::Text:
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                SetTextFitting(edit, ReadText(store, row));
            }
            break;
        }
    }
}

// Rows are written one after another in table order, so where two rows share bytes the later write
// stands.
void Save(QWidget* page, const FieldTable& rows, ByteStore store) {
    for (const FieldRow& row : rows) {
        QWidget* control = Find<QWidget>(page, row.control);
        if (!control) {
            continue;
        }
        auto* combo = qobject_cast<QComboBox*>(control);
        switch (row.kind) {
        case FieldKind::Check:
            // A box that still shows the stored state keeps its byte (a stored 2 stays 2).
            if (auto* box = qobject_cast<QAbstractButton*>(control);
                box && box->isChecked() != (ReadField(store, row.offset, row.width, false) != 0)) {
                WriteField(store, row.offset, row.width, box->isChecked() ? 1 : 0);
            }
            break;
        case FieldKind::Index:
            if (combo && combo->currentIndex() >= 0) {
                WriteField(store, row.offset, row.width, combo->currentIndex());
            }
            break;
        case FieldKind::IndexPlus1:
            if (combo && combo->currentIndex() >= 0) {
                WriteField(store, row.offset, row.width, combo->currentIndex() + 1);
            }
            break;
        case FieldKind::ValueItem:
            if (combo) {
                const int index = combo->currentIndex();
                // A combo can also have more items than the row has values; choosing one of the
                // extra items leaves the field as it was.
                if (index >= 0 && static_cast<size_t>(index) < row.values.size()) {
                    WriteField(store, row.offset, row.width, row.values[index]);
                }
            }
            break;
        case FieldKind::ItemData:
            if (combo) {
                StoreItem(combo, {row.offset, row.width}, store);
            }
            break;
        case FieldKind::Number:
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                // Written even if the user changed nothing, so a loaded number has to survive the
                // trip through its text: stored 3 in tenths shows 0.3 and must come back as 3.
                WriteField(store, row.offset, row.width, StoredNumber(row, edit->text()));
            }
            break;
        case FieldKind::Text:
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                WriteText(store, row, edit->text());
            }
            break;
        }
    }
}

} // namespace FieldBinding
