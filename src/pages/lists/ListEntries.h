#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "ui/DualListEditor.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QLineEdit;

// What the zone, scan list and roam list pages share: the channels as list entries, and the list name, read
// from and written to its UTF-16 slot in the record.
namespace listentries {

using Entry = CDualListEditor::Entry;

// Channel n is in the table: its record holds the number n.
bool ChannelExists(int n);
// The name of channel n; its number when the channel is not in the table.
QString ChannelName(int n);
// Every channel in the table in record order (the value is the channel number) that keep accepts.
template <class Keep>
std::vector<Entry> Channels(Keep keep);
std::vector<Entry> AllChannels();

// The name of a record: at most the slot's units, ending at the first 0x0000 or 0xFFFF; shown whole even
// when it is longer than the edit's limit.
void ShowName(QLineEdit* edit, const uint8_t* slot, size_t bytes);
// The edit's text into the slot, cleared behind its terminator with filler, the filler of the list's table
// (TextFiller); an unchanged name keeps its bytes.
void StoreName(const QLineEdit* edit, uint8_t* slot, size_t bytes, uint8_t filler);

} // namespace listentries

template <class Keep>
std::vector<listentries::Entry> listentries::Channels(Keep keep) {
    std::vector<Entry> entries;
    if (!g_pMachineData) {
        return entries;
    }
    for (int n = 1; n <= 1024; ++n) {
        const CHANNEL_INFO* c = ChannelRecord(*g_pMachineData, n);
        if (c && c->number == n && keep(*c)) {
            entries.push_back({static_cast<uint32_t>(n), c->Name()});
        }
    }
    return entries;
}
