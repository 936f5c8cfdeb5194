#pragma once

#include "ui/RecordPage.h"

// The eight five-tone systems: the tone standard and the two special tones it uses inside a sequence (the
// repeat tone and the group tone, never the same tone). The single-tone settings of a system have no control
// here: their bytes pass through, and a system switched on gets their defaults. Decode definitions and
// five-tone sequences name a system by its index; a system switched off hands them to the lowest system in
// use.
class C5TSystemFrm : public CRecordPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1930,
        kStandard = 1599,
        kStandardLabel = 1594,
        kRepeatTone = 1616,
        kRepeatToneLabel = 1615,
        kGroupTone = 1069,
        kGroupToneLabel = 1617,
    };

    C5TSystemFrm();

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;

private:
    void OnSpecialToneChanged(bool repeat);
};
