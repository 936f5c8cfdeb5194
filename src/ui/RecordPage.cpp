/*
 * Moves fixed-size records between the codeplug image in memory and one set of controls that shows
 * a single record at a time. The shown record is the page start plus the tab index. Leaving a tab
 * or changing the page writes the controls back through SaveRecord before LoadRecord fills them
 * from the next record, and the enable box decides whether that write stores the fields or frees
 * the record with 0xFF. InitControls builds the tabs and binds the field rows that LoadControls
 * then works with. While m_bLoading is set, tab signals raised by the code itself neither save nor
 * load.
 */
#include "ui/RecordPage.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/NamedControl.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/SubTabCtrl.h"
#include "common/controls/UfAppUi.h"
#include "ui/AreaViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// Qt reports the main key as Key_Return and the keypad key as Key_Enter; both count.
bool IsEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

CRecordPage::CRecordPage(int titleText, int helpText, const Layout& layout)
    : CSettingsPage(titleText, helpText), m_layout(layout),
      m_nCount(layout.shownCount > 0 ? layout.shownCount : static_cast<int>(layout.table.Count())),
      m_nTableCount(static_cast<int>(layout.table.Count())), m_nTabsShown(std::max(1, layout.tabsShown)) {
    AddBaselineRange(layout.table.offset, layout.table.size);

    auto* main = new QVBoxLayout(this);
    m_pTabs = Named(new CSubTabCtrl(this), layout.tabsControl ? layout.tabsControl : kTabs);
    main->addWidget(m_pTabs);
    auto* top = new QHBoxLayout;
    m_pEnable = Named(new QCheckBox(this), kEnable);
    top->addWidget(m_pEnable);
    top->addStretch();
    // The paging controls exist only under this condition, so code that touches them has to test
    // it too or allow for a null control.
    if (m_nCount > m_nTabsShown) {
        const std::pair<int, const char*> buttons[] = {
            {kFirstPage, "|<-"}, {kPrevPage, "<<-"}, {kNextPage, "->>"}, {kLastPage, "->|"}};
        for (const auto& [id, caption] : buttons) {
            auto* b = Named(new QPushButton(QString::fromLatin1(caption), this), id);
            b->setAutoDefault(false);
            top->addWidget(b);
        }
        top->addWidget(Named(new QLabel(this), kGoToLabel));
        auto* goTo = Named(new CSubEdit(this), kGoTo);
        goTo->SetAllowedChars(QStringLiteral("0123456789"), true);
        // As many digits as the highest record number has: 32 records allow two characters.
        goTo->setMaxLength(static_cast<int>(QString::number(m_nCount).size()));
        goTo->setFixedWidth(60);
        goTo->installEventFilter(this);
        top->addWidget(goTo);
        connect(Ctrl<QPushButton>(kFirstPage), &QPushButton::clicked, this, [this] { ShowPage(0, 0); });
        connect(Ctrl<QPushButton>(kPrevPage), &QPushButton::clicked, this, [this] {
            // Stops at the first page: from start 4 with eight tabs the result is 0, not -4.
            const int start = std::max(0, m_nStart - m_nTabsShown);
            ShowPage(start, start);
        });
        connect(Ctrl<QPushButton>(kNextPage), &QPushButton::clicked, this, [this] {
            if (m_nStart + m_nTabsShown <= m_nCount - m_nTabsShown) {
                ShowPage(m_nStart + m_nTabsShown, m_nStart + m_nTabsShown);
            }
        });
        connect(Ctrl<QPushButton>(kLastPage), &QPushButton::clicked, this,
                [this] { ShowPage(m_nCount - m_nTabsShown, m_nCount - m_nTabsShown); });
    }
    main->addLayout(top);
    m_pGroup = new QGroupBox(this);
    m_pGrid = new QGridLayout(m_pGroup);
    m_pAddParent = m_pGroup;
    m_pAddGrid = m_pGrid;
    main->addWidget(m_pGroup);
    main->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (int id : {kOk, kCancel, kHelpButton}) {
        auto* b = Named(new QPushButton(this), id);
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    main->addLayout(bottom);

    // clicked is emitted for the user's clicks but not for setChecked, so LoadRecord and
    // FreeShownRecord can set the box without running the handler.
    connect(m_pEnable, &QCheckBox::clicked, this, &CRecordPage::OnEnableClicked);
    // Two signals split the change of tab: SelChanging stores the record being left,
    // currentChanged loads the one arrived at.
    connect(m_pTabs, &CSubTabCtrl::SelChanging, this, &CRecordPage::OnTabChanging);
    connect(m_pTabs, &QTabBar::currentChanged, this, &CRecordPage::OnTabChanged);
    BindHelpButton();
    BindCloseButton(kOk);
    BindCancelButton(kCancel);
}

// ---- layout -----------------------------------------------------------------------------------------------

QGroupBox* CRecordPage::FieldGroup(int id) {
    return Named(m_pGroup, id);
}

CSubEdit* CRecordPage::AddEdit(int id, int labelId) {
    // An empty QGridLayout already counts one row, so the first field lands on row 1 and row 0
    // stays empty.
    const int row = m_pAddGrid->rowCount();
    m_pAddGrid->addWidget(Named(new QLabel(m_pAddParent), labelId), row, 0);
    auto* edit = Named(new CSubEdit(m_pAddParent), id);
    m_pAddGrid->addWidget(edit, row, 1);
    // Just the label is listed here. The edit itself is enabled through its row in m_fields, so an
    // edit without a field row would not follow the enable box.
    m_recordControls.push_back(labelId);
    return edit;
}

CSubEdit* CRecordPage::AddSpinEdit(int editId, int spinId, int labelId) {
    CSubEdit* edit = AddEdit(editId, labelId);
    auto* spin = Named(new CSubSpin(m_pAddParent), spinId);
    // The arrows keep the height of their row: the spare height of a large frame goes below the fields.
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    spin->SetBuddy(edit);
    // AddEdit has just appended a row, so the last row is the edit's own; the spin goes beside it
    // in the third column.
    m_pAddGrid->addWidget(spin, m_pAddGrid->rowCount() - 1, 2);
    return edit;
}

void CRecordPage::AddRow(QWidget* control, int id, int labelId) {
    const int row = m_pAddGrid->rowCount();
    m_pAddGrid->addWidget(Named(new QLabel(m_pAddParent), labelId), row, 0);
    m_pAddGrid->addWidget(Named(control, id), row, 1);
    m_recordControls.push_back(labelId);
}

void CRecordPage::AddBlock(QWidget* block) {
    // Spans the label, field and spin columns. The block is not entered in m_recordControls, so
    // the page has to enable and disable it itself.
    m_pAddGrid->addWidget(block, m_pAddGrid->rowCount(), 0, 1, 3);
}

QComboBox* CRecordPage::AddCombo(int id, int labelId) {
    const int row = m_pAddGrid->rowCount();
    m_pAddGrid->addWidget(Named(new QLabel(m_pAddParent), labelId), row, 0);
    auto* combo = Named(new QComboBox(m_pAddParent), id);
    m_pAddGrid->addWidget(combo, row, 1);
    m_recordControls.push_back(labelId);
    return combo;
}

QCheckBox* CRecordPage::AddCheck(int id) {
    auto* box = Named(new QCheckBox(m_pAddParent), id);
    m_pAddGrid->addWidget(box, m_pAddGrid->rowCount(), 0, 1, 3);
    return box;
}

// Redirects the Add helpers: controls added after this call go into the new box, and nothing here
// points them back to the field group. A further SubGroup is still placed in the field group, not
// nested in the previous box.
QGroupBox* CRecordPage::SubGroup(int id, int row, int column, int rowSpan) {
    auto* box = Named(new QGroupBox(m_pGroup), id);
    m_pGrid->addWidget(box, row, column, rowSpan, 1, Qt::AlignTop);
    m_pAddParent = box;
    m_pAddGrid = new QGridLayout(box);
    m_recordControls.push_back(id);
    return box;
}

void CRecordPage::SetCaptions(std::initializer_list<std::pair<int, int>> captions) {
    // The control's class picks the setter. An id without a control, or with a control of another
    // class, is skipped.
    for (const auto& [id, text] : captions) {
        QWidget* w = Control(id);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(CUfApp::GetLangText(text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->setText(CUfApp::GetLangText(text));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            group->setTitle(CUfApp::GetLangText(text));
        }
    }
}

// ---- records ----------------------------------------------------------------------------------------------

bool CRecordPage::RecordInUse(int index) const {
    // The limit is the whole table, not the records the tabs reach, because the alias check and
    // the last-record check also ask about records beyond the tabs.
    if (!g_pMachineData || index < 0 || index >= m_nTableCount) {
        return false;
    }
    return g_pMachineData->Data()[RecordOffset(index) + m_layout.inUseOffset] == 0;
}

// Works on a copy, so m_fields keeps its offsets relative to the record: a row at offset 4 comes
// back as RecordOffset(index) + 4.
FieldTable CRecordPage::FieldsOf(int index) const {
    FieldTable rows = m_fields;
    for (FieldRow& row : rows) {
        row.offset += RecordOffset(index);
    }
    return rows;
}

QString CRecordPage::TabCaption(int index) const {
    if (m_layout.tabCaption) { // a language text is never a format
        return CUfApp::GetLangText(m_layout.tabCaption) + QLatin1Char(' ') + QString::number(index + 1);
    }
    return m_layout.tabCaptionFormat.arg(index + 1);
}

void CRecordPage::InitControls() {
    SetCaptions({{kOk, 90008_txt}, {kCancel, 90001_txt}, {kHelpButton, 90040_txt}, {kEnable, 90041_txt}});
    if (m_nCount > m_nTabsShown) {
        SetCaptions({{kGoToLabel, 90035_txt}});
    }
    // Filling and emptying the tab bar emits tab signals; without the flag they would save or load
    // records while the page is half built.
    m_bLoading = true;
    m_pTabs->RemoveAllTabs();
    for (int k = 0; k < m_nTabsShown && k < m_nCount; ++k) {
        m_pTabs->InsertTab(k, TabCaption(k), true);
    }
    m_pTabs->setCurrentIndex(0);
    m_bLoading = false;
    m_nStart = 0;
    m_nCurrent = 0;
    FieldBinding::Init(this, m_fields);
    // Hooked up here rather than in the constructor, because the alias edit is created by the
    // derived page, whose constructor body runs after this class's.
    if (m_layout.aliasControl) {
        if (auto* alias = Ctrl<CSubEdit>(m_layout.aliasControl)) {
            alias->installEventFilter(this);
            connect(alias, &CSubEdit::KillFocus, this, &CRecordPage::OnAliasKillFocus);
        }
    }
    EnablePageButtons(0);
}

void CRecordPage::LoadControls() {
    // Must come before UpdateTabStates, which reads the enable box that LoadRecord sets.
    LoadRecord(m_nCurrent);
    UpdateTabStates();
}

void CRecordPage::SaveControls() {
    SaveShownRecord();
    AreaRefresh::ReloadPagesShowing(CAreaSet{m_layout.table}, this);
}

void CRecordPage::LoadRecord(int index) {
    const bool on = RecordInUse(index);
    m_pEnable->setChecked(on);
    EnableRecordControls(on);
    // RecordInUse is false without machine data, so the image pointer is valid inside this branch.
    // A free record has had its field controls cleared by EnableRecordControls instead.
    if (on) {
        FieldBinding::Load(this, FieldsOf(index));
        LoadOwnFields(index, g_pMachineData->Data() + RecordOffset(index));
    }
    // Runs last, so that the page's dependent states build on the loaded values and override the
    // general enabling above.
    ApplyRules();
}

// Reads the controls, so index has to be the record they show; any other index would receive the
// shown record's values.
void CRecordPage::SaveRecord(int index) {
    if (!g_pMachineData || index < 0 || index >= m_nCount) {
        return;
    }
    uint8_t* record = g_pMachineData->Data() + RecordOffset(index);
    // A record that is switched off, or that the page says is not to be kept, is erased whole. The
    // 0xFF in its in-use byte is what marks it free.
    if (!m_pEnable->isChecked() || !ShownRecordKept()) {
        std::memset(record, 0xFF, m_layout.table.recordSize);
        return;
    }
    FieldBinding::Save(this, FieldsOf(index));
    SaveOwnFields(index, record);
    if (m_layout.numberOffset >= 0) {
        record[m_layout.numberOffset] = static_cast<uint8_t>(index + 1);
    }
    // Written after the field rows and the page's own fields, so neither can leave the record
    // marked free.
    record[m_layout.inUseOffset] = 0;
}

void CRecordPage::SaveShownRecord() {
    // Goes by the tab bar and m_nStart, not m_nCurrent, so it must be called before either moves
    // on. A tab index of -1 counts as the first tab.
    SaveRecord(m_nStart + std::max(0, m_pTabs->currentIndex()));
}

void CRecordPage::EnableRecordControls(bool on) {
    for (const FieldRow& row : m_fields) {
        for (int id : {row.control, row.spin}) {
            if (QWidget* w = id ? Control(id) : nullptr) {
                w->setEnabled(on);
            }
        }
    }
    for (int id : m_recordControls) {
        if (QWidget* w = Control(id)) {
            w->setEnabled(on);
        }
    }
    m_pTabs->EnableTab(m_pTabs->currentIndex(), on);
    if (!on) {
        // Keeps the values of the previously shown record from standing in the greyed controls.
        ClearRecordControls();
    }
}

void CRecordPage::ClearRecordControls() {
    for (const FieldRow& row : m_fields) {
        QWidget* w = Control(row.control);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Index -1 leaves the list with no selection, unlike 0, which would show the first
            // item as if it were stored.
            combo->setCurrentIndex(-1);
        } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
            box->setChecked(false);
        }
    }
}

