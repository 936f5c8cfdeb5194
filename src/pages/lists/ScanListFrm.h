#pragma once

#include "ui/AreaViewer.h"
#include "ui/DualListEditor.h"
#include "ui/RecordPage.h"

#include <array>

class QLabel;

// The scan lists: up to 128 named lists of at most 15 channels in ascending order, each with two priority
// channels (the channel a list is selected on, or one of its members), a reply channel rule, scan timing and
// option flags. A channel names the list it scans by number; a list that goes away is unnamed by every
// channel.
class CScanListFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kListTabs = 1002,
        kAliasLabel = 1061,
        kAlias = 1194,
        kSearchLabel = 1957,
        kSearch = 1386,
        kAvailableLabel = 1260,
        kAvailable = 1026,
        kMembersLabel = 1261,
        kMembers = 1052,
        kAdd = 1053,
        kDelete = 1005,
        kDeleteAll = 1006,
        kPriority1Group = 1058,
        kPriority1Label = 1267,
        kPriority1Button = 1948,
        kPriority1Display = 1950,
        kPriority2Group = 1059,
        kPriority2Label = 1271,
        kPriority2Button = 1949,
        kPriority2Display = 1951,
        kReplyModeLabel = 1125,
        kReplyMode = 1126,
        kDesignatedLabel = 1273,
        kDesignated = 1525,
        kLookBackLabel = 1265,
        kLookBack = 1239,
        kLookBackSpin = 1098,
        kDwellLabel = 1272,
        kDwell = 1240,
        kDwellSpin = 1097,
        kDetectLabel = 1266,
        kDetect = 1241,
        kDetectSpin = 1099,
        kVoteDelayLabel = 1270,
        kVoteDelay = 1242,
        kVoteDelaySpin = 1100,
        kQtScanTypeLabel = 1268,
        kQtScanType = 1057,
        kSignallingModeLabel = 1269,
        kSignallingMode = 1070,
        kTalkBack = 1287,
        kChannelIndication = 1054,
        kLookBackAtReset = 1290,
        kAutoLookBack = 1294,
        kHangUpScan = 1291,
        kNuisanceDelete = 1055,
        kNuisanceReset = 1056,
        kIndicatorLamp = 1288,
        kVote = 1289,
        kEarlySquelch = 1292,
    };
    static constexpr int kShownLists = 128;
    static constexpr int kMemberLimit = 15;

    CScanListFrm();

    CDualListEditor* Editor() const { return m_pEditor; }
    // The list on the current tab read again from the image.
    void ReloadCurrentList();
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    CAreaSet RecordSwitchedOn(int number) override;
    void ApplyRules() override;
    void LoadOwnFields(int index, const uint8_t* record) override;
    void SaveOwnFields(int index, uint8_t* record) override;

private:
    // A priority channel: kind 0 none, 1 the channel the list is selected on, 2 the member channel.
    struct Priority {
        uint8_t kind = 0;
        uint16_t channel = 0xFFFF;
    };
    void TogglePriority(int which);
    void ShowPriorities();
    void FillDesignatedChannels();
    void OnRemoved(const CDualListEditor::Entry& entry);

    CDualListEditor* m_pEditor = nullptr;
    std::array<Priority, 2> m_priority;
    int m_nLoadedReplyMode = 0; // the reply channel mode of the shown list as it was loaded
};
