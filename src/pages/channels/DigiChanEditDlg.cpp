/*
 * Lets the user edit one digital channel: the controls are built and their lists filled, the
 * record is loaded into them, and saving copies them back into the record. In between, handlers
 * keep dependent controls in step: the frequencies decide talkaround, roaming and TDMA direct, and
 * roaming decides what the scan list offers. Changing receive only or the transmit contact stores
 * the channel at once, because the rules run for it work on the codeplug data. Leaving the roam
 * lists also changes that data directly.
 */
#include "pages/channels/DigiChanEditDlg.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "pages/channels/ChannelLists.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QString Text(int id) {
    return CBase::GetLangText(id);
}

// The comparison is exact, so XM530 does not match XM530H and each variant has to be listed.
bool IsModel(std::initializer_list<const char*> models) {
    for (const char* model : models) {
        if (g_strRadioModel == QLatin1String(model)) {
            return true;
        }
    }
    return false;
}

} // namespace

CDigiChanEditDlg::CDigiChanEditDlg(int row, QWidget* parent)
    : CChanEditDlg({tablerules::ChannelKind::Digital, 4870, 92036}, row, parent) {
    // Called from this constructor's body because virtual calls made while the base is being
    // constructed would not reach this class's overrides.
    Start();
}

void CDigiChanEditDlg::BuildKind(QGridLayout* grid) {
    // The controls are created before FillLists and the connections below, which look them up by
    // id.
    AddCombo(grid, kColourCode, 1456, 4814);
    AddCombo(grid, kRepeaterSlot, 1473, 4869);
    AddCombo(grid, kTxContact, 1452, 4812);
    AddCombo(grid, kRxGroupList, 1454, 4813);
    AddCheck(grid, kEncryption, 4826);
    AddCombo(grid, kEncryptionType, 1459, 4827);
    AddCombo(grid, kKey, 1460, 4828);
    AddCheck(grid, kPrivateCall, 4815);
    AddCheck(grid, kRoaming, 5907);
    AddCheck(grid, kActiveSiteSearch, 5908);
    AddCheck(grid, kTdmaDirect, 4916);
    AddCombo(grid, kTimingPriority, 3667, 4920);
    AddCheck(grid, kVirtualCluster, 4897);
    AddCombo(grid, kVcSlot, 1476, 4894);
    AddCheck(grid, kAllowInterrupt, 4909);
    AddCheck(grid, kTxInterruptible, 4910);
    AddCombo(grid, kIncomingPermit, 1994, 4912);
    QLineEdit* timer = AddEdit(grid, kSiteSearchTimer, 1462, 5906);
    timer->setMaxLength(3);
    auto* spin = new CSubSpin(this);
    // The spin box is made by hand, so it is given its id as object name before Show refers to it
    // by that id.
    spin->setObjectName(QString::number(kSiteSearchSpin));
    spin->SetBuddy(timer);
    // The range is that of the single byte SaveKind writes; three characters are enough for 255.
    spin->SetNumericRange(0, 255, 1);
    BindSpinValidation(timer, spin);
    // Hidden, not removed: LoadKind still fills the timer and the spacing, and SaveKind still
    // reads them.
    Show({kSiteSearchTimer, kSiteSearchSpin, 1462, kSpacing, 1441}, false);
    if (auto* label = Ctl<QLabel>(1453)) {
        label->setText(Text(g_bySubType >= 16 ? 4831 : 5909));
    }
    if (IsModel({"XM530", "YM520", "XM530H", "YM520H", "XM560", "VKM2160", "VLM2160"})) {
        Show({kVox}, false);
    }
    FillLists();

    // The clicked and activated signals come only from the user, not from setChecked or
    // setCurrentIndex. LoadKind can therefore set controls without starting these handlers, and
    // has to call the update methods itself.
    connect(Box(kRxOnly), &QCheckBox::clicked, this, &CDigiChanEditDlg::OnRxOnly);
    connect(List(kTxContact), &QComboBox::activated, this, &CDigiChanEditDlg::OnSelchangeTxContact);
    // After a click on talkaround, UpdateFrequencyRules no longer unticks the box when the
    // frequencies become different. LoadKind resets this flag.
    connect(Box(kTalkaround), &QCheckBox::clicked, this, [this] { m_bKeepTalkaround = true; });
    connect(Box(kEncryption), &QCheckBox::clicked, this, &CDigiChanEditDlg::UpdateEncryptionControls);
    connect(List(kEncryptionType), &QComboBox::activated, this, &CDigiChanEditDlg::UpdateKeyCombo);
    connect(Box(kVirtualCluster), &QCheckBox::clicked, this, &CDigiChanEditDlg::UpdateVcSlotCombo);
    connect(Box(kTdmaDirect), &QCheckBox::clicked, this, &CDigiChanEditDlg::OnTdmaDirect);
    connect(Box(kRoaming), &QCheckBox::clicked, this, &CDigiChanEditDlg::OnRoaming);
    connect(static_cast<CSubEdit*>(Edit(kName)), &CSubEdit::KillFocus, this, [this] {
        // The reply channel list shows the name as it is typed.
        const int at = List(kGpsReply)->findData(Channel());
        if (at >= 0) {
            List(kGpsReply)->setItemText(at, Edit(kName)->text());
        }
    });
}

