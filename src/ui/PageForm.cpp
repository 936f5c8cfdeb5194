/*
 * Builds the controls of a field page and hands the page their captions, bindings and rules. A
 * layout call makes sure a grid exists, creates the label and control in the current group, names
 * them by id, adds a grid row and passes caption and binding on. The FormRow it returns adds rules
 * for that one control. The current group, its grid and the hidden flag carry over between calls,
 * so call order decides where a control lands and whether it starts hidden. PageText works on
 * existing controls instead, setting captions, states and list items.
 */
#include "ui/PageForm.h"

#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "ui/FieldPage.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The rule is handed to the page under this row's id; returning the row itself lets further rules
// be chained.
FormRow& FormRow::Enables(std::initializer_list<int> ids) {
    m_pForm->Page()->AddEnableRule({m_nId, std::vector<int>(ids)});
    return *this;
}

FormRow& FormRow::Chars(const QString& allowed, int maxLength) {
    m_pForm->Page()->AddChars({m_nId, allowed, maxLength});
    return *this;
}

CPageForm::CPageForm(CFieldPage* page) : m_pPage(page), m_pMain(new QVBoxLayout(page)) {
    m_pMain->setContentsMargins(16, 16, 16, 16);
    m_pMain->setSpacing(10);
}

void CPageForm::Caption(int id, int text) {
    // 0 means no id or no text, which lets layout calls pass on their default caption of 0.
    if (id && text) {
        m_pPage->AddCaption(id, text);
    }
}

void CPageForm::Describe(int id, int captionId, int caption, std::optional<FieldRow>& bind, int spinId) {
    Caption(captionId ? captionId : id, caption);
    if (bind) {
        // On has to run before the row is moved to the page, since it fills in the ids of the
        // control and its spin.
        bind->On(id, spinId);
        m_pPage->AddRow(std::move(*bind));
    }
}

QGroupBox* CPageForm::Group(int id, int caption) {
    Caption(id, caption);
    // From here on new rows go to this group; an earlier group gets no more rows from the form.
    m_pGroup = new QGroupBox(m_pPage);
    if (id) {
        m_pGroup->setObjectName(QString::number(id));
    }
    m_pGroup->setMaximumWidth(640);
    m_pGrid = new QGridLayout(m_pGroup);
    m_pGrid->setColumnMinimumWidth(0, 200);
    m_pGrid->setColumnStretch(1, 1);
    m_pGrid->setHorizontalSpacing(12);
    m_pMain->addWidget(m_pGroup);
    // A group started while the flag is set is hidden as a whole, so controls added to it after
    // Hidden(false) stay out of sight until the group itself is shown.
    m_pGroup->setVisible(!m_bHidden);
    return m_pGroup;
}

// Rows laid out before the first Group call get a group without name or title.
QGridLayout* CPageForm::Grid() {
    if (!m_pGrid) {
        Group(0);
    }
    return m_pGrid;
}

void CPageForm::Place(QWidget* w) {
    // Other controls are left alone, as they appear together with their parent.
    if (m_bHidden) {
        w->setVisible(false);
    }
}

QLabel* CPageForm::MakeLabel(int id) {
    if (!id) {
        return nullptr;
    }
    auto* label = new QLabel(m_pGroup ? static_cast<QWidget*>(m_pGroup) : m_pPage);
    label->setObjectName(QString::number(id));
    label->setWordWrap(true);
    Place(label);
    return label;
}

void CPageForm::AddRow(QLabel* label, QWidget* field) {
    QGridLayout* grid = Grid();
    // rowCount() is one past the grid's last row, so the new row is appended below the existing
    // ones.
    const int row = grid->rowCount();
    if (label) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    } else {
        grid->addWidget(field, row, 0, 1, 2);
    }
}

FormRow CPageForm::Control(QWidget* control, int id, int labelId, int caption) {
    // Called for its side effect: m_pGroup is null until a group exists, and the control needs it
    // as its parent.
    Grid();
    QLabel* label = MakeLabel(labelId);
    control->setParent(m_pGroup);
    control->setObjectName(QString::number(id));
    Place(control);
    AddRow(label, control);
    Caption(labelId ? labelId : id, caption);
    return FormRow(this, control, id);
}

FormRow CPageForm::Check(int id, int caption, std::optional<FieldRow> bind) {
    Grid();
    auto* box = new QCheckBox(m_pGroup);
    box->setObjectName(QString::number(id));
    Place(box);
    // A check box shows its own text, so it gets no label and spans both columns.
    AddRow(nullptr, box);
    Describe(id, 0, caption, bind);
    return FormRow(this, box, id);
}

FormRow CPageForm::Combo(int id, int labelId, int caption, std::optional<FieldRow> bind) {
    Grid();
    QLabel* label = MakeLabel(labelId);
    auto* combo = new QComboBox(m_pGroup);
    combo->setObjectName(QString::number(id));
    combo->setMinimumWidth(160);
    combo->setMaximumWidth(280);
    Place(combo);
    AddRow(label, combo);
    Describe(id, labelId, caption, bind);
    return FormRow(this, combo, id);
}

