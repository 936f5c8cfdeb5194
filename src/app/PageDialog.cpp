/*
 * Gives a widget grey window and white edit colours through its own palette, and turns on
 * background filling.
 */
#include "app/PageDialog.h"

#include <QPalette>

namespace PageDialog {

void ApplyPageColours(QWidget* dialog) {
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, QColor(kPageBackground));
    palette.setColor(QPalette::Base, Qt::white);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

} // namespace PageDialog
