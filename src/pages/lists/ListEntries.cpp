/*
 * Looks up channels by number in the loaded data and moves list names between an edit and its
 * record slot.
 */
#include "pages/lists/ListEntries.h"

#include "codeplug/rules/RecordNames.h"

#include <QLineEdit>

#include <cstring>

namespace listentries {

bool ChannelExists(int n) {
    // Without loaded data no channel exists, and ChannelName falls back to the number.
    const CHANNEL_INFO* c = g_pMachineData ? ChannelRecord(*g_pMachineData, n) : nullptr;
    return c && c->number == n;
}

QString ChannelName(int n) {
    return ChannelExists(n) ? ChannelRecord(*g_pMachineData, n)->Name() : QString::number(n);
}

std::vector<Entry> AllChannels() {
    return Channels([](const CHANNEL_INFO&) { return true; });
}

void ShowName(QLineEdit* edit, const uint8_t* slot, size_t bytes) {
    const QString name = recordnames::SlotText(slot, bytes);
    // setText cuts at maxLength, and StoreName would then take the shortened name for a change.
    if (name.size() > edit->maxLength()) {
        edit->setMaxLength(static_cast<int>(name.size()));
    }
    edit->setText(name);
}

void StoreName(const QLineEdit* edit, uint8_t* slot, size_t bytes, uint8_t filler) {
    if (recordnames::SlotText(slot, bytes) != edit->text()) {
        recordnames::SetSlotText(slot, bytes, edit->text(), filler);
    }
}

} // namespace listentries
