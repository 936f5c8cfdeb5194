// The MPT personal page: the defaults, the dial rule and variant rebuilds (with the pages that show the
// rebuilt tables closed first), the checks of the own identity and the emergency alarm address.
#include "pages/mpt/MptContactFrm.h"
#include "pages/mpt/MptOtherFrm.h"

#include "codeplug/rules/MptRules.h"

#include "MptPageTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

using P = CMptOtherFrm;

// The expected values are the starting point for the other tests on this page: they change one of
// them and check what follows.
TEST(MptPersonalPage, ANewCodeplugShowsItsDefaults) {
    MptEnv env;
    auto* page = env.Open<P>();
    EXPECT_EQ(W<QComboBox>(page, P::kDialRule)->currentText(), "CPS-10");
    EXPECT_EQ(W<QComboBox>(page, P::kVariant)->currentIndex(), 1);
    // Variant index 1 is preset although the list is disabled under "CPS-10"; it can be changed
    // once the dial rule is "1343".
    EXPECT_FALSE(W<QComboBox>(page, P::kVariant)->isEnabled());
    EXPECT_EQ(Text(page, P::kPrefix), "200");
    EXPECT_EQ(Text(page, P::kOwnFleet), "20");
    EXPECT_EQ(Text(page, P::kGroupFleet), "20");
    EXPECT_EQ(Text(page, P::kOwnNumber), "200");
    EXPECT_EQ(W<QComboBox>(page, P::kStandby)->currentText(), "1");
    EXPECT_EQ(Text(page, P::kAlarmAddress), "2008170");
    EXPECT_TRUE(W<QCheckBox>(page, P::kCurrentGroup)->isChecked());
    // The address is filled in but locked while the current group box is checked.
    EXPECT_FALSE(W<QWidget>(page, P::kAlarmAddress)->isEnabled());
    EXPECT_TRUE(W<QRadioButton>(page, 3640)->isChecked());
    EXPECT_TRUE(W<QCheckBox>(page, P::kEmphasis)->isChecked());
    EXPECT_FALSE(W<QCheckBox>(page, P::kCompanding)->isChecked());
    EXPECT_FALSE(W<QCheckBox>(page, P::kScrambling)->isChecked());
}

// The contact page is opened first so that there is a page to close when the rule changes. Contact
// 1 is then followed through three rebuilds: fleet 2001 under "1343", number 90 in the two-digit
// variant, and fleet 20 under the last rule.
TEST(MptPersonalPage, TheDialRuleRebuildsTheContactsAndClosesTheContactPage) {
    MptEnv env;
    env.Open<CMptContactFrm>();
    auto* page = env.Open<P>();
    Choose(page, P::kDialRule, 1); // "1343"
    // Lets queued events run before the registry is asked for the closed page.
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Registry().FindPage(QStringLiteral("CMptContactFrm")), nullptr);
    EXPECT_EQ(env.Personal().dialRule, 1);
    // The address is read through the member that fits the current dial rule, r1343 here and cps
    // after the last switch.
    EXPECT_EQ(env.Contact(1).address.r1343.fleet, 2001);
    EXPECT_EQ(Text(page, P::kOwnFleet), "2001");
    EXPECT_TRUE(W<QComboBox>(page, P::kVariant)->isEnabled());
    EXPECT_FALSE(Shown(page, P::kGroupFleet));
    // The two-digit variant: own number 201 becomes 20, the schemes get the two-digit defaults.
    TypeInto(page, P::kOwnNumber, QStringLiteral("201"));
    // The number has to be typed before this step, because 20 is expected from shortening the 201
    // on the page.
    Choose(page, P::kVariant, 0);
    EXPECT_EQ(Text(page, P::kOwnNumber), "20");
    EXPECT_EQ(env.Personal().variant, 0);
    EXPECT_EQ(env.Image().At<MPT1343_DIAL_SCHEME_INFO>(MPT1343_DIAL_SCHEME_TABLE.Record(1))->firstFleet,
              2036);
    EXPECT_EQ(env.Contact(1).address.r1343.number, 90);
    // Back to "CPS4610": preset 2 of the CPS schemes.
    Choose(page, P::kDialRule, 2);
    // Records count from 0, so this is the ninth scheme.
    EXPECT_EQ(env.Image().At<MPT_CPS_DIAL_SCHEME_INFO>(MPT_CPS_DIAL_SCHEME_TABLE.Record(8))->start1, 3241);
    EXPECT_EQ(env.Contact(1).address.cps.fleet, 20);
}

