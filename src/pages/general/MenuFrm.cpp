/*
 * Builds the check boxes for the radio's menu items from the shared item table, each bound to its
 * own byte, and states which items depend on which. ApplyVisibility then adapts the page to the
 * model and variant and arranges the items in three columns.
 */
#include "pages/general/MenuFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QGroupBox>

#include <algorithm>

namespace {
// The radio information items: not stored.
const int kInfoItems[] = {1372, 1373, 1374, 1375};
// Runs parallel to kInfoItems: the same index gives an item's control and its text, so both arrays
// must keep the same length and order.
const int kInfoTexts[] = {1641_txt, 1642_txt, 1643_txt, 1644_txt};
} // namespace

CMenuFrm::CMenuFrm() : CMenuPageBase(false) {
    using R = MENU_SETTINGS_INFO;
    CPageForm form(this);
    form.Group(kGroup, 1647_txt);
    for (const Item& item : Items()) {
        // An absent item gets no control at all, while a hidden one is created and bound but not
        // shown. ApplyVisibility leaves absent items out of the arrangement for the same reason.
        if (item.menu == Show::Absent) {
            continue;
        }
        form.Hidden(item.menu == Show::Hidden);
        form.Check(item.control, item.text, // advanced functions: text 1707 on this page
                   Bind::Check(FieldAt{VORL_FIELD(R, items).offset + static_cast<size_t>(item.byte), 1}));
    }
    form.Hidden();
    for (size_t i = 0; i < std::size(kInfoItems); ++i) {
        form.Check(kInfoItems[i], kInfoTexts[i]);
    }
    // The time-out uses element 0 of the same byte array as the check boxes, so no item may have
    // byte 0. Two digits are enough for the range 0 to 30.
    form.SpinEdit(kTimeOut, kTimeOutSpin, kTimeOutLabel, 1600_txt,
                  Bind::Number(VORL_FIELD(R, items[0]), 0, 30))
        .Chars(QStringLiteral("0123456789"), 2);
    form.Hidden(false);
    form.Buttons(1066); // OK
}

// Each rule names a controlling item and the items that depend on it. Rules chain: kSettings
// governs kRadioSettings, which in turn governs its own list. The table is built once, on the
// first call.
const std::vector<CMenuPageBase::DependencyRule>& CMenuFrm::Rules() const {
    static const std::vector<DependencyRule> rules = {
        {RuleKind::Plain, kContacts, {1342, 1343}},
        {RuleKind::Plain, kScan, {kScanStatus, kScanList, kScanEdit}},
        {RuleKind::Plain, kRadioSettings, {1352, 1353, 1354, 1355, 1356, 1357,     1358, 1359,
                                           1360, 1361, 1362, 1363, kVox, 1365,     1366, 1367,
                                           1368, 1369, 1370, 1371, 1878, kPlayback}},
        {RuleKind::Plain, kRadioInfo, {1372, 1373, 1374, 1375}},
        {RuleKind::Settings, kSettings, {kRadioSettings}},
        {RuleKind::Plain, kAdvanced, {1344, 1345, 1346, 1964, 1965, kRadioKill, 1966}},
    };
    return rules;
}

void CMenuFrm::ApplyVisibility() {
    // The kRadioKill item appears only if remote_kill.txt exists in the application folder.
    PageText::Show(this, {kRadioKill}, CBase::FileExists(g_strAppDir + QStringLiteral("/remote_kill.txt")));
    PageText::Show(this, {kScanEdit}, false);
    const bool forwarding = g_nSubTypeLow == 2;
    PageText::Show(this, {kCallForwarding}, forwarding);
    const bool mobile = ModelKindOf(g_strRadioModel) == ModelKind::Mobile;
    PageText::Show(this, {kKeypadLock, kVox, kVibrate, kPlayback}, !mobile);

    std::vector<int> order;
    for (const Item& item : Items()) {
        if (item.menu != Show::Absent) {
            order.push_back(item.control);
        }
    }
    // The old entry for call forwarding must be erased before the swap, or the erase would also
    // remove the new one. With the order A, vibrate, B, forwarding the result is A, forwarding, B,
    // vibrate, so the hidden item leaves no gap. This needs vibrate to be present in the order.
    if (mobile && forwarding) {
        // Call forwarding takes the place of the hidden vibrate item.
        std::erase(order, int{kCallForwarding});
        *std::find(order.begin(), order.end(), int{kVibrate}) = kCallForwarding;
        order.push_back(kVibrate);
    }
    order.insert(order.end(), std::begin(kInfoItems), std::end(kInfoItems));
    ArrangeColumns(Ctrl<QGroupBox>(kGroup), order, 3);
}
