#pragma once

#include <QString>

#include <cstdint>

class CMachineData;

// Program-wide state the codeplug image works with. The application sets the model globals at start-up, the
// model dialog and the radio-information loader change them; pages and the main frame share the two flags.

extern CMachineData* g_pMachineData;

extern QString g_strRadioModel;  // current model name
extern int g_nRadioKind;         // 0 portable, 1 mobile, 2 the repeater
extern uint8_t g_bySubType;      // radio sub-type; 16 and more select the trunking variants
extern int g_nSubTypeLow;        // signalling set: 2 five-tone, 4 MDC, two-tone and DTMF
extern int g_nFreqNo;            // band number
extern double g_dMinRxFreq;      // band edges in MHz
extern double g_dMaxRxFreq;
extern int g_nIfFrequency;       // intermediate frequency in Hz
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
