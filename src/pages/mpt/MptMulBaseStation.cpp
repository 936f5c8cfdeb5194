/*
 * Switches MPT systems on and off, names them and selects the one the other MPT pages work on.
 * Enabling and selecting act on the image at once through the table rules, which return the areas
 * they changed; Changed then reloads the pages that show them. Before the working data changes
 * hands, pages showing it are closed. Aliases are stored at Saving, and also just before a system
 * is switched.
 */
#include "pages/mpt/MptMulBaseStation.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "pages/mpt/MptPageKit.h"
#include "ui/AreaViewer.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

constexpr int kSystems = tablerules::kMptSystems;
constexpr int kAliasChars = 16;

// Gives the block inside the image itself, so assignments through it change the image. It needs a
// loaded image.
MPT_MULTI_SYSTEM_INFO& Systems() {
    return *g_pMachineData->At<MPT_MULTI_SYSTEM_INFO>(MPT_MULTI_SYSTEM_SETTINGS.offset);
}

} // namespace

CMptMulBaseStation::CMptMulBaseStation() : CFieldPage(7329_txt, 0, {MPT_MULTI_SYSTEM_SETTINGS}) {
    CPageForm form(this);
    form.Group(0);
    for (int s = 0; s < kSystems; ++s) {
        // The check boxes have consecutive ids from kEnableFirst, so system s is found by adding
        // s; the alias ids come from arrays.
        form.Check(kEnableFirst + s);
        form.Edit(kAlias[s], kAliasLabel[s], 7327_txt);
    }
    form.Combo(kSystemList, kSystemLabel, 7328_txt);
    form.Buttons(kClose);
    for (int s = 0; s < kSystems; ++s) {
        // The signal clicked comes from the user only. The setChecked calls in Loaded and in
        // OnEnableClicked therefore do not run the handler again.
        connect(Ctrl<QCheckBox>(kEnableFirst + s), &QCheckBox::clicked, this,
                [this, s] { OnEnableClicked(s); });
    }
    connect(Ctrl<QComboBox>(kSystemList), &QComboBox::activated, this, &CMptMulBaseStation::OnSystemChosen);
}

void CMptMulBaseStation::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // No page may go on showing data of a system that is about to be switched away.
        MptPageKit::ClosePagesShowing(MptPageKit::WorkingAreas(), this);
        for (int s = 0; s < kSystems; ++s) {
            Ctrl<QCheckBox>(kEnableFirst + s)
                ->setText(QStringLiteral("%1 %2").arg(CUfApp::GetLangText(7326_txt)).arg(s + 1));
            Ctrl<CSubEdit>(kAlias[s])->setMaxLength(kAliasChars);
        }
        break;
    case PageStep::Loaded:
        for (int s = 0; s < kSystems; ++s) {
            const bool enabled = Systems().enabled[s] != 0;
            Ctrl<QCheckBox>(kEnableFirst + s)->setChecked(enabled);
            Ctrl<CSubEdit>(kAlias[s])->setText(
                recordnames::SlotText(Systems().alias[s], sizeof Systems().alias[s]));
            // Comes after the text is set, since it empties the alias of a disabled system.
            ShowSystemState(s, enabled);
        }
        // Reads the check boxes, so all of them must be set before.
        FillSystemList();
        break;
    case PageStep::Saving:
        for (int s = 0; s < kSystems; ++s) {
            const bool enabled = Ctrl<QCheckBox>(kEnableFirst + s)->isChecked();
            // Compares on and off rather than the byte, so a stored non-zero value other than 1
            // stays while the box is checked.
            if ((Systems().enabled[s] != 0) != enabled) {
                Systems().enabled[s] = enabled ? 1 : 0;
            }
        }
        SaveAliases();
        break;
    case PageStep::Saved:
        break;
    }
}

void CMptMulBaseStation::SaveAliases() {
    for (int s = 0; s < kSystems; ++s) {
        // A disabled system's alias is kept empty.
        const bool enabled = Ctrl<QCheckBox>(kEnableFirst + s)->isChecked();
        const QString alias = enabled ? Ctrl<CSubEdit>(kAlias[s])->text().left(kAliasChars) : QString();
        // An alias that reads the same is not written, which leaves its stored bytes untouched.
        if (recordnames::SlotText(Systems().alias[s], sizeof Systems().alias[s]) != alias) {
            tablerules::SetMptText(Systems().alias[s], sizeof Systems().alias[s], alias,
                                   TextFiller(MPT_MULTI_SYSTEM_SETTINGS));
        }
    }
}

void CMptMulBaseStation::ShowSystemState(int system, bool enabled) {
    PageText::Enable(this, {kAlias[system], kAliasLabel[system]}, enabled);
    if (!enabled) {
        Ctrl<CSubEdit>(kAlias[system])->clear();
    }
}

void CMptMulBaseStation::FillSystemList() {
    auto* list = Ctrl<QComboBox>(kSystemList);
    // Keeps the list from signalling index changes while it is emptied and filled.
    const QSignalBlocker block(list);
    list->clear();
    for (int s = 0; s < kSystems; ++s) {
        if (Ctrl<QCheckBox>(kEnableFirst + s)->isChecked()) {
            // The item shows the number from 1 and carries the index from 0. With the first and
            // third systems enabled, the list reads 1 and 3 and holds 0 and 2.
            list->addItem(QString::number(s + 1), s);
        }
    }
    FieldBinding::ShowItem(list, tablerules::SelectedMptSystem(*g_pMachineData));
}

void CMptMulBaseStation::OnEnableClicked(int system) {
    auto* box = Ctrl<QCheckBox>(kEnableFirst + system);
    // The box has already changed when the click arrives, while the image still holds the old
    // state. That is why the test for the last enabled system asks the image.
    const bool enabled = box->isChecked();
    if (!enabled) {
        const std::vector<int> on = tablerules::EnabledMptSystems(*g_pMachineData);
        if (on.size() == 1 && on.front() == system) {
            box->setChecked(true); // the last enabled system stays enabled
            return;
        }
        MptPageKit::ClosePagesShowing(MptPageKit::WorkingAreas(), this);
    }
    // The aliases typed so far are kept before the rule rewrites the block.
    SaveAliases();
    const CAreaSet changed = tablerules::SetMptSystemEnabled(*g_pMachineData, system, enabled);
    ShowSystemState(system, enabled);
    if (enabled) {
        // Follows ShowSystemState, which made the edit usable. The second system gets NetWork 2.
        Ctrl<CSubEdit>(kAlias[system])->setText(QStringLiteral("NetWork %1").arg(system + 1));
    }
    // Filled after the rule has run, because both the enabled systems and the selected one may
    // differ now.
    FillSystemList();
    Changed(changed);
}

void CMptMulBaseStation::OnSystemChosen(int item) {
    const int system = Ctrl<QComboBox>(kSystemList)->itemData(item).toInt();
    // Choosing the current system again leaves its pages open.
    if (system != g_nMptCurrentSystem) {
        MptPageKit::ClosePagesShowing(MptPageKit::WorkingAreas(), this);
    }
    Changed(tablerules::SelectMptSystem(*g_pMachineData, system));
}

void CMptMulBaseStation::Changed(const CAreaSet& areas) {
    // An empty set means the rule changed nothing, so the codeplug is not marked as modified and
    // no page reloads.
    if (areas.Empty()) {
        return;
    }
    g_bDataModified = 1;
    AreaRefresh::ReloadPagesShowing(areas, this);
}
