#pragma once

#include "pages/pdt/PairedListPage.h"

// The group (cluster) list of a trunking system: up to 32 of its defined groups in the order chosen. The page
// edits the PDT list or the MPT list of the current system, as the command that opened it says; once it holds
// a group it keeps at least one.
class CPdtContactClusterListFrm : public CPairedListPage {
    Q_OBJECT
public:
    static constexpr int kGroups = 32;

    CPdtContactClusterListFrm();

    bool IsMpt() const { return m_bMpt; }
    // Stores the list of an open page before a command opens the page anew.
    static void StoreBeforeRecreate(CSettingsPage* page);

protected:
    std::vector<CDualListEditor::Entry> Offered() const override;
    std::vector<uint32_t> StoredMembers() const override;
    void Store(const std::vector<uint32_t>& members) override;

private:
    bool m_bMpt;
};
