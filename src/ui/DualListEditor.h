#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class CSubEdit;
class QLabel;
class QListWidget;
class QPushButton;

// The paired lists of the list pages: the entries on offer that are not members (filtered by a search edit)
// and the members, with Add, Delete and, where the order counts, Move up and Move down. Entries are named by
// their value (a record number or the like); the texts are only shown. The editor never reads or writes the
// image: the page gives the entries on offer and the members it loaded, and takes the members back to store
// them.
//
// Members the page loaded that are not on offer stay members and are given back like the others; removed,
// they do not join the available list. An optional fixed first entry heads the member list while the list
// is switched on: it can be selected but is never a member and never removed.
class CDualListEditor : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        uint32_t value = 0;
        QString name;
    };
    // The control ids; 0 leaves a control out (Move up and Move down, the hidden Delete all).
    struct Ids {
        int searchLabel = 0;
        int search = 0;
        int availableLabel = 0;
        int available = 0;
        int membersLabel = 0;
        int members = 0;
        int add = 0;
        int remove = 0;
        int removeAll = 0;
        int moveUp = 0;
        int moveDown = 0;
    };
    enum class Insertion { Sorted, Appended }; // members by ascending value, or in the order added
    struct Options {
        Insertion insertion = Insertion::Appended;
        int limit = 128; // the most members Add accepts
        // Non-zero: Add stays live below this many members (a list loaded above limit included) until a
        // press finds the list at limit, which disables it until a member is removed; 0: Add follows limit.
        int liveLimit = 0;
        // The available list shows the entries on offer, greyed, while the list is switched off.
        bool offerWhileOff = false;
        int keep = 0;        // the fewest members Delete leaves
        QString fixedText{}; // non-empty: the fixed first entry (value 0)
        // The text of member position (0-based) in the member list; the name by default.
        std::function<QString(int position, const Entry& entry)> memberText{};
        // Asked before a member is removed by Delete; false keeps it (nothing changes).
        std::function<bool(const Entry& entry)> mayRemove{};
        // Members that are not on offer are drawn marked (italic and greyed).
        bool markNotOffered = false;
    };

    CDualListEditor(const Ids& ids, Options options, QWidget* parent = nullptr);

    void SetLimit(int limit);
    int Limit() const { return m_options.limit; }

    // The entries on offer, in the order the available list shows them.
    void SetOffered(std::vector<Entry> offered);
    // On: the member list holds the fixed entry (when there is one) and the members; off: it is empty, so is
    // the available list unless the options offer entries while off, and every control but the lists'
    // captions is disabled. Members are shown in the order given.
    void Show(bool on, std::vector<Entry> members = {});
    bool IsOn() const { return m_bOn; }

    const std::vector<Entry>& Members() const { return m_members; }
    std::vector<uint32_t> MemberValues() const;
    bool IsMember(uint32_t value) const;
    // Whether a member is drawn marked as not on offer.
    bool IsMarked(uint32_t value) const;
    // The entries the available list shows now, top down.
    const std::vector<Entry>& Available() const { return m_available; }

    // The selected row of the member list (the fixed entry is row 0 when there is one); -1 for none.
    int SelectedRow() const;
    // The entry of a member list row: the fixed entry (value 0) or a member.
    Entry RowEntry(int row) const;
    // The member list row of a member's value; -1 when it is no member.
    int RowOfValue(uint32_t value) const;
    void SelectRow(int row);

    // The buttons' actions. Add takes the selected available entry (the first when none is); Delete the
    // selected member (the first when none or the fixed entry is). Each returns false when nothing changed.
    bool Add();
    bool Remove();
    bool RemoveAll();
    bool MoveUp();
    bool MoveDown();

signals:
    void Added(const CDualListEditor::Entry& entry);
    void Removed(const CDualListEditor::Entry& entry);
    void Moved();

private:
    int FixedRows() const { return m_options.fixedText.isEmpty() ? 0 : 1; }
    void FillAvailable(int select);
    void FillMembers(int selectRow);
    void UpdateButtons();
    QString MemberText(int position) const;

    Ids m_ids;
    Options m_options;
    bool m_bOn = false;
    bool m_bLimitMet = false; // an Add found or left the list at its limit
    std::vector<Entry> m_offered;
    std::vector<Entry> m_available;
    std::vector<Entry> m_members;
    CSubEdit* m_pSearch = nullptr;
    QListWidget* m_pAvailable = nullptr;
    QListWidget* m_pMembers = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pRemoveAll = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    std::vector<QLabel*> m_labels;
};
