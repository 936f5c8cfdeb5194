/*
 * Runs pages whose entries are chains of dependent lists: the call mode decides the call types,
 * the mode or type decides the targets, and a call with a message adds a message and its preview.
 * Loading reads the stored fields, fills the lists from the machine data and selects in that
 * order, since later lists depend on earlier selections. User choices go through the two change
 * handlers, which refill what follows and mark the entry as rechosen. Saving uses that mark to
 * decide whether a list without a selection keeps its stored bytes or gets a "none" value.
 */
#include "pages/general/KeySetEntryPage.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

namespace L = KeyEntryLists;

// Marks the item that shows a stored call mode the page does not offer.
constexpr int kUnavailableRole = Qt::UserRole + 1;
// These three values are what SaveEntry writes for a list without a selection once the user has
// rechosen the mode or type: 0xFF for one-byte fields, 0xFFFF for the target word and 0 for the
// message word.
constexpr int kNoByte = 0xFF;
constexpr int kNoWord = 0xFFFF;
constexpr int kNoMessage = 0;
constexpr int kColumns = 3;

// The value to store travels as item data, so an item's position carries no meaning. Callers set
// the selection themselves after filling. Refilling does not emit activated, so the change
// handlers do not run from here.
void Fill(QComboBox* combo, const L::Items& items) {
    combo->clear();
    for (const L::Item& item : items) {
        combo->addItem(item.text, item.data);
    }
}

// The item data of the selection; -1 for none.
int Selected(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

const CMachineData& Image() {
    return *g_pMachineData;
}

} // namespace

// m_rechosen takes its size from the member m_entries, not from the parameter, which has been
// moved from by then; this relies on m_entries being declared first in the class.
CKeySetEntryPage::CKeySetEntryPage(int titleText, int helpText, bool shortCuts, std::vector<Entry> entries,
                                   Layout fields)
    : CFieldPage(titleText, helpText, {KEY_SETTINGS}), m_bShortCuts(shortCuts), m_entries(std::move(entries)),
      m_rechosen(m_entries.size(), false), m_layout(fields) {
    CPageForm form(this);
    for (const Entry& entry : m_entries) {
        QGroupBox* group = form.Group(entry.group, entry.groupText);
        // Short captions: the lists take the width, so that three entries stand side by side.
        qobject_cast<QGridLayout*>(group->layout())->setColumnMinimumWidth(0, 0);
        m_groups.push_back(group);
        // The four lists are created without a binding, because their items depend on one another;
        // LoadEntry and SaveEntry carry their values instead.
        form.Combo(entry.mode, entry.modeLabel, 1433_txt);
        form.Combo(entry.type, entry.typeLabel, 1434_txt);
        form.Combo(entry.target, entry.targetLabel, 1436_txt);
        form.Combo(entry.message, entry.messageLabel, 1523_txt);
        auto* preview = new QPlainTextEdit;
        preview->setReadOnly(true);
        preview->setFixedHeight(48);
        form.Control(preview, entry.preview, 0);
    }
    form.Buttons();
    auto* main = qobject_cast<QVBoxLayout*>(QWidget::layout());
    m_pEntryGrid = new QGridLayout;
    m_pEntryGrid->setSpacing(12);
    // The groups leave the vertical layout but stay children of the page, and the grid then takes
    // them over. Inserting the grid at index 0 keeps it above the buttons that were added before.
    for (QGroupBox* group : m_groups) {
        main->removeWidget(group);
    }
    main->insertLayout(0, m_pEntryGrid);
    // Width 0 means that no size is known yet, so the entries start out in three columns; the
    // first resize event corrects this.
    ArrangeEntries(0);
}

