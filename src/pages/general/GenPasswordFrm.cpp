/*
 * Keeps three optional passwords, each typed twice, and checks that the two entries agree before
 * they are stored or the page closes. The table kPasswords drives the work: building the controls,
 * checking and storing all go through its rows. Mismatched is the common check, and it also
 * changes the page, since it reloads a pair that differs. PageRules runs it for all three before a
 * save, and OnClose for the first two.
 */
#include "pages/general/GenPasswordFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubEdit.h"
#include "ui/ModelGroups.h"
#include "ui/PageForm.h"

#include <QCheckBox>

// In the order the page examines them: read/write, activation, power-on.
const CGenPasswordFrm::Password CGenPasswordFrm::kPasswords[3] = {
    {kReadWriteEnable, kReadWrite, 1115, kReadWriteConfirm, 1},
    {kActivationEnable, kActivation, 1116, kActivationConfirm, 2},
    {kPowerOnEnable, kPowerOn, 1023, kPowerOnConfirm, 0},
};

namespace {
using R = GENERAL_PASSWORD_INFO;
// The slot is the position in the stored arrays, not the row in kPasswords: row 0, read/write,
// uses slot 1.
FieldAt EnableAt(int slot) {
    const FieldAt enables[3] = {VORL_FIELD(R, enable[0]), VORL_FIELD(R, enable[1]), VORL_FIELD(R, enable[2])};
    return enables[slot];
}
FieldAt TextAt(int slot) {
    const FieldAt texts[3] = {VORL_FIELD(R, password[0]), VORL_FIELD(R, password[1]),
                              VORL_FIELD(R, password[2])};
    return texts[slot];
}
} // namespace

CGenPasswordFrm::CGenPasswordFrm() : CFieldPage(1108_txt, 92054_txt, {GENERAL_SETTINGS_BLOCK}) {
    // Both arrays are indexed by row, so their order must follow kPasswords.
    const int groups[3] = {3575, 3576, 3649};
    const int enableTexts[3] = {834_txt, 835_txt, 833_txt};
    CPageForm form(this);
    for (int i = 0; i < 3; ++i) {
        const Password& p = kPasswords[i];
        // Both entries show the stored password; a write-back stores the entry once the two agree.
        const QString allowed = p.slot == 0 ? QStringLiteral("0123456789") : QString();
        form.Group(groups[i]);
        form.Check(p.enable, enableTexts[i], Bind::Check(EnableAt(p.slot)))
            .Enables({p.entry, p.label, p.confirm});
        auto entry = form.Edit(p.entry, 0, 0, Bind::Text(TextAt(p.slot), 8));
        auto confirm = form.Edit(p.confirm, p.label, 836_txt, Bind::Text(TextAt(p.slot), 8).SharingBytes());
        if (!allowed.isEmpty()) {
            entry.Chars(allowed, 8);
            confirm.Chars(allowed, 8);
        }
    }
    form.Buttons(kClose);
    SetCloseButton(0); // Close checks the entries first (OnClose)
    connect(Ctrl<QAbstractButton>(kClose), &QAbstractButton::clicked, this, &CGenPasswordFrm::OnClose);
}

void CGenPasswordFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        PageText::Show(this, {3649, kPowerOnEnable, 1023, kPowerOn, kPowerOnConfirm},
                       !ModelGroups::IsModel("VLP2160"));
        for (const Password& p : kPasswords) {
            for (int id : {p.entry, p.confirm}) {
                Ctrl<CSubEdit>(id)->setEchoMode(QLineEdit::Password);
            }
        }
        return;
    }
    if (step != PageStep::Saving) {
        return;
    }
    bool mismatched[3];
    // All three are checked before anything is decided, so each differing pair is restored in the
    // same pass. The message then names the first one found in row order.
    for (int i = 0; i < 3; ++i) {
        mismatched[i] = Mismatched(i, true);
    }
    if (mismatched[0] || mismatched[1] || mismatched[2]) {
        // Nothing is stored, not even the passwords that agreed.
        SkipSave();
        const int text = mismatched[0] ? 80054_txt : mismatched[1] ? 80055_txt : 80056_txt;
        Prompt::MessageBox(this, CUfApp::GetLangText(text));
        return;
    }
    // An enable byte is stored as 1 or 0 whatever it held.
    for (const Password& p : kPasswords) {
        // The boxes are read after Mismatched has run, so a password it switched off for being
        // empty is stored as 0.
        FieldBinding::Write(EnableAt(p.slot), Ctrl<QCheckBox>(p.enable)->isChecked() ? 1 : 0);
    }
}

// Reloads just the rows of this password from the image, so unsaved entries of the other two
// survive.
void CGenPasswordFrm::LoadPassword(int i) {
    const Password& p = kPasswords[i];
    FieldTable rows;
    for (const FieldRow& row : Rows()) {
        if (row.control == p.enable || row.control == p.entry || row.control == p.confirm) {
            rows.push_back(row);
        }
    }
    FieldBinding::Load(this, rows);
}

void CGenPasswordFrm::ApplyEnableRule(int i) {
    const Password& p = kPasswords[i];
    // Needed after code has changed the box, as a reload or the empty rule may do, to bring the
    // entries back in line with it.
    PageText::Enable(this, {p.entry, p.label, p.confirm}, Ctrl<QCheckBox>(p.enable)->isChecked());
}

bool CGenPasswordFrm::Mismatched(int i, bool emptyRule) {
    const Password& p = kPasswords[i];
    // A password that is switched off is not compared, so its entries may differ.
    if (!Ctrl<QCheckBox>(p.enable)->isChecked()) {
        return false;
    }
    const QString entry = Ctrl<CSubEdit>(p.entry)->text();
    if (entry != Ctrl<CSubEdit>(p.confirm)->text()) {
        LoadPassword(i);
        ApplyEnableRule(i);
        return true;
    }
    // Reached only when the entries agree, so both are empty here. Close passes false and leaves
    // such a password enabled.
    if (emptyRule && entry.isEmpty()) {
        Ctrl<QCheckBox>(p.enable)->setChecked(false);
        ApplyEnableRule(i);
    }
    return false;
}

void CGenPasswordFrm::OnClose() {
    // Both results are computed before the test; calling Mismatched inside the || would skip
    // restoring the second pair when the first differs.
    const bool readWrite = Mismatched(0, false);
    const bool activation = Mismatched(1, false);
    if (readWrite || activation) {
        const int text = readWrite && activation ? 80056_txt : readWrite ? 80054_txt : 80055_txt;
        Prompt::MessageBox(this, CUfApp::GetLangText(text));
        return;
    }
    CloseView();
}
