#pragma once

#include "pages/channels/ChanEditDlg.h"

#include <QString>

// The edit dialog of a digital channel: the common fields, colour code, slots, transmit contact, receive
// group list, encryption, the one list of scan lists and (while roaming is on) roam lists, roaming, direct
// mode and virtual cluster. Equal frequencies make a direct (simplex) channel: talkaround forced, no roaming.
// A channel without roaming leaves every roam list at once. Receive only and a new transmit contact store the
// channel and hand its place as revert channel of the digital emergency systems on; the channel is then
// stored again as the dialog shows it, so that those repairs stay with it whichever way the dialog closes.
class CDigiChanEditDlg : public CChanEditDlg {
    Q_OBJECT
public:
    enum DigitalControl : int {
        kColourCode = 1406,
        kRepeaterSlot = 1474,
        kTxContact = 1404,
        kRxGroupList = 1405,
        kEncryption = 1339,
        kEncryptionType = 1458,
        kKey = 1420,
        kPrivateCall = 1285,
        kRoaming = 3556,
        kActiveSiteSearch = 3557,
        kTdmaDirect = 3666,
        kTimingPriority = 3665,
        kVirtualCluster = 1353,
        kVcSlot = 1475,
        kAllowInterrupt = 1992,
        kTxInterruptible = 1995,
        kIncomingPermit = 1993,
        kSiteSearchTimer = 1415,
        kSiteSearchSpin = 1418,
    };
    // A roam list's item data in the scan list: this plus its number.
    static constexpr int kRoamItem = 300;

    CDigiChanEditDlg(int row, QWidget* parent = nullptr);

protected:
    void BuildKind(QGridLayout* grid) override;
    void LoadKind() override;
    void SaveKind() override;
    void FrequencyRule() override;
    void UpdateAutoScanCheck() override;

private:
    void FillLists();
    void FillGpsList();
    void FillScanList(bool withRoamLists);
    void UpdateFrequencyRules(uint32_t rxHertz, uint32_t txHertz);
    void UpdateRxOnlyControls(bool rxOnly);
    void OnRxOnly();
    void OnRoaming();
    void OnTdmaDirect();
    void UpdateVcSlotCombo();
    void UpdateEncryptionControls();
    void UpdateKeyCombo();
    void OnSelchangeTxContact();
    // Stores the shown channel as Close does; false when its name is taken.
    bool StoreNow();

    bool m_bKeepTalkaround = false;
    bool m_bLoading = false; // the channel is being shown: its rules change no other record
    int m_nPrevTxContact = 0;
};