uint8_t* CRecordPage::RecordBytes(int index) const {
    // The index is not checked here; the caller keeps it within the table and handles the null
    // returned without machine data.
    return g_pMachineData ? g_pMachineData->Data() + RecordOffset(index) : nullptr;
}

bool CRecordPage::ShownRecordOn() const {
    return m_pEnable->isChecked();
}

// A switched-on record that is still stored free (it has no members yet) keeps its tab drawn normally.
void CRecordPage::UpdateTabStates() {
    for (int k = 0; k < m_pTabs->count(); ++k) {
        // With start 8, tab 2 stands for record index 10.
        const bool shown = k == m_pTabs->currentIndex() && m_pEnable->isChecked();
        m_pTabs->EnableTab(k, shown || RecordInUse(m_nStart + k));
    }
}

bool CRecordPage::AnotherRecordInUse() const {
    for (int i = 0; i < m_nTableCount; ++i) {
        if (i != m_nCurrent && RecordInUse(i)) {
            return true;
        }
    }
    return false;
}

bool CRecordPage::RefuseRemovingLastMember(size_t members, int text) const {
    // Two members, or one member while another record is in use, may lose one; a single member in
    // the only used record may not.
    if (members > 1 || AnotherRecordInUse()) {
        return false;
    }
    CUfAppUi::ShowMessage(CUfApp::GetLangText(text));
    return true;
}

