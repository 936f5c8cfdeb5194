/*
 * Binds the microphone gains and switches to the general settings block and picks the gain scale
 * by radio model. The constructor builds every control with its binding, asking ModelGroups once
 * for the scale and the length of a typed gain. PageRules acts at the Init step alone, filling the
 * source lists and deciding whether the microphone setting appears.
 */
#include "pages/general/GenMicFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "ui/ModelGroups.h"
#include "ui/PageForm.h"

#include <QComboBox>

namespace {
// Mobile: shown 0.0..31.0 in halves, stored shown x 2 + 42; others: shown -42..20, stored shown + 42.
FieldRow Gain(FieldAt at, bool mobile) {
    // A stored 62 reads 10.0 on a mobile radio, (62 - 42) / 2, and 20 on the others, 62 - 42.
    return mobile ? Bind::HalfLevel(at, 0, 31) : Bind::Level(at);
}
} // namespace

CGenMicFrm::CGenMicFrm() : CFieldPage(999_txt, 92007_txt, {GENERAL_SETTINGS_BLOCK}) {
    using R = GENERAL_MIC_INFO;
    const bool mobile = ModelGroups::IsMobile();
    // Typed gains are whole numbers on every model (the arrows step by halves on mobile radios).
    const QString digits = QStringLiteral("-0123456789");
    CPageForm form(this);
    form.Group(1902, 999_txt);
    // Four characters make room for a mobile value such as 31.0, three for one such as -42.
    form.SpinEdit(kInternalGain, kInternalSpin, 1089, mobile ? 950_txt : 829_txt,
                  Gain(VORL_FIELD(R, internalGain), mobile))
        .Chars(digits, mobile ? 4 : 3);
    form.SpinEdit(kExternalGain, kExternalSpin, 1090, mobile ? 951_txt : 830_txt,
                  Gain(VORL_FIELD(R, externalGain), mobile))
        .Chars(digits, mobile ? 4 : 3);
    form.Hidden();
    form.Combo(kInternalSource, 1087, 827_txt, Bind::Index(VORL_FIELD(R, internalSource)));
    form.Combo(kExternalSource, 1088, 828_txt, Bind::Index(VORL_FIELD(R, externalSource)));
    form.Check(kAnalogAgc, 831_txt, Bind::Check(VORL_FIELD(R, analogAgc)));
    form.Check(kDigitalAgc, 832_txt, Bind::Check(VORL_FIELD(R, digitalAgc)));
    form.Hidden(false);
    form.Group(kSettingGroup, 1130_txt);
    // This byte belongs to the extended settings structure, not to the microphone one used above.
    form.Combo(kSetting, kSettingLabel, 1126_txt, Bind::Index(VORL_FIELD(GENERAL_EXTENDED_INFO, microphone)))
        .As<QComboBox>()
        ->addItems({"USB", "COM"});
    form.Buttons();
}

void CGenMicFrm::PageRules(PageStep step) {
    if (step != PageStep::Init) {
        return;
    }
    const bool mobile = ModelGroups::IsMobile();
    PageText::Show(this, {kSettingGroup, kSettingLabel, kSetting}, mobile);
    if (mobile) {
        PageText::FillCombo(Ctrl<QComboBox>(kSetting), {1122_txt, 1127_txt, 1128_txt});
        Ctrl<QComboBox>(kSetting)->setCurrentIndex(0);
    }
    PageText::FillCombo(Ctrl<QComboBox>(kInternalSource), {911_txt, 912_txt});
    PageText::FillCombo(Ctrl<QComboBox>(kExternalSource), {911_txt, 912_txt});
}
