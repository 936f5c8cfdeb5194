#pragma once

#include "ui/FieldPage.h"

#include <QSet>

#include <vector>

class QGroupBox;

// What the two radio menu pages share: one check box per menu item of the menu area (byte n is the enable of
// item n), the hidden menu time-out, and the dependency rules by which a parent item enables its children.
// A click on an unchecked parent clears its children and disables them; on opening, the rules only disable
// (a stored child stays as it is until the user changes its parent), so opening and closing changes nothing.
class CMenuPageBase : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kTimeOut = 1377,
        kTimeOutSpin = 1333,
        kTimeOutLabel = 1334,
        kContacts = 1284,
        kScan = 1285,
        kCallLog = 1337,
        kSettings = 1338,
        kScanStatus = 1348,
        kScanList = 1349,
        kRadioSettings = 1350,
        kRadioInfo = 1351,
        kVibrate = 1358,
        kKeypadLock = 1362,
        kVox = 1027,
        kPlayback = 1879,
        kApplications = 1960,
        kAdvanced = 1961,
        kCallForwarding = 1962,
        kRadioKill = 1963,
        kScanEdit = 2010,
        kModeSelection = 1384,
        kOnOffSwitch = 1385,
    };
    // How a page shows an item.
    enum class Show { Hidden, Shown, Fixed, Rule, Absent };
    struct Item {
        int byte; // 1..53
        int control;
        int text;
        Show menu;    // CMenuFrm
        Show qelMenu; // CMenuQelFrm
    };
    static const std::vector<Item>& Items();

    // A dependency rule: the parent check box and its children.
    enum class RuleKind { Plain, Settings, QelScan, QelInfo };
    struct DependencyRule {
        RuleKind kind;
        int parent;
        std::vector<int> children;
    };
    virtual const std::vector<DependencyRule>& Rules() const = 0;

protected:
    explicit CMenuPageBase(bool qel);

    void PageRules(PageStep step) override;
    // The page's visibility rules of its rule items (model, marker file, signalling variant).
    virtual void ApplyVisibility() = 0;
    // Lays the check boxes of a group out in columns, the shown ones first, in the given order.
    void ArrangeColumns(QGroupBox* group, const std::vector<int>& order, int columns);

    // Runs the rule of a parent; user: the user clicked it (children are cleared, not only disabled).
    void ApplyRule(int parent, bool user);
    bool IsFixed(int control) const { return m_fixed.contains(control); }
    void AddFixed(int control) { m_fixed.insert(control); }

private:
    void RunRule(const DependencyRule& rule, bool user);

    bool m_bQel;
    QSet<int> m_fixed; // disabled by the page's layout; no rule enables them
    QSet<int> m_off;   // disabled because a parent is off
};
