#include "pages/general/GenLanguageFrm.h"
#include "common/controls/UfAppUi.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/dialogs/CharacterStringDlg.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "pages/general/PageForm.h"

#include <QComboBox>
#include <QPushButton>

namespace {
constexpr size_t kLanguageByte = RADIO_INFO.offset + 0x107;
} // namespace

CGenLanguageFrm::CGenLanguageFrm() : CGenFieldPage(635_txt, 92006_txt, RADIO_INFO.offset, RADIO_INFO.size) {
    CPageForm form(this);
    form.Group(1901);
    form.Combo(kLanguage, 1037);
    form.Button(kCharacterStrings);
    form.Buttons();
    connect(Ctrl<QPushButton>(kCharacterStrings), &QPushButton::clicked, this,
            &CGenLanguageFrm::OnCharacterStrings);
}

void CGenLanguageFrm::InitControls() {
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {1901, 635_txt},
                                 {1037, 635_txt},
                                 {kCharacterStrings, 90061_txt}});
    auto* combo = Ctrl<QComboBox>(kLanguage);
    combo->clear();
    const int texts[] = {628_txt, 629_txt, 651_txt, 652_txt, 653_txt, 654_txt, 655_txt, 656_txt, 220_txt};
    for (int value = 0; value < 9; ++value) {
        combo->addItem(CUfApp::GetLangText(texts[value]), value);
    }
    InitFields();
}

void CGenLanguageFrm::LoadControls() {
    // A value outside the list shows the first language.
    CUfAppUi::SetComboByItemData(Ctrl<QComboBox>(kLanguage), g_nRadioLanguage);
    m_nLoaded = CUfAppUi::GetComboItemData(Ctrl<QComboBox>(kLanguage));
}

void CGenLanguageFrm::SaveControls() {
    // The language stays as it is until the user chooses one (the image's copy of it is brought in line when
    // the codeplug is saved).
    const int value = CUfAppUi::GetComboItemData(Ctrl<QComboBox>(kLanguage));
    if (value < 0 || (value == m_nLoaded && value == g_nRadioLanguage)) {
        return;
    }
    m_nLoaded = value;
    g_nRadioLanguage = static_cast<uint8_t>(value);
    FieldBinding::WriteField(kLanguageByte, 1, value);
}

void CGenLanguageFrm::OnCharacterStrings() {
    CCharacterStringDlg dialog(nullptr);
    dialog.exec();
}
