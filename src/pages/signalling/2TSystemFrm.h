#pragma once

#include "ui/RecordPage.h"

// The eight two-tone systems: the timing of a two-tone call, its automatic reset and three options. Contacts
// name the system they use; a system switched off hands its contacts to the lowest system still in use.
class C2TSystemFrm : public CRecordPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1927,
        kAlias = 1599,
        kAliasLabel = 1583,
        kPreCarrier = 1585,
        kPreCarrierSpin = 1584,
        kPreCarrierLabel = 1582,
        kFirstTone = 1386,
        kFirstToneSpin = 1587,
        kFirstToneLabel = 1586,
        kSecondTone = 1387,
        kSecondToneSpin = 1589,
        kSecondToneLabel = 1588,
        kLongTone = 1591,
        kLongToneSpin = 1592,
        kLongToneLabel = 1590,
        kInterval = 1215,
        kIntervalSpin = 1216,
        kIntervalLabel = 1219,
        kResetTime = 1596,
        kResetTimeSpin = 1597,
        kResetTimeLabel = 1595,
        kAutoReset = 1428,
        kAutoResetLabel = 1462,
        kSideTone = 1283,
        kMaxDecodeTime = 1285,
    };

    C2TSystemFrm();

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
};
