#pragma once

#include "codeplug/AreaMap.h"
#include "ui/AreaViewer.h"
#include "ui/DualListEditor.h"
#include "ui/SettingsPage.h"

#include <cstdint>
#include <vector>

// A page of one ordered list of references: the entries on offer that are not listed and the list itself,
// with Add (inserted before the first entry of a greater number), Delete, Up and Down. Entries are named by
// their number; the texts are only shown. The list is written back when the page is deactivated, and only
// after the user changed it, so that a page opened and closed changes nothing.
class CPairedListPage : public CSettingsPage, public CAreaViewer {
    Q_OBJECT
public:
    static constexpr int kAvailable = 1895;
    static constexpr int kMembers = 1896;
    static constexpr int kAdd = 1053;
    static constexpr int kDelete = 1005;
    static constexpr int kUp = 1006;
    static constexpr int kDown = 1009;
    static constexpr int kDeleteAll = 1008;
    static constexpr int kClose = 1148;

    CPairedListPage(int titleText, const ImageArea& list, int limit, int keep);

    CDualListEditor* Editor() const { return m_pEditor; }
    bool ShowsAnyOf(const CAreaSet& areas) const override;
    void RefreshFromImage(int topic) override;
    // Writes the list as shown into the image.
    void StoreList();

protected:
    // The entries on offer, in the order shown.
    virtual std::vector<CDualListEditor::Entry> Offered() const = 0;
    // The numbers the stored list holds, in order.
    virtual std::vector<uint32_t> StoredMembers() const = 0;
    virtual void Store(const std::vector<uint32_t>& members) = 0;
    // Areas whose change reloads the lists.
    void AddShownArea(const ImageArea& area) { m_shown.Add(area); }

    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;

private:
    void Fill(const std::vector<uint32_t>& members);

    ImageArea m_list;
    CAreaSet m_shown;
    CDualListEditor* m_pEditor = nullptr;
    bool m_bEdited = false;
};
