#pragma once

// The random edit sessions of RandomEditTest: one editor over one image, and the operations it runs as the
// pages perform them, one source per family of tables.
#include "codeplug/rules/ReferenceCheck.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/DmrContactRules.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/FiveToneRules.h"
#include "codeplug/rules/GroupListRules.h"
#include "codeplug/rules/ListRules.h"
#include "codeplug/rules/MdcRules.h"
#include "codeplug/rules/MptRules.h"
#include "codeplug/rules/PdtContactRules.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/PersonalityRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/TwoToneRules.h"
#include "codeplug/rules/UserAlertRules.h"
#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace randomedit {

using namespace tablerules;

// One random edit session on one image.
class Editor {
public:
    Editor(CMachineData& data, uint32_t seed) : d(data), rng(seed) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    // A random value of lo..hi that keeps; 0 when none does.
    template <class Keeps>
    int PickWhere(int lo, int hi, Keeps keeps) {
        std::vector<int> found;
        for (int v = lo; v <= hi; ++v) {
            if (keeps(v)) {
                found.push_back(v);
            }
        }
        return found.empty() ? 0 : found[static_cast<size_t>(Pick(0, static_cast<int>(found.size()) - 1))];
    }
    template <class Keeps>
    int Count(int lo, int hi, Keeps keeps) {
        int n = 0;
        for (int v = lo; v <= hi; ++v) {
            n += keeps(v) ? 1 : 0;
        }
        return n;
    }
    // The image as the operation about to run finds it.
    void Refresh() { m_view = std::make_unique<ReferenceView>(d); }
    bool Exists(RefTarget target, uint32_t value) const { return TargetExists(*m_view, target, value); }

    CMachineData& d;
    std::mt19937 rng;

private:
    std::unique_ptr<ReferenceView> m_view;
};

using Operation = QString (*)(Editor&);

// ---- helpers on records

bool AnyChannel(const CMachineData& d, int n);
bool DigitalChannel(const CMachineData& d, int n);
DIGITAL_CONTACT_INFO& DmrContact(CMachineData& d, int n);
bool DmrContactInUse(CMachineData& d, int n);
template <class Record>
Record& At(CMachineData& d, const ImageArea& table, int n) {
    return *d.At<Record>(table.Record(static_cast<size_t>(n - 1)));
}
uint8_t* RecordBytes(CMachineData& d, const ImageArea& table, int n);
void Erase(CMachineData& d, const ImageArea& table, int n);
void WriteValue(uint8_t* at, int width, uint32_t value);
// The raw values a target may take, to pick from.
std::vector<std::pair<uint32_t, uint32_t>> Ranges(RefTarget t);
// A value that names a record of the target, of the field's kind, that is there (or, sometimes, a none
// value); false when there is none to pick.
bool PickTarget(Editor& e, const ReferenceField& f, uint32_t companion, uint32_t& value);

// ---- the operations: each returns what it did, empty when it did nothing

QString AddChannelsOp(Editor& e);
QString PasteChannelsOp(Editor& e);
QString DeleteChannelOp(Editor& e);
QString ReceiveOnlyOp(Editor& e);
QString TelemetryOp(Editor& e);
QString TransmitContactOp(Editor& e);
QString RoamingOp(Editor& e);
QString PointFieldOp(Editor& e);
QString ChannelPairOp(Editor& e);
QString AddMemberOp(Editor& e);
QString RemoveMemberOp(Editor& e);
QString FreeListOp(Editor& e);
QString AddDmrContactOp(Editor& e);
QString DeleteDmrContactOp(Editor& e);
QString RetypeDmrContactOp(Editor& e);
QString StatusMessageOp(Editor& e);
QString QuickTextOp(Editor& e);
QString KeyOp(Editor& e);
QString SwitchOp(Editor& e);
QString AddPdtContactOp(Editor& e);
QString RetypePdtContactOp(Editor& e);
QString DeletePdtContactOp(Editor& e);
QString PdtStatusOp(Editor& e);
QString PdtQuickTextOp(Editor& e);
QString PdtOneKeyOp(Editor& e);
QString PdtShortCutOp(Editor& e);
QString AddMptContactOp(Editor& e);
QString DeleteMptContactOp(Editor& e);
QString RetypeMptContactOp(Editor& e);
QString MptSystemOp(Editor& e);

} // namespace randomedit
