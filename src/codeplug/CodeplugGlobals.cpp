/*
 * Defines the program-wide model state with its start values, and copies the model part to and
 * from a single value so that a load can be undone. Capture reads the globals one by one; Restore
 * hands the model, band and signalling set to ModelChoice::ApplyLoaded and assigns the others
 * directly. The image pointer and the two flags are not captured.
 */
#include "codeplug/CodeplugGlobals.h"

#include "codeplug/ModelChoice.h"

CMachineData* g_pMachineData = nullptr;

int g_nRadioKind = 0;
int g_nSubTypeLow = 4;
int g_nFreqNo = 0;
double g_dMinRxFreq = 0.0;
double g_dMaxRxFreq = 0.0;
int g_nIfFrequency = 49950000;
int g_nIfConversionMode = 0;
uint8_t g_bFrequencyDoubling = 0;
int g_nDcsPolarity = 0;
uint8_t g_nRadioLanguage = 0;
int g_nDataVersion = 155;
int g_nMaxChannelCount = 1024;
int g_nAnalogChannelCount = 1;
int g_nDigitalChannelCount = 1;
uint8_t g_nMptCurrentSystem = 0;
uint8_t g_nMptDialVariant = 0;
uint8_t g_bGpsEnabled = 0;

uint8_t g_bDataModified = 0;
uint8_t g_bFrameClosing = 0;

// A model global added later needs a field, a line here and one in Restore, or a failed load
// leaves its changed value behind.
CodeplugModelGlobals CodeplugModelGlobals::Capture() {
    CodeplugModelGlobals g;
    g.radioModel = g_strRadioModel;
    g.radioKind = g_nRadioKind;
    g.subType = g_bySubType;
    g.subTypeLow = g_nSubTypeLow;
    g.freqNo = g_nFreqNo;
    g.minRxFreq = g_dMinRxFreq;
    g.maxRxFreq = g_dMaxRxFreq;
    g.ifFrequency = g_nIfFrequency;
    g.ifConversionMode = g_nIfConversionMode;
    g.frequencyDoubling = g_bFrequencyDoubling;
    g.dcsPolarity = g_nDcsPolarity;
    g.radioLanguage = g_nRadioLanguage;
    g.dataVersion = g_nDataVersion;
    g.maxChannelCount = g_nMaxChannelCount;
    g.analogChannelCount = g_nAnalogChannelCount;
    g.digitalChannelCount = g_nDigitalChannelCount;
    g.mptCurrentSystem = g_nMptCurrentSystem;
    g.mptDialVariant = g_nMptDialVariant;
    g.gpsEnabled = g_bGpsEnabled;
    return g;
}

void CodeplugModelGlobals::Restore() const {
    ModelChoice model;
    model.kind = radioKind;
    model.model = radioModel;
    model.subType = subType;
    // The band number and the custom values are both passed on, so a captured range is handed over
    // along with its band.
    model.band = freqNo;
    model.customLow = minRxFreq;
    model.customHigh = maxRxFreq;
    model.customIfHz = ifFrequency;
    model.customIfConversion = ifConversionMode;
    model.customDoubling = frequencyDoubling;
    model.customDcsPolarity = dcsPolarity;
    model.ApplyLoaded(subTypeLow);
    // These assignments follow ApplyLoaded so that the captured values win over anything that call
    // sets in the same globals.
    g_nRadioLanguage = radioLanguage;
    g_nDataVersion = dataVersion;
    g_nMaxChannelCount = maxChannelCount;
    g_nAnalogChannelCount = analogChannelCount;
    g_nDigitalChannelCount = digitalChannelCount;
    g_nMptCurrentSystem = mptCurrentSystem;
    g_nMptDialVariant = mptDialVariant;
    g_bGpsEnabled = gpsEnabled;
}
