#pragma once

#include "codeplug/rules/AreaSet.h"
#include "ui/FieldPage.h"

// The six MPT trunking systems: which are enabled, their aliases and the current system. Choosing another
// system (or disabling the current one) closes the open MPT pages and switches the working areas; the other
// MPT pages always edit the working areas.
class CMptMulBaseStation : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kEnableFirst = 1283; // 1283..1288
    static constexpr int kSystemList = 3632;
    static constexpr int kSystemLabel = 3631;
    static constexpr int kClose = 1148;
    // The alias edits and their labels of systems 1..6.
    static constexpr int kAlias[6] = {3620, 3621, 3623, 3625, 3627, 3629};
    static constexpr int kAliasLabel[6] = {3619, 3622, 3624, 3626, 3628, 3630};

    CMptMulBaseStation();

protected:
    void PageRules(PageStep step) override;

private:
    void OnEnableClicked(int system);
    void OnSystemChosen(int item);
    void FillSystemList();
    void SaveAliases();
    void ShowSystemState(int system, bool enabled);
    void Changed(const CAreaSet& areas);
};
