// The default, load and save drivers of the whole image. They know no record layout: they call the families'
// operations in the fixed orders of the tables below, create the group nodes of the file and stop at the
// first failure.
#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTreeCheck.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <array>
#include <span>

namespace {

using S = CodeplugStep;

// The condition attached to a table row, tested by Holds. FiveTone and NotFiveTone are exact
// opposites, so of two rows that differ only in this pair exactly one runs, for example
// SignallingFiveTone or SignallingTwoTone in the load table.
enum class Cond : uint8_t { Always, FiveTone, NotFiveTone, Mobile, Trunking };

// The drivers ask this again for each row when its turn comes, not once up front. The answer comes
// from global state, so a step that changed the model or the signalling type would also change
// which later rows run.
bool Holds(Cond cond) {
    switch (cond) {
    case Cond::Always:
        return true;
    case Cond::FiveTone:
        return IsFiveToneSet();
    case Cond::NotFiveTone:
        return !IsFiveToneSet();
    case Cond::Mobile:
        return IsCodeplugMobile(g_strRadioModel);
    case Cond::Trunking:
        return IsTrunkingCodeplug();
    }
    // Reached only with a value outside the enum; such a row is skipped rather than run.
    return false;
}

// ---- defaults ---------------------------------------------------------------------------------------------

enum class DefaultKind : uint8_t { Family, RadioInfo, ChannelCounts, MptWorkingToAllStores };

// One step of the default order. The step field is read only for Family rows; the other kinds
// carry S::Count there as a placeholder, which must not be used to look up a family.
struct DefaultRow {
    DefaultKind kind;
    S step;
    Cond cond;
};

constexpr DefaultRow F(S step, Cond cond = Cond::Always) {
    return {DefaultKind::Family, step, cond};
}

// Rows run from top to bottom. Both signalling variants get their defaults whatever the current
// signalling type is, whereas load and save pick one of the two. The row that fills the MPT stores
// has to stay behind the MPT families, because it copies the working data they leave behind.
constexpr DefaultRow kDefaultOrder[] = {
    {DefaultKind::RadioInfo, S::Count, Cond::Always},
    {DefaultKind::ChannelCounts, S::Count, Cond::Always},
    F(S::Channels),
    F(S::SignallingDigital),
    F(S::SignallingTwoTone),
    F(S::SignallingFiveTone),
    F(S::Personality),
    F(S::EmergencyDigital),
    F(S::EmergencyFiveTone),
    F(S::EmergencyMdc),
    F(S::EmergencyOther),
    F(S::MdcStatus),
    F(S::MdcSystems),
    F(S::MdcShortMessages),
    F(S::MdcCalls),
    F(S::ScanLists),
    F(S::EmbeddedMessages),
    F(S::GeneralSettings),
    F(S::TwoToneContacts),
    F(S::DmrContacts),
    F(S::DmrRxGroups),
    F(S::QuickTexts),
    F(S::StatusMessages),
    F(S::DmrReservedTables),
    F(S::Alerts),
    F(S::Keys),
    F(S::Menu),
    F(S::Zones),
    F(S::RoamLists),
    F(S::TestFrequencies),
    F(S::TwoToneContacts),
    F(S::TwoToneSystems),
    F(S::TwoToneDecode),
    F(S::FiveToneEncodeSequences),
    F(S::FiveToneTelegrams),
    F(S::FiveToneDecode),
    F(S::FiveToneSystems),
    F(S::FiveToneAutoAck),
    F(S::FiveToneContacts),
    F(S::FiveToneStatus),
    F(S::DtmfSystems),
    F(S::DtmfCalls),
    F(S::DtmfDecode),
    F(S::PrivacyKeys),
    F(S::MonitorChannel),
    F(S::Accessories),
    F(S::FiveToneOptions),
    F(S::Telemetry),
    F(S::DdaTemplates),
    F(S::PdtGps, Cond::Trunking),
    F(S::PdtOneKeyCalls, Cond::Trunking),
    F(S::PdtShortcuts, Cond::Trunking),
    F(S::PdtKeys, Cond::Trunking),
    F(S::PdtQuickTexts, Cond::Trunking),
    F(S::PdtStatusMessages, Cond::Trunking),
    F(S::PdtSecurity, Cond::Trunking),
    F(S::PdtNetwork, Cond::Trunking),
    F(S::PdtContacts, Cond::Trunking),
    F(S::PdtClusterSlots, Cond::Trunking),
    F(S::PdtHunt, Cond::Trunking),
    F(S::PdtFixedChannels, Cond::Trunking),
    F(S::PdtHomeBaseStations, Cond::Trunking),
    F(S::PdtMemoryTables),
    F(S::PdtDialMode, Cond::Trunking),
    F(S::Pdt1343eRule, Cond::Trunking),
    F(S::Pdt1343eStringMap, Cond::Trunking),
    F(S::Pdt1343eAddressMap, Cond::Trunking),
    F(S::PdtMpt1343Dial, Cond::Trunking),
    F(S::PdtSystem, Cond::Trunking),
    F(S::T3Timers, Cond::Trunking),
    F(S::TrunkSpareBlock, Cond::Trunking),
    F(S::MptControlChannels, Cond::Trunking),
    F(S::MptTimers, Cond::Trunking),
    F(S::MptCounters, Cond::Trunking),
    F(S::MptContacts, Cond::Trunking),
    F(S::MptStatusMessages, Cond::Trunking),
    F(S::MptHunt, Cond::Trunking),
    F(S::MptPersonal, Cond::Trunking),
    F(S::Mpt1343Schemes, Cond::Trunking),
    F(S::MptCpsSchemes, Cond::Trunking),
    F(S::MptHuntExtra, Cond::Trunking),
    F(S::MptClusterSlots, Cond::Trunking),
    F(S::MptGroups, Cond::Trunking),
    F(S::MptKeys, Cond::Trunking),
    F(S::MptMultiSystem, Cond::Trunking),
    {DefaultKind::MptWorkingToAllStores, S::Count, Cond::Trunking},
};

// ---- load -------------------------------------------------------------------------------------------------

enum class LoadKind : uint8_t { Family, OrderLists, MptStoreToWorking };

// One step of the load order. As in the default table, step has a meaning only in Family rows and
// is S::Count elsewhere.
struct LoadRow {
    LoadKind kind;
    S step;
    Cond cond;
    bool ignoreResult; // the MPT per-system loaders fall back to defaults themselves (a refused number still
                       // refuses the load)
};

constexpr LoadRow L(S step, Cond cond = Cond::Always) {
    return {LoadKind::Family, step, cond, false};
}
// Row for a loader of the per-system MPT data: bound to a trunking codeplug, and with a plain
// failure forgiven. Use L instead for a family whose failure must end the load.
constexpr LoadRow MptStore(S step) {
    return {LoadKind::Family, step, Cond::Trunking, true};
}

// The first failing row ends the walk, so no later loader runs on a half-read image.
// MptMultiSystem stands ahead of the MptStore rows, and the copy from store to working data comes
// last, when the stores have been filled. Families skipped by their condition keep what the image
// held before.
constexpr LoadRow kLoadOrder[] = {
    {LoadKind::OrderLists, S::Count, Cond::Always, false},
    L(S::SignallingDigital),
    L(S::GeneralSettings),
    L(S::Alerts),
    L(S::Accessories, Cond::Mobile),
    L(S::Keys),
    L(S::Menu),
    L(S::SignallingFiveTone, Cond::FiveTone),
    L(S::SignallingTwoTone, Cond::NotFiveTone),
    L(S::Personality),
    L(S::DmrContacts),
    L(S::DmrRxGroups),
    L(S::QuickTexts),
    L(S::StatusMessages),
    L(S::Telemetry),
    L(S::EmergencyDigital),
    L(S::EmergencyFiveTone, Cond::FiveTone),
    L(S::EmergencyMdc, Cond::NotFiveTone),
    L(S::EmergencyOther),
    L(S::ScanLists),
    L(S::RoamLists),
    L(S::PrivacyKeys),
    L(S::Channels),
    L(S::Zones),
    L(S::TestFrequencies),
    L(S::MonitorChannel),
    L(S::IpConfig),
    L(S::DdaTemplates),
    L(S::FiveToneEncodeSequences, Cond::FiveTone),
    L(S::FiveToneTelegrams, Cond::FiveTone),
    L(S::FiveToneDecode, Cond::FiveTone),
    L(S::FiveToneSystems, Cond::FiveTone),
    L(S::FiveToneAutoAck, Cond::FiveTone),
    L(S::FiveToneContacts, Cond::FiveTone),
    L(S::FiveToneStatus, Cond::FiveTone),
    L(S::FiveToneOptions, Cond::FiveTone),
    L(S::MdcSystems, Cond::NotFiveTone),
    L(S::MdcCalls, Cond::NotFiveTone),
    L(S::MdcStatus, Cond::NotFiveTone),
    L(S::MdcShortMessages, Cond::NotFiveTone),
    L(S::DtmfSystems, Cond::NotFiveTone),
    L(S::DtmfCalls, Cond::NotFiveTone),
    L(S::DtmfDecode, Cond::NotFiveTone),
    L(S::TwoToneContacts, Cond::NotFiveTone),
    L(S::TwoToneSystems, Cond::NotFiveTone),
    L(S::TwoToneDecode, Cond::NotFiveTone),
    L(S::PdtGps, Cond::Trunking),
    L(S::PdtOneKeyCalls, Cond::Trunking),
    L(S::PdtShortcuts, Cond::Trunking),
    L(S::PdtKeys, Cond::Trunking),
    L(S::PdtQuickTexts, Cond::Trunking),
    L(S::PdtStatusMessages, Cond::Trunking),
    L(S::PdtSecurity, Cond::Trunking),
    L(S::PdtNetwork, Cond::Trunking),
    L(S::PdtContacts, Cond::Trunking),
    L(S::PdtGroups, Cond::Trunking),
    L(S::PdtClusterSlots, Cond::Trunking),
    L(S::PdtCommonContacts, Cond::Trunking),
    L(S::PdtHunt, Cond::Trunking),
    L(S::PdtFixedChannels, Cond::Trunking),
    L(S::PdtHomeBaseStations, Cond::Trunking),
    L(S::PdtMemoryTables),
    L(S::PdtDialMode, Cond::Trunking),
    L(S::Pdt1343eRule, Cond::Trunking),
    L(S::Pdt1343eStringMap, Cond::Trunking),
    L(S::Pdt1343eAddressMap, Cond::Trunking),
    L(S::PdtMpt1343Dial, Cond::Trunking),
    L(S::PdtSystem, Cond::Trunking),
    L(S::T3Timers, Cond::Trunking),
    L(S::MptMultiSystem, Cond::Trunking),
    MptStore(S::MptContacts),
    MptStore(S::MptStatusMessages),
    MptStore(S::MptPersonal),
    MptStore(S::MptHunt),
    MptStore(S::MptDialSchemes),
    MptStore(S::MptCounters),
    MptStore(S::MptTimers),
    MptStore(S::MptControlChannels),
    MptStore(S::MptHuntExtra),
    MptStore(S::MptGroups),
    MptStore(S::MptClusterSlots),
    MptStore(S::MptKeys),
    {LoadKind::MptStoreToWorking, S::Count, Cond::Trunking, false},
};

// ---- save -------------------------------------------------------------------------------------------------

// The nodes the save driver creates and hands to the savers.
enum class Node : uint8_t {
    // Filled by SaveToRecordFile itself before the table is walked; no Group row creates it.
    Root,
    N2,
    N3,
    N4,
    N5,
    N6,
    N8,
    N9,
    N11,
    N12,
    N15,
    N17,
    N20,
    N20_1,
    N20_2,
    N20_3,
    N20_4,
    N20_4_2,
    N20_5,
    N20_6,
    N20_7,
    N22,
    N23,
    N24,
    // As a parent this yields handle 0 instead of an array lookup. In rows other than Group it
    // also fills the unused node field.
    None, // the MPT per-system savers use the system node handles
    // Sizes the handle array in SaveToRecordFile, so new nodes must be added above it.
    Count
};

enum class SaveKind : uint8_t { Group, Family, OrderLists, MptSystemNodes };

// One step of the save order. For a Group row, parent is where the new node is hung; for the other
// kinds it is the node handed to the saver.
struct SaveRow {
    SaveKind kind;
    Cond cond;
    Node parent;
    S step;      // Family rows
    Node node;   // Group rows: the node created
    uint16_t id; // Group rows
    uint16_t value;
};

// The new node comes first and its parent second. Both have the same type, as do id and value, so
// swapped arguments compile without complaint.
constexpr SaveRow Group(Node node, Node parent, uint16_t id, uint16_t value, Cond cond = Cond::Always) {
    return {SaveKind::Group, cond, parent, S::Count, node, id, value};
}
// Here the parent follows the step. The node, id and value fields are filled with neutral values,
// since a Family row creates no node through the driver.
constexpr SaveRow Save(S step, Node parent, Cond cond = Cond::Always) {
    return {SaveKind::Family, cond, parent, step, Node::None, 0, 0};
}

constexpr Cond T = Cond::Trunking;

// A Group row must stand above every row that names its node as parent, and must run whenever they
// do; otherwise the lookup gives handle 0. The chain can be several levels deep: Pdt1343eRule
// needs N20_4_2, which needs N20_4, then N20, then Root. That is why all of these carry the same
// trunking condition. The MptSystemNodes row must likewise precede the savers with Node::None, as
// it sets the handles they use.
constexpr SaveRow kSaveOrder[] = {
    Group(Node::N2, Node::Root, 2, 7),
    Save(S::GeneralSettings, Node::N2),
    Save(S::Alerts, Node::N2),
    Save(S::Accessories, Node::N2, Cond::Mobile),
    Save(S::Keys, Node::N2),
    Save(S::Menu, Node::N2),
    Save(S::PrivacyKeys, Node::N2),
    Save(S::MptMultiSystem, Node::N2, T),
    Group(Node::N3, Node::Root, 3, 3),
    Save(S::SignallingDigital, Node::N3),
    Save(S::SignallingFiveTone, Node::N3, Cond::FiveTone),
    Save(S::SignallingTwoTone, Node::N3, Cond::NotFiveTone),
    Save(S::Personality, Node::Root),
    Group(Node::N8, Node::Root, 8, 30),
    Save(S::DmrContacts, Node::N8),
    Save(S::DmrRxGroups, Node::N8),
    Save(S::QuickTexts, Node::N8),
    Save(S::StatusMessages, Node::N8),
    Save(S::DmrReservedTables, Node::N8),
    Save(S::Telemetry, Node::N8),
    Group(Node::N9, Node::Root, 9, 4),
    Save(S::EmergencyDigital, Node::N9),
    Save(S::EmergencyFiveTone, Node::N9, Cond::FiveTone),
    Save(S::EmergencyMdc, Node::N9, Cond::NotFiveTone),
    Save(S::EmergencyOther, Node::N9),
    Save(S::ScanLists, Node::Root),
    Save(S::RoamLists, Node::Root),
    Group(Node::N11, Node::Root, 11, 2),
    Save(S::Zones, Node::N11),
    Group(Node::N12, Node::Root, 12, 2),
    Save(S::Channels, Node::N12),
    Group(Node::N15, Node::Root, 15, 2),
    Save(S::TestFrequencies, Node::N15),
    Save(S::ReservedNode16, Node::Root),
    Group(Node::N22, Node::Root, 22, 6),
    Save(S::ReservedNode22, Node::N22),
    Group(Node::N6, Node::Root, 6, 13, Cond::FiveTone),
    Save(S::FiveToneEncodeSequences, Node::N6, Cond::FiveTone),
    Save(S::FiveToneTelegrams, Node::N6, Cond::FiveTone),
    Save(S::FiveToneDecode, Node::N6, Cond::FiveTone),
    Save(S::FiveToneSystems, Node::N6, Cond::FiveTone),
    Save(S::FiveToneOptions, Node::N6, Cond::FiveTone),
    Save(S::FiveToneAutoAck, Node::N6, Cond::FiveTone),
    Save(S::FiveToneContacts, Node::N6, Cond::FiveTone),
    Save(S::FiveToneStatus, Node::N6, Cond::FiveTone),
    Save(S::FiveToneFixedNodes, Node::N6, Cond::FiveTone),
    Group(Node::N4, Node::Root, 4, 11, Cond::NotFiveTone),
    Save(S::MdcSystems, Node::N4, Cond::NotFiveTone),
    Save(S::MdcCalls, Node::N4, Cond::NotFiveTone),
    Save(S::MdcShortMessages, Node::N4, Cond::NotFiveTone),
    Save(S::MdcStatus, Node::N4, Cond::NotFiveTone),
    Save(S::MdcFixedNodes, Node::N4, Cond::NotFiveTone),
    Save(S::CallIndex, Node::Root, Cond::NotFiveTone),
    Group(Node::N5, Node::Root, 5, 4, Cond::NotFiveTone),
    Save(S::TwoToneContacts, Node::N5, Cond::NotFiveTone),
    Save(S::TwoToneSystems, Node::N5, Cond::NotFiveTone),
    Save(S::TwoToneDecode, Node::N5, Cond::NotFiveTone),
    Group(Node::N17, Node::Root, 17, 6, Cond::NotFiveTone),
    Save(S::DtmfSystems, Node::N17, Cond::NotFiveTone),
    Save(S::DtmfCalls, Node::N17, Cond::NotFiveTone),
    Save(S::DtmfDecode, Node::N17, Cond::NotFiveTone),
    Group(Node::N23, Node::Root, 23, 12),
    {SaveKind::OrderLists, Cond::Always, Node::N23, S::Count, Node::None, 0, 0},
    Group(Node::N24, Node::Root, 24, 2),
    Save(S::DdaTemplates, Node::N24),
    Group(Node::N20, Node::Root, 20, 8, T),
    Group(Node::N20_1, Node::N20, 1, 12, T),
    Save(S::PdtGps, Node::N20_1, T),
    Save(S::PdtOneKeyCalls, Node::N20_1, T),
    Save(S::PdtShortcuts, Node::N20_1, T),
    Save(S::PdtKeys, Node::N20_1, T),
    Save(S::PdtQuickTexts, Node::N20_1, T),
    Save(S::PdtStatusMessages, Node::N20_1, T),
    Save(S::PdtSecurity, Node::N20_1, T),
    Group(Node::N20_2, Node::N20, 2, 2, T),
    Save(S::PdtNetwork, Node::N20_2, T),
    Group(Node::N20_3, Node::N20, 3, 6, T),
    Save(S::PdtHunt, Node::N20_3, T),
    Save(S::PdtFixedChannels, Node::N20_3, T),
    Save(S::PdtHomeBaseStations, Node::N20_3, T),
    Group(Node::N20_4, Node::N20, 4, 6, T),
    Save(S::PdtDialMode, Node::N20_4, T),
    Group(Node::N20_4_2, Node::N20_4, 2, 6, T),
    Save(S::Pdt1343eRule, Node::N20_4_2, T),
    Save(S::Pdt1343eStringMap, Node::N20_4_2, T),
    Save(S::Pdt1343eAddressMap, Node::N20_4_2, T),
    Save(S::PdtMpt1343Dial, Node::N20_4, T),
    Group(Node::N20_5, Node::N20, 5, 6, T),
    Save(S::PdtContacts, Node::N20_5, T),
    Save(S::PdtGroups, Node::N20_5, T),
    Save(S::PdtClusterSlots, Node::N20_5, T),
    Save(S::PdtCommonContacts, Node::N20_5, T),
    Group(Node::N20_6, Node::N20, 6, 2, T),
    Save(S::PdtSystem, Node::N20_6, T),
    Group(Node::N20_7, Node::N20, 7, 2, T),
    Save(S::T3Timers, Node::N20_7, T),
    {SaveKind::MptSystemNodes, T, Node::Root, S::Count, Node::None, 0, 0},
    Save(S::MptContacts, Node::None, T),
    Save(S::MptStatusMessages, Node::None, T),
    Save(S::MptDialSchemes, Node::None, T),
    Save(S::MptPersonal, Node::None, T),
    Save(S::MptHunt, Node::None, T),
    Save(S::MptCounters, Node::None, T),
    Save(S::MptTimers, Node::None, T),
    Save(S::MptControlChannels, Node::None, T),
    Save(S::MptHuntExtra, Node::None, T),
    Save(S::MptClusterSlots, Node::None, T),
    Save(S::MptGroups, Node::None, T),
    Save(S::MptKeys, Node::None, T),
};

// The byte of system i lies at 192 + i, so the six occupy offsets 192 to 197. Any value other than
// zero counts as enabled.
constexpr size_t kMptEnabledOffset = 192; // six enable bytes of MPT_MULTI_SYSTEM_SETTINGS
constexpr uint16_t kMptSystemNodeValue = 30;

// The node id of MPT system i: 21 for the first, 24 + i for the others.
uint16_t MptSystemNodeId(size_t system) {
    // System 1 gets 25 and system 5 gets 29. Counting straight on from 21 would give systems 1 to
    // 3 the ids 22, 23 and 24, which the groups N22, N23 and N24 already use under the same root.
    return static_cast<uint16_t>(system == 0 ? 21 : 24 + system);
}

// The current MPT system, taken as 0 when a file named one beyond the six.
int CurrentMptSystem() {
    // Valid indexes are 0 to 5, so a 6 becomes 0. The correction is written back to the global,
    // not just returned, so later readers see the same system as the copy that follows.
    if (g_nMptCurrentSystem >= areamap::kMptSystemCount) {
        g_nMptCurrentSystem = 0;
    }
    return g_nMptCurrentSystem;
}

} // namespace

