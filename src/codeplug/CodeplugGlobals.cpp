#include "codeplug/CodeplugGlobals.h"

CMachineData* g_pMachineData = nullptr;

QString g_strRadioModel;
int g_nRadioKind = 0;
uint8_t g_bySubType = 0;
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
