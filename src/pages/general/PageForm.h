#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class CSettingsPage;
class CSubEdit;
class CSubSpin;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Lays out the controls of a general settings page: group boxes one above the other, each a grid of rows
// (label left, control right), and the Help and Close buttons at the bottom. Every control gets its numeric
// id as its object name; captions are set later from language texts (SetCaptions). A control created hidden
// stays hidden unless the page shows it.
class CPageForm {
public:
    explicit CPageForm(CSettingsPage* page);

    // Starts a group box; the rows that follow go into it.
    QGroupBox* Group(int id);
    QCheckBox* Check(int id);
    QComboBox* Combo(int id, int labelId);
    // An edit with its spin control to the right.
    CSubEdit* SpinEdit(int editId, int spinId, int labelId);
    CSubEdit* Edit(int id, int labelId);
    QPushButton* Button(int id);
    // Help (1043) and the page's close button, right-aligned below the groups.
    void Buttons(int closeId = 1894);
    // Moves a control created on a row of its own (an edit, or its edit-and-spin box) beside the caption of
    // another row of the same group: the caption (a label, or a check box that names the field) goes left,
    // the control right. Controls that take turns (only one shown per model) may share the row.
    static void PlaceBeside(QWidget* caption, QWidget* field);

    // Creates the controls of a row hidden (a control the page never shows).
    CPageForm& Hidden(bool hidden = true) {
        m_bHidden = hidden;
        return *this;
    }

private:
    QGridLayout* Grid();
    QLabel* MakeLabel(int id);
    void Place(QWidget* w);
    void AddRow(QLabel* label, QWidget* field);

    CSettingsPage* m_pPage;
    QVBoxLayout* m_pMain;
    QGroupBox* m_pGroup = nullptr;
    QGridLayout* m_pGrid = nullptr;
    bool m_bHidden = false;
};

namespace PageText {

// Sets the captions of labels, buttons and group boxes: {control id, text number}.
void SetCaptions(CSettingsPage* page, std::initializer_list<std::pair<int, int>> captions);
// Enables or disables the controls of the ids.
void Enable(CSettingsPage* page, std::initializer_list<int> ids, bool enabled);
// Shows or hides the controls of the ids.
void Show(CSettingsPage* page, std::initializer_list<int> ids, bool shown);
// Empties the combo box and adds the language texts of the numbers, item data = index.
void FillCombo(QComboBox* combo, std::initializer_list<int> texts);
// Empties the combo box and adds the numbers first..last ("%d"), item data = index.
void FillNumbers(QComboBox* combo, int first, int last, int step = 1);

} // namespace PageText
