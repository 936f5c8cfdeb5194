/*
 * Supplies the digital-only columns of the channel grid, while CChannelGridPage drives the grid
 * and calls the overrides here. For one cell, KindCellText gives the text, FillKindList the
 * choices, KindItemData the value to select, and CommitKindItem takes the chosen value back into
 * the channel. These four must agree on the item data of a column, or the editor selects or stores
 * the wrong entry. Changes that reach beyond the channel, such as the emergency systems, are
 * passed on through AlsoChanged.
 */
#include "pages/channels/DigiChanInfoFrm.h"

#include "pages/channels/DigiChanEditDlg.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "pages/channels/ChannelLists.h"

#include <QComboBox>

namespace {

using E = CRecordGridPage::Editor;
using C = CDigiChanInfoFrm;

constexpr int kColourCodes = 16;

// The entries must stand in the order of the Column enum: four shared columns, then kContact to
// kOpenDialog. It is a function because the decimal separator and g_bySubType are read when the
// page is constructed. The entry of width 0 is the hidden kPrivateCall, which still holds its
// place so that the later indices stay right.
std::vector<CRecordGridPage::Column> Columns() {
    const QString decimal = QStringLiteral("0123456789") + CBase::GetDecimalSeparator();
    return {
        {4806_txt, 990, E::Text, 0, decimal},
        {4807_txt, 990, E::Text, 0, decimal},
        {4906_txt, 700, E::List, 0, {}},
        {4805_txt, 850, E::List, 0, {}},
        {4885_txt, 1150, E::List, 0, {}},
        {4886_txt, 1400, E::List, 0, {}},
        {4887_txt, 500, E::List, 0, {}},
        {4888_txt, 0, E::List, 0, {}},
        {g_bySubType >= 16 ? 4890_txt : 5909_txt, 1600, E::List, 0, {}},
        {4889_txt, 1100, E::List, 0, {}},
        {4800_txt, 1550, E::Text, 16, {}},
        {0, 350, E::None, 0, {}},
    };
}

} // namespace

CDigiChanInfoFrm::CDigiChanInfoFrm()
    : CChannelGridPage({.kind = tablerules::ChannelKind::Digital,
                        .titleText = 4866_txt,
                        .helpText = 92036_txt,
                        .nameColumn = kName,
                        .editColumn = kOpenDialog,
                        .greyColumns = {kTxFrequency, kPower, kContact, kPrivateCall},
                        .grey = 0xFFC0C0C0,
                        .menuBase = kCopyRows + 2},
                       Columns()) {
    // The cells show names looked up in these four tables, not text held in the channel, so a
    // change there makes the shown grid stale.
    for (const ImageArea& area : {DMR_CONTACT_TABLE, DMR_RX_GROUP_TABLE, SCAN_LIST_TABLE, ROAM_LIST_TABLE}) {
        AddShownArea(area);
    }
}

QString C::KindCellText(const CHANNEL_INFO& c, int column) const {
    using namespace channellists;
    switch (column) {
    case kContact:
        return NameOrNone(c.txContact, ContactInUse, ContactName);
    case kGroupList:
        return NameOrNone(c.rxGroupList, GroupListInUse, GroupListName);
    case kColourCode:
        return QString::number(c.colourCode);
    case kPrivateCall:
        return CUfApp::GetLangText(c.privateCallConfirm == 1 ? 90003_txt : 90004_txt);
    case kScanRoamList:
        // A scan list takes precedence over a roam list when both are set; KindItemData decides
        // the same way, so that text and selected entry match.
        if (c.scanList != 0) {
            return NameOrNone(c.scanList, ScanListInUse, ScanListName);
        }
        return NameOrNone(c.roamList, RoamListInUse, RoamListName);
    case kRepeaterSlot:
        // Stored from 0 and shown from 1: a stored 1 reads as slot 2.
        return QString::number(c.repeaterSlot + 1);
    default:
        return {};
    }
}

