#include "pages/general/GenMiscellaneousFrm.h"
#include "common/controls/UfAppUi.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "pages/general/ModelGroups.h"
#include "pages/general/PageForm.h"

#include <QComboBox>

namespace {
const size_t kHigh = GENERAL_EXTENDED_SETTINGS.offset + 0x00;
const size_t kLow = GENERAL_EXTENDED_SETTINGS.offset + 0x01;
} // namespace

CGenMiscellaneousFrm::CGenMiscellaneousFrm() : CGenFieldPage(1119_txt, 92059_txt) {
    CPageForm form(this);
    form.Group(1494);
    // The list (portable models) and the edit (mobile models) take turns beside one label.
    form.Combo(kHighList, 3508);
    CPageForm::PlaceBeside(Ctrl<QWidget>(3508), form.SpinEdit(kHighEdit, kHighSpin, 0));
    form.Combo(kLowList, 3511);
    CPageForm::PlaceBeside(Ctrl<QWidget>(3511), form.SpinEdit(kLowEdit, kLowSpin, 0));
    form.Group(kPeiGroup);
    form.Combo(kPei, kPeiLabel);
    form.Group(1495);
    form.Check(kRegistration);
    form.Hidden();
    form.SpinEdit(kPeriod, kPeriodSpin, 1217);
    form.Hidden(false);
    form.Buttons(kOk);

    const size_t a = GENERAL_EXTENDED_SETTINGS.offset;
    m_fields = {
        {.offset = a + 0x39,
         .width = 2,
         .kind = FieldKind::Number,
         .control = kPeriod,
         .spin = kPeriodSpin,
         .min = 1,
         .max = 3600},
        {.offset = a + 3, .kind = FieldKind::Check, .control = kRegistration},
        {.offset = a + 2, .kind = FieldKind::Index, .control = kPei},
    };
    connect(Ctrl<QComboBox>(kLowList), &QComboBox::activated, this,
            &CGenMiscellaneousFrm::OnSelChangeLowPower);
    connect(Ctrl<QComboBox>(kHighList), &QComboBox::activated, this,
            &CGenMiscellaneousFrm::OnSelChangeHighPower);
    connect(Ctrl<CSubEdit>(kHighEdit), &CSubEdit::KillFocus, this,
            &CGenMiscellaneousFrm::OnKillFocusHighPower);
    connect(Ctrl<CSubEdit>(kLowEdit), &CSubEdit::KillFocus, this, &CGenMiscellaneousFrm::OnKillFocusLowPower);
}

void CGenMiscellaneousFrm::InitControls() {
    PageText::SetCaptions(this, {{1494, 1114_txt},
                                 {3508, 1115_txt},
                                 {3511, 1116_txt},
                                 {kPeiGroup, 1117_txt},
                                 {kPeiLabel, 1118_txt},
                                 {1495, 1028_txt},
                                 {kRegistration, 1028_txt},
                                 {1217, 2063_txt},
                                 {kOk, 90008_txt},
                                 {1043, 90040_txt}});
    PageText::FillCombo(Ctrl<QComboBox>(kPei), {1029_txt, 1030_txt});
    PageText::Show(this, {kPeiLabel, kPeiGroup, kPei},
                   CBase::FileExists(g_strAppDir + QStringLiteral("/pelk.txt")));
    const bool mobile = ModelGroups::IsPowerGroupA() || ModelGroups::IsPowerGroupB();
    PageText::Show(this, {kHighList, kLowList}, !mobile);
    PageText::Show(this, {kHighEdit, kLowEdit, kHighSpin, kLowSpin}, mobile);
    if (!mobile) {
        FillPowerList();
    }
    InitFields(kOk);
    for (int id : {kHighEdit, kLowEdit}) {
        Ctrl<CSubEdit>(id)->SetAllowedChars(QStringLiteral("0123456789"), true);
        Ctrl<CSubEdit>(id)->setMaxLength(2);
        auto* spin = Ctrl<CSubSpin>(id == kHighEdit ? kHighSpin : kLowSpin);
        spin->SetBuddy(Ctrl<CSubEdit>(id));
        // Validated before the handlers below move the other spin's range.
        BindSpinValidation(Ctrl<CSubEdit>(id), spin);
    }
}

