#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

class QVBoxLayout;

// The picture of the radio beside the keys of a key page: a frame that shows a picture file of the program
// folder, stretched to the frame. The file is read and decoded once, with a limit on the memory the decoder
// may take; a file that is missing, too large or cannot be decoded leaves the frame empty.
class CRadioPicture : public QFrame {
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kAllocationLimitMb = 64;

    explicit CRadioPicture(QWidget* parent = nullptr);

    // The file of a picture name in the picture folder under the program folder (whatever the case of its
    // name); empty when there is none. Only plain names are looked up: a name with a folder part, or one
    // that starts with a dot, finds nothing.
    static QString PicturePath(const QString& name);

    // Draws the frame's border as a black line.
    void SetBlackFrame();
    // Takes the place of the widget in the column and stands to its right, both aligned to the top.
    void StandRightOf(QVBoxLayout* column, QWidget* widget);

    // Reads and decodes the file; false (and an empty frame) when that fails.
    bool Load(const QString& path);
    const QImage& Picture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
