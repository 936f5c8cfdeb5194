/*
 * Connects a dual list editor to one stored list of numbers. Derived pages supply the entries on
 * offer and read and write the stored list, while this class decides when to do so. Loading fills
 * the editor from the image, user changes set m_bEdited, and saving writes only if that flag is
 * set.
 */
#include "pages/pdt/PairedListPage.h"

#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

CPairedListPage::CPairedListPage(int titleText, const ImageArea& list, int limit, int keep)
    : CSettingsPage(titleText, 0), m_list(list) {
    AddBaselineRange(list.offset, list.size);
    // The list's own area is watched from the start; derived pages add the areas their offered
    // entries come from.
    m_shown.Add(list);
    auto* main = new QVBoxLayout(this);
    m_pEditor = new CDualListEditor(
        {.available = kAvailable,
         .members = kMembers,
         .add = kAdd,
         .remove = kDelete,
         .removeAll = kDeleteAll,
         .moveUp = kUp,
         .moveDown = kDown},
        {.insertion = CDualListEditor::Insertion::Sorted, .limit = limit, .keep = keep}, this);
    main->addWidget(m_pEditor, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (int id : {kHelpButton, kClose}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    main->addLayout(bottom);
    BindHelpButton();
    BindCloseButton(kClose);
    for (auto signal : {&CDualListEditor::Added, &CDualListEditor::Removed}) {
        connect(m_pEditor, signal, this, [this] { m_bEdited = true; });
    }
    connect(m_pEditor, &CDualListEditor::Moved, this, [this] { m_bEdited = true; });
}

void CPairedListPage::InitControls() {
    PageText::SetCaptions(this, {{kAdd, 4241_txt},
                                 {kDelete, 4242_txt},
                                 {kUp, 4602_txt},
                                 {kDown, 4603_txt},
                                 {kDeleteAll, 4243_txt},
                                 {kHelpButton, 90040_txt},
                                 {kClose, 90008_txt}});
}

// The list shows the stored numbers that are on offer, each once; the rest drop out.
void CPairedListPage::Fill(const std::vector<uint32_t>& members) {
    // Keeps the order of members and drops repeats through taken: with 5 and 7 on offer, members
    // 5, 9, 5 show a single 5. The insert runs only after a match, so numbers not on offer are not
    // recorded.
    const std::vector<CDualListEditor::Entry> offered = Offered();
    std::vector<CDualListEditor::Entry> shown;
    std::set<uint32_t> taken;
    for (uint32_t v : members) {
        for (const CDualListEditor::Entry& e : offered) {
            if (e.value == v && taken.insert(v).second) {
                shown.push_back(e);
                break;
            }
        }
    }
    m_pEditor->SetOffered(offered);
    m_pEditor->Show(true, shown);
}

void CPairedListPage::LoadControls() {
    m_bEdited = false;
    Fill(StoredMembers());
}

void CPairedListPage::SaveControls() {
    if (m_bEdited) {
        StoreList();
    }
}

// Writes whether or not the list was edited; the check is in SaveControls. Clearing the flag keeps
// a later save from writing the same list again.
void CPairedListPage::StoreList() {
    Store(m_pEditor->MemberValues());
    m_bEdited = false;
}

bool CPairedListPage::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea& a : m_shown.Areas()) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

// Another page changed the entries or the list: a list the user is editing keeps its order, less the entries
// no longer on offer; an untouched one shows the stored list.
void CPairedListPage::RefreshFromImage(int) {
    // m_bEdited is left as it is, so an edited list that was refreshed here is still written by
    // the next save.
    Fill(m_bEdited ? m_pEditor->MemberValues() : StoredMembers());
}
