#pragma once

#include "common/Globals.h"
#include "ui/FieldTable.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

class CFieldPage;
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

class CPageForm;

// One control laid out by the form, for the rules its layout call adds.
class FormRow {
public:
    FormRow(CPageForm* form, QWidget* control, int id) : m_pForm(form), m_pControl(control), m_nId(id) {}
    // This check box enables the controls of the ids while it is set (after every load and every change).
    FormRow& Enables(std::initializer_list<int> ids);
    // The characters an edit takes and its length limit (set after the row's own set-up).
    FormRow& Chars(const QString& allowed, int maxLength);
    QWidget* Widget() const { return m_pControl; }
    template <class T>
    T* As() const {
        return qobject_cast<T*>(m_pControl);
    }
    int Id() const { return m_nId; }

private:
    CPageForm* m_pForm;
    QWidget* m_pControl;
    int m_nId;
};

// Lays out the controls of a field page and describes each once: group boxes one above the other, each a
// grid of rows (label left, control right), and the Help and Close buttons at the bottom. Every control gets
// its numeric id as its object name. A layout call may carry the control's caption (a language text number,
// shown on the row's label when it has one, else on the control), its binding row (built with Bind::...;
// the form names the control and the spin) and, on the returned row, its allowed characters and the "box
// enables controls" rule. The page applies all of it when it is set up. A control created hidden stays
// hidden unless the page shows it (its row still loads and saves, so hidden bytes pass through).
class CPageForm {
public:
    explicit CPageForm(CFieldPage* page);

    // Starts a group box; the rows that follow go into it.
    QGroupBox* Group(int id, int caption = 0);
    FormRow Check(int id, int caption = 0, std::optional<FieldRow> bind = {});
    FormRow Combo(int id, int labelId, int caption = 0, std::optional<FieldRow> bind = {});
    // An edit with its spin control to the right.
    FormRow SpinEdit(int editId, int spinId, int labelId, int caption = 0, std::optional<FieldRow> bind = {});
    FormRow Edit(int id, int labelId, int caption = 0, std::optional<FieldRow> bind = {});
    // A control of the page's own (made by the page, no binding row) laid out with its label; the form names
    // it by its id.
    FormRow Control(QWidget* control, int id, int labelId, int caption = 0);
    QPushButton* Button(int id, int caption = 0);
    // Help (1043) and the page's close button, right-aligned below the groups, with their captions.
    void Buttons(int closeId = 1894);
    void Buttons(int closeId, int closeCaption);
    // Moves the control of a row (or the box that holds it with its spin) into the row of its caption, in
    // another row of the same group: the caption (a label, or a check box that names the field) goes left,
    // the control right. Controls that take turns (only one shown per model) may share the row.
    static void PlaceBeside(QWidget* caption, QWidget* field);
    // The caption of a control laid out elsewhere (a label of the page's own, a text shown in two places).
    void Caption(int id, int text);

    // Creates the controls of the rows that follow hidden (controls the page never shows).
    CPageForm& Hidden(bool hidden = true) {
        m_bHidden = hidden;
        return *this;
    }

    CFieldPage* Page() const { return m_pPage; }

private:
    QGridLayout* Grid();
    QLabel* MakeLabel(int id);
    void Place(QWidget* w);
    void AddRow(QLabel* label, QWidget* field);
    void Describe(int id, int captionId, int caption, std::optional<FieldRow>& bind, int spinId = 0);

    CFieldPage* m_pPage;
    QVBoxLayout* m_pMain;
    QGroupBox* m_pGroup = nullptr;
    QGridLayout* m_pGrid = nullptr;
    bool m_bHidden = false;
};

namespace PageText {

// Sets the captions of labels, buttons and group boxes: {control id, text number}.
void SetCaptions(CSettingsPage* page, std::initializer_list<std::pair<int, int>> captions);
// Sets the language text of the number as the caption of a label, button or group box.
void SetCaption(QWidget* control, int text);
// Enables or disables the controls of the ids.
void Enable(CSettingsPage* page, std::initializer_list<int> ids, bool enabled);
// Shows or hides the controls of the ids.
void Show(CSettingsPage* page, std::initializer_list<int> ids, bool shown);
// Empties the combo box and adds the language texts of the numbers, item data = index.
void FillCombo(QComboBox* combo, std::initializer_list<int> texts);
// Empties the combo box and adds the numbers first..last ("%d"), item data = index.
void FillNumbers(QComboBox* combo, int first, int last, int step = 1);

} // namespace PageText