CAreaSet CRecordPage::FreeShownRecord() {
    // The box is cleared before saving because SaveRecord looks at it to decide on erasing.
    // RecordRemoved follows the save, so the rules run with the record already free, and it takes
    // the number counted from 1.
    m_pEnable->setChecked(false);
    EnableRecordControls(false);
    ApplyRules();
    SaveShownRecord();
    CAreaSet changed{m_layout.table};
    changed.Add(RecordRemoved(m_nCurrent + 1));
    UpdateTabStates();
    AreaRefresh::ReloadPagesShowing(changed, this);
    return changed;
}

void CRecordPage::EnablePageButtons(int start) {
    if (m_nCount <= m_nTabsShown) {
        return;
    }
    // With 32 records and eight tabs, start 0 enables only the forward buttons, start 8 all four,
    // and start 24 only the back buttons.
    const bool back = start >= m_nTabsShown;
    const bool forward = start < m_nCount - m_nTabsShown;
    Control(kFirstPage)->setEnabled(back);
    Control(kPrevPage)->setEnabled(back);
    Control(kNextPage)->setEnabled(forward);
    Control(kLastPage)->setEnabled(forward);
}

void CRecordPage::ShowPage(int start, int index) {
    // Refuses a start outside the table or an index outside the page. With 32 records and eight
    // tabs the last start is 24; with fewer records than tabs only 0 passes.
    if (start < 0 || start > m_nCount - std::min(m_nCount, m_nTabsShown) || index < start ||
        index >= start + m_nTabsShown) {
        return;
    }
    EnablePageButtons(start);
    // Must precede the change of m_nStart, or the old controls would be written into a record of
    // the new page.
    SaveShownRecord();
    m_bLoading = true;
    m_nStart = start;
    for (int k = 0; k < m_pTabs->count(); ++k) {
        m_pTabs->setTabText(k, TabCaption(start + k));
    }
    m_nCurrent = index;
    m_pTabs->setCurrentIndex(index - start);
    m_bLoading = false;
    // Called directly, since the tab handler is muted and the tab index may not even have changed.
    LoadRecord(m_nCurrent);
    UpdateTabStates();
}

