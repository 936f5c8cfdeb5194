#pragma once

#include "codeplug/rules/AreaSet.h"

#include <vector>

class CMachineData;

// The rules of the emergency systems and the channels they revert to. A digital emergency system sends its
// alarm on a group-call channel: a digital channel in use that can transmit and whose transmit contact is a
// DMR contact of the group call type.
namespace tablerules {

inline constexpr int kEmergencySystems = 32;

// The analog channels in use, by number in record order: the revert channels of five-tone and MDC systems.
std::vector<int> AnalogRevertChannels(const CMachineData& data);
bool IsGroupCallChannel(const CMachineData& data, int channel);
// The group-call channels by number in record order.
std::vector<int> GroupCallChannels(const CMachineData& data);
// True when a digital system may name no revert channel: there are digital channels in use and each of them
// can transmit to a contact of the group call type.
bool DigitalEmergencyMayNameNoChannel(const CMachineData& data);
// Digital system number was switched on or off: the digital channels that used it use none (the byte of an
// analog channel names a system of its own signalling set and stays).
CAreaSet DigitalEmergencySwitched(CMachineData& data, int system);
// Five-tone or MDC1200 system number of the table was switched off: the analog channels that used it (they
// name the systems of their signalling set: five-tone on the five-tone set, MDC1200 otherwise) use none.
CAreaSet AnalogEmergencySwitched(CMachineData& data, const ImageArea& table, int system);
// Erases digital system number (all 0xFF), as a revert channel repair does when no channel can stand in; the
// digital channels that used it use none.
CAreaSet EraseDigitalEmergency(CMachineData& data, int system);

} // namespace tablerules
