#pragma once

#include "codeplug/RecordArea.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

// Pages built from field tables: a page describes its image bytes once, as rows, and this library sets up,
// loads and saves the controls. The page's own code keeps only its irregular rules.
//
// A combo box left without a selection (its stored value has no item) writes nothing back, so a value the
// page cannot show passes through it unchanged until the user chooses an item; an edit grows its length limit
// to hold the text it loads.
enum class FieldKind {
    Check,      // check box: 1 set, 0 clear (any other value shows set, and is kept while the box stays set)
    Index,      // combo box: the selection index (a combo without a selection keeps the stored value)
    IndexPlus1, // combo box: the selection index + 1 (stored 0 shows no selection, or item 0 with
                // zeroLoadsFirst)
    Number,     // edit (with its spin): stored = shown x factor + bias (levels + 42, tenths, ms / 100 ...)
    ValueItem,  // combo box: item i stores values[i]; another stored value shows no selection and is kept
    ItemData,   // combo box: the item data of the selection (the none item carries 255 or 0xFFFF); a value
                // no item carries shows no selection and is kept (ShowItem, StoreItem)
    Text,       // edit: UTF-16 text slot of width bytes, at most maxChars characters, ended by 0x0000
};

struct FieldRow {
    size_t offset = 0; // offset of the field in its byte store (the image: an area's offset plus the field's)
    int width = 1;     // bytes: 1, 2 or 4 for numbers; the whole slot for text
    FieldKind kind = FieldKind::Check;
    int control = 0; // control id
    int spin = 0;    // Number: the id of its spin control, 0 for none
    double min = 0;  // Number: shown range and step
    double max = 255;
    double step = 1;
    double factor = 1; // Number: stored = shown x factor + bias
    int bias = 0;
    bool isSigned = false;       // Number: the stored field is signed
    bool truncate = false;       // Number: shown x factor is cut toward zero (else rounded to the nearest)
    std::vector<int> values{};   // ValueItem: the stored value of each item, in item order
    bool zeroLoadsFirst = false; // IndexPlus1: a stored 0 shows item 0
    int maxChars = 0;            // Text: characters at most (0: width / 2 - 1)
    bool (*visible)() = nullptr; // shown only when this says so; hidden controls are still loaded and saved
    bool sharesBytes = false; // declared to share its bytes with another row (the audit allows the overlap)

    // The control (and its spin) the row binds.
    FieldRow& On(int id, int spinId = 0) {
        control = id;
        spin = spinId;
        return *this;
    }
    FieldRow& Signed() {
        isSigned = true;
        return *this;
    }
    FieldRow& ShownWhen(bool (*rule)()) {
        visible = rule;
        return *this;
    }
    FieldRow& SharingBytes() {
        sharesBytes = true;
        return *this;
    }
};

using FieldTable = std::vector<FieldRow>;

// The bytes a binding reads and writes: the codeplug image by default, or a copy of a record of an image
// table that is committed on OK (row offsets then count from the record's start: VORL_MEMBER).
struct ByteStore {
    uint8_t* data = nullptr;
    size_t size = 0;
    // Where the store's first byte lies in the image (0 for the image itself, the table's offset for a record
    // copy): a text written into the store clears its field with the filler of the table it lies in there.
    size_t imageOffset = 0;

    static ByteStore Image();
    template <class Record>
    static ByteStore Of(Record& record, const ImageArea& table) {
        return {reinterpret_cast<uint8_t*>(&record), sizeof(Record), table.offset};
    }
    bool Holds(size_t offset, size_t width) const { return data && width <= size && offset <= size - width; }
};

// Row builders for the encodings the pages share. Each takes the field's bytes by record member
// (VORL_FIELD(Record, member), or VORL_MEMBER for a record store); the layout call of the page's form (or
// FieldRow::On) names the control.
namespace Bind {
// Check box: 1 set, 0 clear.
FieldRow Check(FieldAt at);
// Combo box: the selection index; the index + 1 (stored 0 shows no selection, or the first item with
// zeroShowsFirst).
FieldRow Index(FieldAt at);
FieldRow IndexPlus1(FieldAt at, bool zeroShowsFirst = false);
// Combo box: item i stores values[i]; another stored value shows no selection and is kept until the user
// chooses an item.
FieldRow Values(FieldAt at, std::initializer_list<int> values);
FieldRow Values(FieldAt at, std::vector<int> values);
// Combo box: the item data of the selection: a referenced record's number (the list's none item carries 255
// or 0xFFFF), a code of the item. A stored value no item carries is kept (FieldBinding::ShowItem).
FieldRow ItemRef(FieldAt at);
// Edit with spin: the number as shown, min..max in steps of step.
FieldRow Number(FieldAt at, double min, double max, double step = 1);
// Edit with spin: a level shown min..max, stored shown + 42.
FieldRow Level(FieldAt at, double min = -42, double max = 20);
// Edit with spin: a level shown min..max in halves, stored shown x 2 + 42 (the half cut off).
FieldRow HalfLevel(FieldAt at, double min, double max);
// Edit with spin: tenths, shown min..max, stored shown x 10 (cut toward zero).
FieldRow Tenths(FieldAt at, double min, double max);
// Edit with spin: seconds in steps of step, stored in units of step (the remainder dropped).
FieldRow SecondsInSteps(FieldAt at, int min, int max, int step);
// Edit: a UTF-16 text slot of the field's width, at most maxChars characters (0: width / 2 - 1).
FieldRow Text(FieldAt at, int maxChars = 0);
} // namespace Bind

namespace FieldBinding {

// Ranges, steps, text limits, allowed characters and visibility; spin edits are validated when they lose the
// focus.
void Init(QWidget* page, const FieldTable& rows);
void Load(QWidget* page, const FieldTable& rows, ByteStore store = ByteStore::Image());
void Save(QWidget* page, const FieldTable& rows, ByteStore store = ByteStore::Image());

// The one rule of every item reference (a combo whose items carry the values they store): the combo shows the
// item that carries the stored value; a value no item carries (a record that is gone, none where the list
// offers no none item, a code the list does not offer) shows no selection, and StoreItem then keeps the
// field's bytes as they are until the user chooses an item.
void ShowItem(QComboBox* combo, long long stored);
// Writes the item data of the combo's selection into the field; without a selection the field keeps its
// bytes.
void StoreItem(const QComboBox* combo, FieldAt at, ByteStore store = ByteStore::Image());

// Sets an edit's text; the edit's length limit grows when the text is longer, so nothing is cut off.
void SetTextFitting(QLineEdit* edit, const QString& text);
// Sets an edit's length limit without cutting the text it shows: the limit grows to hold it.
void SetLimitFitting(QLineEdit* edit, int maxChars);

// The stored value of a number row for the text of its edit.
long long StoredNumber(const FieldRow& row, const QString& text);

// Little-endian field access of a store (nothing happens outside it); the image by default.
long long ReadField(ByteStore store, size_t offset, int width, bool isSigned);
void WriteField(ByteStore store, size_t offset, int width, long long value);
long long ReadField(size_t offset, int width, bool isSigned);
void WriteField(size_t offset, int width, long long value);
inline long long Read(FieldAt at, ByteStore store = ByteStore::Image()) {
    return ReadField(store, at.offset, at.width, false);
}
inline void Write(FieldAt at, long long value, ByteStore store = ByteStore::Image()) {
    WriteField(store, at.offset, at.width, value);
}

} // namespace FieldBinding
