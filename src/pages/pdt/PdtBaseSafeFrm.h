#pragma once

#include "ui/FieldPage.h"

// The PDT security and emergency block: authentication, encryption and its service, and the emergency alarm
// (number and its type, alarm type, call-back wait, resends) with the emergency call that may follow it
// (total time in steps of 30 seconds, count, hot-microphone and receive periods). The alarm type decides
// which of the wait, resend and automatic call controls apply; every change of it clears the automatic call
// box.
class CPdtBaseSafeFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kAuthentication = 1029;
    static constexpr int kEncryption = 1339;
    static constexpr int kEncryptedOnly = 1341;
    static constexpr int kAutoCall = 1340;
    static constexpr int kAlarmType = 1128;
    static constexpr int kNumberType = 1129;
    static constexpr int kService = 1131;
    static constexpr int kAlarmNumber = 2011;
    static constexpr int kTotalTime = 2012;
    static constexpr int kTotalTimeSpin = 2013;
    static constexpr int kCallBackWait = 2014;
    static constexpr int kCallBackWaitSpin = 2015;
    static constexpr int kCallCount = 2017;
    static constexpr int kCallCountSpin = 2018;
    static constexpr int kHotMic = 2020;
    static constexpr int kHotMicSpin = 2021;
    static constexpr int kResendCount = 2023;
    static constexpr int kResendCountSpin = 2024;
    static constexpr int kReceiveTime = 2026;
    static constexpr int kReceiveTimeSpin = 2027;
    static constexpr int kClose = 1148;

    // Emergency call total time: stored in units of this many seconds, at most kTotalTimeMax seconds.
    static constexpr int kTotalTimeStep = 30;
    static constexpr int kTotalTimeMax = 15300;

    CPdtBaseSafeFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void LoadIrregular();
    void SaveIrregular();
    void ApplyNumberType();
    void ApplyEncryption();
    void ApplyAlarmType();
    void ApplyAutoCall();
};
