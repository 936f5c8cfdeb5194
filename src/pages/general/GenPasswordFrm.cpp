#include "pages/general/GenPasswordFrm.h"

#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubEdit.h"
#include "pages/general/ModelGroups.h"
#include "pages/general/PageForm.h"

#include <QCheckBox>

namespace {
const size_t kArea = GENERAL_PASSWORD_SETTINGS.offset;
} // namespace

// In the order the page examines them: read/write, activation, power-on.
const CGenPasswordFrm::Password CGenPasswordFrm::kPasswords[3] = {
    {kReadWriteEnable, kReadWrite, 1115, kReadWriteConfirm, kArea + 1, kArea + 0x16},
    {kActivationEnable, kActivation, 1116, kActivationConfirm, kArea + 2, kArea + 0x28},
    {kPowerOnEnable, kPowerOn, 1023, kPowerOnConfirm, kArea + 0, kArea + 0x04},
};

CGenPasswordFrm::CGenPasswordFrm() : CGenFieldPage(1108_txt, 92054_txt) {
    CPageForm form(this);
    const int groups[3] = {3575, 3576, 3649};
    for (int i = 0; i < 3; ++i) {
        const Password& p = kPasswords[i];
        form.Group(groups[i]);
        // The enable box names the password edit beside it.
        CPageForm::PlaceBeside(form.Check(p.enable), form.Edit(p.entry, 0));
        form.Edit(p.confirm, p.label);
    }
    form.Buttons();
    for (int i = 0; i < 3; ++i) {
        connect(Ctrl<QCheckBox>(kPasswords[i].enable), &QCheckBox::clicked, this,
                [this, i] { ApplyEnableRule(i); });
    }
}

void CGenPasswordFrm::InitControls() {
    PageText::SetCaptions(this, {{kReadWriteEnable, 834_txt},
                                 {1115, 836_txt},
                                 {kActivationEnable, 835_txt},
                                 {1116, 836_txt},
                                 {kPowerOnEnable, 833_txt},
                                 {1023, 836_txt},
                                 {kClose, 90008_txt},
                                 {1043, 90040_txt}});
    PageText::Show(this, {3649, kPowerOnEnable, 1023, kPowerOn, kPowerOnConfirm},
                   !ModelGroups::IsModel("VLP2160"));
    for (const Password& p : kPasswords) {
        for (int id : {p.entry, p.confirm}) {
            auto* edit = Ctrl<CSubEdit>(id);
            edit->setMaxLength(8);
            edit->setEchoMode(QLineEdit::Password);
        }
    }
    for (int id : {kPowerOn, kPowerOnConfirm}) {
        Ctrl<CSubEdit>(id)->SetAllowedChars(QStringLiteral("0123456789"), true);
    }
    BindHelpButton();
    if (auto* close = Ctrl<QAbstractButton>(kClose)) {
        connect(close, &QAbstractButton::clicked, this, &CGenPasswordFrm::OnClose);
    }
}

FieldRow CGenPasswordFrm::TextRow(int i) const {
    return {.offset = kPasswords[i].textOffset, .width = 18, .kind = FieldKind::Text, .maxChars = 8};
}

void CGenPasswordFrm::LoadPassword(int i) {
    const Password& p = kPasswords[i];
    Ctrl<QCheckBox>(p.enable)->setChecked(FieldBinding::ReadField(p.enableOffset, 1, false) != 0);
    for (int id : {p.entry, p.confirm}) {
        FieldRow row = TextRow(i);
        row.control = id;
        FieldBinding::Load(this, {row});
    }
}

void CGenPasswordFrm::LoadControls() {
    for (int i = 0; i < 3; ++i) {
        LoadPassword(i);
        ApplyEnableRule(i);
    }
}

void CGenPasswordFrm::ApplyEnableRule(int i) {
    const Password& p = kPasswords[i];
    PageText::Enable(this, {p.entry, p.label, p.confirm}, Ctrl<QCheckBox>(p.enable)->isChecked());
}

bool CGenPasswordFrm::Mismatched(int i, bool emptyRule) {
    const Password& p = kPasswords[i];
    if (!Ctrl<QCheckBox>(p.enable)->isChecked()) {
        return false;
    }
    const QString entry = Ctrl<CSubEdit>(p.entry)->text();
    if (entry != Ctrl<CSubEdit>(p.confirm)->text()) {
        LoadPassword(i);
        ApplyEnableRule(i);
        return true;
    }
    if (emptyRule && entry.isEmpty()) {
        Ctrl<QCheckBox>(p.enable)->setChecked(false);
        ApplyEnableRule(i);
    }
    return false;
}

void CGenPasswordFrm::SaveControls() {
    bool mismatched[3];
    for (int i = 0; i < 3; ++i) {
        mismatched[i] = Mismatched(i, true);
    }
    if (mismatched[0] || mismatched[1] || mismatched[2]) {
        // Nothing is stored, not even the passwords that agreed.
        const int text = mismatched[0] ? 80054_txt : mismatched[1] ? 80055_txt : 80056_txt;
        Prompt::MessageBox(this, CUfApp::GetLangText(text));
        return;
    }
    for (int i : {2, 0, 1}) {
        const Password& p = kPasswords[i];
        FieldBinding::WriteField(p.enableOffset, 1, Ctrl<QCheckBox>(p.enable)->isChecked() ? 1 : 0);
        FieldRow row = TextRow(i);
        row.control = p.entry;
        FieldBinding::Save(this, {row});
    }
}

void CGenPasswordFrm::OnClose() {
    const bool readWrite = Mismatched(0, false);
    const bool activation = Mismatched(1, false);
    if (readWrite || activation) {
        const int text = readWrite && activation ? 80056_txt : readWrite ? 80054_txt : 80055_txt;
        Prompt::MessageBox(this, CUfApp::GetLangText(text));
        return;
    }
    CloseView();
}
