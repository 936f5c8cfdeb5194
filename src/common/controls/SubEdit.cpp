/*
 * Sends typed and pasted characters one at a time through OnChar, which compares, inserts and, if
 * the range check fails, undoes. The key handler, the paste shortcut and the context menu lead
 * there, while drops and the middle button are shut off because they would insert text directly.
 * Navigation and deletion stay with QLineEdit.
 */
#include "common/controls/SubEdit.h"

#include "common/Base.h"
#include "common/StdConvert.h"
#include "common/controls/EditMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>

CSubEdit::CSubEdit(QWidget* parent) : QLineEdit(parent) {
    setAcceptDrops(false);
}

void CSubEdit::SetAllowedChars(const QString& chars, bool caseSensitive) {
    m_bCaseSensitive = caseSensitive;
    // Both cases are joined into one list, so "aB" becomes "ABab" before UniqueChars is applied.
    m_strAllowed = caseSensitive ? chars : CBase::UniqueChars(chars.toUpper() + chars.toLower());
}

void CSubEdit::SetRangeCheck(bool check, const QString& maxText, const QString& minText, bool decimal,
                             bool forceUpper) {
    m_bRangeCheck = check;
    m_strMax = maxText;
    m_strMin = minText;
    m_bDecimal = decimal;
    m_bForceUpper = forceUpper;
}

void CSubEdit::SetTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

bool CSubEdit::InRange(const QString& text) const {
    auto value = [this](const QString& t) -> int32_t {
        // The limits are kept as texts and read in the same base as the typed text, so m_bDecimal
        // governs all three.
        return m_bDecimal ? StdConvert::TextToLong(t) : static_cast<int32_t>(CBase::HexTextToInt(t));
    };
    const int32_t v = value(text);
    return !(v > value(m_strMax) || v < value(m_strMin));
}

bool CSubEdit::OnChar(QChar ch) {
    if (!m_strAllowed.isEmpty()) {
        // Only this copy changes case; the character goes in as typed. With "ABC" allowed and case
        // mode 1, "b" passes as "B" but is inserted as "b".
        QChar cmp = ch;
        if (m_nCaseMode == 1) {
            cmp = cmp.toUpper();
        } else if (m_nCaseMode == 2) {
            cmp = cmp.toLower();
        }
        if (!m_strAllowed.contains(cmp)) {
            return false;
        }
    }
    const QString before = text();
    const bool typedBefore = isModified();
    const int maxLen = maxLength();
    insert(QString(ch));
    // insert() returns nothing, so a refusal is recognised by a full text that has not changed.
    if (text() == before && maxLen > 0 && before.size() >= maxLen) {
        return false; // the length limit refused the character
    }
    // setText clears the edit's modified flag: it is set again as typing left it.
    if (m_bForceUpper) {
        setText(text().toUpper());
        setCursorPosition(static_cast<int>(text().size()));
        setModified(true);
    }
    // The whole text is checked after each character: with a decimal maximum of 255, typing "6"
    // after "25" gives 256 and puts "25" back.
    if (m_bRangeCheck && !InRange(text())) {
        setText(before);
        setCursorPosition(static_cast<int>(before.size()));
        setModified(typedBefore);
        return false;
    }
    return true;
}

void CSubEdit::Paste() {
    if (isReadOnly()) {
        return;
    }
    const QString pasted = QApplication::clipboard()->text();
    for (QChar c : pasted) {
        if (c == u'\n' || c == u'\r') {
            break; // a single-line edit takes the first line
        }
        // A refused character is skipped and the rest still follow: where only digits are allowed
        // and no range is checked, "1a2" pastes as "12".
        OnChar(c);
    }
}

void CSubEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    const QString t = event->text();
    const bool ctrl = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Control combinations and unprintable keys such as Backspace go to QLineEdit at the end, so
    // copying and deleting keep working.
    if (!ctrl && t.size() == 1 && t[0].isPrint() && !isReadOnly()) {
        if (m_strAllowed.isEmpty() && !m_bForceUpper && !m_bRangeCheck) {
            QLineEdit::keyPressEvent(event);
        } else {
            OnChar(t[0]);
            event->accept();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CSubEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit KillFocus();
}

void CSubEdit::contextMenuEvent(QContextMenuEvent* event) {
    EditMenu::Exec(this, event->globalPos(), [this] { Paste(); });
    event->accept();
}

void CSubEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept(); // no paste of the selection that would bypass the filter
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