// Items carry the stored value as their data, and selecting goes by that data. Changing an item's
// data therefore changes what is written to the channel, while its position mostly does not
// matter.
void CDigiChanEditDlg::FillLists() {
    const CMachineData& data = *g_pMachineData;
    QComboBox* contact = List(kTxContact);
    contact->clear();
    channellists::AddNone(contact);
    channellists::AddContacts(contact);
    QComboBox* group = List(kRxGroupList);
    group->clear();
    channellists::AddNone(group);
    channellists::AddGroupLists(group);
    List(kColourCode)->clear();
    for (int c = 0; c <= 15; ++c) {
        List(kColourCode)->addItem(QString::number(c), c);
    }
    FillGpsList();
    QComboBox* type = List(kEncryptionType);
    type->clear();
    type->addItem(Text(4875), 0);
    type->addItem(Text(4876), 1);
    // Data 2 is the type for which UpdateKeyCombo locks the key list.
    if (g_bySubType >= 16 &&
        IsModel({"XM560", "XM530", "XM530H", "XR410", "XR420", "XR620", "VKP2160", "VLP2160"})) {
        type->addItem(Text(605), 2);
    }
    QComboBox* key = List(kKey);
    key->clear();
    for (size_t i = 0; i < kPrivacyKeyCount; ++i) {
        // The keys follow a header, so key i starts at the table's offset plus the header size
        // plus i records.
        const auto* k = data.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER) +
                                                  i * sizeof(PRIVACY_KEY_INFO));
        // A slot counts only with a key number from 1 to 128. The item carries that number, not
        // the slot's position: key number 5 in the first slot gives data 5.
        if (k->keyNumber >= 1 && k->keyNumber <= 128) {
            key->addItem(recordnames::SlotText(k->name, sizeof k->name), k->keyNumber);
        }
    }
    QComboBox* emergency = List(kEmergencySystem);
    emergency->clear();
    emergency->addItem(Text(90025), 0);
    // Slot i carries i + 1, which leaves 0 for none: the first system is 1 and the last is 32. A
    // zero in inUse marks a system in use.
    for (int i = 0; i < 32; ++i) {
        const auto* s =
            data.At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(static_cast<size_t>(i)));
        if (s->inUse == 0) {
            emergency->addItem(recordnames::SlotText(s->alias, sizeof s->alias), i + 1);
        }
    }
    List(kSpacing)->clear();
    List(kSpacing)->addItem(QStringLiteral("12.5"), 0);
    QComboBox* admit = List(kAdmit);
    admit->clear();
    for (int i = 0; i < 3; ++i) {
        // The text ids are not consecutive: items 0 and 1 take 4858 and 4859, item 2 takes 4881.
        admit->addItem(Text(i == 2 ? 4881 : 4858 + i), i);
    }
    List(kRepeaterSlot)->clear();
    List(kRepeaterSlot)->addItem(QStringLiteral("1"), 0);
    List(kRepeaterSlot)->addItem(QStringLiteral("2"), 1);
    List(kVcSlot)->clear();
    // The data equals the position here, and LoadKind relies on it by selecting this list by
    // index.
    for (auto [i, text] : {std::pair{0, 4895}, std::pair{1, 4896}, std::pair{2, 4898}}) {
        List(kVcSlot)->addItem(Text(text), i);
    }
    CUfAppUi::FillComboFromLangText(List(kIncomingPermit), 4911);
    QComboBox* timing = List(kTimingPriority);
    timing->clear();
    // Data and position differ: the three items carry 0, 2 and 3, so a stored 2 is the second
    // item. Selecting by index would show the wrong one.
    timing->addItem(Text(4917), 0);
    timing->addItem(Text(4918), 2);
    timing->addItem(Text(4919), 3);
}

