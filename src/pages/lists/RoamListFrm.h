#pragma once

#include "ui/AreaViewer.h"
#include "ui/DualListEditor.h"
#include "ui/RecordPage.h"

// The roam lists: up to 32 named lists of the roaming digital channels the radio may roam between, in
// ascending order, each with two signal thresholds and a channel wait time. A list is in use while it has
// members; a list that goes away is unnamed by every channel.
class CRoamListFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kNameLabel = 3544,
        kName = 3553,
        kWaitLabel = 3545,
        kWait = 3546,
        kWaitSpin = 3550,
        kWeakLabel = 3547,
        kWeak = 1481,
        kWeakSpin = 3551,
        kStrongLabel = 3548,
        kStrong = 3549,
        kStrongSpin = 3552,
        kSearchLabel = 1957,
        kSearch = 1386,
        kAvailableLabel = 3531,
        kAvailable = 3555,
        kMembersLabel = 3532,
        kMembers = 3554,
        kAdd = 1053,
        kDelete = 1005,
        kDeleteAll = 1008,
    };
    static constexpr int kShownLists = 32;
    static constexpr int kMemberLimit = 127;

    CRoamListFrm();

    CDualListEditor* Editor() const { return m_pEditor; }
    // The list on the current tab read again from the image.
    void ReloadCurrentList();
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    bool RecordMaySwitchOn() const override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;
    bool ShownRecordKept() const override;

private:
    void OnAdded();
    void OnRemoved();
    // A threshold edit's number clamped to its range (an empty or unreadable text gives the range's end).
    void ClampThreshold(int id);

    CDualListEditor* m_pEditor = nullptr;
};
