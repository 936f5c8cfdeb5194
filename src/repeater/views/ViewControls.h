#pragma once

#include "common/controls/NamedControl.h"

#include <QLabel>
#include <QString>

#include <cstdint>

// What the repeater's settings views share: their captions and the limit of the repeater's 24-bit ids.
namespace ViewControls {

inline constexpr uint32_t kIdMax = 16777215;

// A caption named by its numeric control id.
inline QLabel* MakeCaption(QWidget* parent, int id, const QString& text) {
    return Named(new QLabel(text, parent), id);
}

} // namespace ViewControls
