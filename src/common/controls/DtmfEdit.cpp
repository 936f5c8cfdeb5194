/*
 * Keeps the text of a line edit to the grammar of its mode while it is typed or pasted. The key
 * handler and Paste hand characters one at a time to OnChar, which inserts the character and, in
 * modes 1 to 3, checks the result through Parse and puts the old text back when the check fails.
 * ParseMode is the shared checker and also yields the digit count that Parse stores. An open token
 * is accepted during typing, so OnKillFocus trims what was left unfinished.
 */
#include "common/controls/DtmfEdit.h"

#include "common/controls/EditMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

const QString kMode0 = QStringLiteral("0123456789ABCD*#");
const QString kMode4 = QStringLiteral("0123456789A");
const QString kSingles1 = QStringLiteral("0123456789ABCDEFGR");
const QString kSingles2 = QStringLiteral("0123456789ABCDEF");
const QString kCutSet = QStringLiteral("0123456789ABCDEFGRTS()");

// The highest digit of a token letter, 0 when the letter makes no token in the mode.
int TokenRange(QChar letter, int mode) {
    if (mode == 1) {
        return letter == u'A' ? 8 : letter == u'S' ? 3 : letter == u'T' ? 2 : 0;
    }
    return letter == u'T' ? 2 : 0;
}

} // namespace

CDtmfEdit::CDtmfEdit(QWidget* parent) : QLineEdit(parent) {
    // A drop would insert its text without passing through OnChar.
    setAcceptDrops(false);
}

bool CDtmfEdit::ParseMode(const QString& text, int mode, int* count) const {
    int digits = 0;
    bool ok = true;
    if (mode == 3) {
        for (QChar c : text) {
            if (!kSingles1.contains(c)) {
                ok = false;
                break;
            }
            ++digits;
        }
    } else {
        const QString& singles = mode == 2 ? kSingles2 : kSingles1;
        // State 0 expects a single or an opening bracket, 1 the token letter, 2 its number and 3
        // the closing bracket. The digit is counted at the opening bracket, so "12(A3)" gives 3.
        // Ending in state 1 to 3 is no error, since "(A" has to be accepted on the way to "(A3)".
        int state = 0;
        int range = 0;
        for (QChar c : text) {
            if (state == 0) {
                if (c == u'(') {
                    ++digits;
                    state = 1;
                } else if (singles.contains(c)) {
                    ++digits;
                } else {
                    ok = false;
                }
            } else if (state == 1) {
                range = TokenRange(c, mode);
                ok = range > 0;
                state = 2;
            } else if (state == 2) {
                // With A the range is 8, so "(A8" passes and "(A9" fails.
                ok = c >= u'1' && c.unicode() <= u'0' + range;
                state = 3;
            } else {
                ok = c == u')';
                state = 0;
            }
            if (!ok) {
                break;
            }
        }
    }
    *count = digits;
    return ok && digits <= m_nMaxDigits;
}

bool CDtmfEdit::Parse(const QString& text, int mode) {
    return ParseMode(text, mode, &m_nDigitCount);
}

bool CDtmfEdit::ParseSequence(const QString& text) {
    return Parse(text, 1);
}

bool CDtmfEdit::ParseSequenceHex(const QString& text) {
    return Parse(text, 2);
}

bool CDtmfEdit::ParseSequenceSimple(const QString& text) {
    return Parse(text, 3);
}

int CDtmfEdit::GetDigitCount() const {
    int count = 0;
    // Counts afresh from the shown text by the mode-1 grammar, whatever m_nMode is, and stops at
    // the first character that does not fit; DigitCount() returns the stored count instead.
    ParseMode(text().toUpper(), 1, &count);
    return count;
}

