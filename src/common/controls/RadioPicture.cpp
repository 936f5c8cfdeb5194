/*
 * Finds a picture by its plain name, reads the file whole into memory, decodes it and paints it
 * inside the frame. Load fills m_image and paintEvent draws what it holds, so decoding is not
 * repeated at each repaint. A null image is the one sign for "no picture".
 */
#include "common/controls/RadioPicture.h"

#include "common/Globals.h"
#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>

CRadioPicture::CRadioPicture(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
}

void CRadioPicture::SetBlackFrame() {
    setStyleSheet(QStringLiteral("CRadioPicture { border: 1px solid black; }"));
}

void CRadioPicture::StandRightOf(QVBoxLayout* column, QWidget* widget) {
    // Taken before the removal, after which the column no longer knows the widget's place.
    const int at = column->indexOf(widget);
    column->removeWidget(widget);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(widget, 0, Qt::AlignTop);
    row->addWidget(this, 0, Qt::AlignTop);
    row->addStretch(1);
    column->insertLayout(at, row);
}

QString CRadioPicture::PicturePath(const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) {
        return {};
    }
    return FileNames::FindNoCase(g_strAppDir + QStringLiteral("/pic/") + name);
}

bool CRadioPicture::Load(const QString& path) {
    // Dropped first, so each failure return below leaves no picture behind.
    m_image = QImage();
    if (path.isEmpty()) {
        return false;
    }
    const std::optional<QByteArray> bytes = RegularFile::ReadAll(path, kMaxFileBytes);
    if (!bytes) {
        return false;
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMb);
    // Turns the picture as the orientation stored in its file asks.
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return false;
    }
    m_image = std::move(image);
    update();
    return true;
}

void CRadioPicture::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // contentsRect leaves out the border, so the picture does not cover it.
    painter.drawImage(contentsRect(), m_image);
}
