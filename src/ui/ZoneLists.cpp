/*
 * Fills a pair of dependent combos from the codeplug image: the zones in use, then the channels of
 * the chosen zone. The zone number the first stores as item data is what the second reads back, so
 * the zone combo must be filled and selected first. Without an image, both offer only the none
 * item.
 */
#include "ui/ZoneLists.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/Zones.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/UfAppUi.h"

#include <QComboBox>

namespace ZoneLists {

namespace {

// A UTF-16 name of at most maxUnits code units, ended by 0x0000 (or 0xFFFF).
QString NameAt(size_t offset, int maxUnits) {
    QString name;
    const uint8_t* p = g_pMachineData->Data() + offset;
    for (int i = 0; i < maxUnits; ++i) {
        // Units are stored low byte first: the bytes 0x41 0x00 give 0x0041, the letter A.
        const char16_t unit = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (unit == 0 || unit == 0xFFFF) {
            break;
        }
        name += QChar(unit);
    }
    return name;
}

} // namespace

void FillZoneCombo(QComboBox* combo) {
    combo->clear();
    combo->addItem(CUfApp::GetLangText(90025_txt), 255);
    if (!g_pMachineData) {
        return;
    }
    for (int n = 1; n <= kZoneCount; ++n) {
        const ZONE_INFO* zone = ZoneRecord(*g_pMachineData, n);
        if (zone && zone->InUse()) {
            combo->addItem(zone->Name(), static_cast<int>(zone->number));
        }
    }
}

void FillZoneChannelCombo(QComboBox* zoneCombo, QComboBox* channelCombo) {
    const int z = CUfAppUi::GetComboItemData(zoneCombo);
    channelCombo->clear();
    channelCombo->addItem(CUfApp::GetLangText(90025_txt), 0xFFFF);
    if (z == 255 || z < 1 || z > kZoneCount || !g_pMachineData) {
        return;
    }
    const ZONE_INFO* zone = ZoneRecord(*g_pMachineData, z);
    if (!zone) {
        return;
    }
    for (uint16_t member : zone->members) {
        if (member >= 1 && member <= kChannelCount) {
            // Channel numbers start at 1 and records at 0, so member 1 reads record 0. The width
            // counts bytes: a 32-byte name would allow at most 16 units.
            const FieldAt name = VORL_TABLE_FIELD(CHANNEL_INFO, member - 1, name);
            channelCombo->addItem(NameAt(name.offset, name.width / 2), member);
        }
    }
}

} // namespace ZoneLists
