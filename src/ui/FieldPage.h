#pragma once

#include "codeplug/AreaMap.h"
#include "ui/FieldTable.h"
#include "ui/SettingsPage.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

// A settings page described by its field table: the base sets up, loads and saves the controls of its rows
// on a byte store (the image unless the page hands it another), applies the captions, allowed characters and
// "box enables controls" rules its form recorded, and binds Help and the close button. The page adds only its
// irregular rules, in its one hook PageRules, which the base calls at each step.
//
// How a page is written (see PageForm.h for the layout calls):
//
//     CGenVoxFrm::CGenVoxFrm() : CFieldPage(0, 92008_txt, {GENERAL_SETTINGS_BLOCK}) {
//         CPageForm form(this);
//         form.Group(1903);
//         form.Check(kVox, 1104_txt, Bind::Check(VORL_FIELD(GENERAL_VOX_INFO, vox)))
//             .Enables({kPttCancels, kHoldTime, kHoldSpin});
//         form.SpinEdit(kHoldTime, kHoldSpin, kHoldLabel, 868_txt,
//                       Bind::Tenths(VORL_FIELD(GENERAL_VOX_INFO, holdTime), 0.1, 25.5))
//             .Chars(QStringLiteral("0123456789"), 4);
//         form.Buttons();
//     }
//     void CGenVoxFrm::PageRules(PageStep step) { if (step == PageStep::Saved) ClearChannelVox(); }
//
// The page class joins its library's page list (PageList.h), which the generic page tests walk.
class CFieldPage : public CSettingsPage {
    Q_OBJECT
public:
    // The baseline (the ranges the modified check compares) is required: the areas the page edits.
    CFieldPage(int titleText, int helpText, std::initializer_list<ImageArea> baseline);
    CFieldPage(int titleText, int helpText, std::initializer_list<Range> baseline);

    // The steps at which PageRules runs.
    enum class PageStep {
        Init, // once: the rows are set up (lists filled by the page itself come here, before the first load)
        Loaded, // after every load of the rows (also after RefreshFromImage)
        Saving, // before the rows are saved
        Saved,  // after the rows were saved
    };

    const FieldTable& Rows() const { return m_fields; }
    // The byte store the rows are bound to.
    ByteStore Store() const { return m_store.data ? m_store : ByteStore::Image(); }

    // What the form records for the base (the layout call of each control describes it once).
    struct CharRule {
        int control;
        QString allowed;
        int maxLength;
    };
    struct EnableRule {
        int box;
        std::vector<int> controls;
    };
    void AddRow(FieldRow row) { m_fields.push_back(std::move(row)); }
    void AddCaption(int control, int text) { m_captions.push_back({control, text}); }
    void AddChars(CharRule rule) { m_chars.push_back(std::move(rule)); }
    void AddEnableRule(EnableRule rule) { m_enables.push_back(std::move(rule)); }
    void SetCloseButton(int id) { m_nCloseId = id; }

    // Applies the "box enables controls" rules to the boxes' current states.
    void ApplyEnableRules();

protected:
    // The page's irregular rules; the base calls it at every step.
    virtual void PageRules(PageStep) {}
    // Called at PageStep::Saving: this write-back stores none of the rows (the page refused its input).
    void SkipSave() { m_bSkipSave = true; }
    // A page whose rows live elsewhere than the image (a dialog's record, the repeater configuration).
    void SetStore(ByteStore store) { m_store = store; }

    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;

    FieldTable m_fields;

private:
    std::vector<std::pair<int, int>> m_captions;
    std::vector<CharRule> m_chars;
    std::vector<EnableRule> m_enables;
    ByteStore m_store;
    int m_nCloseId = 1894;
    bool m_bSkipSave = false;
};
