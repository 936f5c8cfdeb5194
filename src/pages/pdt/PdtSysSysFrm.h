#pragma once

#include "ui/FieldPage.h"

// The radio's PDT trunking system parameters: power level and priority, call timers (the two call times in
// steps of ten seconds, 0 for no limit), call permissions, working mode and function switches. The two group
// attachment boxes exclude each other; the up/down key switch is shown only on the models that have it.
class CPdtSysSysFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kPower = 15101;
    static constexpr int kPriority = 15102;
    static constexpr int kReleaseTime = 15103;
    static constexpr int kReleaseSpin = 15104;
    static constexpr int kNormalCallTime = 15105;
    static constexpr int kNormalCallSpin = 15106;
    static constexpr int kWiredCallTime = 15107;
    static constexpr int kWiredCallSpin = 15108;
    static constexpr int kSingleTxTime = 15109;
    static constexpr int kSingleTxSpin = 15110;
    static constexpr int kRekeyTime = 15111;
    static constexpr int kRekeySpin = 15112;
    static constexpr int kTimerDisplay = 15113;
    static constexpr int kDelayTime = 15114;
    static constexpr int kDelaySpin = 15115;
    static constexpr int kCodingFormat = 15116;
    static constexpr int kUpDownKeys = 15117;
    // The switch boxes: bit b of the mode byte is kModeBit + b, of the function byte kFunctionBit + b.
    static constexpr int kModeBit = 15120;
    static constexpr int kFunctionBit = 15130;
    static constexpr int kAttachmentJoin = kModeBit + 6;
    static constexpr int kAttachmentRegistration = kModeBit + 7;
    static constexpr int kClose = 15140;

    CPdtSysSysFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void LoadIrregular();
    void SaveIrregular();
    void CheckCallTime(int id);
};
