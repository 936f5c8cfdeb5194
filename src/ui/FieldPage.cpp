/*
 * Runs a settings page from the rows and rules its constructor recorded. InitControls applies them
 * once; LoadControls and SaveControls then hand the same rows to FieldBinding with whatever
 * Store() yields at that moment. PageRules follows the base's own work at each step except Saving,
 * where it comes first and can call the write off.
 */
#include "ui/FieldPage.h"

#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "ui/PageForm.h"

#include <QAbstractButton>

CFieldPage::CFieldPage(int titleText, int helpText, std::initializer_list<ImageArea> baseline)
    : CSettingsPage(titleText, helpText) {
    for (const ImageArea& area : baseline) {
        AddBaselineRange(area.offset, area.size);
    }
}

CFieldPage::CFieldPage(int titleText, int helpText, std::initializer_list<Range> baseline)
    : CSettingsPage(titleText, helpText) {
    for (const Range& range : baseline) {
        AddBaselineRange(range.offset, range.length);
    }
}

void CFieldPage::InitControls() {
    for (const auto& [id, text] : m_captions) {
        PageText::SetCaption(Control(id), text);
    }
    FieldBinding::Init(this, m_fields);
    // Comes after FieldBinding::Init, so a rule here replaces the characters and length limit a
    // number row got from its range.
    for (const CharRule& rule : m_chars) {
        if (auto* edit = Ctrl<CSubEdit>(rule.control)) {
            edit->SetAllowedChars(rule.allowed, true);
            edit->setMaxLength(rule.maxLength);
        }
    }
    for (const EnableRule& rule : m_enables) {
        if (auto* box = Ctrl<QAbstractButton>(rule.box)) {
            connect(box, &QAbstractButton::toggled, this, &CFieldPage::ApplyEnableRules);
        }
    }
    if (HelpText()) {
        BindHelpButton();
    }
    BindCloseButton(m_nCloseId);
    PageRules(PageStep::Init);
}

void CFieldPage::ApplyEnableRules() {
    for (const EnableRule& rule : m_enables) {
        auto* box = Ctrl<QAbstractButton>(rule.box);
        if (!box) {
            continue;
        }
        for (int id : rule.controls) {
            if (QWidget* w = Control(id)) {
                w->setEnabled(box->isChecked());
            }
        }
    }
}

void CFieldPage::LoadControls() {
    FieldBinding::Load(this, m_fields, Store());
    // Loading a box with the state it already has emits no toggled signal, so the rules are
    // applied here explicitly.
    ApplyEnableRules();
    PageRules(PageStep::Loaded);
}

void CFieldPage::SaveControls() {
    // Cleared first so that a refusal in an earlier save does not carry over; after SkipSave the
    // Saved step does not run either.
    m_bSkipSave = false;
    PageRules(PageStep::Saving);
    if (m_bSkipSave) {
        return;
    }
    FieldBinding::Save(this, m_fields, Store());
    PageRules(PageStep::Saved);
}