void CMachineData::SetDefaults() {
    // For a model that is not a codeplug model the call leaves image and counters as they are, and
    // the caller gets no sign of it.
    if (!IsCodeplugModel(g_strRadioModel)) {
        return;
    }
    // Default functions report no result, so unlike load and save this walk has no early end.
    for (const DefaultRow& row : kDefaultOrder) {
        if (!Holds(row.cond)) {
            continue;
        }
        switch (row.kind) {
        case DefaultKind::RadioInfo:
            SetRadioInfoDefaults();
            break;
        case DefaultKind::ChannelCounts:
            g_nMaxChannelCount = static_cast<int>(kChannelCount);
            g_nAnalogChannelCount = 1;
            g_nDigitalChannelCount = 1;
            break;
        case DefaultKind::MptWorkingToAllStores:
            // Gives all six systems the same starting content by copying the one working set into
            // each store. The flag false means working to store; true is the opposite direction,
            // used at the end of a load.
            for (size_t system = 0; system < areamap::kMptSystemCount; ++system) {
                CopyMptSystem(static_cast<int>(system), false);
            }
            break;
        case DefaultKind::Family:
            // A family without a default function is passed over silently. The load and save
            // drivers treat a missing function the same way, as a success.
            if (const CodeplugDefaultFn fn = GetCodeplugFamily(row.step).setDefaults) {
                fn(*this);
            }
            break;
        }
    }
}