void CRecordPage::GoToRecord(int number) {
    if (number >= 1 && number <= m_nCount) {
        // Number 13 with eight tabs gives start (12 / 8) * 8 = 8 and index 12, the fifth tab.
        ShowPage(((number - 1) / m_nTabsShown) * m_nTabsShown, number - 1);
    }
}

void CRecordPage::OnTabChanging(int, bool* allow) {
    if (!m_bLoading) {
        // The tab bar still has to be on the tab being left here, as SaveShownRecord takes the
        // record from its current index.
        SaveShownRecord();
    }
    *allow = true;
}

void CRecordPage::OnTabChanged(int index) {
    // Qt reports index -1 when no tab is left.
    if (m_bLoading || index < 0) {
        return;
    }
    m_nCurrent = m_nStart + index;
    LoadRecord(m_nCurrent);
}

CAreaSet CRecordPage::RecordRemoved(int) {
    return {};
}

void CRecordPage::OnEnableClicked() {
    // The click has already flipped the box, so this is the state the user asks for; each refusal
    // below has to set it back.
    const bool on = m_pEnable->isChecked();
    CAreaSet changed{m_layout.table};
    if (!on) {
        if (m_layout.lastRecordStays && !AnotherRecordInUse()) {
            m_pEnable->setChecked(true);
            CUfAppUi::ShowMessage(CUfApp::GetLangText(940_txt));
            return;
        }
        // Also stores the record and reloads the other pages, hence the return straight after it.
        FreeShownRecord();
        return;
    }
    if (!RecordMaySwitchOn()) {
        m_pEnable->setChecked(false);
        return;
    }
    if (g_pMachineData) {
        // The record starts from the page's defaults, whatever it held before it was switched off.
        std::vector<uint8_t> record(m_layout.table.recordSize, 0xFF);
        DefaultRecord(m_nCurrent, record.data());
        if (m_layout.numberOffset >= 0) {
            record[static_cast<size_t>(m_layout.numberOffset)] = static_cast<uint8_t>(m_nCurrent + 1);
        }
        // Set after DefaultRecord, so the record counts as in use whatever the default put in this
        // byte.
        record[m_layout.inUseOffset] = 0;
        std::memcpy(g_pMachineData->Data() + RecordOffset(m_nCurrent), record.data(), record.size());
        // The record must be stored in use at this moment: LoadRecord takes the enable state from
        // the image. If the page then has nothing to keep, the bytes go back to 0xFF while the box
        // stays checked and the controls stay live.
        LoadRecord(m_nCurrent);
        if (!ShownRecordKept()) {
            std::memset(g_pMachineData->Data() + RecordOffset(m_nCurrent), 0xFF, record.size());
        }
        changed.Add(RecordSwitchedOn(m_nCurrent + 1));
    }
    UpdateTabStates();
    AreaRefresh::ReloadPagesShowing(changed, this);
}

