#pragma once

#include "codeplug/CodeplugGlobals.h"

#include <QString>

// The codeplug models the round trips and the damaged-file checks go through.
inline constexpr const char* kCodeplugModels[] = {"XR410", "XR420",  "XR620",  "NB305D", "XM530",
                                                  "YM520", "XM530H", "YM520H", "XM560"};

// Sets the model globals of a codeplug model for a test and puts every model global back afterwards.
class CodeplugModelScope {
public:
    CodeplugModelScope(const QString& model, uint8_t subType, int subTypeLow, int band = 1,
                       double minRx = 400.0, double maxRx = 470.0)
        : m_saved(CodeplugModelGlobals::Capture()) {
        Set(model, subType, subTypeLow, band, minRx, maxRx);
    }
    ~CodeplugModelScope() { m_saved.Restore(); }
    CodeplugModelScope(const CodeplugModelScope&) = delete;
    CodeplugModelScope& operator=(const CodeplugModelScope&) = delete;

    static void Set(const QString& model, uint8_t subType, int subTypeLow, int band = 1, double minRx = 400.0,
                    double maxRx = 470.0) {
        g_strRadioModel = model;
        g_bySubType = subType;
        g_nSubTypeLow = subTypeLow;
        g_nFreqNo = band;
        g_dMinRxFreq = minRx;
        g_dMaxRxFreq = maxRx;
        g_nRadioKind = (model.startsWith(u"XM") || model.startsWith(u"YM")) ? 1 : 0;
        g_nIfFrequency = 49950000;
        g_nIfConversionMode = 0;
        g_bFrequencyDoubling = 0;
        g_nDcsPolarity = 0;
        g_nMptCurrentSystem = 0;
    }

private:
    CodeplugModelGlobals m_saved;
};