void CGenMiscellaneousFrm::FillPowerList() {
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
    return Ctrl<CSubEdit>(id)->text().toInt();
}

void CGenMiscellaneousFrm::SetLowRange(int high) {
    const int low = ModelGroups::IsPowerGroupA() ? 1 : 25;
    Ctrl<CSubSpin>(kLowSpin)->SetNumericRange(low, high, 1);
}

void CGenMiscellaneousFrm::SetHighRange(int low) {
    const int high = ModelGroups::IsPowerGroupA() ? 25 : (g_nFreqNo == 0 ? 45 : 40);
    Ctrl<CSubSpin>(kHighSpin)->SetNumericRange(low, high, 1);
}

void CGenMiscellaneousFrm::LoadControls() {
    FieldBinding::Load(this, m_fields);
    if (FieldBinding::ReadField(kLow, 1, false) > FieldBinding::ReadField(kHigh, 1, false)) {
        FieldBinding::WriteField(kLow, 1, FieldBinding::ReadField(kHigh, 1, false));
    }
    auto repair = [](size_t offset, int lo, int hi, int value) {
        const long long v = FieldBinding::ReadField(offset, 1, false);
        if (v < lo || v > hi) {
            FieldBinding::WriteField(offset, 1, value);
        }
    };
    if (ModelGroups::IsPowerGroupA() || ModelGroups::IsPowerGroupB()) {
        if (ModelGroups::IsPowerGroupB()) {
            repair(kHigh, 25, 255, 25);
            repair(kLow, 25, 255, 25);
        }
        FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kHighEdit),
                                     QString::number(FieldBinding::ReadField(kHigh, 1, false)));
        SetLowRange(EditNumber(kHighEdit));
        FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kLowEdit),
                                     QString::number(FieldBinding::ReadField(kLow, 1, false)));
        SetHighRange(EditNumber(kLowEdit));
    } else {
        const int top = g_nFreqNo == 0 ? 19 : 15;
        repair(kHigh, 3, top, 15);
        repair(kLow, 3, top, 3);
        CUfAppUi::SetComboByItemData(Ctrl<QComboBox>(kHighList),
                                     static_cast<int>(FieldBinding::ReadField(kHigh, 1, false)));
        CUfAppUi::SetComboByItemData(Ctrl<QComboBox>(kLowList),
                                     static_cast<int>(FieldBinding::ReadField(kLow, 1, false)));
    }
}

void CGenMiscellaneousFrm::SaveControls() {
    FieldBinding::Save(this, m_fields);
    if (ModelGroups::IsPowerGroupA() || ModelGroups::IsPowerGroupB()) {
        FieldBinding::WriteField(kHigh, 1, EditNumber(kHighEdit));
        FieldBinding::WriteField(kLow, 1, EditNumber(kLowEdit));
    } else {
        for (auto [id, offset] : {std::pair{kHighList, kHigh}, std::pair{kLowList, kLow}}) {
            auto* combo = Ctrl<QComboBox>(id);
            if (combo->currentIndex() >= 0) {
                FieldBinding::WriteField(offset, 1, CUfAppUi::GetComboItemData(combo));
            }
        }
    }
}

void CGenMiscellaneousFrm::OnSelChangeLowPower() {
    auto* low = Ctrl<QComboBox>(kLowList);
    auto* high = Ctrl<QComboBox>(kHighList);
    if (low->currentIndex() > high->currentIndex()) {
        low->setCurrentIndex(high->currentIndex());
    }
}

void CGenMiscellaneousFrm::OnSelChangeHighPower() {
    auto* low = Ctrl<QComboBox>(kLowList);
    auto* high = Ctrl<QComboBox>(kHighList);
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