FormRow CPageForm::SpinEdit(int editId, int spinId, int labelId, int caption, std::optional<FieldRow> bind) {
    Grid();
    QLabel* label = MakeLabel(labelId);
    // Edit and spin share a box so that they fill a single grid cell; PlaceBeside later climbs
    // from the edit to this box.
    auto* box = new QWidget(m_pGroup);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto* edit = new CSubEdit(box);
    edit->setObjectName(QString::number(editId));
    edit->setMaximumWidth(120);
    auto* spin = new CSubSpin(box);
    spin->setObjectName(QString::number(spinId));
    spin->SetBuddy(edit);
    h->addWidget(edit);
    h->addWidget(spin);
    h->addStretch(1);
    // The two controls are hidden one by one, not through the box, because the box has no id by
    // which the page could show it again.
    Place(edit);
    Place(spin);
    AddRow(label, box);
    Describe(editId, labelId, caption, bind, spinId);
    // The row stands for the edit, so Chars called on it limits the edit and not the spin.
    return FormRow(this, edit, editId);
}

FormRow CPageForm::Edit(int id, int labelId, int caption, std::optional<FieldRow> bind) {
    Grid();
    QLabel* label = MakeLabel(labelId);
    auto* edit = new CSubEdit(m_pGroup);
    edit->setObjectName(QString::number(id));
    edit->setMaximumWidth(280);
    Place(edit);
    if (label) {
        AddRow(label, edit);
    } else {
        Grid()->addWidget(edit, Grid()->rowCount(), 1); // in line with the edits that have labels
    }
    Describe(id, labelId, caption, bind);
    return FormRow(this, edit, id);
}

QPushButton* CPageForm::Button(int id, int caption) {
    Caption(id, caption);
    Grid();
    auto* button = new QPushButton(m_pGroup);
    button->setObjectName(QString::number(id));
    Place(button);
    Grid()->addWidget(button, Grid()->rowCount(), 1, Qt::AlignLeft);
    return button;
}

void CPageForm::Buttons(int closeId) {
    Buttons(closeId, 90008_txt);
}

// Belongs after the last group: the stretch and the row are appended to the main column, so a
// later group would land below them. The row holds only buttons and spacing, which is the shape
// PageFooter::IsButtonRow looks for.
void CPageForm::Buttons(int closeId, int closeCaption) {
    m_pPage->SetCloseButton(closeId);
    Caption(CSettingsPage::kHelpButton, 90040_txt);
    Caption(closeId, closeCaption);
    m_pMain->addStretch(1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    for (int id : {CSettingsPage::kHelpButton, closeId}) {
        auto* b = new QPushButton(m_pPage);
        b->setObjectName(QString::number(id));
        b->setMinimumWidth(90);
        row->addWidget(b);
    }
    m_pMain->addLayout(row);
}

namespace PageText {

void SetCaption(QWidget* control, int text) {
    const QString caption = CUfApp::GetLangText(text);
    // Covers check boxes as well as push buttons. A null control fails all three casts, so
    // SetCaptions can pass on an id that has no control.
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(caption);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(caption);
    } else if (auto* g = qobject_cast<QGroupBox*>(control)) {
        g->setTitle(caption);
    }
}

void SetCaptions(CSettingsPage* page, std::initializer_list<std::pair<int, int>> captions) {
    for (const auto& [id, text] : captions) {
        SetCaption(page->Control(id), text);
    }
}

void Enable(CSettingsPage* page, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) {
        if (QWidget* w = page->Control(id)) {
            w->setEnabled(enabled);
        }
    }
}

void Show(CSettingsPage* page, std::initializer_list<int> ids, bool shown) {
    for (int id : ids) {
        if (QWidget* w = page->Control(id)) {
            w->setVisible(shown);
        }
    }
}

void FillCombo(QComboBox* combo, std::initializer_list<int> texts) {
    combo->clear();
    int i = 0;
    for (int text : texts) {
        combo->addItem(CUfApp::GetLangText(text), i++);
    }
}

void FillNumbers(QComboBox* combo, int first, int last, int step) {
    combo->clear();
    int i = 0;
    // The last number appears only if the steps reach it: 5 to 20 by 5 gives 5, 10, 15, 20 with
    // data 0 to 3, while by 6 it gives 5, 11, 17. The step has to be positive for the loop to end.
    for (int n = first; n <= last; n += step) {
        combo->addItem(QString::asprintf("%d", n), i++);
    }
}

} // namespace PageText

void CPageForm::PlaceBeside(QWidget* caption, QWidget* field) {
    auto* grid = qobject_cast<QGridLayout*>(caption->parentWidget()->layout());
    if (!grid) {
        return;
    }
    // Both places are looked up before anything is removed, so a caption or field outside this
    // grid leaves the layout as it was.
    const int at = grid->indexOf(caption);
    QWidget* box = field;
    while (box && grid->indexOf(box) < 0) {
        box = box->parentWidget(); // an edit with its spin sits in a box of its own
    }
    if (at < 0 || !box) {
        return;
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    // Only the row is used afterwards; the call needs somewhere to put all four values.
    grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
    // Both give up their old cells first. A check box that spanned two columns then keeps to
    // column 0, which frees column 1 for the field.
    grid->removeWidget(caption);
    grid->removeWidget(box);
    grid->addWidget(caption, row, 0);
    grid->addWidget(box, row, 1);
}
