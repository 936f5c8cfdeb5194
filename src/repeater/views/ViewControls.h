#pragma once

#include "common/controls/NamedControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <algorithm>
#include <cstdint>

// What the repeater's settings views share: their captions, the limit of the repeater's 24-bit ids and the
// clamp of a number box.
namespace ViewControls {

inline constexpr uint32_t kIdMax = 16777215;

// A caption named by its numeric control id.
inline QLabel* MakeCaption(QWidget* parent, int id, const QString& text) {
    return Named(new QLabel(text, parent), id);
}

// The edit's number clamped to the range; an empty text counts as 0.
inline uint32_t Clamped(const QLineEdit* edit, uint32_t min, uint32_t max) {
    return static_cast<uint32_t>(std::clamp<uint64_t>(edit->text().toULongLong(), min, max));
}

// Once the user has finished an edit, the box shows the number that is stored: a text cleared to type
// another number, or a number typed digit by digit, is not corrected while it is being typed.
inline uint32_t ShowClamped(QLineEdit* edit, uint32_t min, uint32_t max) {
    const uint32_t clamped = Clamped(edit, min, max);
    if (edit->text() != QString::number(clamped)) {
        edit->setText(QString::number(clamped));
    }
    return clamped;
}

} // namespace ViewControls
