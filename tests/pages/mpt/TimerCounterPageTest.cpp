// The MPT timer and counter pages: the defaults shown, the CLIM list items, typed values brought into each
// field's range (never stored modulo 256) and the modified flag.
#include "pages/mpt/MptSetCounterFrm.h"
#include "pages/mpt/MptSetTimerFrm.h"

#include "MptPageTest.h"

#include <QComboBox>

namespace {

// Collects the texts in the order of the ids, so a single comparison covers all the fields.
QStringList EditTexts(QWidget* page, std::initializer_list<int> ids) {
    QStringList texts;
    for (int id : ids) {
        texts << Text(page, id);
    }
    return texts;
}

} // namespace

TEST(MptTimerPage, ShowsTheDefaultsAndStoresTheListIndex) {
    MptEnv env;
    auto* page = env.Open<CMptSetTimerFrm>();
    EXPECT_EQ(EditTexts(page, {3471, 3473, 3476, 3479, 3482, 3485, 3488, 3491, 3494, 3497}),
              (QStringList{"50", "20", "7", "5", "60", "60", "2", "5", "60", "2"}));
    auto* clim = W<QComboBox>(page, CMptSetTimerFrm::kClim);
    // The lists store the index of the chosen item, not its text: in this list index 60 reads "60
    // s", while in the other one index 3 reads "7 min".
    EXPECT_EQ(clim->count(), 254);
    EXPECT_EQ(clim->currentText(), "60 s"); // the unit stands apart from the number
    EXPECT_EQ(clim->itemText(0), Lang(7102));
    Choose(page, CMptSetTimerFrm::kClime, 3);
    EXPECT_EQ(W<QComboBox>(page, CMptSetTimerFrm::kClime)->currentText(), "7 min");
    env.CloseAll();
    EXPECT_EQ(env.Timers().clime, 3);
    EXPECT_EQ(env.Timers().clim, 60);
    // Saving must leave the reserved byte at 0xFF.
    EXPECT_EQ(env.Timers().reserved[0], 0xFF);
}

TEST(MptTimerPage, TypedValuesAreBroughtIntoRange) {
    struct Case {
        int edit;
        const char* typed;
        uint8_t MPT_TIMER_INFO::*field;
        int stored;
    };
    // A byte would turn 300 into 44 and 260 into 4, so the expected 10, 120 and 250 prove that the
    // limit is applied before the value is narrowed. The 0 is raised to the lower limit of 10.
    const Case cases[] = {
        {3476, "8", &MPT_TIMER_INFO::tn, 8},     {3476, "300", &MPT_TIMER_INFO::tn, 10},
        {3479, "260", &MPT_TIMER_INFO::ts, 250}, {3471, "0", &MPT_TIMER_INFO::tc, 10},
        {3471, "300", &MPT_TIMER_INFO::tc, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets a new codeplug, so the stored value comes from its own entry.
        MptEnv env;
        auto* page = env.Open<CMptSetTimerFrm>();
        TypeInto(page, c.edit, QString::fromLatin1(c.typed));
        env.CloseAll();
        EXPECT_EQ(env.Timers().*c.field, c.stored);
        // Every case ends on a value other than the default, 7 to 8 for instance, so the flag has
        // to be set.
        EXPECT_EQ(g_bDataModified, 1);
    }
}

TEST(MptCounterPage, ShowsTheDefaultsAndKeepsEveryValueInItsByte) {
    MptEnv env;
    auto* page = env.Open<CMptSetCounterFrm>();
    EXPECT_EQ(
        EditTexts(page, {3503, 3505, 3508, 3511, 3514, 3517, 3520, 3523, 3526, 3529, 3532, 3535, 3538, 3541,
                         3544, 3547}),
        (QStringList{"40", "30", "1", "10", "10", "1", "2", "103", "4", "4", "16", "8", "2", "4", "1", "1"}));
    TypeInto(page, 3523, QStringLiteral("1236")); // NT: the byte holds 103 and 206
    // The upper limit differs by field: 300 becomes 255, 251 becomes 250 and 16 becomes 15.
    TypeInto(page, 3503, QStringLiteral("300"));
    TypeInto(page, 3511, QStringLiteral("251"));
    TypeInto(page, 3526, QStringLiteral("16"));
    // The edit itself shows the corrected value before the page closes; cut to a byte, 1236 would
    // have been 212.
    EXPECT_EQ(Text(page, 3523), "206");
    env.CloseAll();
    EXPECT_EQ(env.Counters().nt, 206);
    EXPECT_EQ(env.Counters().nc1, 255);
    EXPECT_EQ(env.Counters().nx1, 250);
    EXPECT_EQ(env.Counters().nw, 15);
}
