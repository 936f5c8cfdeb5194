/*
 * Edits two transmit power levels whose controls and stored values depend on the radio model,
 * beside a port mode and registration settings that are plain bindings. The power controls carry
 * no binding, so PageRules has LoadPower fill them at Loaded and SavePower store them at Saved.
 * Power groups A and B use the edits, other models the lists. Handlers on both kinds adjust a
 * choice or a range when the user changes a level.
 */
#include "pages/general/GenMiscellaneousFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "ui/ModelGroups.h"
#include "ui/PageForm.h"

#include <QComboBox>

namespace {
// These fields hold a typed number on mobile radios but a list item's data on portables, so no
// single control can be bound to them.
const FieldAt kHigh = VORL_FIELD(GENERAL_EXTENDED_INFO, highPower);
const FieldAt kLow = VORL_FIELD(GENERAL_EXTENDED_INFO, lowPower);
} // namespace

CGenMiscellaneousFrm::CGenMiscellaneousFrm() : CFieldPage(1119_txt, 92059_txt, {GENERAL_SETTINGS_BLOCK}) {
    using E = GENERAL_EXTENDED_INFO;
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    // The power levels are a list on portables and edits on mobiles (PageRules); the list and the edit take
    // turns beside one label.
    form.Group(1494, 1114_txt);
    form.Combo(kHighList, 3508, 1115_txt);
    CPageForm::PlaceBeside(Ctrl<QWidget>(3508),
                           form.SpinEdit(kHighEdit, kHighSpin, 0).Chars(digits, 2).Widget());
    form.Combo(kLowList, 3511, 1116_txt);
    CPageForm::PlaceBeside(Ctrl<QWidget>(3511),
                           form.SpinEdit(kLowEdit, kLowSpin, 0).Chars(digits, 2).Widget());
    form.Group(kPeiGroup, 1117_txt);
    form.Combo(kPei, kPeiLabel, 1118_txt, Bind::Index(VORL_FIELD(E, peiPort)));
    form.Group(1495, 1028_txt);
    form.Check(kRegistration, 1028_txt, Bind::Check(VORL_FIELD(E, registration)));
    form.Hidden();
    form.SpinEdit(kPeriod, kPeriodSpin, 1217, 2063_txt,
                  Bind::Number(VORL_FIELD(E, registrationPeriod), 1, 3600));
    form.Hidden(false);
    form.Buttons(kOk);
    // Qt emits activated for the user's choice, not for setCurrentIndex, so loading a list or
    // correcting it in a handler does not run these handlers.
    connect(Ctrl<QComboBox>(kLowList), &QComboBox::activated, this,
            &CGenMiscellaneousFrm::OnSelChangeLowPower);
    connect(Ctrl<QComboBox>(kHighList), &QComboBox::activated, this,
            &CGenMiscellaneousFrm::OnSelChangeHighPower);
    connect(Ctrl<CSubEdit>(kHighEdit), &CSubEdit::KillFocus, this,
            &CGenMiscellaneousFrm::OnKillFocusHighPower);
    connect(Ctrl<CSubEdit>(kLowEdit), &CSubEdit::KillFocus, this, &CGenMiscellaneousFrm::OnKillFocusLowPower);
}

void CGenMiscellaneousFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init: {
        PageText::FillCombo(Ctrl<QComboBox>(kPei), {1029_txt, 1030_txt});
        // The port mode appears only when pelk.txt exists in the program directory.
        PageText::Show(this, {kPeiLabel, kPeiGroup, kPei},
                       CBase::FileExists(g_strAppDir + QStringLiteral("/pelk.txt")));
        const bool mobile = ModelGroups::IsPowerGroupA() || ModelGroups::IsPowerGroupB();
        PageText::Show(this, {kHighList, kLowList}, !mobile);
        PageText::Show(this, {kHighEdit, kLowEdit, kHighSpin, kLowSpin}, mobile);
        if (!mobile) {
            FillPowerList();
        }
        for (int id : {kHighEdit, kLowEdit}) {
            auto* spin = Ctrl<CSubSpin>(id == kHighEdit ? kHighSpin : kLowSpin);
            spin->SetBuddy(Ctrl<CSubEdit>(id));
            // Validated before the handlers below move the other spin's range.
            BindSpinValidation(Ctrl<CSubEdit>(id), spin);
        }
        break;
    }
    case PageStep::Loaded:
        LoadPower();
        break;
    case PageStep::Saved:
        SavePower();
        break;
    case PageStep::Saving:
        break;
    }
}