void CDigiChanEditDlg::FillGpsList() {
    QComboBox* gps = List(kGpsReply);
    // The choice is remembered by channel number because positions can shift in the rebuild. With
    // nothing chosen it is -1, which no item carries.
    const int previous = gps->currentIndex() >= 0 ? gps->currentData().toInt() : -1;
    gps->clear();
    gps->addItem(Text(4874), 0);
    for (int n : tablerules::ChannelsInRowOrder(*g_pMachineData, tablerules::ChannelKind::Digital)) {
        gps->addItem(ChannelRecord(*g_pMachineData, n)->Name(), n);
    }
    SelectData(gps, previous);
}

// Scan lists and roam lists share one combo box. Scan list n carries n, and roam list n carries
// kRoamItem + n. kRoamItem must not be below 255, the highest scan list number, or the two ranges
// would overlap.
void CDigiChanEditDlg::FillScanList(bool withRoamLists) {
    QComboBox* list = List(kScanList);
    list->clear();
    channellists::AddNone(list);
    channellists::AddScanLists(list);
    if (withRoamLists) {
        channellists::AddRoamLists(list, kRoamItem);
    }
}

void CDigiChanEditDlg::UpdateAutoScanCheck() {
    QComboBox* list = List(kScanList);
    const int data = list->currentIndex() >= 0 ? list->currentData().toInt() : 0;
    // Auto scan needs a real scan list: no item, the none item and a roam list all turn it off.
    EnableBox(kAutoScan, data >= 1 && data <= kRoamItem);
}

// ---- load and store ---------------------------------------------------------------------------------------

