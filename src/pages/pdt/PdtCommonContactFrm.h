#pragma once

#include "pages/pdt/PairedListPage.h"

// The PDT common contacts: an ordered list of up to 1024 group-call contacts (not of sub-type 2) that the
// radio offers first. The list may become empty.
class CPdtCommonContactFrm : public CPairedListPage {
    Q_OBJECT
public:
    static constexpr int kLimit = 1024;

    CPdtCommonContactFrm();

protected:
    std::vector<CDualListEditor::Entry> Offered() const override;
    std::vector<uint32_t> StoredMembers() const override;
    void Store(const std::vector<uint32_t>& members) override;
};