void CGenMiscellaneousFrm::FillPowerList() {
    // Item data is four times the watts less one: 1.0 W is 3, 4.0 W is 15 and 5.0 W is 19. Nine
    // items end at 5.0 W, seven at 4.0 W.
    const int count = g_nFreqNo == 0 ? 9 : 7;
    const QString watts = CUfApp::GetLangText(90033_txt);
    for (int id : {kHighList, kLowList}) {
        auto* combo = Ctrl<QComboBox>(id);
        combo->clear();
        for (int i = 0; i < count; ++i) {
            combo->addItem(QString::asprintf("%.1f", 1.0 + 0.5 * i) + watts, i * 2 + 3);
        }
    }
}

int CGenMiscellaneousFrm::EditNumber(int id) const {
    // Empty text gives 0, as toInt does when it cannot convert.
    return Ctrl<CSubEdit>(id)->text().toInt();
}

void CGenMiscellaneousFrm::SetLowRange(int high) {
    // The high level is the ceiling: in group A, a high level of 20 gives the low one 1..20.
    const int low = ModelGroups::IsPowerGroupA() ? 1 : 25;
    Ctrl<CSubSpin>(kLowSpin)->SetNumericRange(low, high, 1);
}

void CGenMiscellaneousFrm::SetHighRange(int low) {
    // The low level is the floor: in group B, a low level of 30 gives 30..45 when g_nFreqNo is 0,
    // otherwise 30..40.
    const int high = ModelGroups::IsPowerGroupA() ? 25 : (g_nFreqNo == 0 ? 45 : 40);
    Ctrl<CSubSpin>(kHighSpin)->SetNumericRange(low, high, 1);
}

void CGenMiscellaneousFrm::LoadPower() {
    // A stored high of 30 with a low of 40 becomes 30 and 30 before the model's limits are
    // applied.
    if (FieldBinding::Read(kLow) > FieldBinding::Read(kHigh)) {
        FieldBinding::Write(kLow, FieldBinding::Read(kHigh));
    }
    auto repair = [](FieldAt at, int lo, int hi, int value) {
        const long long v = FieldBinding::Read(at);
        if (v < lo || v > hi) {
            FieldBinding::Write(at, value);
        }
    };
    if (ModelGroups::IsPowerGroupA() || ModelGroups::IsPowerGroupB()) {
        if (ModelGroups::IsPowerGroupB()) {
            repair(kHigh, 25, 255, 25);
            repair(kLow, 25, 255, 25);
        }
        FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kHighEdit), QString::number(FieldBinding::Read(kHigh)));
        // Each range is read from the other edit's text, so that edit must be filled first.
        SetLowRange(EditNumber(kHighEdit));
        FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kLowEdit), QString::number(FieldBinding::Read(kLow)));
        SetHighRange(EditNumber(kLowEdit));
    } else {
        // The top must equal the data of the last item made by FillPowerList; the fallbacks 15 and
        // 3 are 4.0 W and 1.0 W.
        const int top = g_nFreqNo == 0 ? 19 : 15;
        repair(kHigh, 3, top, 15);
        repair(kLow, 3, top, 3);
        FieldBinding::ShowItem(Ctrl<QComboBox>(kHighList), FieldBinding::Read(kHigh));
        FieldBinding::ShowItem(Ctrl<QComboBox>(kLowList), FieldBinding::Read(kLow));
    }
}

void CGenMiscellaneousFrm::SavePower() {
    // This test must match the one in LoadPower, or the pair of controls that was never filled
    // would be stored.
    if (ModelGroups::IsPowerGroupA() || ModelGroups::IsPowerGroupB()) {
        FieldBinding::Write(kHigh, EditNumber(kHighEdit));
        FieldBinding::Write(kLow, EditNumber(kLowEdit));
    } else {
        for (auto [id, at] : {std::pair{kHighList, kHigh}, std::pair{kLowList, kLow}}) {
            FieldBinding::StoreItem(Ctrl<QComboBox>(id), at);
        }
    }
}

void CGenMiscellaneousFrm::OnSelChangeLowPower() {
    auto* low = Ctrl<QComboBox>(kLowList);
    auto* high = Ctrl<QComboBox>(kHighList);
    // Indexes can be compared because both lists hold the same rising items. Choosing 3.0 W (index
    // 4) under a high level of 2.0 W (index 2) returns the low list to index 2.
    if (low->currentIndex() > high->currentIndex()) {
        low->setCurrentIndex(high->currentIndex());
    }
}

void CGenMiscellaneousFrm::OnSelChangeHighPower() {
    auto* low = Ctrl<QComboBox>(kLowList);
    auto* high = Ctrl<QComboBox>(kHighList);
    // The list the user just changed is the one corrected, here upwards to the low level.
    if (high->currentIndex() < low->currentIndex()) {
        high->setCurrentIndex(low->currentIndex());
    }
}

void CGenMiscellaneousFrm::OnKillFocusHighPower() {
    SetLowRange(EditNumber(kHighEdit));
}

void CGenMiscellaneousFrm::OnKillFocusLowPower() {
    SetHighRange(EditNumber(kLowEdit));
}