bool CDtmfEdit::OnChar(QChar ch) {
    const QChar upper = ch.toUpper();
    if (m_nMode == 0 || m_nMode == 4) {
        if (!(m_nMode == 0 ? kMode0 : kMode4).contains(upper)) {
            return false;
        }
        const QString before = text();
        insert(QString(ch));
        return text() != before;
    }
    const QString oldText = text();
    const int oldCaret = cursorPosition();
    insert(QString(ch));
    const QString newText = text().toUpper();
    if (newText == oldText.toUpper()) {
        return false; // the length limit refused it
    }
    const int caret = cursorPosition(); // just after the typed character
    // Both parts are parsed from state 0, which refuses typing inside a token: a 5 typed after
    // "(A" in "(A3)" leaves the tail "3)", whose bracket has no opening.
    const QString head = newText.left(caret);
    const QString tail = newText.mid(caret);
    bool ok = Parse(head, m_nMode);
    // The second Parse overwrites m_nDigitCount, so the head's count is kept here first.
    int total = m_nDigitCount;
    if (ok && !tail.isEmpty()) {
        ok = Parse(tail, m_nMode);
        total += m_nDigitCount;
    }
    if (ok && total <= m_nMaxDigits) {
        m_nDigitCount = total;
        setText(newText);
        // setText() moves the caret to the end, so it has to be put back.
        setCursorPosition(caret);
        return true;
    }
    setText(oldText);
    setCursorPosition(oldCaret);
    return false;
}

void CDtmfEdit::Paste() {
    if (isReadOnly()) {
        return;
    }
    for (QChar c : QApplication::clipboard()->text()) {
        if (c == u'\n' || c == u'\r') {
            break;
        }
        // A refused character is skipped and the rest still tried: with room for it, "12-34"
        // arrives as 1234.
        OnChar(c);
    }
}

void CDtmfEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (m_nMode != 0 && m_nMode != 4) {
            Parse(text().toUpper().chopped(text().isEmpty() ? 0 : 1), m_nMode);
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString t = event->text();
    const bool ctrl = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!ctrl && t.size() == 1 && !isReadOnly() && t[0].unicode() >= 0x20) {
        OnChar(t[0]);
        event->accept();
        return;
    }
    if (!ctrl && t.size() == 1 && t[0].unicode() < 0x20 && event->key() != Qt::Key_Tab &&
        event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter && event->key() != Qt::Key_Escape) {
        event->accept(); // control characters are dropped
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CDtmfEdit::OnKillFocus() {
    if (m_nMode == 0) {
        return;
    }
    QString t = text();
    qsizetype stop = 0;
    while (stop < t.size() && kCutSet.contains(t[stop])) {
        ++stop;
    }
    t = t.left(stop);
    setText(t);
    int count = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        ++count;
        if (t[i] == u'(') {
            // The length is tested first, which keeps t[i + 3] inside the text. An unfinished
            // token is cut off from its opening bracket on.
            if (t.size() - i - 1 < 3 || t[i + 3] != u')') {
                setText(t.left(i));
                return;
            }
            // Four characters must add up to one digit: the bracket's own 1 less 3 makes -2, and
            // the three that follow bring it to 1.
            count -= 3;
        } else if (t[i] == u')' && (i < 3 || t[i - 3] != u'(')) {
            setText(t.left(std::max<qsizetype>(0, i - 2)));
            return;
        }
        if (count > m_nMaxDigits) {
            setText(t.left(i));
            return;
        }
    }
    m_nDigitCount = count;
}

void CDtmfEdit::focusOutEvent(QFocusEvent* event) {
    // The text is cut before the owner hears of the focus loss, in every mode, so that the owner never
    // stores a sequence that is not well formed.
    OnKillFocus();
    QLineEdit::focusOutEvent(event);
    emit KillFocus();
}

void CDtmfEdit::mouseReleaseEvent(QMouseEvent* event) {
    // On some platforms the base class pastes the selection on a middle-button release, which
    // would go round OnChar.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CDtmfEdit::contextMenuEvent(QContextMenuEvent* event) {
    EditMenu::Exec(this, event->globalPos(), [this] { Paste(); });
    event->accept();
}