void CDigiChanEditDlg::LoadKind() {
    ShowFitting(kSiteSearchTimer, QString::number(m_record.siteSearchTimer));
    SetBox(Box(kRoaming), m_record.roaming);
    SetBox(Box(kActiveSiteSearch), m_record.activeSiteSearch);
    // A stored slot above 2 shows no item.
    List(kVcSlot)->setCurrentIndex(m_record.vcTxSlot < 3 ? m_record.vcTxSlot : -1);
    SetBox(Box(kVirtualCluster), m_record.virtualCluster);
    SetBox(Box(kTdmaDirect), m_record.tdmaDirect);
    SelectData(List(kTimingPriority), m_record.timingPriority);
    // Receive only is set before the frequency rules run, because they read this box.
    SetBox(Box(kRxOnly), m_record.rxOnly);
    UpdateRxOnlyControls(m_record.rxOnly != 0);
    m_bKeepTalkaround = true;
    // While this is set, OnRoaming does not take a channel stored without roaming out of the roam
    // lists, so merely opening the dialog leaves them alone. It must be cleared again right after
    // the call.
    m_bLoading = true;
    UpdateFrequencyRules(Hertz(m_record.rxFrequency), Hertz(m_record.txFrequency));
    m_bLoading = false;
    m_bKeepTalkaround = false;
    SelectData(List(kTxContact), m_record.txContact);
    // OnSelchangeTxContact needs the contact from before the change, and the list by then shows
    // only the new one.
    m_nPrevTxContact = m_record.txContact;
    FillGpsList();
    // Filled after the frequency rules, which may have cleared the roaming box that decides
    // whether roam lists are offered.
    FillScanList(Box(kRoaming)->isChecked());
    // The roam list of a channel that does not roam is not offered: the list shows no item and the channel
    // keeps its lists until the user chooses one. A channel whose roaming the frequency rules above cleared
    // has left its roam lists: its roam list is none.
    SelectData(List(kScanList), m_record.roamList != 0 && m_record.roamList != 0xFF
                                    ? m_record.roamList + kRoamItem
                                    : m_record.scanList);
    if (List(kScanList)->currentIndex() < 0 && !Box(kRoaming)->isChecked() && m_record.roaming != 0 &&
        m_record.roamList != 0 && m_record.roamList != 0xFF) {
        List(kScanList)->setCurrentIndex(0);
    }
    UpdateAutoScanCheck();
    SelectData(List(kRxGroupList), m_record.rxGroupList);
    SelectData(List(kGpsReply), m_record.gpsReplyChannel);
    SelectData(List(kEncryptionType), m_record.encryptionType);
    SelectData(List(kKey), m_record.privacyKey);
    SelectData(List(kColourCode), m_record.colourCode);
    SelectData(List(kSpacing), m_record.spacing);
    SelectData(List(kAdmit), m_record.txAdmit);
    SelectData(List(kRepeaterSlot), m_record.repeaterSlot);
    SetBox(Box(kAutoScan), m_record.autoScan);
    SetBox(Box(kPrivateCall), m_record.privateCallConfirm);
    // Set after the frequency rules, so the stored value replaces whatever they put in the box.
    SetBox(Box(kTalkaround), m_record.talkaround);
    SetBox(Box(kTalkaroundLock), m_record.talkaroundLock);
    SetBox(Box(kEncryption), m_record.encryption);
    SetBox(Box(kAllowInterrupt), m_record.allowInterrupt);
    SetBox(Box(kTxInterruptible), m_record.txInterruptible);
    SelectData(List(kIncomingPermit), m_record.incomingTxPermit);
    UpdateAlarmAckCheck();
    // Encryption can be ticked only when the first byte of the privacy key table is not zero.
    Box(kEncryption)->setEnabled(*g_pMachineData->Area(PRIVACY_KEY_TABLE) != 0);
    UpdateEncryptionControls();
    UpdateVoxCheck(m_record.rxOnly != 0);
    UpdateLoneWorkerCheck();
    UpdateKeyCombo();
}

void CDigiChanEditDlg::SaveKind() {
    m_record.txContact = PickedWord(List(kTxContact), m_record.txContact);
    QComboBox* scan = List(kScanList);
    // With no item shown, the channel keeps both its scan list and its roam list.
    if (scan->currentIndex() >= 0) {
        const int data = scan->currentData().toInt();
        // One choice sets one field and clears the other: data kRoamItem + 4 gives roam list 4 and
        // scan list 0, data 7 gives scan list 7 and roam list 0.
        m_record.roamList = static_cast<uint8_t>(data > kRoamItem ? data - kRoamItem : 0);
        m_record.scanList = static_cast<uint8_t>(data > kRoamItem ? 0 : data);
    }
    m_record.rxGroupList = PickedWord(List(kRxGroupList), m_record.rxGroupList);
    StoreData(List(kEncryptionType), m_record.encryptionType);
    StoreData(List(kKey), m_record.privacyKey);
    StoreData(List(kColourCode), m_record.colourCode);
    StoreData(List(kIncomingPermit), m_record.incomingTxPermit);
    StoreData(List(kTimingPriority), m_record.timingPriority);
    StoreData(List(kSpacing), m_record.spacing);
    StoreData(List(kAdmit), m_record.txAdmit);
    StoreData(List(kRepeaterSlot), m_record.repeaterSlot);
    StoreData(List(kVcSlot), m_record.vcTxSlot);
    // An empty text converts to 0.
    m_record.siteSearchTimer = static_cast<uint8_t>(Edit(kSiteSearchTimer)->text().toInt());
    StoreBox(Box(kVirtualCluster), m_record.virtualCluster);
    StoreBox(Box(kPrivateCall), m_record.privateCallConfirm);
    StoreBox(Box(kEncryption), m_record.encryption);
    StoreBox(Box(kAllowInterrupt), m_record.allowInterrupt);
    StoreBox(Box(kTxInterruptible), m_record.txInterruptible);
    StoreBox(Box(kRoaming), m_record.roaming);
    StoreBox(Box(kActiveSiteSearch), m_record.activeSiteSearch);
    StoreBox(Box(kTdmaDirect), m_record.tdmaDirect);
}

