#pragma once

#include "pages/channels/ChannelGridPage.h"

// The analog channels as a grid: the shared channel columns, decode and encode tone, scan list and name. A
// committed cell keeps the decode-tone rule (no squelch mode that needs a decode tone without one).
class CAnaChanInfoFrm : public CChannelGridPage {
    Q_OBJECT
public:
    enum Column : int { kRxTone = kRxOnly + 1, kTxTone, kScanList, kName, kOpenDialog, kNumber };

    CAnaChanInfoFrm();

protected:
    QString KindCellText(const CHANNEL_INFO& channel, int column) const override;
    void FillKindList(const CHANNEL_INFO& channel, int column, QComboBox* list) const override;
    int KindItemData(const CHANNEL_INFO& channel, int column) const override;
    void CommitKindText(CHANNEL_INFO& channel, int column, const QString& text) override;
    void CommitKindItem(CHANNEL_INFO& channel, int column, int itemData) override;
    void ChannelCommitted(CHANNEL_INFO& channel) override;
    bool RunEditDialog(int channel, int row) override;
};