// ---- keys and the alias
// ------------------------------------------------------------------------------------

bool CRecordPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == Control(kGoTo) &&
        IsEnter(static_cast<QKeyEvent*>(event))) {
        // Empty text converts to 0, which GoToRecord ignores. Returning true ends the key here, so
        // the edit does not handle it as well.
        GoToRecord(Ctrl<QLineEdit>(kGoTo)->text().toInt());
        return true;
    }
    if (event->type() == QEvent::FocusIn && m_layout.aliasControl &&
        watched == Control(m_layout.aliasControl)) {
        OnAliasFocusIn();
    }
    return CSettingsPage::eventFilter(watched, event);
}

void CRecordPage::keyPressEvent(QKeyEvent* event) {
    if (m_nCount > m_nTabsShown && IsEnter(event)) {
        event->accept(); // Enter never presses a button of the page
        return;
    }
    if (event->key() == Qt::Key_Escape) { // every record page, paged or not
        event->accept();
        if (CancelShown()) {
            OnCancel();
        } else {
            CloseView();
        }
        return;
    }
    CSettingsPage::keyPressEvent(event);
}

void CRecordPage::RevertForCancel() {
    // With -1 set, a later loss of focus returns early in OnAliasKillFocus and cannot write the
    // dropped alias into the restored image.
    m_nAliasRecord = -1; // an alias being edited is dropped with the rest
    CSettingsPage::RevertForCancel();
}

