/*
 * Checks the two menu pages against the menu block of the codeplug image: which items show, which
 * are enabled and what ends up stored. A test writes the block's bytes first, opens the page,
 * clicks its boxes, closes it with CloseAll and then compares the bytes. The ties between a parent
 * item and its children come from the page's own rule table, and ByteOf turns the control numbers
 * in those rules into places in the block. Marker files, model and variant are set before the page
 * opens, since they decide which items it shows.
 */
#include "GenPageTest.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "pages/general/MenuFrm.h"
#include "pages/general/MenuQelFrm.h"

#include <QGridLayout>
#include <QGroupBox>

#include <map>

namespace {
// Item byte n lies at kMenu + n; byte 0 holds the time-out and is no item.
const size_t kMenu = MENU_SETTINGS.offset;
using B = CMenuPageBase;

// Searches the item table that both page classes share and gives the item's byte number within the
// menu block, or -1 for a control the table does not hold. Callers add the result to kMenu, so
// they need a control that is in the table.
int ByteOf(int control) {
    for (const B::Item& item : B::Items()) {
        if (item.control == control) {
            return item.byte;
        }
    }
    return -1;
}

void SetAllItems(PageEnv& env, uint8_t value) {
    // Starts at 1, so the time-out in byte 0 keeps the value it has in the image.
    for (int n = 1; n <= MENU_SETTINGS_INFO::kItems; ++n) {
        env.Byte(kMenu + n) = value;
    }
}

// Runs each rule on a fresh image, so that bytes cleared by one parent cannot hide an error in the
// next rule. With all items at 1, clicking the parent off must bring its own byte and its
// children's to 0 and leave the others at 1. That finds a child that was missed as well as an item
// cleared by mistake.
template <class Page>
void ClickingEachParentOffClearsItsChildren(const char* model) {
    SCOPED_TRACE(model);
    Page probe; // the rule table of the page class
    for (const B::DependencyRule& rule : probe.Rules()) {
        if (rule.kind == B::RuleKind::QelInfo || rule.kind == B::RuleKind::Settings) {
            continue; // no stored children, or a parent the user cannot click
        }
        SCOPED_TRACE(rule.parent);
        GenPageEnv env(model, 1);
        SetAllItems(env, 1);
        auto* page = env.Open<Page>();
        auto* parent = W<QCheckBox>(page, rule.parent);
        if (!parent->isEnabled() || !parent->isVisibleTo(page)) {
            env.CloseAll();
            continue; // the user cannot click it
        }
        Click(page, rule.parent);
        // The enabled state can be read only while the page is open, the stored bytes are compared
        // after it has closed.
        for (int child : rule.children) {
            EXPECT_FALSE(W<QCheckBox>(page, child)->isEnabled()) << child;
        }
        env.CloseAll();
        EXPECT_EQ(env.Byte(kMenu + ByteOf(rule.parent)), 0);
        std::map<int, bool> cleared;
        for (int child : rule.children) {
            cleared[ByteOf(child)] = true;
        }
        // Under this rule kind scan status goes off with the parent too, so it joins the expected
        // set beside the rule's children.
        if (rule.kind == B::RuleKind::QelScan) {
            cleared[ByteOf(B::kScanStatus)] = true;
        }
        // Ends at 51 because bytes 52 and 53 behave differently on the two pages and have their
        // own test. The second lookup matches a number held with a minus sign: a key of -20 marks
        // byte 20 as cleared.
        for (int n = 1; n <= 51; ++n) {
            const bool off = n == ByteOf(rule.parent) || cleared.count(n) || cleared.count(-n);
            EXPECT_EQ(env.Byte(kMenu + n), off ? 0 : 1) << "byte " << n;
        }
    }
}

} // namespace

TEST(MenuPages, ClickingEachParentOffClearsItsChildren) {
    ClickingEachParentOffClearsItsChildren<CMenuFrm>("XM530");
    ClickingEachParentOffClearsItsChildren<CMenuQelFrm>("XR420");
}

