// Seeded random edit sequences through the table rules keep the image whole: on several models and
// signalling sets, a few thousand operations as the pages perform them (add, delete, paste, retype a contact,
// switch a record off and on, make a channel receive-only, free a list, point a field at another record, add
// and remove list members) each run the reference check afterwards, and every image they reach now and then
// saves to a file that loads, and the image loaded saves and loads again. A failure prints the model, the
// seed and every operation so far; VORL_RANDOM_EDIT_SEED runs another seed.
#include "RandomEditor.h"

#include "codeplug/rules/ReferenceCheck.h"
#include "support/CodeplugModelScope.h"
#include "support/SaveLoadRoundTrip.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

using namespace randomedit;

namespace {

constexpr int kOperationsPerModel = 750;
constexpr int kOperationsPerSave = 50; // and after the last

// ---- the operations and the sessions
// -----------------------------------------------------------------------

struct WeightedOperation {
    Operation run;
    int weight;
    bool trunking; // only on trunking models
};

const WeightedOperation kOperations[] = {
    {AddChannelsOp, 6, false},     {PasteChannelsOp, 3, false},    {DeleteChannelOp, 6, false},
    {ReceiveOnlyOp, 3, false},     {TransmitContactOp, 3, false},  {TelemetryOp, 2, false},
    {RoamingOp, 3, false},         {PointFieldOp, 14, false},      {ChannelPairOp, 2, false},
    {AddMemberOp, 8, false},       {RemoveMemberOp, 4, false},     {FreeListOp, 2, false},
    {AddDmrContactOp, 3, false},   {DeleteDmrContactOp, 3, false}, {RetypeDmrContactOp, 3, false},
    {StatusMessageOp, 2, false},   {QuickTextOp, 2, false},        {KeyOp, 4, false},
    {SwitchOp, 10, false},         {AddPdtContactOp, 3, true},     {DeletePdtContactOp, 3, true},
    {RetypePdtContactOp, 3, true}, {PdtStatusOp, 2, true},         {PdtQuickTextOp, 2, true},
    {PdtOneKeyOp, 3, true},        {PdtShortCutOp, 1, true},       {AddMptContactOp, 2, true},
    {DeleteMptContactOp, 2, true}, {RetypeMptContactOp, 2, true},  {MptSystemOp, 1, true},
};

struct Session {
    const char* model;
    uint8_t subType;
};
constexpr Session kSessions[] = {
    {"XR410", 4},   // MDC1200, two-tone and DTMF set
    {"XR620", 2},   // five-tone set
    {"NB305D", 20}, // trunking: PDT and MPT
    {"XM560", 19},  // trunking mobile, MDC1200 set
};

uint32_t SeedFor(size_t session) {
    const QByteArray env = qgetenv("VORL_RANDOM_EDIT_SEED");
    const uint32_t base = env.isEmpty() ? 46u : env.toUInt();
    return base * 7919u + static_cast<uint32_t>(session);
}

} // namespace

TEST(RandomEditTest, RandomEditSequencesThroughTheRulesKeepTheImageWhole) {
    TempProgramFolder folder;
    CodeplugModelScope scope{"XR410", 4, 4};
    for (size_t s = 0; s < std::size(kSessions); ++s) {
        const Session& session = kSessions[s];
        const uint32_t seed = SeedFor(s);
        CodeplugModelScope::Set(session.model, session.subType, session.subType & 0x0F);
        auto image = std::make_unique<CMachineData>();
        image->SetDefaults();
        const bool trunking = session.subType >= 16;
        std::vector<const WeightedOperation*> bag;
        for (const WeightedOperation& op : kOperations) {
            for (int w = 0; w < op.weight && (trunking || !op.trunking); ++w) {
                bag.push_back(&op);
            }
        }
        Editor editor(*image, seed);
        QStringList done;
        for (int i = 0; i < kOperationsPerModel; ++i) {
            const WeightedOperation& op =
                *bag[static_cast<size_t>(editor.Pick(0, static_cast<int>(bag.size()) - 1))];
            editor.Refresh();
            const QString what = op.run(editor);
            done << QStringLiteral("%1: %2").arg(i + 1).arg(what.isEmpty() ? QStringLiteral("(nothing)")
                                                                           : what);
            QStringList wrong = DescribeDanglingReferences(*image);
            if (wrong.isEmpty() && ((i + 1) % kOperationsPerSave == 0 || i + 1 == kOperationsPerModel)) {
                const QString failure = SaveLoadFailure(*image);
                if (!failure.isEmpty()) {
                    wrong << failure;
                }
            }
            if (!wrong.isEmpty()) {
                ADD_FAILURE() << session.model << " sub-type " << int(session.subType) << ", seed " << seed
                              << " (VORL_RANDOM_EDIT_SEED " << qgetenv("VORL_RANDOM_EDIT_SEED").toStdString()
                              << "), after operation " << i + 1 << ":\n"
                              << wrong.join(u'\n').toStdString() << "\noperations:\n"
                              << done.join(u'\n').toStdString();
                break;
            }
        }
    }
}
