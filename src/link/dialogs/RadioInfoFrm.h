#pragma once

#include "ui/SettingsPage.h"

class QComboBox;
class QCheckBox;
class QLineEdit;

// Shows the radio information block of the image: serial number, versions, the last programming, LCD type,
// kind, link, option board and the display languages. Only the language boxes can change, and only with
// the marker SetLanguage.txt; they are the only bytes the page writes back.
class CRadioInfoFrm : public CSettingsPage {
    Q_OBJECT
public:
    CRadioInfoFrm();

protected:
    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override; // the language boxes

private:
    QLineEdit* AddEdit(int label, int text, int id);
    QComboBox* AddList(int label, int text, int id);
};
