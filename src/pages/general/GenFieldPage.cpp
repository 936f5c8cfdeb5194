/*
 * Puts a field table behind a settings page: FieldBinding sets up, loads and saves the controls in
 * m_fields, and ApplyRules runs once they hold their loaded values.
 */
#include "pages/general/GenFieldPage.h"

CGenFieldPage::CGenFieldPage(int titleText, int helpText, size_t baseOffset, size_t baseLength)
    : CSettingsPage(titleText, helpText) {
    AddBaselineRange(baseOffset, baseLength);
}

void CGenFieldPage::InitFields(int closeId) {
    FieldBinding::Init(this, m_fields);
    if (HelpText()) {
        BindHelpButton();
    }
    BindCloseButton(closeId);
}

void CGenFieldPage::LoadControls() {
    FieldBinding::Load(this, m_fields);
    ApplyRules();
}

void CGenFieldPage::SaveControls() {
    FieldBinding::Save(this, m_fields);
}
