// The MPT hunt page: base frequencies kept within the band and rounded to 10 Hz, the system code, the last
// channel against the control channels, the power threshold and every number brought into its field.
#include "pages/mpt/MptHuntFrm.h"

#include "MptPageTest.h"

#include <QComboBox>

using P = CMptHuntFrm;

TEST(MptHuntPage, ANewCodeplugShowsItsDefaults) {
    MptEnv env;
    auto* page = env.Open<P>();
    EXPECT_EQ(Text(page, P::kTxBase), "400.012500");
    EXPECT_EQ(Text(page, P::kRxBase), "410.012500");
    EXPECT_EQ(Text(page, P::kSystemCode), "7FFF");
    EXPECT_EQ(Text(page, P::kPowerThreshold), "-90");
    EXPECT_EQ(Text(page, P::kLastChannel), "1023");
    EXPECT_EQ(Text(page, P::kEntryThreshold), "0");
}

TEST(MptHuntPage, TypedValuesAreStoredAsTheirFieldsHoldThem) {
    struct Case {
        int id;
        const char* typed;
        const char* shown;
        long long (*stored)(MptEnv&);
        long long expected;
    };
    const auto tx = [](MptEnv& e) -> long long { return e.Hunt().txBase; };
    const auto rx = [](MptEnv& e) -> long long { return e.Hunt().rxBase; };
    const auto code = [](MptEnv& e) -> long long { return e.Hunt().systemCode; };
    const auto power = [](MptEnv& e) -> long long { return e.Hunt().powerThreshold; };
    const auto entry = [](MptEnv& e) -> long long { return e.HuntExtra().entryThreshold; };
    const auto nvote = [](MptEnv& e) -> long long { return e.HuntExtra().nVote; };
    const auto tvote = [](MptEnv& e) -> long long { return e.HuntExtra().tVote; };
    const Case cases[] = {
        {P::kTxBase, "400.0125051", "400.0125051", tx, 400012510},
        {P::kTxBase, "400.0125049", "400.0125049", tx, 400012500},
        {P::kRxBase, "479.5", "479.5", rx, 479500000},
        {P::kRxBase, "481", "470.000000", rx, 470000000},
        {P::kRxBase, "380", "400.000000", rx, 400000000},
        {P::kSystemCode, "8000", "7FFF", code, 0x7FFF},
        {P::kSystemCode, "12AB", "12AB", code, 0x12AB},
        {P::kPowerThreshold, "-130", "-130", power, 0},
        {P::kPowerThreshold, "0", "0", power, 130},
        {P::kPowerThreshold, "-131", "-90", power, 40},
        {P::kPowerThreshold, "5", "-90", power, 40},
        {P::kEntryThreshold, "200", "135", entry, 255},
        {P::kEntryThreshold, "-130", "-120", entry, 0},
        {P::kNVote, "300", "255", nvote, 255},
        {P::kTVote, "256", "255", tvote, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MptEnv env;
        auto* page = env.Open<P>();
        if (c.id == P::kPowerThreshold) {
            Choose(page, P::kPowerLevel, 2); // the threshold applies to the automatic level only
        }
        TypeInto(page, c.id, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, c.id), c.shown);
        env.CloseAll();
        EXPECT_EQ(c.stored(env), c.expected);
    }
}

TEST(MptHuntPage, TheLastChannelCannotFallBelowAControlChannel) {
    MptEnv env;
    const int channels[] = {10, 200, 1023};
    for (int i = 0; i < 3; ++i) {
        auto* r = env.Image().At<MPT_CONTROL_CHANNEL_INFO>(
            MPT_CONTROL_CHANNEL_TABLE.Record(static_cast<size_t>(i)));
        r->channel = static_cast<uint16_t>(channels[i]);
        r->kind = 0;
    }
    auto* page = env.Open<P>();
    TypeInto(page, P::kLastChannel, QStringLiteral("1000"));
    EXPECT_EQ(Text(page, P::kLastChannel), "1023");
    EXPECT_EQ(env.Messages(), QStringList{Lang(7262)});
    TypeInto(page, P::kLastChannel, QStringLiteral("1023"));
    EXPECT_EQ(env.Messages().size(), 1);
    TypeInto(page, P::kLastChannel, QStringLiteral("1200"));
    EXPECT_EQ(env.Hunt().lastChannel, 1200); // stored at once
}

TEST(MptHuntPage, ThePowerLevelEnablesTheThresholdAndTheBitsAreKept) {
    MptEnv env;
    auto* page = env.Open<P>();
    EXPECT_FALSE(W<QWidget>(page, P::kPowerThreshold)->isEnabled());
    Choose(page, P::kPowerLevel, 2);
    EXPECT_TRUE(W<QWidget>(page, P::kPowerThreshold)->isEnabled());
    Choose(page, P::kSpacing, 1);
    Choose(page, P::kBandwidth, 1);
    env.CloseAll();
    EXPECT_EQ(env.Hunt().options, 240 | 0x01 | 0x04 | 0x10); // bits 5..7 belong to the personal page
}
