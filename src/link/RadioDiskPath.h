#pragma once

#include <QString>

#include <functional>

// Where the dialogs that start working with a radio find it: the first radio of the radio disk scan. Until
// the scan hands out its list, the radiosim socket named by RADIO_SIM_SOCKET counts as the one radio.
// Empty when no radio is attached.
QString FirstRadioDiskPath();

// Replaces where the first radio's path comes from (the disk scan, or a test); an empty function restores
// the default.
using RadioDiskPathProvider = std::function<QString()>;
void SetRadioDiskPathProvider(RadioDiskPathProvider provider);
