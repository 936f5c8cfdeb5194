/*
 * Moves entries between a list on offer and a member list, both held as vectors from which the
 * list widgets are refilled. An action changes m_members first, then calls FillAvailable, which
 * filters against the members, and FillMembers, and then emits its signal. Both fill methods end
 * in UpdateButtons, so the buttons follow the vectors. Member positions count from 0 in m_members,
 * while widget rows are shifted by FixedRows when a fixed entry heads the list; conversions
 * between the two run through the whole class.
 */
#include "ui/DualListEditor.h"

#include "common/controls/NamedControl.h"
#include "common/controls/SubEdit.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

CDualListEditor::CDualListEditor(const Ids& ids, Options options, QWidget* parent)
    : QWidget(parent), m_ids(ids), m_options(std::move(options)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Captions are collected so that Show can grey them together with the lists.
    const auto label = [this](int id) {
        auto* l = Named(new QLabel(this), id);
        m_labels.push_back(l);
        return l;
    };
    if (ids.search) {
        auto* row = new QHBoxLayout;
        if (ids.searchLabel) {
            row->addWidget(label(ids.searchLabel));
        }
        m_pSearch = Named(new CSubEdit(this), ids.search);
        row->addWidget(m_pSearch, 1);
        grid->addLayout(row, 0, 0);
        connect(m_pSearch, &QLineEdit::textChanged, this, [this] { FillAvailable(0); });
    }
    if (ids.availableLabel) {
        grid->addWidget(label(ids.availableLabel), 1, 0);
    }
    if (ids.membersLabel) {
        grid->addWidget(label(ids.membersLabel), 1, 2);
    }
    m_pAvailable = Named(new QListWidget(this), ids.available);
    m_pMembers = Named(new QListWidget(this), ids.members);
    for (QListWidget* list : {m_pAvailable, m_pMembers}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumHeight(140); // a small window scrolls the page rather than squeezing the lists
    }
    grid->addWidget(m_pAvailable, 2, 0);
    grid->addWidget(m_pMembers, 2, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    // An id of 0 yields null, so the button members may be null and UpdateButtons tests them
    // before use. With auto-default off, Enter in a dialog does not press one of these buttons by
    // accident.
    const auto button = [this, buttons](int id, bool (CDualListEditor::*action)()) -> QPushButton* {
        if (!id) {
            return nullptr;
        }
        auto* b = Named(new QPushButton(this), id);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return b;
    };
    m_pAdd = button(ids.add, &CDualListEditor::Add);
    m_pRemove = button(ids.remove, &CDualListEditor::Remove);
    m_pRemoveAll = button(ids.removeAll, &CDualListEditor::RemoveAll);
    m_pUp = button(ids.moveUp, &CDualListEditor::MoveUp);
    m_pDown = button(ids.moveDown, &CDualListEditor::MoveDown);
    if (m_pRemoveAll) {
        m_pRemoveAll->hide(); // its action serves the page's enable box; the button is never shown
    }
    buttons->addStretch();
    grid->addLayout(buttons, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    connect(m_pMembers, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // Comes last because Show works on the lists and buttons created above; the editor starts
    // switched off and empty.
    Show(false);
}

// Members already above a lowered limit stay; the limit only governs adding.
void CDualListEditor::SetLimit(int limit) {
    m_options.limit = limit;
    UpdateButtons();
}

// Only the available list is refilled. The marks of members not on offer are drawn by FillMembers,
// so give the offer before Show when marking is used.
void CDualListEditor::SetOffered(std::vector<Entry> offered) {
    m_offered = std::move(offered);
    FillAvailable(0);
}

void CDualListEditor::Show(bool on, std::vector<Entry> members) {
    m_bOn = on;
    m_bLimitMet = false;
    // Set before the lists are filled, since FillAvailable leaves out whatever is a member.
    m_members = on ? std::move(members) : std::vector<Entry>{};
    for (QWidget* w : std::initializer_list<QWidget*>{m_pSearch, m_pAvailable, m_pMembers}) {
        if (w) {
            w->setEnabled(on);
        }
    }
    for (QLabel* l : m_labels) {
        l->setEnabled(on);
    }
    if (m_pSearch) {
        // Clearing the text would otherwise trigger a refill through textChanged, just ahead of
        // the one below.
        const QSignalBlocker quiet(m_pSearch);
        m_pSearch->clear();
    }
    FillAvailable(0);
    FillMembers(on ? 0 : -1);
}

std::vector<uint32_t> CDualListEditor::MemberValues() const {
    std::vector<uint32_t> values;
    values.reserve(m_members.size());
    for (const Entry& e : m_members) {
        values.push_back(e.value);
    }
    return values;
}

bool CDualListEditor::IsMember(uint32_t value) const {
    return std::any_of(m_members.begin(), m_members.end(),
                       [value](const Entry& e) { return e.value == value; });
}

bool CDualListEditor::IsMarked(uint32_t value) const {
    return m_options.markNotOffered && IsMember(value) &&
           std::none_of(m_offered.begin(), m_offered.end(),
                        [value](const Entry& e) { return e.value == value; });
}

int CDualListEditor::SelectedRow() const {
    return m_pMembers->currentRow();
}

// Expects a row that exists: a member row past the end makes at() throw.
CDualListEditor::Entry CDualListEditor::RowEntry(int row) const {
    if (row < FixedRows()) {
        return {0, m_options.fixedText};
    }
    return m_members.at(static_cast<size_t>(row - FixedRows()));
}

int CDualListEditor::RowOfValue(uint32_t value) const {
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i].value == value) {
            // With a fixed entry, the member at index 2 is in row 3.
            return static_cast<int>(i) + FixedRows();
        }
    }
    return -1;
}

