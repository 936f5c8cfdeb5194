/*
 * Finds, decodes and paints one picture inside a box frame. PicturePath turns a plain name into a
 * path, Load decodes that file into m_image, and paintEvent draws m_image unless it is null.
 */
#include "pages/pdt/PdtKeyPicture.h"

#include "common/Globals.h"
#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

CPdtKeyPicture::CPdtKeyPicture(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
}

QString CPdtKeyPicture::PicturePath(const QString& name) {
    // Separators and a leading dot are refused, so a name cannot lead out of the pic folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) {
        return {};
    }
    return FileNames::FindNoCase(g_strAppDir + QStringLiteral("/pic/") + name);
}

bool CPdtKeyPicture::Load(const QString& path) {
    // Dropped before the first check, so each failing return leaves a null image.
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
    // Must be set before read, which allocates the image.
    reader.setAllocationLimit(kAllocationLimitMb);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return false;
    }
    m_image = std::move(image);
    update();
    return true;
}

void CPdtKeyPicture::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(contentsRect(), m_image);
}
