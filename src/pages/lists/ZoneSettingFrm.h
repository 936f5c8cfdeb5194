#pragma once

#include "ui/AreaViewer.h"
#include "ui/DualListEditor.h"
#include "ui/RecordPage.h"

// The zones: up to 248 named, ordered groups of channels (and, on the trunking radios, trunking group
// entries) that the channel settings name by zone number. A zone is in use while it has members; members
// keep the order the user gives them. A member or zone that goes away leaves no (zone, channel) pair of the
// channel settings and no audio zone naming it, and the open channel settings and audio pages show the zones
// again after every change.
class CZoneSettingFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kAliasLabel = 1389,
        kAlias = 1390,
        kSearchLabel = 1957,
        kSearch = 1386,
        kAvailableLabel = 3531,
        kAvailable = 1387,
        kMembersLabel = 3532,
        kMembers = 1388,
        kAnalogMark = 1958,
        kAnalogLegend = 1767,
        kDigitalMark = 1959,
        kDigitalLegend = 1768,
        kTrunkMark = 5091,
        kTrunkLegend = 5090,
        kAdd = 1053,
        kDelete = 1005,
        kDeleteAll = 1008,
        kMoveUp = 1764,
        kMoveDown = 1765,
    };
    static constexpr int kShownZones = 248;
    static constexpr uint32_t kTrunkEntry = 0x2000; // + the PDT contact number

    CZoneSettingFrm();

    CDualListEditor* Editor() const { return m_pEditor; }
    // The zone on the current tab read again from the image (after another page changed the zones).
    void ReloadCurrentZone();
    // The open channel settings and audio pages fill their zone lists again.
    static void RefreshZoneUsers();
    // The zones, and the channels and trunking contacts they offer.
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void SaveControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;
    bool ShownRecordKept() const override;

private:
    void OnAdded();
    void OnRemoved(const CDualListEditor::Entry& entry);

    CDualListEditor* m_pEditor = nullptr;
};
