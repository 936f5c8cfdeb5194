#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstdint>

class CMachineData;

// The area families of the codeplug, as the default, load and save drivers call them. Each family lives in
// its own source under src/codeplug/areas/ and registers its operations there:
//
//     VORL_CODEPLUG_FAMILY(Zones) {
//         RegisterCodeplugFamily(CodeplugStep::Zones, {&SetZoneDefaults, &LoadZones, &SaveZones});
//     }
//
// The build collects every file of that folder and calls each registration once, before the drivers first
// run; the name given to the macro must be the file's name without ".cpp". The drivers' tables give the order
// and the conditions; a step whose family is not registered is skipped.
//
// Operations act on the image object they are given (a load fills a scratch copy, never g_pMachineData), on
// the open file they are given, and on the program-wide model globals:
// - defaults fill their areas for the current model; they cannot fail;
// - loaders find their nodes by path; a missing node or an old data version gives the defaults; a short
//   record, a count or length out of range is a failure (false), and fails the whole load; a record number
//   outside the table or one that two records take fails it with the refusal of the list's RecordNumbers;
// - savers create their nodes under the parent handle they are given (0 for the MPT per-system savers, which
//   use CMachineData::m_hSystemNode) and fail when a creation or a write fails.
// List loaders take the children of a node with RecTreeChildren (one guarded walk with a count bound), not a
// loop of RecTreeNextSibling calls, which a corrupt file with a cyclic list could keep going for ever.
enum class CodeplugStep : uint16_t {
    // Channels, test frequencies
    Channels,
    TestFrequencies,
    // Signalling options /3
    SignallingDigital,
    SignallingTwoTone,
    SignallingFiveTone,
    Personality,
    // Emergency /9
    EmergencyDigital,
    EmergencyFiveTone,
    EmergencyMdc,
    EmergencyOther,
    // MDC /4
    MdcStatus,
    MdcSystems,
    MdcShortMessages,
    MdcCalls,
    MdcFixedNodes,
    // Lists and messages
    EmbeddedMessages,
    ScanLists,
    RoamLists,
    Zones,
    // General settings /2
    GeneralSettings,
    MonitorChannel,
    IpConfig,
    Alerts,
    Accessories,
    Keys,
    Menu,
    PrivacyKeys,
    // Two-tone /5
    TwoToneContacts,
    TwoToneSystems,
    TwoToneDecode,
    // DMR lists /8
    DmrContacts,
    DmrRxGroups,
    QuickTexts,
    StatusMessages,
    DmrReservedTables,
    Telemetry,
    // Five-tone /6
    FiveToneEncodeSequences,
    FiveToneTelegrams,
    FiveToneDecode,
    FiveToneSystems,
    FiveToneOptions,
    FiveToneAutoAck,
    FiveToneContacts,
    FiveToneStatus,
    FiveToneFixedNodes,
    // DTMF /17 and the call index /18
    DtmfSystems,
    DtmfCalls,
    DtmfDecode,
    CallIndex,
    // DDA templates /24; the reserved root children /16 and /22
    DdaTemplates,
    ReservedNode16,
    ReservedNode22,
    // PDT /20
    PdtGps,
    PdtOneKeyCalls,
    PdtShortcuts,
    PdtKeys,
    PdtQuickTexts,
    PdtStatusMessages,
    PdtSecurity,
    PdtNetwork,
    PdtContacts,
    PdtGroups,
    PdtClusterSlots,
    PdtCommonContacts,
    PdtHunt,
    PdtFixedChannels,
    PdtHomeBaseStations,
    PdtMemoryTables, // the PDT tables no file carries: erased by New and Open, never stored
    PdtDialMode,
    Pdt1343eRule,
    Pdt1343eStringMap,
    Pdt1343eAddressMap,
    PdtMpt1343Dial,
    PdtSystem,
    T3Timers,
    // MPT
    TrunkSpareBlock,
    MptMultiSystem,
    MptReservedBlocks, // saver: called once per enabled system with that system's node as parent
    MptControlChannels,
    MptTimers,
    MptCounters,
    MptContacts,
    MptStatusMessages,
    MptHunt,
    MptPersonal,
    Mpt1343Schemes,
    MptCpsSchemes,
    MptDialSchemes,
    MptHuntExtra,
    MptClusterSlots,
    MptGroups,
    MptKeys,

    Count
};

using CodeplugDefaultFn = void (*)(CMachineData& data);
using CodeplugLoadFn = LoadResult (*)(CMachineData& data, RECFILE file);
using CodeplugSaveFn = bool (*)(CMachineData& data, RECFILE file, int32_t parent);
// Called once after every step of a load ran, with whether they all succeeded. A family that keeps something
// outside the image (files of the program folder) prepares it in its loader and only puts it in place here,
// when the load succeeded; it drops what it prepared otherwise. False when putting it in place failed: the
// load then fails, and the family has undone what it put in place.
using CodeplugFinishLoadFn = LoadResult (*)(CMachineData& data, bool loaded);

struct CodeplugFamilyOps {
    CodeplugDefaultFn setDefaults = nullptr;
    CodeplugLoadFn load = nullptr;
    CodeplugSaveFn save = nullptr;
    CodeplugFinishLoadFn finishLoad = nullptr;
};

// Registers the operations of one step (a later registration of the same step replaces the earlier one; a
// null operation leaves that operation absent).
void RegisterCodeplugFamily(CodeplugStep step, const CodeplugFamilyOps& ops);
// The registered operations of a step (all null when none).
const CodeplugFamilyOps& GetCodeplugFamily(CodeplugStep step);

// Puts ops in place of a step's registered operations, null ones included, and returns what was there; for
// tests that stand in for a family.
CodeplugFamilyOps ReplaceCodeplugFamily(CodeplugStep step, const CodeplugFamilyOps& ops);

// Runs every family registration once (called by the drivers; generated from the files of areas/).
void RegisterAllCodeplugFamilies();

#define VORL_CODEPLUG_FAMILY(Name) void VorlRegisterCodeplugFamily_##Name()
