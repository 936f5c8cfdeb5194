#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

// The picture of the radio beside the PDT keys: a picture file of the program's picture folder, read and
// decoded once when the page opens (with limits on the file size and on the decoder's memory) and drawn
// stretched into the frame. A file that is missing or cannot be decoded leaves the frame empty.
class CPdtKeyPicture : public QFrame {
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kAllocationLimitMb = 64;

    explicit CPdtKeyPicture(QWidget* parent = nullptr);

    // The file of a plain picture name in the "pic" folder of the program folder, whatever the case of its
    // name; empty when there is none.
    static QString PicturePath(const QString& name);

    bool Load(const QString& path);
    const QImage& Picture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