void CRecordPage::OnAliasFocusIn() {
    m_nAliasRecord = m_nCurrent;
    m_strAliasBefore = Ctrl<QLineEdit>(m_layout.aliasControl)->text();
}

void CRecordPage::OnAliasKillFocus() {
    const int edited = m_nAliasRecord;
    // Cleared before any message is shown, so a further loss of focus finds no alias to check and
    // does not repeat the work.
    m_nAliasRecord = -1;
    if (edited < 0 || !g_pMachineData || !m_pEnable) {
        return;
    }
    const auto aliasOf = [this](int i) {
        return recordnames::SlotText(g_pMachineData->Data() + RecordOffset(i) + m_layout.aliasOffset,
                                     m_layout.aliasBytes);
    };
    auto* aliasEdit = Ctrl<QLineEdit>(m_layout.aliasControl);
    // An alias only passed through is no edit: it keeps its bytes and is not checked. (A record left for
    // another tab was stored as it was left.)
    if ((edited == m_nCurrent ? aliasEdit->text() : aliasOf(edited)) == m_strAliasBefore) {
        return;
    }
    if (m_layout.aliasRequired && edited == m_nCurrent && aliasEdit->text().isEmpty()) {
        aliasEdit->setText(m_strAliasBefore);
        CUfAppUi::ShowMessage(CUfApp::GetLangText(80029_txt));
        return;
    }
    if (edited == m_nCurrent) {
        // The clash search reads aliases from the image, so the new text has to be stored first.
        SaveShownRecord();
    }
    if (!RecordInUse(edited)) {
        return;
    }
    const int clash = recordnames::FindNameClash(
        m_nTableCount, edited, aliasOf(edited), [this](int i) { return RecordInUse(i); }, aliasOf);
    if (clash < 0) {
        return;
    }
    // The new alias is already in the image, so refusing it means writing the old text back there,
    // and into the edit if the record is still shown.
    recordnames::SetSlotText(g_pMachineData->Data() + RecordOffset(edited) + m_layout.aliasOffset,
                             m_layout.aliasBytes, m_strAliasBefore, TextFiller(m_layout.table));
    if (edited == m_nCurrent) {
        Ctrl<QLineEdit>(m_layout.aliasControl)->setText(m_strAliasBefore);
    }
    // Names the later of the two records: indexes 2 and 6 give number 7. The three-argument arg
    // fills all places in one pass, so a percent sign in a language text is not taken for a
    // placeholder.
    CUfAppUi::ShowMessage(QStringLiteral("%1 %2%3").arg(
        QString::number(std::max(edited, clash) + 1),
        CUfApp::GetLangText(m_layout.aliasClashText ? m_layout.aliasClashText : 90020_txt),
        CUfApp::GetLangText(80020_txt)));
}
