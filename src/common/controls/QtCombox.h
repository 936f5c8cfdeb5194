#pragma once

#include <QComboBox>

// The editable squelch tone box of the analog channel pages. Keystroke by keystroke it refuses characters
// that cannot belong to a tone text ("67.0", "D023N"); when it loses the focus it completes a text the user
// typed or chose: empty selects the no-tone entry, a DCS text gets three digits and its suffix, any other
// text becomes a frequency with one decimal inside 67.0..254.1 Hz. A text the owner showed (ShowText) stays
// as it is until the user changes it, whatever it holds, so a stored tone the box cannot read is never
// replaced by one nobody chose. The owner reads the finished text in its KillFocus handler.
class CQtCombox : public QComboBox {
    Q_OBJECT
public:
    explicit CQtCombox(QWidget* parent = nullptr);

    // Shows a stored tone: the item of that text, or the text itself when no item has it. The box counts as
    // unchanged until the user types into it, pastes into it or chooses an item.
    void ShowText(const QString& text);
    // The user typed into the box, pasted into it or chose an item since the owner last showed a text.
    bool UserChanged() const { return m_bUserChanged; }

    void OnEditChange();
    bool IsValidText(const QString& text) const;
    void NormalizeText();
    static QString PadDcsText(const QString& text);

signals:
    // The box lost the focus; its text is already completed.
    void KillFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PasteTyped();

    QChar m_chSeparator;
    bool m_bNormalizing = false;
    bool m_bUserChanged = false;
};
