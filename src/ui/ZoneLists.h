#pragma once

class QComboBox;

// The zone and channel lists shared by the channel settings page and the audio page.
namespace ZoneLists {

// Item 0 the none item (text 90025, item data 255), then every zone in use in record order: its name, item
// data its zone number.
void FillZoneCombo(QComboBox* combo);
// Item 0 the none item (item data 0xFFFF); for a zone, then each member word 1..1024 in member order: the
// channel's name, item data the channel number. Empty slots and trunking entries add nothing.
void FillZoneChannelCombo(QComboBox* zoneCombo, QComboBox* channelCombo);

} // namespace ZoneLists