TEST(MenuPages, MenuPageKeepsBytes52And53AndQelMenuPageStoresThem) {
    {
        GenPageEnv env("XM530");
        SetAllItems(env, 0);
        env.Byte(kMenu + 52) = 7;
        env.Byte(kMenu + 53) = 9;
        env.Byte(kMenu + 0) = 45; // time-out above the spin's range
        auto* page = env.Open<CMenuFrm>();
        EXPECT_EQ(page->findChild<QWidget*>(QString::number(B::kModeSelection)), nullptr);
        // One real edit makes the page store something, so bytes 0, 52 and 53 are shown to survive
        // a save and not just an untouched page.
        Click(page, 1335); // zone
        env.CloseAll();
        EXPECT_EQ(env.Byte(kMenu + 4), 1);
        EXPECT_EQ(env.Byte(kMenu + 52), 7);
        EXPECT_EQ(env.Byte(kMenu + 53), 9);
        EXPECT_EQ(env.Byte(kMenu + 0), 45);
    }
    {
        GenPageEnv env("XR410");
        SetAllItems(env, 0);
        auto* page = env.Open<CMenuQelFrm>();
        EXPECT_TRUE(Shown(page, B::kModeSelection));
        EXPECT_FALSE(Shown(page, B::kOnOffSwitch));
        Click(page, B::kModeSelection);
        env.CloseAll();
        EXPECT_EQ(env.Byte(kMenu + 52), 1);
    }
}

// Switching the parent off unchecks its children, and switching it on again gives back only their
// enabled state. Contacts therefore ends at 1 in byte 2 while bytes 11 and 12, which started at 1,
// end at 0.
TEST(MenuPages, ContactsReenableTheirChildrenWithoutCheckingThem) {
    GenPageEnv env("XM530");
    SetAllItems(env, 1);
    auto* page = env.Open<CMenuFrm>();
    Click(page, B::kContacts);
    EXPECT_FALSE(W<QCheckBox>(page, 1342)->isChecked());
    Click(page, B::kContacts);
    EXPECT_TRUE(W<QCheckBox>(page, 1342)->isEnabled());
    EXPECT_FALSE(W<QCheckBox>(page, 1342)->isChecked());
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMenu + 2), 1);
    EXPECT_EQ(env.Byte(kMenu + 11), 0);
    EXPECT_EQ(env.Byte(kMenu + 12), 0);
}

// Opening disables the children of an unchecked parent but keeps what they store.
TEST(MenuPages, OpeningDisablesButKeepsStoredChildren) {
    for (const char* model : {"XR410", "XM530"}) {
        SCOPED_TRACE(model);
        GenPageEnv env(model);
        SetAllItems(env, 1);
        env.Byte(kMenu + ByteOf(B::kContacts)) = 0;
        // Only the parents are set to 0; radio settings stays at 1, so power can be disabled here
        // only through the parent two levels up.
        env.Byte(kMenu + ByteOf(B::kSettings)) = 0;
        const auto before = env.Snapshot();
        CSettingsPage* page = QLatin1String(model) == QLatin1String("XR410")
                                  ? static_cast<CSettingsPage*>(env.Open<CMenuQelFrm>())
                                  : static_cast<CSettingsPage*>(env.Open<CMenuFrm>());
        EXPECT_TRUE(W<QCheckBox>(page, 1342)->isChecked());
        EXPECT_FALSE(W<QCheckBox>(page, 1342)->isEnabled());
        EXPECT_FALSE(W<QCheckBox>(page, 1354)->isEnabled()); // power, under radio settings under settings
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);
    }
}

