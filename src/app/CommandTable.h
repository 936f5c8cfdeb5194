#pragma once

#include <QString>

#include <cstdint>
#include <span>

// The page commands of the main frame as data: every settings page has its command id; menus, settings tree
// and tool bar send the same ids to the one command router of the main frame.
namespace CommandTable {

// Commands whose page depends on the model, the sub-type or a marker file, or on the mode they open it in.
enum class Variant : uint8_t {
    None,
    FiveToneDtmf,     // sub-type signalling set 2: the variant class
    QelMenu,          // XR410, XR420, XR620, NB305D: the variant class
    MobileButtons,    // the mobiles: the variant class
    PdtMobileButtons, // the trunking-capable mobiles: the variant class
    QirvanNetwork,    // marker Qirvan.txt: the variant class
    RxGroupList,      // the group-list page in mode `mode` (g_nRxGroupListMode), made anew from another mode
    ClusterList,      // the cluster-list page in mode `mode` (g_nTrunkingMode), made anew from another mode
};

struct PageCommand {
    int id;
    const char* pageClass;
    const char* variantClass = nullptr; // chosen when the variant's condition holds
    Variant variant = Variant::None;
    int mode = 0;
};

std::span<const PageCommand> PageCommands();
// The row of a page command, null for any other id.
const PageCommand* FindPageCommand(int id);

// What decides the variant of a page command.
struct VariantState {
    QString model;
    int subTypeLow = 0;
    bool qirvan = false; // the marker file Qirvan.txt counts as present
};

// The page class the command opens in that state.
const char* ResolvePageClass(const PageCommand& command, const VariantState& state);

// The state of the running program.
VariantState CurrentVariantState();

} // namespace CommandTable
