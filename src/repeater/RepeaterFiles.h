#pragma once

#include <QString>

class RepeaterData;

// The repeater configuration of the running program and the model settings it carries: the main window loads
// it, takes the model globals from it and stores them back into it.
namespace RepeaterFiles {

// The program's repeater data (one for the whole run).
RepeaterData& Current();

// Loads the configuration file (a missing file gives an empty configuration) and completes it with the
// defaults, channel 0 following the current band.
void Load(const QString& path);

// Takes the model globals (kind, sub-type, band, model) from the configuration's model record. Without a
// complete and sound record (the repeater's model name, kind and sub-type, one of its band numbers with that
// band's edges, or the custom band within 1 to 1000 MHz, its lower edge below its upper one) the band follows
// the first channel that has a transmit frequency and the record is written.
// True when the record was complete and sound.
bool ApplyModelInfo();
// Writes the model record from the model globals.
void StoreModelInfo();

// Whether the file holds a repeater model record (a repeater configuration rather than a codeplug).
bool IsRepeaterConfig(const QString& path);

} // namespace RepeaterFiles