// Fills this object directly and does not undo anything on failure. LoadFromFile therefore calls
// it on a scratch copy and restores the model globals itself.
LoadResult CMachineData::LoadFromRecordFile(CRecFile& file) {
    m_pFile = &file;
    // Runs ahead of the table, because the row conditions depend on the model and the radio's
    // type, and a failure here means that no row runs at all.
    LoadResult ok = LoadRadioInfo();
    if (ok) {
        g_nMaxChannelCount = static_cast<int>(kChannelCount);
    }
    int notice = 0; // what a step changed in what the file held, told when the whole load succeeds
    for (const LoadRow& row : kLoadOrder) {
        if (!ok) {
            break;
        }
        if (!Holds(row.cond)) {
            continue;
        }
        switch (row.kind) {
        case LoadKind::OrderLists:
            ok = LoadOrderLists();
            break;
        case LoadKind::MptStoreToWorking:
            // By now the stores are filled. CurrentMptSystem first brings the index into range,
            // then that system's store is copied to the working data.
            CopyMptSystem(CurrentMptSystem(), true);
            break;
        case LoadKind::Family:
            if (const CodeplugLoadFn fn = GetCodeplugFamily(row.step).load) {
                ok = fn(*this, &file);
                // Only a failure without a refusal is forgiven, and only in MptStore rows. If a
                // loader returns a refusal, ok stays false and the next pass of the loop ends the
                // load.
                if (!ok && row.ignoreResult && !ok.Refusal()) {
                    ok = true;
                }
                // A later notice replaces an earlier one, while a step without one leaves it
                // alone: with notices 5, 0 and 7 in turn, 7 is reported.
                notice = ok.Notice() != 0 ? ok.Notice() : notice;
            }
            break;
        }
    }
    // What the families keep outside the image is put in place only now that the whole load succeeded.
    if (LoadResult finished = FinishFamilyLoads(static_cast<bool>(ok)); !finished && ok) {
        // Taken over only if the rows themselves succeeded. After a failed row the original result
        // is kept, because FinishFamilyLoads was given a bare false and cannot know the reason.
        ok = std::move(finished);
    }
    // The pointer refers to the caller's file and must not outlive this call. There is no return
    // between setting and clearing it, so failed loads pass here too.
    m_pFile = nullptr;
    // A failure goes out unchanged, even when an earlier step left a notice; the notice is
    // reported only with a successful load.
    return ok && notice != 0 ? LoadResult::Noticed(notice) : ok;
}

