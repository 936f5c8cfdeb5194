/*
 * Finds a picture by name in the program's pic folder, decodes it within size limits and paints it
 * inside a frame. Load keeps the decoded image, and paintEvent draws it, or just the frame when
 * there is none.
 */
#include "pages/general/RadioPicture.h"

#include "common/Globals.h"
#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

CRadioPicture::CRadioPicture(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("CRadioPicture { border: 1px solid black; }"));
}

QString CRadioPicture::PicturePath(const QString& name) {
    // A name with a separator or a dot name could lead out of the pic folder, so it gives an empty
    // path, which Load answers with false.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QStringLiteral("..") ||
        name == QStringLiteral(".")) {
        return {};
    }
    return FileNames::FindNoCase(g_strAppDir + QStringLiteral("/pic/") + name);
}

bool CRadioPicture::Load(const QString& path) {
    // The old picture goes first, so a failed load leaves none.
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
    // The image is stretched to the frame's contents; its proportions are not kept.
    painter.drawImage(contentsRect(), m_image);
}
