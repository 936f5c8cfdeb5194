#pragma once

#include <QDialog>
#include <QString>

class QProgressBar;

// A small popup without a title bar that shows one progress bar and a caption painted above it. Its owner
// makes it once, shows it while a long transfer runs, moves the bar and changes the caption, and finishes it
// when the transfer ends. A caption of a single space " " keeps the caption shown.
class CCommProgress : public QDialog {
    Q_OBJECT
public:
    // closeOnFinish: Finish closes the window, otherwise it only hides it so that the owner can show it
    // again for the next transfer. captionBand: the caption gets a band above the bar; without it the window
    // is no taller than the bar.
    CCommProgress(QWidget* parent, bool closeOnFinish, int range, bool captionBand, const QString& caption);

    // The bar's range becomes 0 .. upper; the caption becomes the text (a single space keeps the old one).
    void SetRange(int upper, int unused, const QString& caption);
    // The bar moves to the position; unless the text is a single space the caption becomes the text.
    void SetPos(int position, const QString& caption);
    // Closes the window when it was made to close on finishing, otherwise hides it.
    void Finish();

    QString Caption() const { return m_strCaption; }
    int Position() const;
    int Range() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static bool KeepsCaption(const QString& text) { return text == QLatin1String(" "); }

    QProgressBar* m_pBar = nullptr;
    bool m_bCloseOnFinish = false;
    bool m_bCaptionBand = false;
    QString m_strCaption;
};
