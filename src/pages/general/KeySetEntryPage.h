#pragma once

#include "pages/general/KeyEntryLists.h"
#include "ui/AreaViewer.h"
#include "ui/FieldPage.h"

#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QPlainTextEdit;

// What the one-touch call keys page and the short-cut page share: entries of four linked lists each (call
// mode, digital call type, call target, message) with a preview of the chosen message. The lists are built
// from the tables they name (DMR contacts, quick texts and status messages, five-tone telegrams, MDC1200
// entries, two-tone contacts, DTMF call lists); when one of those tables changes, the page rebuilds them from
// the image. A stored call mode the page does not offer is shown as not available, with the entry's other
// lists disabled, and the entry's bytes are kept until the user chooses another mode.
class CKeySetEntryPage : public CFieldPage, public CAreaViewer {
    Q_OBJECT
public:
    // The controls of one entry.
    struct Entry {
        int group;
        int groupText;
        int mode;
        int type;
        int target;
        int message;
        int preview;
        int modeLabel;
        int typeLabel;
        int messageLabel;
        int targetLabel;
    };

    int EntryCount() const { return static_cast<int>(m_entries.size()); }
    const Entry& EntryControls(int e) const { return m_entries[static_cast<size_t>(e)]; }

    // Rebuilds every list from the image and selects the stored values.
    void ReloadEntries();
    // Shows the texts of the chosen messages again (a message text changed); lists and choices stay.
    void RefreshMessagePreviews();

    bool ShowsAnyOf(const CAreaSet& areas) const override;
    void RefreshFromImage(int topic) override;

protected:
    // The field arrays of the entries in the key area: mode and type bytes, message and target words.
    struct Layout {
        FieldAt mode;
        FieldAt type;
        FieldAt message;
        FieldAt target;
    };
    CKeySetEntryPage(int titleText, int helpText, bool shortCuts, std::vector<Entry> entries, Layout fields);

    void PageRules(PageStep step) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the entries side by side, as many to a row (at most three) as the page's width holds.
    void ArrangeEntries(int width);

    QComboBox* Combo(int id) const;
    QPlainTextEdit* Preview(int e) const;
    FieldAt ModeAt(int e) const;
    FieldAt TypeAt(int e) const;
    FieldAt MessageAt(int e) const;
    FieldAt TargetAt(int e) const;
    // True when entry e shows a stored mode the page does not offer.
    bool ShowsUnavailableMode(int e) const;

    void FillCallModeCombo(int e);
    void FillCallTypeCombo(int e);
    void FillContactCombo(int e);
    void FillSignallingCombo(int e, int mode);
    void FillMessageCombo(int e);
    void ShowMessagePreview(int e);
    void UpdateKeyControls(int e);
    void SelectStoredMessage(int e, int stored);
    void OnCallModeChange(int e);
    void OnCallTypeChange(int e);
    void ClearCombo(QComboBox* combo);
    void ClearPreview(int e);
    void LoadEntry(int e);
    void SaveEntry(int e);

    bool m_bShortCuts;
    std::vector<Entry> m_entries;
    std::vector<bool> m_rechosen; // per entry: the user chose its call mode or call type since it was loaded
    Layout m_layout;
    QGridLayout* m_pEntryGrid = nullptr;
    std::vector<QGroupBox*> m_groups;
    int m_nColumns = 0;
};