void CDualListEditor::SelectRow(int row) {
    m_pMembers->setCurrentRow(row);
}

QString CDualListEditor::MemberText(int position) const {
    const Entry& e = m_members[static_cast<size_t>(position)];
    return m_options.memberText ? m_options.memberText(position, e) : e.name;
}

// The available list: the entries on offer that are not members and whose name holds the search text
// (trimmed, without regard to case), in the order offered.
void CDualListEditor::FillAvailable(int select) {
    // m_available is kept row for row the same as the widget, which lets Add use the current row
    // as an index into it.
    m_available.clear();
    if (m_bOn || m_options.offerWhileOff) {
        // Without a search box the needle stays empty, and an empty needle matches any name.
        const QString needle = m_pSearch ? m_pSearch->text().trimmed() : QString();
        for (const Entry& e : m_offered) {
            if (!IsMember(e.value) && e.name.contains(needle, Qt::CaseInsensitive)) {
                m_available.push_back(e);
            }
        }
    }
    m_pAvailable->clear();
    for (const Entry& e : m_available) {
        m_pAvailable->addItem(e.name);
    }
    if (m_bOn && !m_available.empty() && select >= 0) {
        // A row beyond the end falls back to the last one, as happens after the bottom entry was
        // taken.
        m_pAvailable->setCurrentRow(std::min(select, static_cast<int>(m_available.size()) - 1));
    }
    UpdateButtons();
}

void CDualListEditor::FillMembers(int selectRow) {
    // Clearing and refilling would emit currentRowChanged on half-built rows; the buttons are
    // updated once at the end instead.
    const QSignalBlocker quiet(m_pMembers);
    m_pMembers->clear();
    if (m_bOn && FixedRows()) {
        m_pMembers->addItem(m_options.fixedText);
    }
    for (int i = 0; i < static_cast<int>(m_members.size()); ++i) {
        m_pMembers->addItem(MemberText(i));
        if (IsMarked(m_members[static_cast<size_t>(i)].value)) {
            QListWidgetItem* item = m_pMembers->item(m_pMembers->count() - 1);
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
            // The palette's disabled text colour keeps the mark in step with the active theme,
            // while the row itself stays selectable.
            item->setForeground(m_pMembers->palette().brush(QPalette::Disabled, QPalette::Text));
        }
    }
    const int rows = m_pMembers->count();
    if (rows > 0 && selectRow >= 0) {
        m_pMembers->setCurrentRow(std::min(selectRow, rows - 1));
    }
    UpdateButtons();
}

void CDualListEditor::UpdateButtons() {
    const int count = static_cast<int>(m_members.size());
    if (m_pAdd) {
        // With limit 128 and liveLimit 200, a list loaded with 128 members keeps Add enabled. The
        // press finds the list full and sets m_bLimitMet, after which 128 < 128 fails and the
        // button greys.
        const int addLimit = m_options.liveLimit > 0 && !m_bLimitMet ? m_options.liveLimit : m_options.limit;
        m_pAdd->setEnabled(m_bOn && !m_available.empty() && count < addLimit);
    }
    for (QPushButton* b : {m_pRemove, m_pRemoveAll}) {
        if (b) {
            b->setEnabled(m_bOn && count > std::max(0, m_options.keep));
        }
    }
    if (m_pUp && m_pDown) {
        // Counted among the members, so under a fixed entry the first member is row 1 but position
        // 0 and cannot move up.
        const int position = m_pMembers->currentRow() - FixedRows();
        const bool some = m_bOn && count >= 2;
        m_pUp->setEnabled(some && position != 0);
        m_pDown->setEnabled(some && position != count - 1);
    }
}

