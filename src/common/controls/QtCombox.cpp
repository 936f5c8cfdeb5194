/*
 * Keeps the text of an editable combo box to one of two forms: a decimal number, or D with up to
 * three octal digits and a closing N or I. User edits pass through OnEditChange, which looks at
 * the character before the caret and takes it out again if the text may not hold it; pasted text
 * is fed through the same check. When the focus leaves, a text the user changed is completed by
 * NormalizeText before KillFocus is emitted. m_bUserChanged links these steps, and ShowText clears
 * it.
 */
#include "common/controls/QtCombox.h"

#include "common/Globals.h"
#include "common/StdConvert.h"
#include "common/UfApp.h"
#include "common/controls/EditMenu.h"
#include "common/controls/UfAppUi.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

CQtCombox::CQtCombox(QWidget* parent) : QComboBox(parent), m_chSeparator(u'.') {
    // The tone texts of the list and of the image are written with a point, whatever the user's locale.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // no inline completion from the list while the user types
    setMaxVisibleItems(20);
    // textEdited is not emitted for setText, so the corrections OnEditChange writes back do not
    // call it again.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        m_bUserChanged = true;
        OnEditChange();
    });
    connect(this, &QComboBox::activated, this, [this] { m_bUserChanged = true; });
    lineEdit()->installEventFilter(this);
}

void CUfAppUi::FillToneCombo(QComboBox* combo, int mode) {
    combo->clear();
    combo->addItems(GetToneComboTexts(mode, u'.'));
}

// Neither setCurrentIndex nor setEditText emits activated or textEdited, and the flag is cleared
// last, so a text shown by the program is not rewritten when the focus leaves.
void CQtCombox::ShowText(const QString& text) {
    const int item = findText(text, Qt::MatchExactly);
    if (item >= 0) {
        setCurrentIndex(item);
    } else {
        setEditText(text);
    }
    m_bUserChanged = false;
}

void CQtCombox::OnEditChange() {
    QLineEdit* edit = lineEdit();
    const int caret = edit->cursorPosition();
    if (caret <= 0) {
        return;
    }
    QString text = edit->text().toUpper();
    if (text.isEmpty() || caret > text.size()) {
        return;
    }
    const QChar checked = text[caret - 1];
    const bool dcs = text[0] == u'D';
    // isDigit also accepts digits of other scripts, hence the limit to ASCII.
    const bool inSet =
        checked.isDigit() && checked.unicode() < 128
            ? true
            : (dcs ? (checked == u'D' || checked == u'N' || checked == u'I') : checked == m_chSeparator);
    if (inSet && IsValidText(text)) {
        // setText moves the caret to the end, so it is put back where the user was typing.
        edit->setText(text);
        edit->setCursorPosition(caret);
        return;
    }
    text.remove(caret - 1, 1);
    edit->setText(text);
    edit->setCursorPosition(caret - 1);
}

// Judges unfinished text too, so "D2" passes. It reads the caret, which must still stand just
// after the character being checked.
bool CQtCombox::IsValidText(const QString& text) const {
    if (text.isEmpty()) {
        return true;
    }
    const int end = lineEdit()->cursorPosition() - 1;
    if (text[0] == u'D') {
        qsizetype length = text.size();
        const QChar last = text.back();
        if (last == u'N' || last == u'I') {
            if (length > 5) {
                return false;
            }
            // The suffix is left out of the octal check: "D23N" is checked as "D23".
            --length;
        }
        for (qsizetype i = 1; i < length; ++i) {
            const QChar c = text[i];
            if (i <= 3) {
                if (c < u'0' || c > u'7') {
                    return false;
                }
            } else if (i == 4) {
                if (c != u'N' && c != u'I') {
                    return false;
                }
            } else {
                return false;
            }
        }
        return true;
    }
    if (end < 0 || end > 4 || text.size() > 5) {
        return false;
    }
    if (text.contains(u'D') || text.contains(u'I') || text.contains(u'N')) {
        return false;
    }
    if (end == 0 && text[0] == u'0') {
        return false;
    }
    return text[0] != m_chSeparator;
}

// Needs a non-empty text starting with D. Zeros are added after the digits and N is the default
// suffix: "D5" becomes "D500N", "D23I" becomes "D230I".
QString CQtCombox::PadDcsText(const QString& text) {
    if (text == QStringLiteral("D")) {
        return QStringLiteral("D000N");
    }
    QString body = text;
    QString suffix = QStringLiteral("N");
    const QChar last = text.back();
    if (!last.isDigit()) {
        suffix = QString(last);
        body.chop(1);
    }
    const qsizetype digits = body.size() - 1;
    if (digits > 3) {
        return text;
    }
    return body + QString(3 - digits, u'0') + suffix;
}

void CQtCombox::NormalizeText() {
    QString text = currentText();
    if (text.isEmpty()) {
        setCurrentIndex(0);
        return;
    }
    text = text.left(5);
    // A text starting with N keeps its case, so that it can still equal the language text compared
    // below.
    if (text[0] != u'N') {
        text = text.toUpper();
    }
    if (text[0] == u'D') {
        text = PadDcsText(text);
    } else if (text != CUfApp::GetLangText(90025_txt)) {
        double value = StdConvert::TextToDouble(text);
        // "300" ends as "254.1", "100" as "100.0".
        value = std::clamp(value, 67.0, 254.1);
        text = QString::asprintf("%.1f", value);
    }
    setEditText(text);
}

void CQtCombox::PasteTyped() {
    // A paste is taken as if its characters were typed one by one.
    QLineEdit* edit = lineEdit();
    if (edit->isReadOnly()) {
        return;
    }
    m_bUserChanged = true;
    // Only the first line is taken, and refused characters drop out: "1x2" gives "12".
    for (QChar c : QApplication::clipboard()->text()) {
        if (c == u'\n' || c == u'\r') {
            break;
        }
        edit->insert(QString(c));
        OnEditChange();
    }
}

bool CQtCombox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            PasteTyped();
            return true;
        }
        if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
            return true; // no paste of the selection that would bypass the filter
        }
        if (event->type() == QEvent::ContextMenu) {
            EditMenu::Exec(lineEdit(), static_cast<QContextMenuEvent*>(event)->globalPos(),
                           [this] { PasteTyped(); });
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CQtCombox::keyPressEvent(QKeyEvent* event) {
    // The base class passes keys directly to the line edit's event(), bypassing the event filter,
    // so paste is caught here as well.
    if (event->matches(QKeySequence::Paste)) {
        PasteTyped();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CQtCombox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening a popup, such as the drop-down list, does not count as leaving the box.
    if (!m_bNormalizing && event->reason() != Qt::PopupFocusReason) {
        if (m_bUserChanged) {
            m_bNormalizing = true;
            NormalizeText();
            m_bNormalizing = false;
        }
        emit KillFocus();
    }
}
