#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

// The 16 five-tone auto-acknowledge entries: the telegram sent back when a decode definition asks for an
// automatic or call-forward acknowledge, its delay, the reply channel (shown, not edited) and three transmit
// options. An entry switched off is cleared from every decode definition that named it.
class C5TAutoAckFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1934,
        kTelegram = 1886,
        kTelegramLabel = 1885,
        kDelay = 1888,
        kDelaySpin = 1892,
        kDelayLabel = 1887,
        kReplyChannel = 1126,
        kReplyChannelLabel = 1125,
        kChannelFree = 1889,
        kSideTone = 1890,
        kTxIndicator = 1101,
    };

    C5TAutoAckFrm();

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    void ApplyRules() override;

private:
    void FillLists();
};
