/*
 * Reads the edit's text as a number, moves it to a value the range and step allow, and writes it
 * back. The text is the only store of the value: each step parses it afresh and shows its result
 * through SetValue or SetTenthsValue. Key, mouse and focus events decide when direction 0 is
 * applied, using m_bTouched and the edit's modified flag. SetRange has to come before stepping,
 * because both limits start at 0.
 */
#include "common/controls/SpanEdit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

CSpanEdit::CSpanEdit(QWidget* parent) : QLineEdit(parent) {
    SetMode(0);
}

void CSpanEdit::SetMode(int mode) {
    // The validator test lets the constructor's call through: the mode is already 0 then, but no
    // validator is set yet.
    if (mode == m_nMode && validator()) {
        return;
    }
    m_nMode = mode;
    // Digits, and for tenths one point: typed and pasted text alike.
    const QString pattern = mode == 1 ? QStringLiteral("[0-9]*\\.?[0-9]*") : QStringLiteral("[0-9]*");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void CSpanEdit::SetRange(int minimum, int maximum, int chars, int step, bool wrap) {
    m_nMin = minimum;
    m_nMax = maximum;
    // A step of 0 or less becomes 1, because the step functions divide by it.
    m_nStep = step > 0 ? step : 1;
    m_bWrap = wrap;
    setMaxLength(chars);
}

void CSpanEdit::SetSpecialValue(int value, const QString& text) {
    m_nSpecial = value;
    m_strSpecial = text;
}

void CSpanEdit::SetValue(int value, bool specialEnabled) {
    m_bSpecialEnabled = specialEnabled;
    SetMode(0);
    const QString text = specialEnabled && value == m_nSpecial ? m_strSpecial : QString::number(value);
    // The special text is longer than the digits the edit takes: the limit makes room for it.
    if (text.size() > maxLength()) {
        setMaxLength(static_cast<int>(text.size()));
    }
    setText(text);
}

void CSpanEdit::SetTenthsValue(int value, bool specialEnabled) {
    m_bSpecialEnabled = specialEnabled;
    SetMode(1);
    const QString text = QStringLiteral("%1.%2").arg(value / 10).arg(value % 10);
    if (text.size() > maxLength()) {
        setMaxLength(static_cast<int>(text.size()));
    }
    setText(text);
}

double CSpanEdit::TypedNumber() const {
    bool ok = false;
    // A text that does not read as a number, an empty one included, counts as 0.
    const double x = text().toDouble(&ok);
    return ok ? x : 0;
}

int CSpanEdit::StepValue(int direction) {
    const bool special = m_bSpecialEnabled && !m_strSpecial.isEmpty();
    const bool showsSpecial = special && text() == m_strSpecial;
    const long long x = static_cast<long long>(TypedNumber());
    long long result = 0;
    if (direction == 0) {
        if (special && (showsSpecial || text().isEmpty())) {
            result = m_nSpecial;
        } else if (x < m_nMin) {
            result = m_nMin;
        } else if (x > m_nMax) {
            result = m_nMax;
        } else {
            // The integer division drops the remainder: with step 15 and range 15..495, a typed 50
            // becomes 15 * 3 = 45.
            result = m_nStep * (x / m_nStep);
        }
    } else if (direction > 0) {
        if (showsSpecial) {
            result = m_nMin;
        } else if (x + m_nStep <= m_nMax) {
            result = m_nStep * ((x + m_nStep) / m_nStep);
        } else {
            // Past the maximum the special entry comes first, then the wrap, else the value stops
            // at the end. In the range 15..495, one step up from 495 gives 15 when wrapping
            // without a special entry.
            result = special ? m_nSpecial : m_bWrap ? m_nMin : m_nMax;
        }
    } else {
        if (showsSpecial) {
            result = m_nMax;
        } else if (x - m_nStep >= m_nMin) {
            result = m_nStep * ((x - m_nStep) / m_nStep);
        } else {
            result = special ? m_nSpecial : m_bWrap ? m_nMax : m_nMin;
        }
    }
    SetValue(static_cast<int>(result), m_bSpecialEnabled);
    return static_cast<int>(result);
}

int CSpanEdit::StepTenthsValue(int direction) {
    // Half a step is added so that the division below rounds to the nearest step, and binary noise
    // in the product does no harm. With step 5, "67.2" gives 674 and then 670, while "67.4" gives
    // 676 and then 675.
    const long long v = static_cast<long long>(std::floor(TypedNumber() * 10 + m_nStep / 2.0));
    long long result = 0;
    if (direction == 0) {
        // Clamping comes after the rounding, so an end of the range wins over the step grid; the
        // minimum must not exceed the maximum.
        result = std::clamp<long long>(m_nStep * (v / m_nStep), m_nMin, m_nMax);
    } else if (direction > 0) {
        result = m_nStep * ((v + m_nStep) / m_nStep);
        if (result > m_nMax) {
            result = m_bWrap ? m_nMin : m_nMax;
        }
    } else {
        result = m_nStep * ((v - m_nStep) / m_nStep);
        if (result < m_nMin) {
            result = m_bWrap ? m_nMax : m_nMin;
        }
    }
    SetTenthsValue(static_cast<int>(result), m_bSpecialEnabled);
    return static_cast<int>(result);
}

int CSpanEdit::Step(int direction) {
    return m_nMode == 1 ? StepTenthsValue(direction) : StepValue(direction);
}

void CSpanEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // What the user worked in is normalised at once (a text nobody typed or clicked in stays as it is);
        // the focus goes to the edit's window, and the page stays open.
        if (m_bTouched || isModified()) {
            Step(0);
            setModified(false);
        }
        // Cleared before the focus moves, since setFocus can bring focusOutEvent, which would
        // normalise the text a second time.
        m_bTouched = false;
        if (QWidget* owner = parentWidget()) {
            owner->setFocus(Qt::OtherFocusReason);
        }
        event->accept();
        return;
    }
    m_bTouched = true;
    QLineEdit::keyPressEvent(event);
}

void CSpanEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only an edit the user worked in is normalised: one that merely held the focus keeps its text.
    if (m_bTouched || isModified()) {
        Step(0);
        setModified(false);
    }
    m_bTouched = false;
}

void CSpanEdit::mousePressEvent(QMouseEvent* event) {
    m_bTouched = true;
    QLineEdit::mousePressEvent(event);
}
