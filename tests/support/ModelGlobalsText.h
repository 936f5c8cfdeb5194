#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "common/Globals.h"

#include <QString>

#include <string>

// The model globals as one comparable text, for a readable difference when a path sets them otherwise.
inline std::string ModelGlobalsText() {
    return QStringLiteral("model %1 kind %2 sub-type %3 set %4 band %5 (%6-%7 MHz) IF %8/%9/%10/%11")
        .arg(g_strRadioModel)
        .arg(g_nRadioKind)
        .arg(g_bySubType)
        .arg(g_nSubTypeLow)
        .arg(g_nFreqNo)
        .arg(g_dMinRxFreq)
        .arg(g_dMaxRxFreq)
        .arg(g_nIfFrequency)
        .arg(g_nIfConversionMode)
        .arg(g_bFrequencyDoubling)
        .arg(g_nDcsPolarity)
        .toStdString();
}
