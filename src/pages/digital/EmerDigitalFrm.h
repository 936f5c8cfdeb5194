#pragma once

#include "pages/digital/EmergencyPage.h"

// The 32 digital emergency systems. A system reverts to a group-call channel (a digital channel that can
// transmit to a group call contact), or to none when every digital channel could carry the alarm itself; a
// system cannot be switched on while there is no group-call channel. Switching a system on or off takes its
// number from the channels. Aliases are unique; every system may be switched off.
class CEmerDigitalFrm : public CEmergencyPage {
    Q_OBJECT
public:
    CEmerDigitalFrm();

protected:
    bool FillRevertChannelCombo() override;
    bool RecordMaySwitchOn() const override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordSwitchedOn(int number) override;
    CAreaSet RecordRemoved(int number) override;
};
