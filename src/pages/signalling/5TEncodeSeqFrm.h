#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

// The 128 five-tone encode sequences: the digits sent, the five-tone system that sends them, the pre-carrier
// time and the first-tone extension. A sequence loaded as telephone digits (its kind has no visible control)
// is edited in the DTMF key grammar and keeps its system. Telegrams name sequences by number; a sequence
// switched off leaves no telegram naming it.
class C5TEncodeSeqFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1931,
        kSystem = 1599,
        kSystemLabel = 1594,
        kSequence = 1598,
        kSequenceLabel = 1593,
        kPreCarrier = 1585,
        kPreCarrierSpin = 1584,
        kPreCarrierLabel = 1582,
        kExtension = 1601,
        kExtensionSpin = 1602,
        kExtensionLabel = 1600,
        kKind = 1603,
        kKindLabel = 1604,
    };

    C5TEncodeSeqFrm();

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;

private:
    void FillSystemList();
    void SetGrammar(bool telephoneDigits);
    void OnKindChanged();

    bool m_bRetyped = false; // the kind changed since the record was shown: its digits start anew
};