TEST(MenuPages, RuleItemsByMarkerVariantAndModel) {
    for (bool marker : {false, true}) {
        GenPageEnv env("XM530", 1);
        if (marker) {
            env.fixture.Folder().AddMarker("remote_kill.txt");
        }
        SetAllItems(env, 1);
        auto* page = env.Open<CMenuFrm>();
        EXPECT_EQ(Shown(page, B::kRadioKill), marker);
        EXPECT_FALSE(Shown(page, B::kScanEdit));
        Click(page, B::kAdvanced);
        env.CloseAll();
        EXPECT_EQ(env.Byte(kMenu + 46), 0); // radio kill follows advanced functions, shown or not
    }
    // Mobiles hide four items; with the five-tone variant call forwarding takes vibrate's place.
    CodeplugModelScope scope("XM530", 0, 2);
    GenPageEnv env("XM530", 1);
    // Assigned after the environment is built and before the page opens, because the page picks
    // its items for the variant when it is created.
    g_nSubTypeLow = 2;
    auto* page = env.Open<CMenuFrm>();
    for (int id : {B::kKeypadLock, B::kVox, B::kVibrate, B::kPlayback}) {
        EXPECT_FALSE(Shown(page, id)) << id;
    }
    ASSERT_TRUE(Shown(page, B::kCallForwarding));
    auto* grid = qobject_cast<QGridLayout*>(W<QGroupBox>(page, CMenuFrm::kGroup)->layout());
    int fwd = grid->indexOf(W<QWidget>(page, B::kCallForwarding));
    int row = 0, col = 0, rs = 0, cs = 0;
    grid->getItemPosition(fwd, &row, &col, &rs, &cs);
    // Vibrate (byte 27) comes after display brightness's predecessors: the item shown before it is power.
    int power = grid->indexOf(W<QWidget>(page, 1354));
    int prow = 0, pcol = 0;
    grid->getItemPosition(power, &prow, &pcol, &rs, &cs);
    // Turns row and column into a running position in a grid three items wide: row 2, column 2
    // gives 8 and row 3, column 0 gives 9, so the check also holds across a line break.
    EXPECT_EQ(row * 3 + col, prow * 3 + pcol + 1);
    env.CloseAll();

    for (const char* model : {"XR410", "XR420", "XR620", "NB305D"}) {
        GenPageEnv qel(model);
        auto* p = qel.Open<CMenuQelFrm>();
        EXPECT_EQ(Shown(p, B::kOnOffSwitch), QLatin1String(model) == QLatin1String("XR420") ||
                                                 QLatin1String(model) == QLatin1String("XR620"))
            << model;
        EXPECT_TRUE(Shown(p, B::kVibrate));
        qel.CloseAll();
    }
}

// Scan status follows scan instead of being the user's choice: it becomes checked with scan but
// stays disabled, while scan list is only enabled. Both bytes, 3 and 17, must be stored as 1.
TEST(MenuPages, QelScanSwitchesScanStatusAndRadioInformationShowsInItsItems) {
    GenPageEnv env("XR410");
    SetAllItems(env, 0);
    auto* page = env.Open<CMenuQelFrm>();
    EXPECT_FALSE(W<QCheckBox>(page, B::kScanStatus)->isEnabled());
    Click(page, B::kScan);
    EXPECT_TRUE(W<QCheckBox>(page, B::kScanStatus)->isChecked());
    EXPECT_FALSE(W<QCheckBox>(page, B::kScanStatus)->isEnabled());
    EXPECT_TRUE(W<QCheckBox>(page, B::kScanList)->isEnabled());
    EXPECT_FALSE(W<QCheckBox>(page, 1373)->isChecked());
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMenu + 3), 1);
    EXPECT_EQ(env.Byte(kMenu + 17), 1);

    // Set directly in the image between two openings, so the second page has to derive the five
    // checked and disabled boxes from this one byte while loading.
    env.Byte(kMenu + ByteOf(B::kRadioInfo)) = 1;
    page = env.Open<CMenuQelFrm>();
    for (int id : {1373, 1374, 1375, 1376, 2012}) {
        EXPECT_TRUE(W<QCheckBox>(page, id)->isChecked()) << id;
        EXPECT_FALSE(W<QCheckBox>(page, id)->isEnabled()) << id;
    }
    env.CloseAll();
}
