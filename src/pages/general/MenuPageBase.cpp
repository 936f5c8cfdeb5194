/*
 * Drives the dependency behaviour shared by the radio menu pages from two tables: the item table
 * here and the rules a derived page returns. The Init step disables the fixed boxes, lets the page
 * settle visibility and connects the parents; the Loaded step then derives the enabled state from
 * the stored checks. Both loading and clicks end in RunRule, and its user flag decides whether
 * children are also cleared. Two id sets carry the state: m_fixed, which no rule overrides, and
 * m_off, which lets an off parent reach its grandchildren.
 */
#include "pages/general/MenuPageBase.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

namespace {
using S = CMenuPageBase::Show;
} // namespace

// Each row gives the byte, the check box id, the caption text and the Show mode for either page.
// Item 5, box 1336, is Shown on CMenuFrm but Fixed on CMenuQelFrm. The vector is static and const,
// so pointers to its rows stay valid.
const std::vector<CMenuPageBase::Item>& CMenuPageBase::Items() {
    static const std::vector<Item> items = {
        {1, 1283, 1601_txt, S::Hidden, S::Hidden},  {2, 1284, 1602_txt, S::Shown, S::Fixed},
        {3, 1285, 1603_txt, S::Shown, S::Shown},    {4, 1335, 1604_txt, S::Shown, S::Shown},
        {5, 1336, 1605_txt, S::Shown, S::Fixed},    {6, 1337, 1606_txt, S::Fixed, S::Fixed},
        {7, 1338, 1607_txt, S::Fixed, S::Fixed},    {8, 1339, 1608_txt, S::Hidden, S::Hidden},
        {9, 1340, 1609_txt, S::Hidden, S::Hidden},  {10, 1341, 1610_txt, S::Hidden, S::Hidden},
        {11, 1342, 1611_txt, S::Shown, S::Shown},   {12, 1343, 1612_txt, S::Shown, S::Shown},
        {13, 1344, 1613_txt, S::Shown, S::Shown},   {14, 1345, 1614_txt, S::Shown, S::Shown},
        {15, 1346, 1615_txt, S::Shown, S::Shown},   {16, 1347, 1616_txt, S::Hidden, S::Shown},
        {17, 1348, 1617_txt, S::Hidden, S::Fixed},  {18, 1349, 1618_txt, S::Shown, S::Shown},
        {19, 1350, 1619_txt, S::Hidden, S::Shown},  {20, 1351, 1620_txt, S::Fixed, S::Fixed},
        {21, 1352, 1717_txt, S::Shown, S::Shown},   {22, 1353, 1622_txt, S::Hidden, S::Shown},
        {23, 1354, 1623_txt, S::Shown, S::Shown},   {24, 1355, 1624_txt, S::Hidden, S::Hidden},
        {25, 1356, 1625_txt, S::Hidden, S::Hidden}, {26, 1357, 1626_txt, S::Hidden, S::Hidden},
        {27, 1358, 1627_txt, S::Rule, S::Shown},    {28, 1359, 1628_txt, S::Hidden, S::Hidden},
        {29, 1360, 1629_txt, S::Shown, S::Shown},   {30, 1361, 1630_txt, S::Hidden, S::Hidden},
        {31, 1362, 1631_txt, S::Rule, S::Shown},    {32, 1363, 1632_txt, S::Hidden, S::Shown},
        {33, 1027, 1633_txt, S::Rule, S::Shown},    {34, 1365, 1634_txt, S::Hidden, S::Hidden},
        {35, 1366, 1635_txt, S::Shown, S::Shown},   {36, 1367, 1636_txt, S::Shown, S::Shown},
        {37, 1368, 1637_txt, S::Hidden, S::Hidden}, {38, 1369, 1638_txt, S::Hidden, S::Hidden},
        {39, 1370, 1639_txt, S::Hidden, S::Hidden}, {40, 1371, 1640_txt, S::Hidden, S::Hidden},
        {41, 1078, 1648_txt, S::Shown, S::Shown},   {42, 1878, 1697_txt, S::Shown, S::Shown},
        {43, 1879, 1698_txt, S::Rule, S::Shown},    {44, 1960, 1706_txt, S::Fixed, S::Shown},
        {45, 1961, 1707_txt, S::Shown, S::Shown},   {46, 1963, 1712_txt, S::Rule, S::Rule},
        {47, 1962, 1708_txt, S::Rule, S::Rule},     {48, 1964, 1709_txt, S::Shown, S::Shown},
        {49, 1965, 1710_txt, S::Shown, S::Shown},   {50, 1966, 1711_txt, S::Hidden, S::Hidden},
        {51, 2010, 1713_txt, S::Hidden, S::Hidden}, {52, 1384, 1718_txt, S::Absent, S::Shown},
        {53, 1385, 6200_txt, S::Absent, S::Rule},
    };
    return items;
}

CMenuPageBase::CMenuPageBase(bool qel) : CFieldPage(1647_txt, 92013_txt, {MENU_SETTINGS}), m_bQel(qel) {}

