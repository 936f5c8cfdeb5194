#pragma once

#include <QWidget>

// The look the small dialogs share with the settings pages: the light grey page background with white edit
// boxes.
namespace PageDialog {

inline constexpr QRgb kPageBackground = 0xF1F1F1;

void ApplyPageColours(QWidget* dialog);

} // namespace PageDialog
