#include "app/ProgramIcon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ProgramIcon {
namespace {

// The radio on a square of the size, drawn in units of a 32-unit grid.
QImage Draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    // Antenna.
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(9, 1, 3.5, 10), 1.5, 1.5);
    // Body.
    p.setBrush(QColor(30, 70, 140));
    p.drawRoundedRect(QRectF(7, 8, 18, 23), 3, 3);
    // Display.
    p.setBrush(QColor(170, 220, 240));
    p.drawRoundedRect(QRectF(10, 11, 12, 6.5), 1, 1);
    // Speaker grille.
    p.setBrush(QColor(210, 220, 235));
    for (double y : {20.5, 23.5, 26.5}) {
        p.drawRoundedRect(QRectF(10, y, 12, 1.6), 0.8, 0.8);
    }
    // Channel knob.
    p.setBrush(QColor(240, 160, 40));
    p.drawEllipse(QRectF(19, 3.5, 4.5, 4.5));
    return image;
}

} // namespace

QIcon Icon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(Draw(size)));
    }
    return icon;
}

} // namespace ProgramIcon