void CMenuPageBase::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        for (const Item& item : Items()) {
            if ((m_bQel ? item.qelMenu : item.menu) == Show::Fixed) {
                AddFixed(item.control);
            }
        }
        // This runs before ApplyVisibility, so a page that adds fixed ids there has to disable
        // those boxes itself.
        for (int id : m_fixed) {
            if (auto* box = Ctrl<QCheckBox>(id)) {
                box->setEnabled(false);
            }
        }
        ApplyVisibility();
        for (const DependencyRule& rule : Rules()) {
            // clicked comes from the user's action and not from setChecked, so the changes RunRule
            // makes do not re-enter the rules.
            connect(Ctrl<QCheckBox>(rule.parent), &QCheckBox::clicked, this,
                    [this, parent = rule.parent] { ApplyRule(parent, true); });
        }
    } else if (step == PageStep::Loaded) {
        // Marks left from an earlier load would make a parent count as off although its box is
        // checked.
        m_off.clear();
        // The Settings rules go first because they decide whether radio settings counts as off.
        // They also run the rules of radio settings and radio information, which is why the second
        // loop skips those parents.
        for (const DependencyRule& rule : Rules()) {
            if (rule.kind == RuleKind::Settings) {
                RunRule(rule, false);
            }
        }
        for (const DependencyRule& rule : Rules()) {
            if (rule.kind != RuleKind::Settings && rule.parent != kRadioSettings &&
                rule.parent != kRadioInfo) {
                RunRule(rule, false);
            }
        }
    }
}

void CMenuPageBase::ApplyRule(int parent, bool user) {
    for (const DependencyRule& rule : Rules()) {
        if (rule.parent == parent) {
            RunRule(rule, user);
        }
    }
}

void CMenuPageBase::RunRule(const DependencyRule& rule, bool user) {
    // A checked parent still counts as off when its own parent is off. With settings unchecked and
    // radio settings stored as checked, 1350 is in m_off, so the children of 1350 are disabled
    // too.
    const bool on = Ctrl<QCheckBox>(rule.parent)->isChecked() && !m_off.contains(rule.parent);
    auto setEnabled = [this](int id, bool enabled) {
        if (enabled) {
            m_off.remove(id);
        } else {
            m_off.insert(id);
        }
        // m_off is updated for a fixed box as well, since its children depend on it; only the
        // widget keeps its disabled state.
        if (!IsFixed(id)) {
            Ctrl<QCheckBox>(id)->setEnabled(enabled);
        }
    };
    switch (rule.kind) {
    case RuleKind::Plain:
    case RuleKind::Settings:
        for (int id : rule.children) {
            // Clearing is one-way: switching the parent on again enables the children but leaves
            // them unchecked.
            if (!on && user) {
                Ctrl<QCheckBox>(id)->setChecked(false);
            }
            setEnabled(id, on);
        }
        if (rule.kind == RuleKind::Settings) {
            // The loop above has just changed m_off and perhaps the check of radio settings
            // without a click, so the dependent rules have to be run by hand, and only after it.
            ApplyRule(kRadioSettings, user);
            ApplyRule(kRadioInfo, user);
        }
        break;
    case RuleKind::QelScan:
        // Scan status follows a scan the user switches; it is never enabled.
        if (user) {
            Ctrl<QCheckBox>(kScanStatus)->setChecked(on);
        }
        for (int id : rule.children) {
            if (!on && user) {
                Ctrl<QCheckBox>(id)->setChecked(false);
            }
            setEnabled(id, on);
        }
        break;
    case RuleKind::QelInfo:
        // The radio information items show what radio information shows.
        for (int id : rule.children) {
            // This reads the raw check rather than on, and does so on loading as well as on a
            // click; the enabled state is not touched.
            Ctrl<QCheckBox>(id)->setChecked(Ctrl<QCheckBox>(rule.parent)->isChecked());
        }
        break;
    }
}

// Visibility must be settled before this call, because it decides the cells. The hidden boxes
// follow the shown ones in the grid, so they leave no gaps between them. A group without a grid
// layout is left as it is, and columns must be above zero.
void CMenuPageBase::ArrangeColumns(QGroupBox* group, const std::vector<int>& order, int columns) {
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    if (!grid) {
        return;
    }
    std::vector<QWidget*> shown;
    std::vector<QWidget*> hidden;
    for (int id : order) {
        QWidget* w = Ctrl<QWidget>(id);
        if (!w || w->parentWidget() != group) {
            continue;
        }
        // The box leaves its old cell before it is added again. isHidden tells an explicitly
        // hidden box even while the page itself is not yet on screen.
        grid->removeWidget(w);
        (w->isHidden() ? hidden : shown).push_back(w);
    }
    int i = 0;
    for (QWidget* w : shown) {
        // With four columns, the sixth shown box has i = 5 and lands in row 1, column 1, counted
        // from 0.
        grid->addWidget(w, i / columns, i % columns);
        ++i;
    }
    for (QWidget* w : hidden) {
        grid->addWidget(w, i / columns, i % columns);
        ++i;
    }
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 0);
    }
}
