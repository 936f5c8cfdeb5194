#pragma once

#include "codeplug/AreaMap.h"
#include "ui/FieldTable.h"
#include "ui/SettingsPage.h"

// A general settings page described by its field table: the table loads and saves the controls, and the page
// adds only its own rules (ApplyRules runs after every load). The baseline is GENERAL_SETTINGS_BLOCK unless
// the page names another range.
class CGenFieldPage : public CSettingsPage {
    Q_OBJECT
public:
    CGenFieldPage(int titleText, int helpText, size_t baseOffset = GENERAL_SETTINGS_BLOCK.offset,
                  size_t baseLength = GENERAL_SETTINGS_BLOCK.size);

    // The image offset of a field: the area's offset plus the field's.
    static constexpr size_t At(const ImageArea& area, size_t offset) { return area.offset + offset; }

protected:
    // Sets up the table's controls and binds Help (when the page has a help text) and the close button.
    void InitFields(int closeId = 1894);
    void LoadControls() override;
    void SaveControls() override;
    virtual void ApplyRules() {}

    FieldTable m_fields;
};
