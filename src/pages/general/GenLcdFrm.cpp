#include "pages/general/GenLcdFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"
#include "pages/general/PageForm.h"

#include <QComboBox>

CGenLcdFrm::CGenLcdFrm() : CGenFieldPage(1100_txt, 92004_txt) {
    CPageForm form(this);
    form.Group(1900);
    form.Combo(kBacklightType, 1019);
    form.Combo(kBacklightTime, 1050);
    form.Combo(kBrightness, 1052);
    form.Check(kIndicatorsOff);
    form.Hidden();
    form.Combo(kZoneAliasLength, 1016);
    form.Combo(kOption1, 1049);
    form.Combo(kOption3, 1051);
    form.Combo(kTimeOption, 1053);
    form.Edit(kPowerOnText, 1054);
    form.Check(kCustomScreen);
    form.Check(kPictureFile);
    form.Combo(kLanguage, 1037);
    form.Hidden(false);
    form.Buttons();
    Ctrl<QComboBox>(kBacklightTime)->addItems({"5", "10", "30", "60"});

    const size_t a = GENERAL_BASIC_SETTINGS.offset;
    m_fields = {
        {.offset = a + 1, .kind = FieldKind::Index, .control = kOption1},
        {.offset = a + 2, .kind = FieldKind::IndexPlus1, .control = kBacklightType},
        // Any other backlight time shows 30.
        {.offset = a + 5,
         .kind = FieldKind::ValueItem,
         .control = kBacklightTime,
         .values = {5, 10, 30, 60},
         .defaultItem = 2},
        {.offset = a + 3, .kind = FieldKind::Index, .control = kOption3},
        {.offset = a + 4, .kind = FieldKind::IndexPlus1, .control = kBrightness},
        {.offset = a + 8, .width = 34, .kind = FieldKind::Text, .control = kPowerOnText, .maxChars = 16},
        {.offset = a + 0x2A, .kind = FieldKind::Check, .control = kCustomScreen},
        {.offset = a + 0x2B, .kind = FieldKind::Check, .control = kPictureFile},
        {.offset = a + 0x2C, .kind = FieldKind::Check, .control = kIndicatorsOff},
    };
    connect(Ctrl<QComboBox>(kBacklightType), &QComboBox::currentIndexChanged, this,
            &CGenLcdFrm::OnBacklightType);
}

void CGenLcdFrm::InitControls() {
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {1900, 1100_txt},
                                 {1016, 809_txt},
                                 {1049, 810_txt},
                                 {1019, 811_txt},
                                 {1051, 812_txt},
                                 {1052, 813_txt},
                                 {1050, 814_txt},
                                 {1053, 815_txt},
                                 {1054, 816_txt},
                                 {kCustomScreen, 817_txt},
                                 {kPictureFile, 818_txt},
                                 {1037, 635_txt},
                                 {kIndicatorsOff, 991_txt}});
    PageText::FillCombo(Ctrl<QComboBox>(kOption1), {90025_txt, 900_txt, 904_txt});
    PageText::FillCombo(Ctrl<QComboBox>(kBacklightType), {823_txt, 824_txt});
    PageText::FillCombo(Ctrl<QComboBox>(kOption3), {901_txt, 903_txt, 905_txt});
    PageText::FillNumbers(Ctrl<QComboBox>(kBrightness), 1, 9);
    PageText::FillNumbers(Ctrl<QComboBox>(kTimeOption), 5, 60, 5);
    PageText::FillCombo(Ctrl<QComboBox>(kLanguage), {628_txt, 629_txt});
    InitFields();
}

void CGenLcdFrm::LoadControls() {
    // The hidden time option is stored as its index times five.
    m_nLoadedTimeOption =
        static_cast<int>(FieldBinding::ReadField(At(GENERAL_BASIC_SETTINGS, 6), 1, false)) / 5;
    auto* timeOption = Ctrl<QComboBox>(kTimeOption);
    timeOption->setCurrentIndex(m_nLoadedTimeOption < timeOption->count() ? m_nLoadedTimeOption : -1);
    auto* language = Ctrl<QComboBox>(kLanguage);
    language->setCurrentIndex(g_nRadioLanguage < language->count() ? g_nRadioLanguage : -1);
    CGenFieldPage::LoadControls();
}

void CGenLcdFrm::SaveControls() {
    FieldBinding::WriteField(At(GENERAL_BASIC_SETTINGS, 0), 1, 0);
    CGenFieldPage::SaveControls();
    // An unchanged hidden time option keeps its byte (a value between two multiples of five stays as it is).
    const int timeOption = Ctrl<QComboBox>(kTimeOption)->currentIndex();
    if (timeOption >= 0 && timeOption != m_nLoadedTimeOption) {
        FieldBinding::WriteField(At(GENERAL_BASIC_SETTINGS, 6), 1, timeOption * 5);
    }
    // The hidden two-item language list never replaces a language chosen on the radio language page.
    const int language = Ctrl<QComboBox>(kLanguage)->currentIndex();
    if (language >= 0 && g_nRadioLanguage < 2) {
        g_nRadioLanguage = static_cast<uint8_t>(language);
    }
}

void CGenLcdFrm::OnBacklightType() {
    PageText::Enable(this, {kBacklightTime}, Ctrl<QComboBox>(kBacklightType)->currentIndex() == 1);
}