// Tells the families how the load ended and returns the combined outcome. It has to be called for
// failed loads as well, since that is how prepared data gets dropped.
LoadResult CMachineData::FinishFamilyLoads(bool loaded) {
    LoadResult result = loaded;
    // Goes through all families by number, not through the load table, so conditions play no part
    // and a family whose load row was skipped is called too.
    for (size_t step = 0; step < static_cast<size_t>(S::Count); ++step) {
        if (const CodeplugFinishLoadFn fn = GetCodeplugFamily(static_cast<S>(step)).finishLoad) {
            // Each family receives the outcome so far. If one fails, the loop carries on, but the
            // families after it are told false.
            LoadResult finished = fn(*this, static_cast<bool>(result));
            // Keeps the first failure; later ones do not overwrite its reason.
            if (!finished && result) {
                result = std::move(finished);
            }
        }
    }
    return result;
}

LoadResult CMachineData::LoadFromFile(const QString& path) {
    // Null when the file could not be opened. The test below checks that before it touches the
    // bytes, and the refusal is built from the same pointer, null or not.
    const std::unique_ptr<CRecFile> file = CRecFile::OpenExisting(path);
    if (!file || !RecTreeStructureIsSound(file->Bytes())) {
        // A damaged file would load with lists or subtrees silently missing. The families still end this
        // load: what they prepared for an earlier one is dropped.
        FinishFamilyLoads(false);
        return RecordFileRefusal(path, file.get());
    }
    // Captured before the load starts, because loading writes to globals as well as to the image,
    // and the scratch copy protects only the image.
    const CodeplugModelGlobals saved = CodeplugModelGlobals::Capture();
    // The load fills a copy of the image: the areas a file does not carry keep their content, and a failure
    // leaves the live image untouched. The copy's object is kept for the next load.
    if (!m_pScratch) {
        m_pScratch.reset(new CMachineData(CopyImageTag{}, *this));
    } else {
        // The scratch object still holds the result of the previous load, perhaps a failed one.
        // Without this refresh, areas absent from the new file would take over that old content.
        std::memcpy(m_pScratch->Data(), Data(), Size());
    }
    const LoadResult loaded = m_pScratch->LoadFromRecordFile(*file);
    if (!loaded) {
        saved.Restore();
        return loaded;
    }
    // Only the image bytes move across. Members such as the file pointer stay with the scratch
    // object, and the globals already hold the loaded values.
    std::memcpy(Data(), m_pScratch->Data(), Size());
    return loaded;
}

