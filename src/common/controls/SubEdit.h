#pragma once

#include <QLineEdit>

// The edit box of the settings pages: it filters typed and pasted characters against an allowed set, can
// force upper case, and can check after each accepted character that the text still lies within a decimal or
// hexadecimal range, restoring the previous text when it does not.
class CSubEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSubEdit(QWidget* parent = nullptr);

    // Case-sensitive: exactly these characters; otherwise both cases of each letter.
    void SetAllowedChars(const QString& chars, bool caseSensitive);
    void SetRangeCheck(bool check, const QString& maxText, const QString& minText, bool decimal,
                       bool forceUpper);
    void SetTextColor(const QColor& color);

    // One typed character through the filter; false when it was dropped or undone.
    bool OnChar(QChar ch);
    // Pastes the clipboard as if its characters were typed one by one.
    void Paste();

    int m_nCaseMode =
        0; // how a typed character is compared with the allowed set: 0 as typed, 1 upper, 2 lower
    QString m_strAllowed;
    bool m_bCaseSensitive = false;
    bool m_bRangeCheck = false;
    bool m_bDecimal = false;
    bool m_bForceUpper = false;
    QString m_strMax;
    QString m_strMin;

signals:
    // The edit lost the input focus (after its own completion): the page's validation runs here.
    void KillFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool InRange(const QString& text) const;
};
