#pragma once

#include "pages/channels/ChanEditDlg.h"

#include <QStringList>

class CQtCombox;

// The edit dialog of an analog channel: the common fields, the squelch tones, the squelch mode and admit
// lists that follow the decode tone and the personality, the signalling systems the band offers, personality,
// emergency system and the analog audio options. Receive only switches the transmit side off; a channel
// with equal frequencies, tones and signalling systems has no talkaround (a change that makes it so clears
// the talkaround boxes; opening a channel changes neither).
class CAnaChanEditDlg : public CChanEditDlg {
    Q_OBJECT
public:
    enum AnalogControl : int {
        kRxTone = 1430,
        kTxTone = 1431,
        kRxSquelchMode = 1432,
        kPersonality = 1429,
        kRxSignalSystem = 1422,
        kTxSignalSystem = 1423,
        kAutoResetType = 1428,
        kTailPhase = 1436,
        kMonitorSquelch = 1433,
        kSwitchSquelch = 1434,
        kForcedMonitor = 1435,
        kEmphasis = 1424,
        kCompander = 1356,
        kScrambler = 1426,
        kTailElimination = 1856,
    };

    // Opens on the channel of the analog grid's row.
    CAnaChanEditDlg(int row, QWidget* parent = nullptr);

protected:
    void BuildKind(QGridLayout* grid) override;
    void LoadKind() override;
    void SaveKind() override;
    void FrequencyRule() override;

private:
    void FillLists();
    void FillPersonalityList();
    void OnRxOnly();
    void UpdateTalkaroundChecks();
    void FillRxSquelchModeList(bool keepSelection);
    void FillTxAdmitList(bool keepSelection);
    bool DecodeToneSet() const;
    CQtCombox* ToneBox(int id) const;
    // The tone a box shows, empty for none.
    QString ToneText(int id) const;

    bool m_bLoadingRecord = false;
    QStringList m_talkaroundInputs; // what the talkaround rule last saw: frequencies, tones, systems
};