// Builds the record tree in memory: root and radio info first, then the rows of kSaveOrder. Once a
// step has failed no further row runs, and the file is left partly filled for the caller to
// discard.
bool CMachineData::SaveToRecordFile(CRecFile& file) {
    if (!IsCodeplugModel(g_strRadioModel)) {
        return false;
    }
    m_pFile = &file;
    // All handles start as 0, the value that also stands for a failed creation.
    std::array<int32_t, static_cast<size_t>(Node::Count)> nodes{};
    const int32_t root = RecTreeCreateNode(&file, 0, kRecTreeKindChild, 0, 4, 35);
    nodes[static_cast<size_t>(Node::Root)] = root;
    // The check for 0 comes first, so radio info is never saved below a root that was not created.
    bool ok = root != 0 && SaveRadioInfo(root);
    for (const SaveRow& row : kSaveOrder) {
        if (!ok) {
            break;
        }
        if (!Holds(row.cond)) {
            continue;
        }
        // Rows with Node::None pass 0 to their saver, which has to find its place through
        // m_hSystemNode instead.
        const int32_t parent = row.parent == Node::None ? 0 : nodes[static_cast<size_t>(row.parent)];
        switch (row.kind) {
        case SaveKind::Group: {
            const int32_t handle = RecTreeCreateNode(&file, parent, kRecTreeKindChild, row.id, 0, row.value);
            // Stored for the rows below that name this node as their parent.
            nodes[static_cast<size_t>(row.node)] = handle;
            ok = handle != 0;
            break;
        }
        case SaveKind::OrderLists:
            ok = SaveOrderLists(parent);
            break;
        case SaveKind::MptSystemNodes: {
            // Reverse of the last load step: the working data goes back into the store of the
            // current system before the MPT savers in the following rows run.
            CopyMptSystem(CurrentMptSystem(), false);
            // May be null, in which case the system nodes are created without reserved blocks and
            // still count as saved.
            const CodeplugSaveFn reserved = GetCodeplugFamily(S::MptReservedBlocks).save;
            const uint8_t* enabled = Area(MPT_MULTI_SYSTEM_SETTINGS) + kMptEnabledOffset;
            for (size_t system = 0; ok && system < areamap::kMptSystemCount; ++system) {
                // A disabled system keeps handle 0, so no handle from an earlier save is left for
                // the savers. With systems 0 and 2 enabled, nodes 21 and 26 are created and the
                // other four entries are 0.
                m_hSystemNode[system] = 0;
                if (enabled[system] == 0) {
                    continue;
                }
                m_hSystemNode[system] = RecTreeCreateNode(&file, parent, kRecTreeKindChild,
                                                          MptSystemNodeId(system), 0, kMptSystemNodeValue);
                // The reserved blocks are written only below a node that exists. Either failure
                // clears ok, which ends this loop as well as the walk through the table.
                ok = m_hSystemNode[system] != 0 &&
                     (reserved == nullptr || reserved(*this, &file, m_hSystemNode[system]));
            }
            break;
        }
        case SaveKind::Family:
            if (const CodeplugSaveFn fn = GetCodeplugFamily(row.step).save) {
                ok = fn(*this, &file, parent);
            }
            break;
        }
    }
    // What the families keep outside the image is put in place only now that the whole load succeeded.
    ok = static_cast<bool>(FinishFamilyLoads(ok));
    m_pFile = nullptr;
    return ok;
}

// The complete tree is built in a local file object first. SaveAs is reached only when every step
// succeeded, so a failed step does not lead to a partly written codeplug at the path.
SafeWrite::Outcome CMachineData::SaveToFile(const QString& path) {
    CRecFile file;
    if (!SaveToRecordFile(file)) {
        return SafeWrite::NotWritten(path);
    }
    return file.SaveAs(path);
}

QString LoadFailureText(const LoadResult& result) {
    return LoadResultText(result, 211_txt);
}
