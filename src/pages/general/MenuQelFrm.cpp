/*
 * Builds the grouped menu page from a layout table and the shared item table, and supplies the
 * rules and visibility that CMenuPageBase applies. The constructor joins the two tables by control
 * id and binds each menu item to its own byte; the radio information boxes get no binding. Later,
 * in the Init step, the base class calls ApplyVisibility, which settles what is shown and then
 * packs each group into columns.
 */
#include "pages/general/MenuQelFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QGroupBox>

#include <map>

namespace {

// The groups of the page, in layout order, with their captions and the items of each.
struct MenuGroupBox {
    int id;
    int caption;
    std::vector<int> items;
};
// The order of the ids is used twice: for creating the boxes and for arranging them in
// ApplyVisibility. An id found neither in Items() nor in kInfoItems creates no box.
const std::vector<MenuGroupBox>& Groups() {
    static const std::vector<MenuGroupBox> groups = {
        {CMenuQelFrm::kFirstLevel,
         1646_txt,
         {1284, 1285, 1335, 1336, 1337, 1338, 1960, 1961, 1283, 1339, 1340, 1341}},
        {CMenuQelFrm::kContactsGroup, 1602_txt, {1342, 1343, 1344, 1345, 1346, 1347}},
        {CMenuQelFrm::kScanGroup, 1603_txt, {1348, 1349, 2010}},
        {CMenuQelFrm::kSettingsGroup, 1607_txt, {1350, 1351}},
        {CMenuQelFrm::kRadioSettingsGroup, 1619_txt, {1352, 1353, 1354, 1358, 1360, 1362, 1363,
                                                      1027, 1366, 1878, 1879, 1384, 1385, 1355,
                                                      1356, 1357, 1359, 1361, 1365, 1370, 1371}},
        {CMenuQelFrm::kRadioInfoGroup, 1620_txt, {1373, 1374, 1375, 1376, 2012, 1372}},
        {CMenuQelFrm::kApplicationsGroup, 1706_txt, {1367, 1368, 1369}},
        {CMenuQelFrm::kAdvancedGroup, 1714_txt, {1964, 1965, 1963, 1962, 1966}},
        {CMenuQelFrm::kGpsGroup, 1648_txt, {1078}},
    };
    return groups;
}

// The radio information items: not stored, shown fixed except battery information.
struct InfoItem {
    int control;
    int text;
    bool shown;
};
const InfoItem kInfoItems[] = {{1372, 1641_txt, false}, {1373, 1642_txt, true}, {1374, 1643_txt, true},
                               {1375, 1644_txt, true},  {1376, 1715_txt, true}, {2012, 1716_txt, true}};

} // namespace

CMenuQelFrm::CMenuQelFrm() : CMenuPageBase(true) {
    using R = MENU_SETTINGS_INFO;
    // The pointers refer to rows of the static item table, so they outlive this map.
    std::map<int, const Item*> byControl;
    for (const Item& item : Items()) {
        byControl[item.control] = &item;
    }
    CPageForm form(this);
    for (const MenuGroupBox& group : Groups()) {
        form.Group(group.id, group.caption);
        for (int id : group.items) {
            if (const auto found = byControl.find(id); found != byControl.end()) {
                const Item& item = *found->second;
                // Only Hidden items are created hidden. Rule items start out shown, and
                // ApplyVisibility decides about them.
                form.Hidden(item.qelMenu == Show::Hidden);
                // The item number is the index into the items bytes: contacts, item 2, is bound to
                // items[2]. Byte 0 is left for the time-out below.
                form.Check(
                    item.control, item.control == kAdvanced ? 1714_txt : item.text,
                    Bind::Check(FieldAt{VORL_FIELD(R, items).offset + static_cast<size_t>(item.byte), 1}));
                continue;
            }
            for (const InfoItem& info : kInfoItems) {
                if (info.control == id) {
                    form.Hidden(!info.shown);
                    form.Check(info.control, info.text);
                }
            }
        }
        // The hidden flag stays set on the form until changed, so a group that ends with a hidden
        // box must not pass it on.
        form.Hidden(false);
    }
    form.Hidden();
    form.SpinEdit(kTimeOut, kTimeOutSpin, kTimeOutLabel, 1600_txt,
                  Bind::Number(VORL_FIELD(R, items[0]), 0, 30))
        .Chars(QStringLiteral("0123456789"), 2);
    form.Hidden(false);
    form.Buttons(1066); // OK
}

// Settings and radio information are Fixed on this page, so their rules run on loading and not
// from a click. The loading step reaches the radio settings and radio information rules only
// through the Settings rule, so that rule has to stay.
const std::vector<CMenuPageBase::DependencyRule>& CMenuQelFrm::Rules() const {
    static const std::vector<DependencyRule> rules = {
        {RuleKind::Plain, kContacts, {1342, 1343, 1344, 1345, 1346, 1347}},
        {RuleKind::QelScan, kScan, {kScanList, kScanEdit}},
        {RuleKind::Plain,
         kRadioSettings,
         {1352, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360, 1361, 1362, 1363, kVox, 1365, 1366, 1370,
          1371, 1878, kPlayback}},
        {RuleKind::QelInfo, kRadioInfo, {1372, 1373, 1374, 1375, 2012, 1376}},
        {RuleKind::Settings, kSettings, {kRadioSettings}},
        {RuleKind::Plain, kApplications, {1367, 1368, 1369}},
        {RuleKind::Plain, kAdvanced, {1964, 1965}},
    };
    return rules;
}

void CMenuQelFrm::ApplyVisibility() {
    for (const InfoItem& info : kInfoItems) {
        // These boxes are not in Items(), so the base class has not marked or disabled them;
        // marking them fixed keeps rules from enabling them.
        AddFixed(info.control);
        Ctrl<QCheckBox>(info.control)->setEnabled(false);
    }
    // The mere presence of the file in the program folder shows the item; its contents are not
    // read here.
    PageText::Show(this, {kRadioKill}, CBase::FileExists(g_strAppDir + QStringLiteral("/remote_kill.txt")));
    PageText::Show(this, {kScanEdit}, false);
    PageText::Show(this, {kCallForwarding}, g_nSubTypeLow == 2);
    PageText::Show(this, {kOnOffSwitch}, CurrentModelHas(ModelRule::MenuOnOffSwitch));
    // Arranging comes last because it sorts the boxes by the visibility set above.
    for (const MenuGroupBox& group : Groups()) {
        ArrangeColumns(Ctrl<QGroupBox>(group.id), group.items, 4);
    }
}