// The widest group decides the column count, so that no entry is squeezed below its minimum size
// hint.
void CKeySetEntryPage::ArrangeEntries(int width) {
    int columns = kColumns;
    if (width > 0) {
        int widest = 0;
        for (const QGroupBox* group : m_groups) {
            widest = std::max(widest, group->minimumSizeHint().width());
        }
        const QMargins margins = QWidget::layout()->contentsMargins();
        // One spacing is added because n columns need only n - 1 gaps. With a width of 700, side
        // margins of 10, a spacing of 12 and a widest group of 300, the room is 692, and 692 / 312
        // gives 2 columns; a third needs a width of 944.
        const int room = width - margins.left() - margins.right() + m_pEntryGrid->horizontalSpacing();
        columns = std::clamp(room / std::max(1, widest + m_pEntryGrid->horizontalSpacing()), 1, kColumns);
    }
    // Most resizes leave the count unchanged, and the layout is then not touched. m_nColumns
    // starts at 0, so the first call always places the groups.
    if (columns == m_nColumns) {
        return;
    }
    m_nColumns = columns;
    for (QGroupBox* group : m_groups) {
        m_pEntryGrid->removeWidget(group);
    }
    for (size_t i = 0; i < m_groups.size(); ++i) {
        m_pEntryGrid->addWidget(m_groups[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    // The loop runs over all three possible columns, so that one no longer in use loses its
    // stretch and takes no share of the width.
    for (int c = 0; c < kColumns; ++c) {
        m_pEntryGrid->setColumnStretch(c, c < columns ? 1 : 0);
    }
}

void CKeySetEntryPage::resizeEvent(QResizeEvent* event) {
    CFieldPage::resizeEvent(event);
    ArrangeEntries(event->size().width());
}

QComboBox* CKeySetEntryPage::Combo(int id) const {
    return Ctrl<QComboBox>(id);
}

QPlainTextEdit* CKeySetEntryPage::Preview(int e) const {
    return Ctrl<QPlainTextEdit>(EntryControls(e).preview);
}

// Modes and types are byte arrays, so entry e lies e bytes after the array's start. Messages and
// targets are arrays of words and step by two: entry 3 has its message at offset + 6.
FieldAt CKeySetEntryPage::ModeAt(int e) const {
    return {m_layout.mode.offset + static_cast<size_t>(e), 1};
}
FieldAt CKeySetEntryPage::TypeAt(int e) const {
    return {m_layout.type.offset + static_cast<size_t>(e), 1};
}
FieldAt CKeySetEntryPage::MessageAt(int e) const {
    return {m_layout.message.offset + 2 * static_cast<size_t>(e), 2};
}
FieldAt CKeySetEntryPage::TargetAt(int e) const {
    return {m_layout.target.offset + 2 * static_cast<size_t>(e), 2};
}

// The mark is item data on the extra item that LoadEntry appends. It therefore follows the
// selection: choosing an offered mode ends the state, and choosing the extra item again restores
// it.
bool CKeySetEntryPage::ShowsUnavailableMode(int e) const {
    const QComboBox* mode = Combo(EntryControls(e).mode);
    return mode->currentIndex() >= 0 && mode->currentData(kUnavailableRole).toBool();
}

// Besides the key area itself, this names the tables from which the lists and previews are built.
// A list drawn from a further table needs that table here too, or the page would not report that
// it shows it.
bool CKeySetEntryPage::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea* area :
         {&KEY_SETTINGS, &DMR_CONTACT_TABLE, &DMR_QUICK_TEXT_TABLE, &DMR_STATUS_MESSAGE_TABLE,
          &DMR_STATUS_MESSAGE_NUMBER, &FIVE_TONE_ENCODE_TEL_SETTINGS, &MDC_STATUS_TABLE,
          &MDC_SHORT_MESSAGE_TABLE, &TWO_TONE_CONTACT_TABLE, &DTMF_CALL_TABLE}) {
        if (areas.Overlaps(area->offset, area->size)) {
            return true;
        }
    }
    return false;
}

void CKeySetEntryPage::RefreshFromImage(int) {
    ReloadEntries();
}

// Loading again also resets the rechosen marks, and selections that SaveEntry has not yet written
// give way to the stored values.
void CKeySetEntryPage::ReloadEntries() {
    for (int e = 0; e < EntryCount(); ++e) {
        LoadEntry(e);
    }
}

void CKeySetEntryPage::RefreshMessagePreviews() {
    for (int e = 0; e < EntryCount(); ++e) {
        ShowMessagePreview(e);
    }
}

void CKeySetEntryPage::ClearCombo(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    combo->setEnabled(false);
}

void CKeySetEntryPage::ClearPreview(int e) {
    Preview(e)->clear();
    Preview(e)->setEnabled(false);
}

void CKeySetEntryPage::FillCallModeCombo(int e) {
    Fill(Combo(EntryControls(e).mode), L::CallModes(m_bShortCuts, g_nSubTypeLow));
}

void CKeySetEntryPage::FillCallTypeCombo(int e) {
    Fill(Combo(EntryControls(e).type), L::CallTypes(Image(), m_bShortCuts));
}

// The contacts depend on the selected call type, so the type must be selected before this runs.
// Without a type the target list is left empty.
void CKeySetEntryPage::FillContactCombo(int e) {
    QComboBox* target = Combo(EntryControls(e).target);
    const int type = Selected(Combo(EntryControls(e).type));
    if (type < 0) {
        target->clear();
        return;
    }
    Fill(target, L::Contacts(Image(), type));
}

// Preselects the first target after a mode change; LoadEntry replaces that selection with the
// stored one afterwards.
void CKeySetEntryPage::FillSignallingCombo(int e, int mode) {
    QComboBox* target = Combo(EntryControls(e).target);
    Fill(target, L::SignallingTargets(Image(), mode));
    target->setEnabled(target->count() > 0);
    target->setCurrentIndex(target->count() > 0 ? 0 : -1);
}

void CKeySetEntryPage::FillMessageCombo(int e) {
    Fill(Combo(EntryControls(e).message), L::Messages(Image()));
}

// Without a selected message the preview stays as it is; clearing it is left to the callers. A
// message number for which no text is found empties and disables the preview.
void CKeySetEntryPage::ShowMessagePreview(int e) {
    const QComboBox* message = Combo(EntryControls(e).message);
    if (message->currentIndex() < 0) {
        return;
    }
    const std::optional<QString> text = L::MessageText(Image(), Selected(message) & 0xFFFF);
    if (!text) {
        ClearPreview(e);
        return;
    }
    Preview(e)->setPlainText(*text);
    Preview(e)->setEnabled(true);
}

// Enables or clears the lists according to the mode and type now selected, without refilling any.
// Clearing removes the selection but keeps the items, and on its own it does not change what is
// stored: SaveEntry skips unselected lists unless the entry was rechosen.
void CKeySetEntryPage::UpdateKeyControls(int e) {
    const Entry& c = EntryControls(e);
    QComboBox* type = Combo(c.type);
    QComboBox* target = Combo(c.target);
    QComboBox* message = Combo(c.message);
    const int mode = Selected(Combo(c.mode));
    if (ShowsUnavailableMode(e) || mode <= L::kNone) {
        ClearCombo(type);
        ClearCombo(target);
        ClearCombo(message);
        ClearPreview(e);
        return;
    }
    if (mode == L::kDigital) {
        type->setEnabled(true);
        const int callType = Selected(type);
        if (callType == L::kCallWithMessage) {
            target->setEnabled(true);
            message->setEnabled(true);
            Preview(e)->setEnabled(true);
        } else if (callType >= 0) {
            target->setEnabled(true);
            ClearCombo(message);
            ClearPreview(e);
        }
        // No call type chosen: the controls stay as they are.
        return;
    }
    ClearCombo(type);
    // The signalling modes have no call type and no message, and the target list can be used only
    // if it has items.
    if (target->count() > 0) {
        target->setEnabled(true);
    } else {
        ClearCombo(target);
    }
    ClearCombo(message);
    ClearPreview(e);
}

// A stored message is selected only for a call with a message and only if the list offers it.
// Otherwise the list shows no selection, and the stored word survives saving as long as the entry
// is not rechosen.
void CKeySetEntryPage::SelectStoredMessage(int e, int stored) {
    QComboBox* message = Combo(EntryControls(e).message);
    const int index = message->findData(stored);
    if (Selected(Combo(EntryControls(e).type)) == L::kCallWithMessage && message->count() > 0 && index >= 0) {
        message->setCurrentIndex(index);
        ShowMessagePreview(e);
        return;
    }
    ClearCombo(message);
    ClearPreview(e);
}

// Runs on a user's choice only. The mark is set first, so it also holds when the mode becomes
// none, and the cleared lists are then saved as none.
void CKeySetEntryPage::OnCallModeChange(int e) {
    m_rechosen[static_cast<size_t>(e)] = true;
    const Entry& c = EntryControls(e);
    const int mode = Selected(Combo(c.mode));
    if (ShowsUnavailableMode(e) || mode <= L::kNone) {
        UpdateKeyControls(e);
        return;
    }
    if (mode == L::kDigital) {
        QComboBox* type = Combo(c.type);
        FillCallTypeCombo(e);
        type->setCurrentIndex(type->count() > 0 ? 0 : -1);
        // The type with data 2 is preferred as the default; if the list lacks it, the first type
        // stays selected.
        if (const int group = type->findData(2); group >= 0) {
            type->setCurrentIndex(group);
        }
        type->setEnabled(true);
        // Selecting by program does not emit activated, so the handler for the type is called
        // directly to refill targets and messages.
        OnCallTypeChange(e);
        return;
    }
    ClearCombo(Combo(c.type));
    ClearCombo(Combo(c.message));
    ClearPreview(e);
    FillSignallingCombo(e, mode);
}

// The old target belongs to the previous type's list, so the targets are refilled and the first
// one is selected. Messages are filled before the preview, which reads their selection.
void CKeySetEntryPage::OnCallTypeChange(int e) {
    m_rechosen[static_cast<size_t>(e)] = true;
    const Entry& c = EntryControls(e);
    QComboBox* target = Combo(c.target);
    QComboBox* message = Combo(c.message);
    FillContactCombo(e);
    target->setCurrentIndex(target->count() > 0 ? 0 : -1);
    target->setEnabled(true);
    if (Selected(Combo(c.type)) == L::kCallWithMessage) {
        message->setEnabled(true);
        Preview(e)->setEnabled(true);
        FillMessageCombo(e);
        message->setCurrentIndex(message->count() > 0 ? 0 : -1);
        ShowMessagePreview(e);
    } else {
        ClearCombo(message);
        ClearPreview(e);
    }
}

// Selects the type before filling the contacts and the message, as both read it, and calls
// UpdateKeyControls last, because it may clear selections that do not fit the mode.
void CKeySetEntryPage::LoadEntry(int e) {
    m_rechosen[static_cast<size_t>(e)] = false;
    const Entry& c = EntryControls(e);
    const ByteStore store = Store();
    const int storedMode = static_cast<int>(FieldBinding::Read(ModeAt(e), store));
    QComboBox* mode = Combo(c.mode);
    FillCallModeCombo(e);
    mode->setEnabled(true);
    if (mode->findData(storedMode) < 0) {
        // A mode this radio's page does not offer: shown as such, the entry kept as stored.
        const QString known = storedMode >= L::kDigital && storedMode <= L::kDtmf
                                  ? CUfApp::GetLangText(1516_txt + storedMode - L::kDigital) + u' '
                                  : QString();
        mode->addItem(known + CUfApp::GetLangText(1530_txt), storedMode);
        mode->setItemData(mode->count() - 1, true, kUnavailableRole);
        mode->setCurrentIndex(mode->count() - 1);
        // Emptying the lists removes items left from an earlier load. UpdateKeyControls then
        // disables them, and SaveEntry returns early for this entry, so its bytes stay.
        Combo(c.type)->clear();
        Combo(c.target)->clear();
        Combo(c.message)->clear();
        UpdateKeyControls(e);
        return;
    }
    FieldBinding::ShowItem(mode, storedMode);
    FillCallTypeCombo(e);
    FieldBinding::ShowItem(Combo(c.type), FieldBinding::Read(TypeAt(e), store));
    // Modes below the five-tone one use the contact list, which stays empty if no type is
    // selected; the others take their targets from the signalling lists.
    if (storedMode < L::kFiveTone) {
        FillContactCombo(e);
    } else {
        FillSignallingCombo(e, Selected(mode));
    }
    FieldBinding::ShowItem(Combo(c.target), FieldBinding::Read(TargetAt(e), store));
    FillMessageCombo(e);
    SelectStoredMessage(e, static_cast<int>(FieldBinding::Read(MessageAt(e), store)));
    UpdateKeyControls(e);
}

// Example: an entry changes from a call with a message to a signalling mode with targets. The mode
// and the preselected target are stored, the type becomes 0xFF and the message 0. Had the user
// changed nothing, a list without a selection would leave its bytes alone.
void CKeySetEntryPage::SaveEntry(int e) {
    // This comes before the rechosen test, so picking the unavailable item again still keeps all
    // the entry's bytes.
    if (ShowsUnavailableMode(e)) {
        return;
    }
    // A list without a selection keeps the stored value (one the list does not offer, or one the entry's mode
    // and call type do not use), unless the user chose another mode or call type: then it stores none.
    const Entry& c = EntryControls(e);
    const ByteStore store = Store();
    const bool rechosen = m_rechosen[static_cast<size_t>(e)];
    const std::pair<int, FieldAt> fields[] = {
        {c.mode, ModeAt(e)}, {c.type, TypeAt(e)}, {c.target, TargetAt(e)}, {c.message, MessageAt(e)}};
    for (const auto& [id, at] : fields) {
        const QComboBox* combo = Combo(id);
        if (combo->currentIndex() >= 0) {
            FieldBinding::StoreItem(combo, at, store);
        } else if (rechosen) {
            FieldBinding::Write(at, id == c.message ? kNoMessage : at.width == 1 ? kNoByte : kNoWord, store);
        }
    }
}

void CKeySetEntryPage::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        for (int e = 0; e < EntryCount(); ++e) {
            const Entry& c = EntryControls(e);
            // The activated signal fires for user choices only, so loading can select items
            // without running the handlers or setting the rechosen mark. The lambdas capture e by
            // value, as the loop variable is gone when they run.
            connect(Combo(c.mode), &QComboBox::activated, this, [this, e] { OnCallModeChange(e); });
            connect(Combo(c.type), &QComboBox::activated, this, [this, e] { OnCallTypeChange(e); });
            connect(Combo(c.target), &QComboBox::activated, this, [this, e] { ShowMessagePreview(e); });
            connect(Combo(c.message), &QComboBox::activated, this, [this, e] { ShowMessagePreview(e); });
        }
        break;
    case PageStep::Loaded:
        ReloadEntries();
        break;
    case PageStep::Saving:
        for (int e = 0; e < EntryCount(); ++e) {
            SaveEntry(e);
        }
        break;
    case PageStep::Saved:
        break;
    }
}
