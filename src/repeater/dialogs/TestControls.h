#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

// The controls the repeater test dialog builds, named by their numeric control ids.
namespace TestControls {

// A button that is never the default button: Return in the dialog's edits does not press it.
inline QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

inline QLabel* Label(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    return label;
}

} // namespace TestControls
