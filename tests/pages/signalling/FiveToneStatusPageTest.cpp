// The five-tone status page as a user meets it: a status switched on gets its numbered alias and the default
// code, the code takes only hexadecimal digits (upper case, at most three), and the last status in use stays
// on.
#include "SignallingPageTest.h"

#include "codeplug/areas/FiveToneSystems.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/5TStatusFrm.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using P = C5TStatusFrm;

FIVE_TONE_STATUS_INFO& Status(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_STATUS_INFO>(
        FIVE_TONE_STATUS_TABLE.Record(static_cast<size_t>(n - 1)));
}
std::vector<uint8_t> Bytes(const FIVE_TONE_STATUS_INFO& s) {
    const auto* b = reinterpret_cast<const uint8_t*>(&s);
    return {b, b + sizeof s};
}
void ClickTab(P* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
void ClickEnable(P* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton);
}
void Retype(P* page, int id, const QString& text) {
    auto* edit = Ui::ById<CSubEdit>(page, id);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(FiveToneStatusPage, AStatusSwitchedOnGetsItsNumberedAliasAndTheDefaultCode) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    QTest::mouseClick(Ui::ById<QPushButton>(page, P::kNextPage), Qt::LeftButton); // statuses 9..16
    ClickTab(page, 3);
    EXPECT_FALSE(Ui::ById<CSubEdit>(page, P::kCode)->isEnabled());
    ClickEnable(page);
    EXPECT_EQ(Ui::ById<CSubEdit>(page, P::kAlias)->text(), QStringLiteral("Status 12"));
    EXPECT_EQ(Ui::ById<CSubEdit>(page, P::kCode)->text(), QStringLiteral("123"));
    ClickTab(page, 0);
    const FIVE_TONE_STATUS_INFO& s = Status(env, 12);
    EXPECT_EQ(s.inUse, 0);
    EXPECT_EQ(s.statusNumber, 12);
    EXPECT_EQ(recordnames::SlotText(s.name, sizeof s.name), QStringLiteral("Status 12"));
    EXPECT_EQ(std::string(s.statusCode, 4), std::string("123\0", 4));
    EXPECT_EQ(s.pad, 0xFF); // never written
    EXPECT_EQ(s.pad2, 0xFF);
    EXPECT_TRUE(Ui::ById<CSubTabCtrl>(page, P::kTabs)->IsTabEnabled(3));
}

TEST(FiveToneStatusPage, TheCodeTakesUpToThreeHexDigitsStoredUpperCase) {
    struct Case {
        const char* typed;
        const char* stored; // four bytes
    };
    const Case cases[] = {
        {"a1f", "A1F\0"},  // lower case shown and stored upper case
        {"9bcd", "9BC\0"}, // a fourth character cannot be typed
        {"1g2", "12\0\0"}, // not a hexadecimal digit: dropped
        {"", "\0\0\0\0"},  // an empty code stores a zero byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TwoToneEnv env;
        P* page = env.Open<P>();
        Retype(page, P::kCode, QString::fromLatin1(c.typed));
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
        EXPECT_EQ(std::string(Status(env, 1).statusCode, 4), std::string(c.stored, 4));
        EXPECT_EQ(Status(env, 1).statusNumber, 1);
    }
}

TEST(FiveToneStatusPage, BytesNoControlShowsPassThroughAndTheLastStatusStaysOn) {
    TwoToneEnv env;
    Status(env, 1).pad = 0x5A;
    Status(env, 1).pad2 = 0x33;
    Status(env, 1).statusCode[3] = 0x44; // after the terminator: kept while the code is not changed
    const std::vector<uint8_t> before = Bytes(Status(env, 1));
    P* page = env.Open<P>();
    ClickTab(page, 2);
    ClickTab(page, 0);
    ClickEnable(page); // the only status in use: refused
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_TRUE(env.Messages().contains(Lang(940)));
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(Bytes(Status(env, 1)), before);
    EXPECT_EQ(g_bDataModified, 0);
}
