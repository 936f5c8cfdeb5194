#pragma once

#include "common/Globals.h"

#include <QString>

#include <cstdint>

class CMachineData;

// Program-wide state the codeplug image works with. The application sets the model globals at start-up, the
// model dialog and the radio-information loader change them; pages and the main frame share the two flags.

extern CMachineData* g_pMachineData;

// g_strRadioModel (current model name) and g_bySubType (radio sub-type; 16 and more select the trunking
// variants) are declared in common/Globals.h.
extern int g_nRadioKind;    // 0 portable, 1 mobile, 2 the repeater
extern int g_nSubTypeLow;   // signalling set: 2 five-tone, 4 MDC, two-tone and DTMF
extern int g_nFreqNo;       // band number
extern double g_dMinRxFreq; // band edges in MHz
extern double g_dMaxRxFreq;
extern int g_nIfFrequency; // intermediate frequency in Hz
extern int g_nIfConversionMode;
extern uint8_t g_bFrequencyDoubling;
extern int g_nDcsPolarity;
extern uint8_t g_nRadioLanguage; // the radio's display language value
extern int g_nDataVersion;       // data version of the codeplug being loaded or last loaded
extern int g_nMaxChannelCount;
extern int g_nAnalogChannelCount;
extern int g_nDigitalChannelCount;
extern uint8_t g_nMptCurrentSystem; // 0..5
extern uint8_t g_nMptDialVariant;   // 0 or 1
extern uint8_t g_bGpsEnabled;

extern uint8_t g_bDataModified; // the codeplug changed since it was loaded or saved
extern uint8_t g_bFrameClosing; // the main frame is closing: pages write nothing back

// The model globals above as one value. A load works with the globals it sets and puts the earlier values
// back when it fails, so that a failed load leaves the program as it was.
struct CodeplugModelGlobals {
    QString radioModel;
    int radioKind = 0;
    uint8_t subType = 0;
    int subTypeLow = 0;
    int freqNo = 0;
    double minRxFreq = 0.0;
    double maxRxFreq = 0.0;
    int ifFrequency = 0;
    int ifConversionMode = 0;
    uint8_t frequencyDoubling = 0;
    int dcsPolarity = 0;
    uint8_t radioLanguage = 0;
    int dataVersion = 0;
    int maxChannelCount = 0;
    int analogChannelCount = 0;
    int digitalChannelCount = 0;
    uint8_t mptCurrentSystem = 0;
    uint8_t mptDialVariant = 0;
    uint8_t gpsEnabled = 0;

    static CodeplugModelGlobals Capture();
    void Restore() const;
};
