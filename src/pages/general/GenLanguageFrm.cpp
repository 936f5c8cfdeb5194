/*
 * Lets the user choose one of nine radio languages and opens the character-string dialog. The
 * language list has no binding, so PageRules fills it, selects the item for g_nRadioLanguage and,
 * on saving, updates both the global and its copy in the image.
 */
#include "pages/general/GenLanguageFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/dialogs/CharacterStringDlg.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QPushButton>

CGenLanguageFrm::CGenLanguageFrm() : CFieldPage(635_txt, 92006_txt, {RADIO_INFO}) {
    CPageForm form(this);
    form.Group(1901, 635_txt);
    form.Combo(kLanguage, 1037, 635_txt); // the radio language (PageRules)
    form.Button(kCharacterStrings, 90061_txt);
    form.Buttons();
    connect(Ctrl<QPushButton>(kCharacterStrings), &QPushButton::clicked, this,
            &CGenLanguageFrm::OnCharacterStrings);
}

void CGenLanguageFrm::PageRules(PageStep step) {
    auto* combo = Ctrl<QComboBox>(kLanguage);
    if (step == PageStep::Init) {
        combo->clear();
        // The position in this array is the language code stored with the item, 0 to 8, so
        // reordering the texts would change what stored codes mean. The loop's limit must match
        // the number of texts.
        const int texts[] = {628_txt, 629_txt, 651_txt, 652_txt, 653_txt, 654_txt, 655_txt, 656_txt, 220_txt};
        for (int value = 0; value < 9; ++value) {
            combo->addItem(CUfApp::GetLangText(texts[value]), value);
        }
    } else if (step == PageStep::Loaded) {
        FieldBinding::ShowItem(combo, g_nRadioLanguage);
        m_nLoaded = CUfAppUi::GetComboItemData(combo);
    } else if (step == PageStep::Saved) {
        // The language stays as it is until the user chooses one (the image's copy of it is brought in line
        // when the codeplug is saved).
        const int value = CUfAppUi::GetComboItemData(combo);
        // A language loaded as 2 and still 2 writes nothing. Changed to 5, it sets m_nLoaded, the
        // global and the image byte to 5, so a second save finds nothing to do.
        if (value < 0 || (value == m_nLoaded && value == g_nRadioLanguage)) {
            return;
        }
        m_nLoaded = value;
        g_nRadioLanguage = static_cast<uint8_t>(value);
        FieldBinding::Write(FieldAt{RADIO_INFO.offset + radioinfo::kRadioLanguage, 1}, value);
    }
}

void CGenLanguageFrm::OnCharacterStrings() {
    CCharacterStringDlg dialog(nullptr);
    dialog.exec();
}
