#pragma once

#include "ui/FieldPage.h"

// How the radio hunts for and changes PDT control channels: the hunt mode with the span of a full scan,
// background scanning, look-back scanning and handover (also while receiving), each with its thresholds in
// dBm, intervals and field-strength offsets. The four switches are bits 0..3 of one byte whose high bits pass
// through.
class CPdtScanScanFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kHuntMode = 15201;
    static constexpr int kFirstChannel = 15202;
    static constexpr int kLastChannel = 15204;
    static constexpr int kBackground = 15210;
    static constexpr int kBackgroundThreshold = 15211;
    static constexpr int kBackgroundInterval = 15213;
    static constexpr int kBackgroundOffset = 15215;
    static constexpr int kPriorityThreshold = 15217;
    static constexpr int kLookBack = 15220;
    static constexpr int kLookBackThreshold = 15221;
    static constexpr int kLookBackInterval = 15223;
    static constexpr int kLookBackOffset = 15225;
    static constexpr int kLookBackPriority = 15227;
    static constexpr int kHandover = 15230;
    static constexpr int kHandoverThreshold = 15231;
    static constexpr int kHandoverInterval = 15233;
    static constexpr int kReceiveHandover = 15235;
    static constexpr int kReceiveThreshold = 15236;
    static constexpr int kHandoverOffset = 15238;
    static constexpr int kClose = 15240;
    // Each edit's spin has the next id.

    CPdtScanScanFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void EnableChannels();
};
