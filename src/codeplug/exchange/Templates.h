#pragma once

#include "codeplug/LoadResult.h"
#include "platform/SafeWrite.h"

#include <QString>

class CMachineData;

// Templates (.tat): the channel-related part of a codeplug, carried from one codeplug to another whatever the
// radio model: channels, zones, scan lists and the DMR lists channels refer to (contacts, receive group
// lists, quick texts, status messages), with the band and data version they were written with.

// Writes a template of the image. The outcome tells why when the file was not written (an existing file is
// then left whole).
SafeWrite::Outcome SaveTemplate(CMachineData& data, const QString& path);

// Pastes a template into the image, replacing its areas (and the band fields, the version text and the band
// and data-version globals); the rest of the image then follows the replaced tables as after edits on their
// pages (tablerules::RepairAfterBulkChange). The paste is built on a copy of the image: on failure the image
// and the globals are as they were. A failure names the record number that refused it, or the text that
// names a file that is not a template (430).
LoadResult LoadTemplate(CMachineData& data, const QString& path);