// A false result means the channel was not stored; the handlers then put their control back and
// run no rule.
bool CDigiChanEditDlg::StoreNow() {
    return Store();
}

// ---- rules ------------------------------------------------------------------------------------------------

void CDigiChanEditDlg::FrequencyRule() {
    // Takes the frequencies as they stand in the edits, whereas LoadKind passes those of the
    // record.
    UpdateFrequencyRules(Hertz(FrequencyValue(Edit(kRxFrequency)->text())),
                         Hertz(FrequencyValue(Edit(kTxFrequency)->text())));
}

// Equal frequencies, such as 435000000 for both, tick and lock talkaround, rule out roaming and
// make TDMA direct available. With 440000000 for transmit the second branch runs: roaming becomes
// available and TDMA direct does not.
void CDigiChanEditDlg::UpdateFrequencyRules(uint32_t rxHertz, uint32_t txHertz) {
    if (rxHertz == txHertz) {
        Box(kTalkaround)->setChecked(true);
        Box(kTalkaround)->setEnabled(false);
        EnableBox(kTalkaroundLock, false);
        Box(kTdmaDirect)->setEnabled(true);
        EnableBox(kRoaming, false);
        EnableBox(kActiveSiteSearch, false);
        OnTdmaDirect();
    } else {
        // A disabled box may hold a tick that the equal-frequency branch forced, so the tick is
        // taken back here. This has to come before the Enable call below, after which the box no
        // longer shows that it was locked.
        if (!m_bKeepTalkaround && !Box(kTalkaround)->isEnabled()) {
            Box(kTalkaround)->setChecked(false);
        }
        const bool rxOnly = Box(kRxOnly)->isChecked();
        Enable({kTalkaround, kTalkaroundLock}, !rxOnly);
        Enable({kRoaming, kActiveSiteSearch}, true);
        EnableBox(kTdmaDirect, false);
        List(kTimingPriority)->setEnabled(false);
        // With different frequencies the virtual cluster does not depend on TDMA direct; with
        // equal ones OnTdmaDirect ties it to that box.
        Box(kVirtualCluster)->setEnabled(true);
        UpdateVcSlotCombo();
    }
    // Runs last in both branches because it reads the roaming box they have just set, then
    // rebuilds the scan list to match.
    OnRoaming();
}

void CDigiChanEditDlg::OnTdmaDirect() {
    const bool direct = Box(kTdmaDirect)->isChecked();
    List(kTimingPriority)->setEnabled(direct);
    EnableBox(kVirtualCluster, direct);
    // Follows the change to the virtual cluster box, whose tick it reads.
    UpdateVcSlotCombo();
}

void CDigiChanEditDlg::UpdateVcSlotCombo() {
    List(kVcSlot)->setEnabled(Box(kVirtualCluster)->isChecked());
}

