#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

// The 64 personality templates that analog channels name by number: which decode entries the radio listens
// for and, with the five-tone signalling set, what it sends at PTT and how its six five-tone calls are made.
// Outside the five-tone set a template chooses its decode entries among the two-tone or DTMF decode tables
// (the receive type); the five-tone fields then keep their bytes. A template switched off hands its channels
// to the highest template still in use.
class CPersonalFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kDecodeGroup = 1702,
        kFirstDecode = 1703, // 1703..1718: decode entries 1..16
        kReceiveType = 1759,
        kReceiveTypeLabel = 1758,
        kPttGroup = 1101,
        kBotMode = 1068,
        kBotModeLabel = 1067,
        kBotCoding = 1070, // never shown
        kBotCodingLabel = 1069,
        kBotTelegram = 1072,
        kBotTelegramLabel = 1071,
        kEotTelegram = 1074,
        kEotTelegramLabel = 1073,
        kEncodeGroup = 1102,
        kFirstCallType = 1076, // 1076, 1078, ..., 1086: calls 1..6
        kFirstCallTypeLabel = 1075,
        kFirstCallTelegram = 1090,    // 1090..1095
        kTelegramColumnLabel = 1089,  // over calls 1..3
        kTelegramColumnLabel2 = 1087, // over calls 4..6
        kSidetone = 1100,
        kHiddenGroup = 1103, // fields never shown
        kFiveToneClearDown = 1097,
        kFiveToneClearDownLabel = 1096,
        kPhoneClearDown = 1099,
        kPhoneClearDownLabel = 1098,
        kAuthorisation = 1122,
        kAuthorisationLabel = 1121,
        kAuthorisationReset = 1120,
    };
    static constexpr int kDecodeEntries = 16;
    static constexpr int kCalls = 6;

    CPersonalFrm();

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    void ApplyRules() override;

private:
    bool FiveToneSet() const { return m_nSet == 2; }
    void FillTelegramLists();
    void UpdateDecodeChecks();
    void UpdatePttControls();
    void UpdateCallTelegrams();
    void OnDecodeCheckClicked(int entry, bool checked);

    int m_nSet; // the radio's signalling set when the page opened
};
