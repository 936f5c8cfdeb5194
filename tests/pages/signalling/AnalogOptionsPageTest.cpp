// The analog signalling options as a user meets them: the polite wait list, the reset time's range, and the
// options without a control passing through the page unchanged.
#include "SignallingPageTest.h"

#include "codeplug/areas/SignallingOptions.h"
#include "pages/signalling/Signal2TFrm.h"

#include <QCheckBox>

namespace {

using P = CSignal2TFrm;

// Ticks or clears a check box from the keyboard, as a user tabbing through the page does.
void Tick(P* page, int id) {
    auto* box = Ui::ById<QCheckBox>(page, id);
    Ui::Focus(box);
    QTest::keyClick(box, Qt::Key_Space);
}

void TypeInto(P* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}

} // namespace

TEST(AnalogOptionsPage, TheBytesWithoutAControlPassThroughOpeningAndClosing) {
    TwoToneEnv env;
    SIGNALLING_ANALOG_INFO& a = AnalogSignalling(env.fixture.Image());
    a.basicSelectiveCall = 7;
    a.powerOnStatus = 0xFF;
    a.callAlertTone = 0xFF; // an erased area: no item of the alert tone list carries it
    a.selectiveCallAlertTone = 0x40;
    a.messageAlertTone = 3;
    const SIGNALLING_ANALOG_INFO before = a;
    env.Open<P>();
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(std::memcmp(&before, &a, sizeof a), 0);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST(AnalogOptionsPage, ThePoliteWaitListAndTheResetTimeStoreWhatIsChosen) {
    TwoToneEnv env;
    SIGNALLING_ANALOG_INFO& a = AnalogSignalling(env.fixture.Image());
    a.politeWaitTime = 0;
    P* page = env.Open<P>();
    auto* wait = Ui::ById<QComboBox>(page, P::kPoliteWait);
    EXPECT_EQ(wait->currentText(), Lang(2040));
    EXPECT_EQ(wait->count(), 128);
    wait->setCurrentIndex(wait->findText("3"));
    const bool status = a.statusEncode != 0;
    Tick(page, P::kStatus);

    const std::pair<const char*, int> resets[] = {{"0", 1}, {"300", 255}, {"42", 42}};
    for (const auto& [typed, stored] : resets) {
        TypeInto(page, P::kResetTime, QString::fromLatin1(typed));
        page->WriteBack();
        EXPECT_EQ(a.autoResetTime, stored) << typed;
    }
    EXPECT_EQ(a.politeWaitTime, 3);
    EXPECT_NE(a.statusEncode != 0, status);
}
