/*
 * Adapts the shared emergency page to digital systems: the revert combo lists group-call channels,
 * and switching a system on or off runs the same rule over the image. The methods read
 * g_pMachineData directly, so it must be set before the page fills its lists.
 */
#include "pages/digital/EmerDigitalFrm.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/UfAppUi.h"

#include <QComboBox>

CEmerDigitalFrm::CEmerDigitalFrm()
    : CEmergencyPage(Kind::Digital, 4038_txt, 92023_txt, DIGITAL_EMERGENCY_TABLE) {}

bool CEmerDigitalFrm::FillRevertChannelCombo() {
    QComboBox* combo = Combo(kRevert);
    combo->clear();
    if (tablerules::DigitalEmergencyMayNameNoChannel(*g_pMachineData)) {
        // When offered, this item comes first and so becomes the default of a new system.
        combo->addItem(CUfApp::GetLangText(4879_txt), 0);
    }
    const std::vector<int> channels = tablerules::GroupCallChannels(*g_pMachineData);
    for (int n : channels) {
        const CHANNEL_INFO* c = ChannelRecord(*g_pMachineData, n);
        // The item carries the channel number, as its position says nothing about the channel.
        combo->addItem(recordnames::SlotText(reinterpret_cast<const uint8_t*>(c->name), sizeof c->name), n);
    }
    return !channels.empty();
}

bool CEmerDigitalFrm::RecordMaySwitchOn() const {
    // Asks the image and not the combo, which may have been filled before the channels changed.
    if (!tablerules::GroupCallChannels(*g_pMachineData).empty()) {
        return true;
    }
    CUfAppUi::ShowMessage(CUfApp::GetLangText(4042_txt));
    return false;
}

void CEmerDigitalFrm::DefaultRecord(int index, uint8_t* record) {
    FillRevertChannelCombo(); // the channels as they are now: the first one is the default
    CEmergencyPage::DefaultRecord(index, record);
}

CAreaSet CEmerDigitalFrm::RecordSwitchedOn(int number) {
    return tablerules::DigitalEmergencySwitched(*g_pMachineData, number);
}

CAreaSet CEmerDigitalFrm::RecordRemoved(int number) {
    return tablerules::DigitalEmergencySwitched(*g_pMachineData, number);
}
