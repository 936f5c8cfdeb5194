#include "pages/general/GenMicFrm.h"

#include "common/Globals.h"
#include "common/controls/SubEdit.h"
#include "pages/general/ModelGroups.h"
#include "pages/general/PageForm.h"

#include <QComboBox>

CGenMicFrm::CGenMicFrm() : CGenFieldPage(999_txt, 92007_txt) {
    CPageForm form(this);
    form.Group(1902);
    form.SpinEdit(kInternalGain, kInternalSpin, 1089);
    form.SpinEdit(kExternalGain, kExternalSpin, 1090);
    form.Hidden();
    form.Combo(kInternalSource, 1087);
    form.Combo(kExternalSource, 1088);
    form.Check(kAnalogAgc);
    form.Check(kDigitalAgc);
    form.Hidden(false);
    form.Group(kSettingGroup);
    form.Combo(kSetting, kSettingLabel)->addItems({"USB", "COM"});
    form.Buttons();
}

void CGenMicFrm::InitControls() {
    const bool mobile = ModelGroups::IsMobile();
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {1902, 999_txt},
                                 {1087, 827_txt},
                                 {1088, 828_txt},
                                 {kSettingGroup, 1130_txt},
                                 {kSettingLabel, 1126_txt}});
    if (mobile) {
        PageText::SetCaptions(this, {{1089, 950_txt}, {1090, 951_txt}});
    } else {
        PageText::SetCaptions(this, {{1089, 829_txt}, {1090, 830_txt}});
    }
    PageText::Show(this, {kSettingGroup, kSettingLabel, kSetting}, mobile);
    if (mobile) {
        PageText::FillCombo(Ctrl<QComboBox>(kSetting), {1122_txt, 1127_txt, 1128_txt});
        Ctrl<QComboBox>(kSetting)->setCurrentIndex(0);
    }
    PageText::SetCaptions(this, {{kAnalogAgc, 831_txt}, {kDigitalAgc, 832_txt}});
    PageText::FillCombo(Ctrl<QComboBox>(kInternalSource), {911_txt, 912_txt});
    PageText::FillCombo(Ctrl<QComboBox>(kExternalSource), {911_txt, 912_txt});

    // Mobile: shown 0.0..31.0 in halves, stored shown x 2 + 42; others: shown -42..20, stored shown + 42.
    auto gain = [mobile](size_t offset, int edit, int spin) {
        return mobile ? FieldRow{.offset = offset,
                                 .kind = FieldKind::Number,
                                 .control = edit,
                                 .spin = spin,
                                 .min = 0,
                                 .max = 31,
                                 .step = 0.5,
                                 .factor = 2,
                                 .bias = 42,
                                 .truncate = true}
                      : FieldRow{.offset = offset,
                                 .kind = FieldKind::Number,
                                 .control = edit,
                                 .spin = spin,
                                 .min = -42,
                                 .max = 20,
                                 .step = 1,
                                 .bias = 42};
    };
    const size_t mic = GENERAL_MIC_SETTINGS.offset;
    m_fields = {
        {.offset = At(GENERAL_EXTENDED_SETTINGS, 0x37), .kind = FieldKind::Index, .control = kSetting},
        {.offset = mic + 0, .kind = FieldKind::Index, .control = kInternalSource},
        {.offset = mic + 1, .kind = FieldKind::Index, .control = kExternalSource},
        gain(mic + 2, kInternalGain, kInternalSpin),
        gain(mic + 3, kExternalGain, kExternalSpin),
        {.offset = mic + 4, .kind = FieldKind::Check, .control = kAnalogAgc},
        {.offset = mic + 5, .kind = FieldKind::Check, .control = kDigitalAgc},
    };
    InitFields();
    // Typed gains are whole numbers on every model (the arrows step by halves on mobile radios).
    for (int id : {kInternalGain, kExternalGain}) {
        Ctrl<CSubEdit>(id)->SetAllowedChars(QStringLiteral("-0123456789"), true);
        Ctrl<CSubEdit>(id)->setMaxLength(mobile ? 4 : 3);
    }
}
