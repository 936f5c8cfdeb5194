#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

// The sixteen two-tone decode entries: the tone pair the radio recognises, how it reacts (decode type, alert
// tone, indicator, automatic answer) and the idle auto-answer time. The alert list offers "none" and the
// user-defined alert tones that are switched on; it follows that table while the page is open.
class C2TDecodeTemFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1927,
        kFirstTone = 1602,
        kFirstToneSpin = 1601,
        kFirstToneLabel = 1600,
        kSecondTone = 1386,
        kSecondToneSpin = 1604,
        kSecondToneLabel = 1603,
        kDecodeType = 1614,
        kDecodeTypeLabel = 1605,
        kDecodeFormat = 1607,
        kDecodeFormatLabel = 1606,
        kIdleReply = 1283,
        kSideTone = 1284,
        kIndicator = 1285,
        kAlertReset = 1609,
        kAutoAnswer = 1610,
        kAlertTone = 1069,
        kAlertToneLabel = 1608,
        kIdleTime = 1612,
        kIdleTimeSpin = 1613,
        kIdleTimeLabel = 1611,
    };

    C2TDecodeTemFrm();

    // The alert list again from the user-defined alert table, keeping the shown entry's alert.
    void RefreshAlertList();
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    void ApplyRules() override;

private:
    void FillAlertList();
    void OnDecodeTypeChanged();
    void OnDecodeFormatChanged();
    void OnAutoAnswerClicked(bool userClick);
    void UpdateAlertResetBox(bool userChange);
};
