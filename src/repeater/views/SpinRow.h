#pragma once

class CSubSpin;
class QLineEdit;
class QWidget;

// The up-down arrows of a repeater view's number edit: the edit and its spin side by side in one row.
namespace SpinRow {

// A row holding the edit and a new spin (object name spinId) over minimum..maximum in steps, wrapping from
// one end to the other. spin, when given, receives the new spin.
QWidget* Numeric(QLineEdit* edit, int spinId, double minimum, double maximum, double step,
                 CSubSpin** spin = nullptr);
// The same over the three-digit octal codes 000..777.
QWidget* Octal(QLineEdit* edit, int spinId, CSubSpin** spin = nullptr);
// Gives a spin the octal codes 000..777 as its values.
void SetOctalValues(CSubSpin* spin);

} // namespace SpinRow
