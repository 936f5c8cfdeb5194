#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The repair after a bulk change: a template paste or a CSV import replaces the channels, zones, scan lists,
// DMR contacts, receive group lists, quick texts and status messages whole, while the rest of the image
// (keys, telemetry, emergency systems, roam lists, the channel settings ...) still names the records it named
// before. The repair runs the rules a user's own edits run, record by record, so that the image is left as if
// each change had been made on its page.
namespace tablerules {

// data: the image after the bulk change; before: the image as it was. Each record of the replaced tables is
// compared with the one before:
// - a channel that is gone has its references removed as its deletion does (RemoveChannelReferences); a
//   channel whose record changed keeps the references it still fits and loses the others as a channel made
//   receive only or given another contact does (the emergency systems re-pointed, the other fields named
//   none, the roam lists left);
// - a channel the change wrote loses a signalling code of a system that is not in use or of a family the
//   radio's signalling set does not offer, as the system's switching off does
//   (ClearSignallingSystemReferences), and a privacy key that is not there as the key's deletion does
//   (PrivacyKeyRemoved);
// - a DMR contact that is gone is purged (DmrContactPurged); one of another call type is retyped
//   (DmrContactRetyped);
// - the keys that send a quick text or status message that is gone are cleared (ClearKeysSendingMessage);
// - a zone that is gone is unnamed (ClearZoneReferences); the (zone, channel) pairs of a member that left a
//   zone are reset (ClearZoneMemberReferences). The zones the change wrote (zones 1..writtenZones, and any
//   other whose record changed) lose the members that name a PDT contact that is not there or that the zones
//   do not take, and a zone left without members is freed and unnamed;
// - the digital emergency systems that name no revert channel are repaired (RepairNoRevertChannel).
// Returns the areas the repair changed.
CAreaSet RepairAfterBulkChange(CMachineData& data, const CMachineData& before, int writtenZones);

} // namespace tablerules
