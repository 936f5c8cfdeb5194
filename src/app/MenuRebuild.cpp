/*
 * Turns a snapshot of model, sub-type, language and marker files into the tree of menu nodes that
 * the main frame makes its menu bar from. Build copies the radio or the repeater table into nested
 * nodes with finished captions, then takes away what the state does not offer; after the copy,
 * entries are only removed. Removal goes by command id, by popup role or by position, and a
 * position counts what is left after the earlier removals, so the order of those steps matters.
 * CurrentState takes the snapshot from the globals, while Offers and Listing read a finished menu.
 */
#include "app/MenuRebuild.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace MenuRebuild {

using MenuTable::Kind;
using MenuTable::Role;
using MenuTable::Row;

namespace {

// Model groups of the menu rules (MenuGroup of the model table) as bits.
enum Group : unsigned {
    kPlainPortable = 1 << 0,    // XR410, XR420
    kExtendedPortable = 1 << 1, // XR620, VKP2160
    kReducedPortable = 1 << 2,  // VLP2160
    kNb305d = 1 << 3,           // NB305D
    kMobile = 1 << 4,           // XM530, XM530H, XM560
    kConvMobile = 1 << 5,       // YM520, YM520H
    kTrunkMobile = 1 << 6,      // VKM2160, VLM2160
};

// Gives one bit per group so that a rule can test several groups with a single mask. A model
// outside the listed groups gives 0, and Build then skips the per-model removals altogether.
unsigned GroupOf(const QString& model) {
    switch (MenuGroupOf(model)) {
    case MenuGroup::PlainPortable:
        return kPlainPortable;
    case MenuGroup::ExtendedPortable:
        return kExtendedPortable;
    case MenuGroup::ReducedPortable:
        return kReducedPortable;
    case MenuGroup::Nb305d:
        return kNb305d;
    case MenuGroup::Mobile:
        return kMobile;
    case MenuGroup::ConvMobile:
        return kConvMobile;
    case MenuGroup::TrunkMobile:
        return kTrunkMobile;
    default:
        return 0;
    }
}

// The repeater table takes its texts from LangGetMenuText, the radio table from GetLangText. With
// key texts, a row whose text number is 0 keeps an empty caption.
QString Caption(const Row& row, bool keyTexts) {
    QString text;
    if (keyTexts) {
        if (row.text != 0) {
            LangGetMenuText(row.text, &text);
        }
    } else {
        text = CBase::GetLangText(row.text);
    }
    // The tab is a contract with CMainFrame::ApplyMenu, which parses whatever follows it as a key
    // sequence and binds that key to the command. "Save" with "Ctrl+S" becomes "Save", a tab,
    // "Ctrl+S"; without a shortcut no tab is added and no key is bound.
    if (row.shortcut) {
        text += u'\t' + QLatin1String(row.shortcut);
    }
    return text;
}

// The menu tree of a table.
std::vector<MenuNode> FromRows(std::span<const Row> rows, bool keyTexts, bool chinese) {
    // levels[d] points to the list that receives rows of depth d. A row may be at most one level
    // deeper than the popup it follows, or its entry in levels would be null.
    std::vector<MenuNode> bar;
    std::vector<std::vector<MenuNode>*> levels{&bar};
    for (const Row& row : rows) {
        // Cuts the path back to the row's own depth before anything is added. After a popup at
        // depth 0 and its items at depth 1, the next depth 0 row leaves only the bar in levels.
        // This also drops pointers to child lists that the push_back below could move in memory.
        levels.resize(static_cast<size_t>(row.depth) + 1);
        // A skipped popup gets no child list, so the rows beneath it must carry the Chinese-only
        // flag too; otherwise they would find a null level.
        if ((row.flags & MenuTable::kChineseOnly) && !chinese) {
            continue;
        }
        MenuNode node;
        node.kind = row.kind;
        node.id = row.id;
        node.text = row.text;
        node.role = row.role;
        if (row.kind != Kind::Separator) {
            node.caption = Caption(row, keyTexts);
        }
        auto* level = levels[static_cast<size_t>(row.depth)];
        level->push_back(std::move(node));
        if (row.kind == Kind::Popup) {
            // The pointer stays valid while the children are filled, because this level grows
            // again only at a row of the same depth, which cuts the pointer off first.
            levels.push_back(&level->back().children);
        }
    }
    return bar;
}

// A position past the end removes nothing, so a shorter bar is accepted.
void RemoveAt(std::vector<MenuNode>& nodes, size_t position) {
    if (position < nodes.size()) {
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

// Removes the first item carrying the command id, in menu order, depth first.
bool RemoveCommand(std::vector<MenuNode>& nodes, int id) {
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (it->kind == Kind::Item && it->id == id) {
            // Erasing invalidates the iterator, so the search ends here. A further item with the
            // same id stays, and a popup that loses its last item stays as an empty popup.
            nodes.erase(it);
            return true;
        }
        if (it->kind == Kind::Popup && RemoveCommand(it->children, id)) {
            return true;
        }
    }
    return false;
}

void RemoveCommands(std::vector<MenuNode>& nodes, std::initializer_list<int> ids) {
    for (int id : ids) {
        RemoveCommand(nodes, id);
    }
}

// The first popup of a role, depth first; null when there is none.
MenuNode* FindRole(std::vector<MenuNode>& nodes, Role role) {
    // A popup is tested before its children, so an outer one wins over a nested one. The pointer
    // returned is into the node list and holds only until the list that contains it, or one above
    // it, changes.
    for (MenuNode& node : nodes) {
        if (node.kind != Kind::Popup) {
            continue;
        }
        if (node.role == role) {
            return &node;
        }
        if (MenuNode* found = FindRole(node.children, role)) {
            return found;
        }
    }
    return nullptr;
}

// Looks at the given level only and removes at most one node per role; nested popups need their
// own child list passed in.
void RemoveRoles(std::vector<MenuNode>& nodes, std::initializer_list<Role> roles) {
    for (Role role : roles) {
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
            if (it->role == role) {
                nodes.erase(it);
                break;
            }
        }
    }
}

// The sub-popups of Signalling Systems, by their position in the table.
enum SignallingSystem : unsigned {
    kSysDigital = 1 << 0,
    kSysDtmf = 1 << 1,
    kSysMdc = 1 << 2,
    kSys2Tone = 1 << 3,
    kSys5Tone = 1 << 4,
};

// Bit n stands for child n, with separators counted as well. The popup must therefore still have
// the table's order and its full set of children when this runs; children beyond the named bits
// are kept.
void RemoveSignallingSystems(std::vector<MenuNode>& bar, unsigned which) {
    MenuNode* systems = FindRole(bar, Role::SignallingSystems);
    if (!systems || which == 0) {
        return;
    }
    // The kept children are gathered in one pass, since erasing one at a time would shift the
    // positions that the remaining bits refer to.
    std::vector<MenuNode> kept;
    for (size_t i = 0; i < systems->children.size(); ++i) {
        if (!(which & (1u << i))) {
            kept.push_back(std::move(systems->children[i]));
        }
    }
    systems->children = std::move(kept);
}

// The removals for the models the menu rules list: layout, trunking popups and single items.
void PruneListedModel(std::vector<MenuNode>& bar, const MenuState& s, unsigned group,
                      const std::function<bool(const char*)>& has) {
    const QString& model = s.model;
    // NB305D counts as trunking whatever its sub-type, the kConvMobile group never does, and the
    // other groups do from sub-type 16 on.
    const bool trunking = group == kNb305d || (group != kConvMobile && s.subType >= 16);
    const bool conventional = !trunking;
    // Only the low four bits decide, so this is independent of trunking: sub-type 2 is five-tone,
    // 18 (16 + 2) is five-tone and trunking in most groups, and 20 (16 + 4) is not five-tone.
    const bool fiveTone = (s.subType & 0x0F) == 2;
    const bool dmrTrunkingModel = ModelHas(model, ModelRule::DmrTrunking);
    const bool sub18or20 = s.subType == 18 || s.subType == 20;

    // Layout: one Edit popup stays.
    RemoveRoles(bar, {conventional ? Role::EditTrunking : Role::EditConventional});
    // The unused Edit popup is already gone here. RemoveCommand takes the first match, so an id
    // found in both popups is now removed from the one that stays.
    if (conventional && !has("DDA.txt") && group != kConvMobile) {
        RemoveCommand(bar, 34003);
    }
    RemoveCommand(bar, 33849);
    if (!has("TestFreq.txt")) {
        RemoveCommand(bar, 32872);
    }

    // Models with the DMR trunking rule keep the digital popup and lose the other two; the rest
    // lose the digital one. NB305D with sub-type 2 or 4 loses all three.
    if (trunking) {
        if (MenuNode* edit = FindRole(bar, Role::EditTrunking)) {
            if (dmrTrunkingModel) {
                RemoveRoles(edit->children, {Role::MptTrunking, Role::PdtTrunking});
            } else {
                RemoveRoles(edit->children, {Role::DigitalTrunking});
                if (group == kNb305d && (s.subType == 2 || s.subType == 4)) {
                    RemoveRoles(edit->children, {Role::MptTrunking, Role::PdtTrunking});
                }
            }
        }
    }

    // The group is a single bit, so each mask simply asks whether the model belongs to one of the
    // groups named.
    const bool extReducedTrunk = group & (kExtendedPortable | kReducedPortable | kTrunkMobile);
    const bool plainOrNb = group & (kPlainPortable | kNb305d);
    const bool anyMobile = group & (kMobile | kConvMobile | kTrunkMobile);
    const bool vlp = model == models::kVLP2160;

    struct Removal {
        int id;
        bool when;
    };
    // Every condition is worked out from the state before the first removal, so no row depends on
    // another. For the kMobile group with sub-type 18, trunking, fiveTone and sub18or20 all hold:
    // 32859, 33964 and 33975 go, while 33976 and 33034 stay.
    const Removal removals[] = {
        {33967, extReducedTrunk && !has("TemperatureProtect.txt")},
        {32967, extReducedTrunk},
        {32791, extReducedTrunk && (trunking || !has("Tone2.txt"))},
        {33992, conventional && (group & (kPlainPortable | kExtendedPortable | kReducedPortable)) &&
                    !(model == models::kXR410 && has("IPconfig.txt"))},
        {33039, bool(group & (kPlainPortable | kExtendedPortable | kReducedPortable | kNb305d))},
        {33037, trunking && plainOrNb},
        {33038, trunking && plainOrNb},
        {33036, (trunking && plainOrNb) || vlp},
        {32859, trunking && (group & (kPlainPortable | kNb305d | kMobile))},
        {33991, trunking && extReducedTrunk},
        {32909, vlp},
        {32910, vlp},
        {32916, vlp},
        {32914, vlp || anyMobile},
        {32908, anyMobile},
        {32913, anyMobile},
        {32915, anyMobile},
        {32924, anyMobile},
        {32863, true},
        {33997, !((conventional && anyMobile && has("Telemtry.txt")) ||
                  (trunking && group == kTrunkMobile && has("Telemetry.txt")))},
        {32995, trunking && sub18or20},
        {33964, trunking && sub18or20},
        {32982, trunking && sub18or20},
        {32983, trunking && sub18or20},
        {32917, trunking && sub18or20},
        {33000, model == models::kXR620 && trunking && sub18or20},
        {32931, model == models::kXR620 && trunking && sub18or20},
        {33975, fiveTone},
        {32925, fiveTone},
        {32926, fiveTone},
        {33024, fiveTone},
        {33023, fiveTone},
        {33025, fiveTone},
        {33966,
         fiveTone && model != models::kXR620 && (!dmrTrunkingModel || (conventional && has("Tone2.txt")))},
        {33976, !fiveTone},
        {33034, !fiveTone},
        {33965,
         !fiveTone && model != models::kXR620 && (!dmrTrunkingModel || (conventional && has("Tone2.txt")))},
    };
    for (const Removal& r : removals) {
        if (r.when) {
            RemoveCommand(bar, r.id);
        }
    }

    // Five-tone gives the mask 2 + 4 + 8 = 14, which leaves children 0 and 4. Otherwise the mask
    // is 16, or 16 + 8 = 24 when trunking without Tone2.txt, which leaves children 0 to 2.
    unsigned systems = 0;
    if (fiveTone) {
        systems |= kSysDtmf | kSysMdc | kSys2Tone;
    } else {
        systems |= kSys5Tone;
        if (trunking && !has("Tone2.txt")) {
            systems |= kSys2Tone;
        }
    }
    RemoveSignallingSystems(bar, systems);
}

void AppendListing(QString& out, const std::vector<MenuNode>& nodes, int depth) {
    for (const MenuNode& node : nodes) {
        out += QString(depth * 2, u' ');
        QString caption = node.caption;
        // Writes the tab as a visible backslash and t, so the shortcut can be told apart from the
        // caption in the text. The change is made on a copy; the node keeps its real tab.
        caption.replace(u'\t', QLatin1String("\\t"));
        switch (node.kind) {
        case Kind::Separator:
            out += QLatin1String("---\n");
            break;
        case Kind::Popup:
            out += u'[' + caption + QLatin1String("]\n");
            AppendListing(out, node.children, depth + 1);
            break;
        case Kind::Item:
            out += QString::number(node.id) + u' ' + caption + u'\n';
            break;
        }
    }
}

} // namespace

