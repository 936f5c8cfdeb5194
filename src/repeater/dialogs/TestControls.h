#pragma once

#include "common/controls/NamedControl.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

// The controls the repeater test dialog builds, named by their numeric control ids.
namespace TestControls {

// A button that is never the default button: Return in the dialog's edits does not press it.
inline QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* button = Named(new QPushButton(text, parent), id);
    button->setAutoDefault(false);
    return button;
}

inline QLabel* Label(QWidget* parent, int id, const QString& text) {
    return Named(new QLabel(text, parent), id);
}

} // namespace TestControls
