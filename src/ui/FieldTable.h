#pragma once

#include <QString>

#include <cstddef>
#include <vector>

class QLineEdit;
class QWidget;

// Pages built from field tables: a page describes its image bytes once, as rows, and this library sets up,
// loads and saves the controls. The page's own code keeps only its irregular rules.
//
// A combo box left without a selection (its stored value has no item) writes nothing back, so a value the
// page cannot show passes through it unchanged; an edit grows its length limit to hold the text it loads.
enum class FieldKind {
    Check,      // check box: 1 set, 0 clear (any other value shows set, and is kept while the box stays set)
    Index,      // combo box: the selection index (a combo without a selection keeps the stored value)
    IndexPlus1, // combo box: the selection index + 1 (stored 0 shows no selection, or item 0 with
                // zeroLoadsFirst)
    Number,     // edit (with its spin): stored = shown x factor + bias (levels + 42, tenths, ms / 100 ...)
    ValueItem,  // combo box: item i stores values[i]; another stored value shows defaultItem
    ItemData,   // combo box: the item data of the selection (the none item carries 255 or 0xFFFF)
    Text,       // edit: UTF-16 text slot of width bytes, at most maxChars characters, ended by 0x0000
};

struct FieldRow {
    size_t offset = 0; // image offset of the field (an area's offset plus the field's)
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
    std::vector<int> values;     // ValueItem: the stored value of each item, in item order
    int defaultItem = 0;         // ValueItem: the item shown for any other stored value
    bool zeroLoadsFirst = false; // IndexPlus1: a stored 0 shows item 0
    int maxChars = 0;            // Text: characters at most (0: width / 2 - 1)
    bool (*visible)() = nullptr; // shown only when this says so; hidden controls are still loaded and saved
};

using FieldTable = std::vector<FieldRow>;

namespace FieldBinding {

// Ranges, steps, text limits, allowed characters and visibility; spin edits are validated when they lose the
// focus.
void Init(QWidget* page, const FieldTable& rows);
void Load(QWidget* page, const FieldTable& rows);
void Save(QWidget* page, const FieldTable& rows);

// Sets an edit's text; the edit's length limit grows when the text is longer, so nothing is cut off.
void SetTextFitting(QLineEdit* edit, const QString& text);

// The stored value of a number row for the text of its edit.
long long StoredNumber(const FieldRow& row, const QString& text);

// Little-endian field access of the image (nothing happens outside it).
long long ReadField(size_t offset, int width, bool isSigned);
void WriteField(size_t offset, int width, long long value);

} // namespace FieldBinding
