#pragma once

// The DMR Tier III trunking parameters: timers and constants of the trunked protocol (128 bytes, stored
// with the PDT settings).

#include "codeplug/AreaMap.h"
#include "codeplug/RecordArea.h"

#include <cstdint>

#pragma pack(push, 1)
struct T3_TIMER_INFO {
    uint8_t trandTc;      // s
    uint8_t tNosig;       // s
    uint16_t tEmergTimer; // units of 30 s, 511 infinite
    uint8_t tPacketTimer; // units of 5 s, 31 infinite
    uint8_t unused05;
    uint16_t tMsMsTimer;   // units of 10 s, 4095 infinite
    uint16_t tMsLineTimer; // units of 10 s, 4095 infinite
    uint8_t tpTimer;
    uint8_t tnpTimer;
    uint16_t tAwake; // tenths of a second
    uint8_t tvHangtime;
    uint8_t tvItem;
    uint8_t tvInactive;
    uint8_t tdInactive;
    uint8_t tdItem;
    uint8_t tPending;
    uint8_t tDereg; // tenths of a second
    uint8_t unused15;
    uint16_t tBsInactive;
    uint16_t tDenreg;
    uint8_t tdHandTime;
    uint8_t tAnswerCall;
    uint8_t unused1c[0x24];
    uint8_t nDefaultNw;
    uint8_t nRandNr;
    uint8_t nRandNe;
    uint8_t nMaint;
    uint16_t nmaxCh;
    uint16_t lowCompCh;
    uint16_t highCompCh;
    uint8_t compFlag;
    uint8_t nSysErr;
    uint8_t dmrla;
    uint8_t voteBlk;
    uint8_t unused4e[0x32];
};
#pragma pack(pop)
static_assert(offsetof(T3_TIMER_INFO, nDefaultNw) == 0x40);
static_assert(offsetof(T3_TIMER_INFO, compFlag) == 0x4a);
VORL_RECORD_AREA(T3_TIMER_INFO, T3_TIMER_SETTINGS);