bool CDualListEditor::Add() {
    // Checked before anything else so that a refused press is remembered, and UpdateButtons can
    // then disable Add.
    if (static_cast<int>(m_members.size()) >= m_options.limit) {
        m_bLimitMet = true;
    }
    if (!m_bOn || m_available.empty() || m_bLimitMet) {
        UpdateButtons();
        return false;
    }
    const int taken = std::max(0, m_pAvailable->currentRow());
    // A copy, because FillAvailable rebuilds m_available before the entry is emitted.
    const Entry entry = m_available[static_cast<size_t>(taken)];
    auto at = m_members.end();
    if (m_options.insertion == Insertion::Sorted) {
        // The new entry goes before the first larger value: adding 7 to 2, 5, 9 stops at 9 and
        // gives 2, 5, 7, 9. This relies on the members being in ascending order already.
        at = std::find_if(m_members.begin(), m_members.end(),
                          [&entry](const Entry& e) { return e.value > entry.value; });
    }
    // Worked out before the insert, which invalidates the iterator.
    const int position = static_cast<int>(at - m_members.begin());
    m_members.insert(at, entry);
    m_bLimitMet = static_cast<int>(m_members.size()) >= m_options.limit;
    // The same row now holds the following entry, so repeated presses of Add walk down the list.
    FillAvailable(taken);
    FillMembers(position + FixedRows());
    emit Added(entry);
    return true;
}

bool CDualListEditor::Remove() {
    if (!m_bOn || m_members.empty() || static_cast<int>(m_members.size()) <= m_options.keep) {
        return false;
    }
    m_pAvailable->clearSelection();
    // No selection and the fixed entry both give a negative number here, which becomes the first
    // member.
    const int position = std::max(0, m_pMembers->currentRow() - FixedRows());
    const Entry entry = m_members[static_cast<size_t>(position)];
    if (m_options.mayRemove && !m_options.mayRemove(entry)) {
        return false;
    }
    m_members.erase(m_members.begin() + position);
    m_bLimitMet = false;
    // -1 leaves the available list without a selected row.
    FillAvailable(-1);
    // The member that followed the removed one has moved into this row; if the last was removed,
    // FillMembers selects the new last row.
    FillMembers(position + FixedRows());
    emit Removed(entry);
    return true;
}

bool CDualListEditor::RemoveAll() {
    if (!m_bOn || m_members.empty()) {
        return false;
    }
    // Works from the front and stops at the first member that mayRemove refuses, leaving it and
    // those behind it in place. Removed is emitted once per member while the widgets still show
    // the old rows; they are refilled after the loop.
    while (!m_members.empty() && (!m_options.mayRemove || m_options.mayRemove(m_members.front()))) {
        const Entry entry = m_members.front();
        m_members.erase(m_members.begin());
        m_bLimitMet = false;
        emit Removed(entry);
    }
    FillAvailable(0);
    FillMembers(0);
    return true;
}

bool CDualListEditor::MoveUp() {
    const int position = m_pMembers->currentRow() - FixedRows();
    // The fixed entry has position -1 and the first member 0, so neither moves and nothing can be
    // placed above the fixed entry.
    if (!m_bOn || position < 1 || position >= static_cast<int>(m_members.size())) {
        return false;
    }
    std::swap(m_members[static_cast<size_t>(position)], m_members[static_cast<size_t>(position - 1)]);
    // The selection follows the moved member, so it can be moved again at once: from row 2 under a
    // fixed entry, position 1 becomes 0, which is row 1.
    FillMembers(position - 1 + FixedRows());
    emit Moved();
    return true;
}

bool CDualListEditor::MoveDown() {
    const int position = m_pMembers->currentRow() - FixedRows();
    // The last member has no neighbour below to swap with, and a negative position means the fixed
    // entry or no selection.
    if (!m_bOn || position < 0 || position + 1 >= static_cast<int>(m_members.size())) {
        return false;
    }
    std::swap(m_members[static_cast<size_t>(position)], m_members[static_cast<size_t>(position + 1)]);
    FillMembers(position + 1 + FixedRows());
    emit Moved();
    return true;
}
