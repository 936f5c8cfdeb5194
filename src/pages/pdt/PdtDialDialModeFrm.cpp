/*
 * Edits the dial-mode record: the mode, the radio ID and two area codes. Mode and codes go through
 * bindings, but the radio ID is handled by hand, since its validity depends on the mode and a
 * second copy lives in the digital signalling options. Leaving the edit, pressing Enter, choosing
 * a mode and saving the page all end in AcceptRadioId, which stores the number or puts the old one
 * back.
 */
#include "pages/pdt/PdtDialDialModeFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/SignallingOptions.h"
#include "codeplug/rules/DigitalIdRules.h"
#include "common/Globals.h"
#include "ui/AreaViewer.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
using R = PDT_DIAL_MODE_INFO;

R& DialPlan() {
    return *g_pMachineData->At<R>(PDT_DIAL_MODE_SETTINGS.offset);
}

struct Mode {
    const char* name;
    int value;
};
// The values are not consecutive, so each travels as item data and the list position is not used.
constexpr Mode kModes[] = {{"CPS-P", 0}, {"1343-E", 1}, {"MPT 1343", 2}, {"CPS-P3", 3}, {"QIRVAN", 11}};
} // namespace

CPdtDialDialModeFrm::CPdtDialDialModeFrm() : CFieldPage(6521_txt, 0, {PDT_DIAL_MODE_SETTINGS}) {
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    form.Group(kGroup, 6521_txt);
    form.Edit(kRadioId, kRadioIdLabel, 6557_txt).Chars(digits, 8);
    form.Combo(kMode, kModeLabel, 6558_txt, Bind::ItemRef(VORL_FIELD(R, dialMode)));
    form.SpinEdit(kNational, kNationalSpin, kNationalLabel, 6673_txt,
                  Bind::Number(VORL_FIELD(R, nationalCode), 328, 806))
        .Chars(digits, 3);
    form.SpinEdit(kProvincial, kProvincialSpin, kProvincialLabel, 6674_txt,
                  Bind::Number(VORL_FIELD(R, provincialCode), 328, 806))
        .Chars(digits, 3);
    form.Hidden();
    form.Control(new QLabel(this), kHiddenLabel, 0, 6672_txt);
    form.Hidden(false);
    form.Buttons(kClose, 90008_txt);
}

void CPdtDialDialModeFrm::PageRules(PageStep step) {
    auto* id = Ctrl<QLineEdit>(kRadioId);
    switch (step) {
    case PageStep::Init: {
        auto* mode = Ctrl<QComboBox>(kMode);
        for (const Mode& m : kModes) {
            mode->addItem(QString::fromLatin1(m.name), m.value);
        }
        connect(id, &QLineEdit::editingFinished, this, [this] { AcceptRadioId(true); });
        // Qt emits activated only for a choice by the user, so filling or loading the list does
        // not reset the radio ID. Choosing the current mode again does reset it.
        connect(mode, &QComboBox::activated, this, &CPdtDialDialModeFrm::ModeChosen);
        id->installEventFilter(this);
        break;
    }
    case PageStep::Loaded:
        id->setText(QString::number(DialPlan().radioId));
        break;
    case PageStep::Saving:
        AcceptRadioId(false);
        break;
    case PageStep::Saved:
        break;
    }
}

// A number the dial mode refuses gives way to the stored radio ID; an accepted one is stored at once here and
// as the own ID of the digital signalling options. The write-back stores a changed ID only.
void CPdtDialDialModeFrm::AcceptRadioId(bool evenUnchanged) {
    auto* edit = Ctrl<QLineEdit>(kRadioId);
    CMachineData& data = *g_pMachineData;
    // Checked against the mode in the record, not the one in the combo box, so a new mode must be
    // stored before this is called.
    if (!tablerules::IsValidPdtNumber(edit->text(), DialPlan().dialMode)) {
        edit->setText(QString::number(DialPlan().radioId));
        return;
    }
    const uint32_t id = edit->text().toUInt();
    // With evenUnchanged set, an unchanged ID is still stored if the signalling options hold a
    // different one, which brings the two copies together. Without it, as when saving, an
    // unchanged ID writes nothing.
    if (id == DialPlan().radioId && (!evenUnchanged || id == DigitalSignalling(data).ownId)) {
        return;
    }
    AreaRefresh::ReloadPagesShowing(tablerules::SetPdtOwnId(data, id), this);
}

void CPdtDialDialModeFrm::ModeChosen() {
    auto* mode = Ctrl<QComboBox>(kMode);
    const int value = mode->currentData().toInt();
    // Stored ahead of AcceptRadioId, which would otherwise test the new default number against the
    // previous mode's numbering.
    DialPlan().dialMode = static_cast<uint8_t>(value);
    // The extended mode starts from 57000001, the other modes from 80020200.
    const uint32_t id = value == tablerules::kPdtDialModeExtended ? kDefaultExtendedId : kDefaultId;
    Ctrl<QLineEdit>(kRadioId)->setText(QString::number(id));
    AcceptRadioId(true);
}

// Enter in the radio ID accepts it and goes no further.
bool CPdtDialDialModeFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Control(kRadioId) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AcceptRadioId(true);
            // The edit never sees the key, so it emits no editingFinished for it; that is why the
            // number is accepted here.
            return true;
        }
    }
    return CFieldPage::eventFilter(watched, event);
}
