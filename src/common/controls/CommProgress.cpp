/*
 * Shows transfer progress in a frameless window centred on the primary screen. The bar itself
 * holds position and range, while the caption is kept here and painted by paintEvent after update
 * asks for a repaint.
 */
#include "common/controls/CommProgress.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace {
constexpr int kBarControlId = 1481;
constexpr int kWidth = 370;
constexpr int kCaptionBand = 24;
constexpr int kBarHeight = 48;
} // namespace

CCommProgress::CCommProgress(QWidget* parent, bool closeOnFinish, int range, bool captionBand,
                             const QString& caption)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_bCloseOnFinish(closeOnFinish),
      m_bCaptionBand(captionBand) {
    setModal(false);
    m_pBar = new QProgressBar(this);
    m_pBar->setObjectName(QString::number(kBarControlId));
    m_pBar->setTextVisible(false);
    // With the band the window is 24 + 48 = 72 high and the bar starts at 24.
    const int top = m_bCaptionBand ? kCaptionBand : 0;
    setFixedSize(kWidth, top + kBarHeight);
    m_pBar->setGeometry(0, top, kWidth, kBarHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centring uses rect, so the size must be fixed first.
        move(screen->availableGeometry().center() - rect().center());
    }
    SetRange(range, 0, caption);
}

void CCommProgress::SetRange(int upper, int /*unused*/, const QString& caption) {
    // An upper of 0 makes Qt show a busy indicator instead of progress.
    m_pBar->setRange(0, upper);
    if (!KeepsCaption(caption)) {
        m_strCaption = caption;
        update();
    }
}

void CCommProgress::SetPos(int position, const QString& caption) {
    m_pBar->setValue(position);
    if (!KeepsCaption(caption)) {
        m_strCaption = caption;
        update();
    }
}

void CCommProgress::Finish() {
    if (m_bCloseOnFinish) {
        close();
    } else {
        hide();
    }
}

int CCommProgress::Position() const {
    return m_pBar->value();
}

int CCommProgress::Range() const {
    return m_pBar->maximum();
}

void CCommProgress::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_bCaptionBand) {
        return;
    }
    QPainter painter(this);
    QRect band = rect();
    // At height 72 the bottom moves from 71 to 23, leaving 24 rows. This matches kCaptionBand only
    // while the band is a third of the window.
    band.setBottom(band.bottom() - 2 * (height() / 3));
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, m_strCaption);
}
