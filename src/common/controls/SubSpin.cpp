/*
 * Steps the text of the buddy edit, either by scaled integer arithmetic or through a list of
 * texts. SetNumericRange chooses the mode and derives the decimals and the scale from the step;
 * OnDeltaPos uses them for the arrows and for the keys that eventFilter catches in the buddy. The
 * current value is read from the buddy at each step, so what the user typed there counts. Stepped
 * is emitted after the new text is set, so a handler reads the new value.
 */
#include "common/controls/SubSpin.h"

#include "common/StdConvert.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// value truncated toward zero, except that a value within rounding noise of an integer is that integer
// (0.29 x 100 is 28.999999999999996 in binary floating point and counts as 29).
long long TruncScaled(double value) {
    const double nearest = std::round(value);
    if (std::fabs(value - nearest) < 1e-7) {
        return static_cast<long long>(nearest);
    }
    return static_cast<long long>(value);
}

} // namespace

CSubSpin::CSubSpin(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pUp = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown = new QToolButton(this);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pUp, m_pDown}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(16);
        layout->addWidget(b);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });
}

void CSubSpin::SetBuddy(QLineEdit* buddy) {
    if (m_pBuddy) {
        m_pBuddy->removeEventFilter(this);
    }
    m_pBuddy = buddy;
    if (m_pBuddy) {
        m_pBuddy->installEventFilter(this);
    }
}

int CSubSpin::DecimalsOfStep(double step) {
    // Prints the step with 15 decimals and cuts the zeros: 0.05 ends as "0.05", giving 4 - 1 - 1 =
    // 2. A whole step such as 10 ends as "10.", giving 0, because the point stops the loop.
    QString printed = QString::asprintf("%1.15f", step);
    const qsizetype point = printed.indexOf(u'.');
    if (point < 0) {
        return 0;
    }
    while (printed.endsWith(u'0')) {
        printed.chop(1);
    }
    return static_cast<int>(printed.size() - point - 1);
}

int CSubSpin::SetNumericRange(double minimum, double maximum, double step) {
    if (step == 0) {
        m_bNumeric = false;
        return -1;
    }
    // Set before the range is checked, so a refused range still leaves the spin numeric, with its
    // previous limits.
    m_bNumeric = true;
    if (minimum > maximum || step > maximum) {
        return -1;
    }
    m_dMin = minimum;
    m_dMax = maximum;
    m_dStep = step;
    // Nine is the most the int scale can hold: 10^9 fits in 32 bits, 10^10 does not.
    m_nDecimals = std::min(DecimalsOfStep(step), 9);
    m_nScale = 1;
    for (int i = 0; i < m_nDecimals; ++i) {
        m_nScale *= 10;
    }
    return 0;
}

int CSubSpin::AddValue(const QString& text) {
    m_values.append(text);
    return static_cast<int>(m_values.size() - 1);
}

QString CSubSpin::GetValueText(int index) const {
    return m_values.value(index);
}

void CSubSpin::ClearValues() {
    m_values.clear();
    m_nCurrent = 0;
}

int CSubSpin::SetValueText(const QString& text) {
    // In numeric mode the text goes to the buddy unchecked, and -1 is returned as it is for a text
    // missing from the list.
    if (m_bNumeric) {
        if (m_pBuddy) {
            m_pBuddy->setText(text);
        }
        return -1;
    }
    const int found = static_cast<int>(m_values.indexOf(text));
    if (found >= 0) {
        m_nCurrent = found;
    }
    // A text that is not in the list leaves m_nCurrent alone, so the buddy shows the current entry
    // again instead. The bounds test covers an empty list.
    if (m_pBuddy && m_nCurrent >= 0 && m_nCurrent < m_values.size()) {
        m_pBuddy->setText(m_values[m_nCurrent]);
    }
    return found;
}

void CSubSpin::OnDeltaPos(int delta) {
    if (!m_pBuddy) {
        return;
    }
    if (m_bNumeric) {
        const double x = StdConvert::TextToDouble(m_pBuddy->text());
        // Whole numbers keep repeated steps from gathering rounding errors. With step 0.05 and
        // range 0..1 the scale is 100: "0.30" becomes 30, one step up makes 35, shown as "0.35".
        // From "0.98" the sum 103 passes 100 and wraps to "0.00".
        long long v = TruncScaled(x * m_nScale);
        const long long s = TruncScaled(m_dStep * m_nScale);
        const long long lo = TruncScaled(m_dMin * m_nScale);
        const long long hi = TruncScaled(m_dMax * m_nScale);
        if (delta < 0) {
            v -= s;
            if (v < lo) {
                v = hi;
            }
        } else if (delta > 0) {
            v += s;
            if (v > hi) {
                v = lo;
            }
        }
        m_pBuddy->setText(QString::asprintf("%1.*f", m_nDecimals, static_cast<double>(v) / m_nScale));
        emit Stepped();
        return;
    }
    if (m_values.isEmpty()) {
        return;
    }
    const int last = static_cast<int>(m_values.size() - 1);
    // A text that is not in the list counts as the first entry: with three entries, up then leads
    // to index 1 and down to index 2.
    m_nCurrent = std::max(0, static_cast<int>(m_values.indexOf(m_pBuddy->text())));
    m_nCurrent += delta > 0 ? 1 : -1;
    if (m_nCurrent > last) {
        m_nCurrent = 0;
    } else if (m_nCurrent < 0) {
        m_nCurrent = last;
    }
    m_pBuddy->setText(m_values[m_nCurrent]);
    emit Stepped();
}

bool CSubSpin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            OnDeltaPos(key == Qt::Key_Up ? 1 : -1);
            // Returning true keeps the key from the buddy; with the spin disabled, the key goes
            // through to it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
