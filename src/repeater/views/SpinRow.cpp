/*
 * Pairs a number edit with up-down arrows in one row widget. Numeric and Octal create the spin,
 * give it its values and hand it out if asked; Row then lays the two out and attaches a filter
 * that copies the edit's enabled state to the arrows. A view therefore enables or disables just
 * the edit.
 */
#include "repeater/views/SpinRow.h"

#include "common/controls/SubSpin.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// Keeps the arrows enabled exactly while their edit is.
class EnableFollower : public QObject {
public:
    EnableFollower(QLineEdit* edit, CSubSpin* spin) : QObject(spin), m_pEdit(edit), m_pSpin(spin) {
        edit->installEventFilter(this);
        // The filter sees only later changes, so the state at creation is copied here.
        spin->setEnabled(edit->isEnabled());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_pEdit && event->type() == QEvent::EnabledChange) {
            m_pSpin->setEnabled(m_pEdit->isEnabled());
        }
        return false;
    }

private:
    QLineEdit* m_pEdit;
    CSubSpin* m_pSpin;
};

QWidget* Row(QLineEdit* edit, CSubSpin* spin) {
    // The parent is read before addWidget, which moves the edit into the row.
    auto* row = new QWidget(edit->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit);
    layout->addWidget(spin);
    spin->setFixedHeight(edit->sizeHint().height());
    layout->addStretch(1);
    // Owned by the spin and deleted with it, so no pointer is kept.
    new EnableFollower(edit, spin);
    return row;
}

CSubSpin* MakeSpin(QLineEdit* edit, int spinId) {
    auto* spin = new CSubSpin(edit->parentWidget());
    spin->setObjectName(QString::number(spinId));
    spin->SetBuddy(edit);
    return spin;
}

} // namespace

namespace SpinRow {

QWidget* Numeric(QLineEdit* edit, int spinId, double minimum, double maximum, double step, CSubSpin** spin) {
    CSubSpin* made = MakeSpin(edit, spinId);
    made->SetNumericRange(minimum, maximum, step);
    if (spin) {
        *spin = made;
    }
    return Row(edit, made);
}

QWidget* Octal(QLineEdit* edit, int spinId, CSubSpin** spin) {
    CSubSpin* made = MakeSpin(edit, spinId);
    SetOctalValues(made);
    if (spin) {
        *spin = made;
    }
    return Row(edit, made);
}

void SetOctalValues(CSubSpin* spin) {
    spin->ClearValues();
    for (int code = 0; code <= 0777; ++code) {
        // Padded to three digits: code 8 becomes 010 and the last, 511, becomes 777.
        spin->AddValue(QString::asprintf("%03o", static_cast<unsigned>(code)));
    }
}

} // namespace SpinRow