void C::FillKindList(const CHANNEL_INFO& c, int column, QComboBox* list) const {
    using namespace channellists;
    switch (column) {
    case kContact:
        AddNone(list);
        AddContacts(list);
        break;
    case kGroupList:
        AddNone(list);
        AddGroupLists(list);
        break;
    case kColourCode:
        for (int code = 0; code < kColourCodes; ++code) {
            list->addItem(QString::number(code), code);
        }
        break;
    case kPrivateCall:
        list->addItem(CUfApp::GetLangText(90003_txt), 1);
        list->addItem(CUfApp::GetLangText(90004_txt), 0);
        break;
    case kScanRoamList:
        AddNone(list);
        AddScanLists(list);
        if (c.roaming == 1) { // only a roaming channel can take a roam list
            // The offset keeps both kinds apart in one list: scan list 3 has item data 3, roam
            // list 3 has 0x1000 + 3 = 4099. Scan list numbers are stored in one byte and so never
            // reach the offset.
            AddRoamLists(list, kRoamListItem);
        }
        break;
    case kRepeaterSlot:
        list->addItem(QStringLiteral("1"), 0);
        list->addItem(QStringLiteral("2"), 1);
        break;
    default:
        break;
    }
}

int C::KindItemData(const CHANNEL_INFO& c, int column) const {
    switch (column) {
    case kContact:
        return c.txContact;
    case kGroupList:
        return c.rxGroupList;
    case kColourCode:
        return c.colourCode;
    case kPrivateCall:
        return c.privateCallConfirm;
    case kScanRoamList:
        // The offset is added only to a roam list that is set; otherwise "none" would become
        // 0x1000 instead of 0, which CommitKindItem reads as none.
        return c.scanList != 0 ? c.scanList : (c.roamList != 0 ? kRoamListItem + c.roamList : 0);
    case kRepeaterSlot:
        return c.repeaterSlot;
    default:
        return -1;
    }
}

// Takes a chosen entry into the channel after checking it again: a list that is not in use or a
// number out of range leaves the field as it was. Item data 0 means none for the contact and list
// columns, but is a real value for colour code and slot.
void C::CommitKindItem(CHANNEL_INFO& c, int column, int itemData) {
    using namespace channellists;
    switch (column) {
    case kContact:
        if ((itemData == 0 || ContactInUse(itemData)) && itemData != c.txContact) {
            // The old contact must be read before it is overwritten, because the emergency rule is
            // given both. The comparison above keeps the rule from running when the same contact
            // is chosen again.
            const int previous = c.txContact;
            c.txContact = static_cast<uint16_t>(itemData);
            AlsoChanged(
                tablerules::RepointEmergencyOnContactChange(*g_pMachineData, c.number, itemData, previous));
        }
        break;
    case kGroupList:
        if (itemData == 0 || GroupListInUse(itemData)) {
            c.rxGroupList = static_cast<uint16_t>(itemData);
        }
        break;
    case kColourCode:
        if (itemData >= 0 && itemData < kColourCodes) {
            c.colourCode = static_cast<uint8_t>(itemData);
        }
        break;
    case kPrivateCall:
        c.privateCallConfirm = itemData == 1 ? 1 : 0;
        break;
    // Each accepted choice sets one field and clears the other, so a channel leaves here with a
    // scan list or a roam list, not both. For example, 4099 is no scan list, and on a roaming
    // channel becomes roam list 4099 - 4096 = 3.
    case kScanRoamList:
        if (itemData == 0) {
            c.scanList = 0;
            c.roamList = 0;
        } else if (ScanListInUse(itemData)) {
            c.scanList = static_cast<uint8_t>(itemData);
            c.roamList = 0;
        } else if (c.roaming == 1 && RoamListInUse(itemData - kRoamListItem)) {
            c.roamList = static_cast<uint8_t>(itemData - kRoamListItem);
            c.scanList = 0;
        }
        break;
    case kRepeaterSlot:
        if (itemData == 0 || itemData == 1) {
            c.repeaterSlot = static_cast<uint8_t>(itemData);
        }
        break;
    default:
        break;
    }
}

void C::RxOnlySet(int channel) {
    AlsoChanged(tablerules::RepointEmergencyOnRxOnly(*g_pMachineData, channel));
}

bool CDigiChanInfoFrm::RunEditDialog(int, int row) {
    CDigiChanEditDlg dialog(row, this);
    // The result of exec() is not used, since the dialog can store the channel before it closes
    // and however it closes. The signal records that instead, and changed areas alone also count
    // as a change. Capturing the local by reference works because exec() returns only after the
    // dialog has closed.
    bool stored = false;
    connect(&dialog, &CChanEditDlg::ChannelStored, this, [&stored] { stored = true; });
    dialog.exec();
    AlsoChanged(dialog.Changed());
    return stored || !dialog.Changed().Empty();
}