void CDigiChanEditDlg::OnRoaming() {
    QComboBox* list = List(kScanList);
    // Read before FillScanList clears the combo box; -1 stands for no item.
    const int previous = list->currentIndex() >= 0 ? list->currentData().toInt() : -1;
    if (Box(kRoaming)->isChecked()) {
        EnableBox(kActiveSiteSearch, !Box(kRxOnly)->isChecked());
        FillScanList(true);
        SelectData(list, previous);
    } else {
        EnableBox(kActiveSiteSearch, false);
        FillScanList(false);
        // A scan list stays chosen; only a roam list goes (also one the list showed no item for), and the
        // channel leaves the roam lists. A channel loaded without roaming keeps them until the user changes
        // what it does; one whose roaming the rules above clear leaves them at once.
        if (!m_bLoading || m_record.roaming != 0) {
            // Both 0 and 0xFF mean that the channel names no roam list.
            const bool namesRoamList = m_record.roamList != 0 && m_record.roamList != 0xFF;
            // Item kRoamItem + 2 falls back to none, while scan list 5 stays 5. With no item
            // shown, a stored roam list 3 also gives none, and without a roam list the combo box
            // stays without an item.
            SelectData(list, previous > kRoamItem || (previous < 0 && namesRoamList) ? 0 : previous);
            // This changes the codeplug data at once, not just the dialog.
            RuleRan(tablerules::RemoveChannelFromRoamLists(*g_pMachineData, Channel()));
        }
    }
    UpdateAutoScanCheck();
}

// Locks the transmit settings of a receive-only channel. Turning receive only off does not free
// talkaround here, since that depends on the frequencies; OnRxOnly calls FrequencyRule for it.
void CDigiChanEditDlg::UpdateRxOnlyControls(bool rxOnly) {
    Enable({kTxFrequency, kAdmit, kTxContact, kPower, kTot, kTotSpin, kPreAlert, kPreAlertSpin, kRekey,
            kRekeySpin, kReset, kResetSpin, kPrivateCall, kAllowInterrupt, kTxInterruptible, kIncomingPermit},
           !rxOnly);
    if (rxOnly) {
        EnableBox(kTalkaround, false);
        EnableBox(kTalkaroundLock, false);
        EnableBox(kActiveSiteSearch, false);
    } else {
        Box(kActiveSiteSearch)->setEnabled(Box(kRoaming)->isChecked());
    }
}

void CDigiChanEditDlg::OnRxOnly() {
    const bool rxOnly = Box(kRxOnly)->isChecked();
    // The new tick is stored first because the emergency rule below works on the codeplug data,
    // not on the controls. If storing fails the tick is put back, and setChecked does not send
    // clicked, so this handler is not entered again.
    if (!StoreNow()) {
        Box(kRxOnly)->setChecked(!rxOnly);
        return;
    }
    UpdateRxOnlyControls(rxOnly);
    if (rxOnly) {
        RuleRan(tablerules::RepointEmergencyOnRxOnly(*g_pMachineData, Channel()));
        EnableBox(kVox, false);
    } else {
        UpdateVoxCheck(false);
        FrequencyRule(); // the frequencies decide the talkaround and roaming boxes again
    }
    // The record takes the boxes the change cleared, and keeps the repairs made for it however the dialog
    // closes.
    StoreNow();
}

void CDigiChanEditDlg::OnSelchangeTxContact() {
    const int previous = m_nPrevTxContact;
    // When storing fails, the list returns to the contact remembered before the change and the
    // emergency references stay untouched.
    if (!StoreNow()) {
        SelectData(List(kTxContact), previous);
        return;
    }
    const int contact = List(kTxContact)->currentData().toInt();
    // The rule gets both contacts: after a change from 4 to 9 it receives 9 and then 4. The
    // remembered contact becomes 9 afterwards, so the next change starts from there.
    RuleRan(tablerules::RepointEmergencyOnContactChange(*g_pMachineData, Channel(), contact, previous));
    m_nPrevTxContact = contact;
    // The repairs go with the stored record however the dialog closes.
    StoreNow();
}

void CDigiChanEditDlg::UpdateEncryptionControls() {
    // 1459 and 1460 are the labels of the two lists. Enabling frees the key list whatever the type
    // is, so UpdateKeyCombo has to follow and lock it again for type 2.
    Enable({1459, kEncryptionType, 1460, kKey}, Box(kEncryption)->isChecked());
    UpdateKeyCombo();
}

void CDigiChanEditDlg::UpdateKeyCombo() {
    // With encryption off, the key list stays as UpdateEncryptionControls left it, disabled.
    if (Box(kEncryption)->isChecked()) {
        QComboBox* type = List(kEncryptionType);
        List(kKey)->setEnabled(!(type->currentIndex() >= 0 && type->currentData().toInt() == 2));
    }
}
