#pragma once

#include "pages/channels/ChannelGridPage.h"

// The digital channels as a grid: the shared channel columns, transmit contact, receive group list, colour
// code, private call confirmation (hidden), scan or roam list, repeater slot and name. A channel that becomes
// receive only, or loses its group-call contact, hands its place as revert channel of the digital emergency
// systems on.
class CDigiChanInfoFrm : public CChannelGridPage {
    Q_OBJECT
public:
    enum Column : int {
        kContact = kRxOnly + 1,
        kGroupList,
        kColourCode,
        kPrivateCall,
        kScanRoamList,
        kRepeaterSlot,
        kName,
        kOpenDialog,
        kNumber
    };
    // A roam list's item data in the scan or roam list column: this plus its number.
    static constexpr int kRoamListItem = 0x1000;

    // The grid is rebuilt whenever the contacts, group lists, scan lists or roam lists change (the pages that
    // change them report their areas through the page registry).
    CDigiChanInfoFrm();

protected:
    QString KindCellText(const CHANNEL_INFO& channel, int column) const override;
    void FillKindList(const CHANNEL_INFO& channel, int column, QComboBox* list) const override;
    int KindItemData(const CHANNEL_INFO& channel, int column) const override;
    void CommitKindItem(CHANNEL_INFO& channel, int column, int itemData) override;
    void RxOnlySet(int channel) override;
    bool RunEditDialog(int channel, int row) override;
};
