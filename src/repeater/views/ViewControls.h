#pragma once

#include <QLabel>
#include <QString>

#include <cstdint>

// What the repeater's settings views share: their captions and the limit of the repeater's 24-bit ids.
namespace ViewControls {

inline constexpr uint32_t kIdMax = 16777215;

// A caption named by its numeric control id.
inline QLabel* MakeCaption(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    return label;
}

} // namespace ViewControls
