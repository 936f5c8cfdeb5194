#pragma once

#include "codeplug/rules/GroupListRules.h"
#include "ui/AreaViewer.h"
#include "ui/DualListEditor.h"
#include "ui/RecordPage.h"

#include <cstdint>
#include <vector>

// The 32 receive group lists of one kind, chosen by g_nRxGroupListMode when the page is created: DMR receive
// group lists of DMR group-call contacts, or the PDT or MPT group lists of their group contacts. Members are
// kept by contact number in ascending order as they are added. A list is in use while it has members; it is
// freed only by deleting its last member or switching it off, and a freed list is unnamed by the channels
// (DMR) or leaves the cluster slot list (PDT, MPT). Members that are not on offer any more (their contact
// changed) are shown marked and kept until they are deleted.
class CDigitalRxGroupListFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kNameLabel = 1477,
        kName = 1478,
        kSearchLabel = 1957,
        kSearch = 1386,
        kAvailableLabel = 3531,
        kAvailable = 1479,
        kMembersLabel = 3532,
        kMembers = 1480,
        kAdd = 1053,
        kDelete = 1005,
        kDeleteAll = 1008,
    };

    CDigitalRxGroupListFrm();

    tablerules::GroupListKind Kind() const { return m_kind; }
    CDualListEditor* Editor() const { return m_pEditor; }
    // Writes the shown list into the image (before the page is recreated in another mode).
    void SaveCurrentList();
    // The list on the current tab read again from the image.
    void ReloadCurrentList();
    bool ShowsAnyOf(const CAreaSet& areas) const override;

    static void StoreBeforeRecreate(CSettingsPage* page);

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    CAreaSet RecordSwitchedOn(int number) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;
    bool ShownRecordKept() const override;

private:
    bool MembersAsLoaded() const;
    void OnAdded();
    void OnRemoved();

    tablerules::GroupListKind m_kind;
    CDualListEditor* m_pEditor = nullptr;
    std::vector<uint32_t> m_loaded; // the members the shown list had when it was loaded or last stored
    bool m_bStoredInUse = false;    // the shown list is stored in use with members (some may not be shown)
};
