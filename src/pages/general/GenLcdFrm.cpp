/*
 * Binds the display and backlight settings to GENERAL_BASIC_INFO and handles by hand the values
 * that no binding covers. PageRules fills the lists at Init, shows the time option and the
 * language after loading, and writes them back after the bound fields are saved. The backlight
 * time follows the backlight type through OnBacklightType.
 */
#include "pages/general/GenLcdFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QComboBox>

CGenLcdFrm::CGenLcdFrm() : CFieldPage(1100_txt, 92004_txt, {GENERAL_SETTINGS_BLOCK}) {
    using R = GENERAL_BASIC_INFO;
    CPageForm form(this);
    form.Group(1900, 1100_txt);
    form.Combo(kBacklightType, 1019, 811_txt, Bind::IndexPlus1(VORL_FIELD(R, backlightType)));
    // Any other backlight time shows no item and is kept until the user chooses one.
    form.Combo(kBacklightTime, 1050, 814_txt, Bind::Values(VORL_FIELD(R, backlightTime), {5, 10, 30, 60}))
        .As<QComboBox>()
        ->addItems({"5", "10", "30", "60"});
    form.Combo(kBrightness, 1052, 813_txt, Bind::IndexPlus1(VORL_FIELD(R, brightness)));
    form.Check(kIndicatorsOff, 991_txt, Bind::Check(VORL_FIELD(R, allIndicatorsOff)));
    form.Hidden();
    // This list has no binding and its selection is not used: PageRules writes the field as 0 at
    // each save.
    form.Combo(kZoneAliasLength, 1016, 809_txt);
    form.Combo(kOption1, 1049, 810_txt, Bind::Index(VORL_FIELD(R, subDisplayMode)));
    form.Combo(kOption3, 1051, 812_txt, Bind::Index(VORL_FIELD(R, displayFormat)));
    form.Combo(kTimeOption, 1053, 815_txt); // stored as its index times five (PageRules)
    form.Edit(kPowerOnText, 1054, 816_txt, Bind::Text(VORL_FIELD(R, powerOnText), 16));
    form.Check(kCustomScreen, 817_txt, Bind::Check(VORL_FIELD(R, customPowerOnScreen)));
    form.Check(kPictureFile, 818_txt, Bind::Check(VORL_FIELD(R, bitmapFile)));
    form.Combo(kLanguage, 1037, 635_txt); // the radio language (PageRules)
    form.Hidden(false);
    form.Buttons();
    // Unlike activated, currentIndexChanged also reports changes made by code, but it stays silent
    // when the index remains the same. That is why PageRules still calls OnBacklightType after
    // loading.
    connect(Ctrl<QComboBox>(kBacklightType), &QComboBox::currentIndexChanged, this,
            &CGenLcdFrm::OnBacklightType);
}

void CGenLcdFrm::PageRules(PageStep step) {
    const FieldAt timeField = VORL_FIELD(GENERAL_BASIC_INFO, powerSaveTime);
    auto* timeOption = Ctrl<QComboBox>(kTimeOption);
    auto* language = Ctrl<QComboBox>(kLanguage);
    switch (step) {
    case PageStep::Init:
        PageText::FillCombo(Ctrl<QComboBox>(kOption1), {90025_txt, 900_txt, 904_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kBacklightType), {823_txt, 824_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kOption3), {901_txt, 903_txt, 905_txt});
        PageText::FillNumbers(Ctrl<QComboBox>(kBrightness), 1, 9);
        PageText::FillNumbers(timeOption, 5, 60, 5);
        PageText::FillCombo(language, {628_txt, 629_txt});
        break;
    case PageStep::Loaded:
        // The division rounds down: a stored 12 gives index 2. A stored 200 gives 40, which is
        // past the end of the list, so no item is selected and saving leaves the byte alone.
        m_nLoadedTimeOption = static_cast<int>(FieldBinding::Read(timeField)) / 5;
        timeOption->setCurrentIndex(m_nLoadedTimeOption < timeOption->count() ? m_nLoadedTimeOption : -1);
        // The list offers only languages 0 and 1; for a higher code it shows no item.
        language->setCurrentIndex(g_nRadioLanguage < language->count() ? g_nRadioLanguage : -1);
        OnBacklightType();
        break;
    case PageStep::Saving:
        FieldBinding::Write(VORL_FIELD(GENERAL_BASIC_INFO, zoneAliasLength), 0);
        break;
    case PageStep::Saved: {
        // An unchanged hidden time option keeps its byte (a value between two multiples of five stays as it
        // is).
        const int chosen = timeOption->currentIndex();
        // With 12 loaded as index 2, leaving index 2 keeps the 12, while index 4 stores 20.
        if (chosen >= 0 && chosen != m_nLoadedTimeOption) {
            FieldBinding::Write(timeField, chosen * 5);
        }
        // The hidden two-item language list never replaces a language chosen on the radio language page.
        if (language->currentIndex() >= 0 && g_nRadioLanguage < 2) {
            g_nRadioLanguage = static_cast<uint8_t>(language->currentIndex());
        }
        break;
    }
    }
}

void CGenLcdFrm::OnBacklightType() {
    // Only the second backlight type uses a time; the first type, or no selection at all (index
    // -1), disables the list without changing its value.
    PageText::Enable(this, {kBacklightTime}, Ctrl<QComboBox>(kBacklightType)->currentIndex() == 1);
}
