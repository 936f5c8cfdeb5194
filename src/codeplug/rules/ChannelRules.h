#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"

#include <QString>

#include <cstdint>
#include <vector>

class CMachineData;
struct CHANNEL_INFO;

// The rules of the channel table: numbers, new channels and copies, deletion with the removal of every
// reference to the channel, and the lists and emergency systems that name channels. Channels are always named
// by their number (1..1024); analog and digital channels share the one number space. Each rule returns the
// areas it changed; the view reloads the open pages that show them.
namespace tablerules {

inline constexpr int kChannelCount = static_cast<int>(::kChannelCount);
inline constexpr double kChannelStepMHz = 0.025;
inline constexpr uint16_t kNoChannel = 0xFFFF; // a channel field that names no channel
inline constexpr uint8_t kNoZone = 0xFF;       // a zone field that names no zone

// The kind of a channel as the kind table holds it.
enum class ChannelKind : uint8_t { Analog = 1, Digital = 2 };

// True when channel n is listed as a channel of the kind: its kind table entry says so and its record holds
// that kind and the number n.
bool IsChannelOfKind(const CMachineData& data, int n, ChannelKind kind);
// True when the record holds a digital channel in use (false for none).
bool IsDigitalChannelInUse(const CHANNEL_INFO* c);
// The number of channels listed of the kind.
int ChannelCountOfKind(const CMachineData& data, ChannelKind kind);
// The channel numbers of the kind in display order (by grid row, then by number).
std::vector<int> ChannelsInRowOrder(const CMachineData& data, ChannelKind kind);
// The most channels the image may hold: the model's limit, never above the table.
int ChannelLimit();
// True when count more channel numbers can be taken (the kind table counts every number in use).
bool ChannelsFit(const CMachineData& data, int count);

// The frequency of a new channel n: 25 kHz apart from the lower band edge by number, wrapping back to the
// lower edge in whole 25 kHz steps so that it never leaves the band.
double NewChannelFrequency(int n);

// The lowest k whose default name no channel of the kind has.
int NextDefaultNameNumber(const CMachineData& data, ChannelKind kind);
QString DefaultChannelName(ChannelKind kind, int k);

// The number of another channel, of either kind, whose name equals name exactly (case counts); 0 when there
// is none. Every channel of the table is compared, whatever a page shows.
int ChannelNameClash(const CMachineData& data, int n, const QString& name);

// The decode-tone rule of an analog channel: without a decode tone the squelch mode is 0 or 2; with squelch
// mode 0 or 2 the TX admit condition is not 2. True when the record changed.
bool ApplyDecodeToneRule(CHANNEL_INFO& channel);

// Fills record n as a new channel of the kind shown at the given grid row (the number must already be taken
// for the kind). It names personality template 1, or the highest template in use while template 1 is
// switched off (none on the five-tone radios), and privacy key 1, or the lowest key left while key 1 is
// deleted.
CAreaSet InitNewChannel(CMachineData& data, ChannelKind kind, int n, int gridRow);

// Why an Add or Paste was refused; a refused operation changed nothing.
enum class ChannelRefusal { None, NoRoom, NotAChannel };
struct ChannelsAdded {
    ChannelRefusal refused = ChannelRefusal::None;
    std::vector<int> numbers; // the new channels, in the order of their rows
    CAreaSet changed;
};

// Adds count new channels of the kind after the last row: the lowest free numbers, default settings and
// names. Refused as a whole (NoRoom) when the numbers do not fit.
ChannelsAdded AddChannels(CMachineData& data, ChannelKind kind, int count = 1);
// Adds a copy of each source channel after the last row. Refused as a whole when the copies do not fit
// (NoRoom) or a source is not a channel of the kind (NotAChannel).
ChannelsAdded PasteChannels(CMachineData& data, ChannelKind kind, const std::vector<int>& sources);

// Deletes channel n of its kind: the record and its number are freed, the rows below it move up by one and
// every reference to it is removed. The last channel of a kind is kept (nothing changes).
CAreaSet DeleteChannel(CMachineData& data, int n);
// Removes every reference to the deleted channel n of the kind: zone, scan list and roam list members, the
// scan lists' reply and priority channels, the (zone, channel) pairs of the channel settings and the
// emergency systems' revert channels. A zone or roam list left without members is freed, and the settings
// and channels naming it are reset. The other channels' GPS reply channel, the telemetry entries, the DTMF
// calls' transmit channel and the five-tone acknowledgements' reply channel that named it name none (0), so
// that the next channel to take its number is not named by them.
CAreaSet RemoveChannelReferences(CMachineData& data, ChannelKind kind, int n);

// The channel that stands in for a revert channel that can no longer serve: the first other digital channel
// that may transmit and whose transmit contact is a group call (the channels the digital emergency page
// offers); 0 when there is none.
int GroupCallRevertChannel(const CMachineData& data, int skip);
// Channel n can no longer serve as revert channel of the digital emergency systems: each system in use that
// names it is re-pointed to GroupCallRevertChannel, or erased when there is none. Systems naming another
// channel are left alone; then the systems naming none are repaired as below.
CAreaSet RepairRevertChannel(CMachineData& data, int n);
// While the digital systems may no longer name no revert channel (DigitalEmergencyMayNameNoChannel: a digital
// channel cannot transmit to a group call), each system in use that names none takes the first group-call
// channel, the one the digital emergency page shows first, or is erased when there is none. The rules that
// change what a digital channel transmits to end with this repair.
CAreaSet RepairNoRevertChannel(CMachineData& data);
// Channel n became receive only: the emergency systems that revert to it are repaired as above and the
// telemetry entries that send on it send on none.
CAreaSet RepointEmergencyOnRxOnly(CMachineData& data, int n);
// Channel n's transmit contact changed from previousContact to newContact (contact numbers, 0 none). Nothing
// changes when the channel had no contact or its new contact is a group call.
CAreaSet RepointEmergencyOnContactChange(CMachineData& data, int n, int newContact, int previousContact);

// Scan list (1..256) or roam list (1..255) went away: every channel naming it names none.
CAreaSet ClearScanListReferences(CMachineData& data, int list);
CAreaSet ClearRoamListReferences(CMachineData& data, int list);
// The signalling system of code (1..8 five-tone, 9..16 MDC1200, 17..24 two-tone, 25..32 DTMF) was switched
// off: the analog channels that received or sent with it use none (0), the first item of the channel dialog's
// lists.
CAreaSet ClearSignallingSystemReferences(CMachineData& data, int code);
// The code of system n of a family is the family's base + n.
inline constexpr int kFiveToneSignallingCodes = 0;
inline constexpr int kMdcSignallingCodes = 8;
inline constexpr int kTwoToneSignallingCodes = 16;
inline constexpr int kDtmfSignallingCodes = 24;
// The systems of a family.
inline constexpr int kSignallingFamilySystems = 8;
// Zone (1..255) was freed: the channel settings pairs naming it are reset and the audio zones naming it name
// none.
CAreaSet ClearZoneReferences(CMachineData& data, int zone);

// The channel edit dialogs.

// The number of another channel of the kind whose name equals name exactly (case counts); 0 when there is
// none. A channel of the other kind may carry the same name.
int ChannelNameClashOfKind(const CMachineData& data, int n, const QString& name, ChannelKind kind);
// A frequency (MHz) brought into the band g_dMinRxFreq..g_dMaxRxFreq; both frequencies use the receive band.
double ClampToBand(double mhz);
// A frequency offset (MHz): one outside -70..70 becomes 10.
double CheckedOffset(double mhz);

// Whether the signalling set of the band nibble offers the family of code (1..32): five-tone 1..8 on band 2;
// MDC1200 9..16 on bands 1, 3 and 4; two-tone 17..24 on bands 3 and 4 with the two-tone marker; DTMF 25..32
// on band 4.
bool SignallingSetOffers(int code, int bandNibble, bool twoToneMarker);
// The codes of the signalling systems an analog channel may name, in list order: 0 (none), then the
// systems in use whose family the band nibble's set offers (SignallingSetOffers).
std::vector<int> SignallingSystemCodes(const CMachineData& data, int bandNibble, bool twoToneMarker);
// The receive squelch modes offered with and without a decode tone and a personality.
std::vector<int> RxSquelchModes(bool decodeTone, bool personality);
// The transmit admit conditions offered for a receive squelch mode.
std::vector<int> TxAdmitValues(int rxSquelchMode);

// Takes channel n out of every roam list: the later members move up, so the counted members stay together;
// a list left without members is freed and the channels naming it name none.
CAreaSet RemoveChannelFromRoamLists(CMachineData& data, int n);

} // namespace tablerules