TEST(MptPersonalPage, TheOwnIdentityIsCheckedAndStoredByTheDialRule) {
    MptEnv env;
    auto* page = env.Open<P>();
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // "CPS-10": fleets snap to the dial plan's lists.
    const Case cps[] = {{P::kOwnFleet, "25", "24"},   {P::kOwnFleet, "39", "38"},
                        {P::kGroupFleet, "39", "39"}, {P::kPrefix, "199", "200"},
                        {P::kPrefix, "327", "327"},   {P::kOwnNumber, "950", "200"}};
    // The cases share one page and run in order, so closing stores the last value shown in each
    // field: the own fleet goes from 20 to 24 and then 38. The same 39 is lowered as an own fleet
    // but kept as a group fleet.
    for (const Case& c : cps) {
        TypeInto(page, c.id, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, c.id), c.shown) << c.typed;
    }
    env.CloseAll();
    EXPECT_EQ(env.Hunt().ownFleet, 38);
    EXPECT_EQ(env.Hunt().groupFleet, 39);
    EXPECT_EQ(env.Hunt().ownPrefix, 327);

    // CloseAll() ended the earlier page, so the pointer has to be fetched again.
    page = env.Open<P>();
    Choose(page, P::kDialRule, 1);
    TypeInto(page, P::kOwnFleet, QStringLiteral("2002")); // not the first fleet of an individual block
    EXPECT_EQ(Text(page, P::kOwnFleet), "2001");
    TypeInto(page, P::kOwnFleet, QStringLiteral("5151"));
    TypeInto(page, P::kPrefix, QStringLiteral("327"));
    TypeInto(page, P::kOwnNumber, QStringLiteral("899"));
    env.CloseAll();
    // The three fields are packed as decimal digits: 327 * 10000000 + 5151 * 1000 + 899 =
    // 3275151899. The value does not fit a signed 32-bit integer, hence the unsigned literal.
    EXPECT_EQ(env.Personal().identity1343, 3275151899u); // above 2^31
    // Reopening checks the way back, from the packed number to the three fields.
    page = env.Open<P>();
    EXPECT_EQ(Text(page, P::kPrefix), "327");
    EXPECT_EQ(Text(page, P::kOwnFleet), "5151");
    EXPECT_EQ(Text(page, P::kOwnNumber), "899");
}

TEST(MptPersonalPage, TheAlarmAddressIsCheckedByTheDialRule) {
    MptEnv env;
    auto* page = env.Open<P>();
    // The box starts checked, so this click clears it and unlocks the address.
    W<QCheckBox>(page, P::kCurrentGroup)->click();
    EXPECT_TRUE(W<QWidget>(page, P::kAlarmAddress)->isEnabled());
    Choose(page, P::kDialRule, 1);
    // By the same packing this is prefix 200, fleet 2001, number 201. The next two entries, one
    // ending in 999 and one with only eight digits, must both bring this text back.
    TypeInto(page, P::kAlarmAddress, QStringLiteral("2002001201"));
    EXPECT_EQ(Text(page, P::kAlarmAddress), "2002001201");
    TypeInto(page, P::kAlarmAddress, QStringLiteral("2002001999"));
    EXPECT_EQ(Text(page, P::kAlarmAddress), "2002001201");
    TypeInto(page, P::kAlarmAddress, QStringLiteral("20020200"));
    EXPECT_EQ(Text(page, P::kAlarmAddress), "2002001201");
    env.CloseAll();
    EXPECT_EQ(env.Personal().alarmAddress, 2002001201u);
    EXPECT_EQ(env.HuntExtra().currentGroup, 0);
}

TEST(MptPersonalPage, TheStandbyListFollowsTheContactPage) {
    MptEnv env;
    // Opened before the contact is added, so the list first exists with the old contacts.
    env.Open<P>();
    auto* contacts = env.Open<CMptContactFrm>();
    QTest::mouseClick(W<QPushButton>(contacts, CMptContactFrm::kAdd), Qt::LeftButton);
    auto* page = env.Open<P>();
    auto* standby = W<QComboBox>(page, P::kStandby);
    ASSERT_EQ(standby->count(), 2);
    Choose(page, P::kStandby, 1);
    env.CloseAll();
    // The list index is stored, so the second entry gives 1.
    EXPECT_EQ(env.Hunt().standbyGroup, 1);
}
