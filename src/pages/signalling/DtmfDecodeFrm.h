#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

// The sixteen DTMF decode entries: the DTMF number the radio recognises, how it responds (response mode,
// alert tone, decode indicator, alert auto reset) and whether it answers automatically with a DTMF call. The
// alert list offers "none" and the user-defined alert tones switched on, the call list "off" and the calls in
// use; both follow their tables while the page is open.
class CDtmfDecodeFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1927,
        kNumber = 1743,
        kNumberLabel = 1742,
        kResponse = 1753,
        kResponseLabel = 1752,
        kAlertTone = 1755,
        kAlertToneLabel = 1754,
        kAutoAnswer = 1748,
        kAutoAnswerLabel = 1747,
        kDelay = 1750,
        kDelaySpin = 1756,
        kDelayLabel = 1749,
        kIndicator = 1285,
        kAlertReset = 1609,
        kIdleAnswer = 1751,
    };

    CDtmfDecodeFrm();

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;

private:
    void FillLists();
    void UpdateResponseFields(bool userChange);
    void UpdateAutoResetField(bool userChange);
    void UpdateAutoAnswerFields(bool userChange);
};
