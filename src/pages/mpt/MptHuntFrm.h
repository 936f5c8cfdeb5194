#pragma once

#include "ui/FieldPage.h"

#include <QString>

// How the radio finds and holds a control channel of the current MPT system: base frequencies, spacing,
// power level and bandwidth, the channels to hunt, system code, thresholds, scanning and voting. Every value
// is brought into what its field holds when its edit is left; the last channel may not fall below a control
// channel.
class CMptHuntFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kTxBase = 1927;
    static constexpr int kRxBase = 1926;
    static constexpr int kSpacing = 3554;
    static constexpr int kPowerLevel = 1997;
    static constexpr int kPowerThreshold = 1948;
    static constexpr int kFirstChannel = 1929;
    static constexpr int kLastChannel = 1931;
    static constexpr int kBandwidth = 3490;
    static constexpr int kSyncThreshold = 1944;
    static constexpr int kVoting = 3644;
    static constexpr int kLmVote = 1946;
    static constexpr int kLmVoteSpin = 3645;
    static constexpr int kNVote = 1950;
    static constexpr int kTVote = 1952;
    static constexpr int kSystemCode = 1942;
    static constexpr int kBackgroundScan = 3483;
    static constexpr int kManualSearch = 3633;
    static constexpr int kPriorityScan = 3492;
    static constexpr int kReturnHome = 3634;
    static constexpr int kEntryThreshold = 1932;
    static constexpr int kClose = 1148;

    CMptHuntFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void LoadIrregular();
    void SaveIrregular();
    void CheckFrequency(int id);
    void CheckTxBase();
    void CheckRxBase();
    void CheckPowerThreshold();
    void CheckLastChannel();
    void CheckSystemCode();
    void ClampNumbers();
    void EnableByChoices();

    QString m_strPowerThreshold; // the last accepted automatic power threshold
};
