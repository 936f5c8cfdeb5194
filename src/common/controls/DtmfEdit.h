#pragma once

#include <QLineEdit>

// The edit of a signalling digit sequence: a DTMF dial string or a five-tone sequence with its tokens such as
// "(A3)". Every keystroke (and every pasted character) is checked by the grammar of the mode; a token counts
// as one digit and a sequence holds at most 16 digits; on losing the focus the text is cut at the first place
// where it stops being a well-formed sequence.
//   mode 0: 0-9 A-D * #          mode 1: 0-9 A-G R, tokens (A1)-(A8) (S1)-(S3) (T1) (T2)
//   mode 2: 0-9 A-F, (T1) (T2)   mode 3: 0-9 A-G R           mode 4: 0-9 A
class CDtmfEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDtmfEdit(QWidget* parent = nullptr);

    int m_nMode = 0;
    int m_nMaxDigits = 16;

    int GetDigitCount() const;
    int DigitCount() const { return m_nDigitCount; }
    bool ParseSequence(const QString& text);       // mode-1 grammar
    bool ParseSequenceHex(const QString& text);    // mode-2 grammar
    bool ParseSequenceSimple(const QString& text); // mode-3 grammar

    // One typed character; false when it was refused.
    bool OnChar(QChar ch);
    // Pastes the first line of the clipboard as if its characters were typed one by one.
    void Paste();
    void OnKillFocus();

signals:
    void KillFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool ParseMode(const QString& text, int mode, int* count) const;
    bool Parse(const QString& text, int mode);

    int m_nDigitCount = 0;
};