ShownMenu Build(const MenuState& s) {
    ShownMenu menu;
    const auto has = [&s](const char* marker) {
        // A state without a marker function counts as having no marker files.
        return s.markerPresent && s.markerPresent(QString::fromLatin1(marker));
    };
    const bool repeater = s.model == models::kVTR2160;
    if (repeater) {
        menu.resource = 132;
        menu.bar = FromRows(MenuTable::RepeaterMenu(), true, s.chinese);
        // The removal at position 8 further down also runs for the repeater and counts in the bar
        // shortened here: it hits what was entry 9, or nothing when the table has nine entries or
        // fewer.
        RemoveAt(menu.bar, 7);
        // The repeater's menu turns network use on below, so the command that toggles it is not
        // offered.
        RemoveCommand(menu.bar, 33735);
        if (!has("adjustmode.txt")) {
            RemoveCommands(menu.bar, {32777, 1420});
        }
    } else {
        menu.resource = s.chinese ? 128 : 130;
        menu.bar = FromRows(MenuTable::RadioMenu(), false, s.chinese);
    }

    // Every menu: no Test popup, no List Window, Horizontal or Arrange; the service tools only in adjust
    // mode.
    RemoveAt(menu.bar, 8);
    RemoveCommands(menu.bar, {32828, 57651, 57649});
    if (!has("adjustmode.txt")) {
        RemoveCommands(menu.bar, {32777, 1420});
    }

    const unsigned group = GroupOf(s.model);
    if (group != 0) {
        PruneListedModel(menu.bar, s, group, has);
    }

    if (repeater) {
        // CMainFrame::RebuildMenu sets its own flag to the opposite of this and then runs the
        // toggle, which ends at this value with the controls refreshed.
        menu.useNetwork = true;
        menu.showRepeaterButtons = true;
    } else {
        menu.useNetwork = false;
        const bool xr410Net = s.model == models::kXR410 && has("IPconfig.txt");
        menu.showRepeaterButtons = xr410Net;
        menu.enableAddressBox = xr410Net;
    }
    return menu;
}

MenuState CurrentState() {
    MenuState s;
    s.model = g_strRadioModel;
    s.subType = g_bySubType;
    s.chinese = g_nLangTextBase == kLangBaseChinese;
    // The disk is asked at each marker query and nothing is cached, so a marker file added or
    // deleted while the program runs counts from the next build.
    s.markerPresent = [](const QString& name) { return CBase::FileExists(g_strAppDir + u'/' + name); };
    return s;
}

bool Offers(const ShownMenu& menu, int id) {
    // A std::function because the lambda calls itself for the children. Only items count, so a
    // popup or separator with the same id is no match, and whether the command is enabled plays no
    // part.
    const std::function<bool(const std::vector<MenuNode>&)> holds = [&](const std::vector<MenuNode>& nodes) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const MenuNode& node) {
            return (node.kind == MenuTable::Kind::Item && node.id == id) || holds(node.children);
        });
    };
    return holds(menu.bar);
}

QString Listing(const ShownMenu& menu) {
    QString out = QStringLiteral("menu %1\n").arg(menu.resource);
    AppendListing(out, menu.bar, 0);
    return out;
}

} // namespace MenuRebuild
