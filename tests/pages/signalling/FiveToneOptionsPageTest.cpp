// The five-tone options as a user meets them: the defaults, the sequence time-out's scale of 20 ms, the
// ranges of the counts, and the options without a control passing through unchanged.
#include "SignallingPageTest.h"

#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/SignallingOptions.h"
#include "pages/signalling/Signal5TFrm.h"

namespace {

using P = CSignal5TFrm;

// Replaces the whole text as a user would. Leaving the edit at the end is what makes the page
// round or limit the value, so the text shown can be read straight afterwards.
void TypeInto(P* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}
QString Text(P* page, int id) {
    return Ui::ById<QLineEdit>(page, id)->text();
}

} // namespace

TEST(FiveToneOptionsPage, AFreshImageShowsTheDefaults) {
    TwoToneEnv env;
    // The defaults go into the image before the page opens, because the page takes its texts from
    // there. The reset time is kept in the general settings and is therefore set separately.
    SetFiveToneSignallingDefaults(env.fixture.Image());
    GeneralMisc(env.fixture.Image()).autoResetTime = 10;
    P* page = env.Open<P>();
    EXPECT_EQ(Text(page, P::kSequenceTimeout), "500");
    EXPECT_EQ(Text(page, P::kWaitAnswer), "5");
    EXPECT_EQ(Text(page, P::kResendCount), "1");
    EXPECT_EQ(Text(page, P::kResetTime), "10");
}

TEST(FiveToneOptionsPage, TimesAreStoredInTheirScalesAndHiddenOptionsPassThrough) {
    TwoToneEnv env;
    // The reference stays on the image record, so the same f shows the stored values after the
    // page has closed.
    SIGNALLING_FIVE_TONE_INFO& f = FiveToneSignalling(env.fixture.Image());
    f.authRequestMonitorTime = 40; // beyond the list the option once had: kept
    f.carrierDetectWaitTime = 3;
    f.userMode = 9;
    f.missedCallList = 1;
    GeneralMisc(env.fixture.Image()).callAnswerTime = 77;
    P* page = env.Open<P>();

    // Times round down to a full step: 1230 / 20 gives 61, shown as 61 * 20 = 1220. The largest
    // stored value is 255, so 9999 becomes 255 * 20 = 5100. The second time-out typed is the one
    // that remains stored. The wait has a lower limit of 1.
    const std::tuple<int, const char*, const char*> typed[] = {
        {P::kSequenceTimeout, "1230", "1220"},
        {P::kSequenceTimeout, "9999", "5100"},
        {P::kWaitAnswer, "0", "1"},
        {P::kResendCount, "300", "255"},
        {P::kResetTime, "25", "25"},
    };
    for (const auto& [id, text, shown] : typed) {
        TypeInto(page, id, QString::fromLatin1(text));
        EXPECT_EQ(Text(page, id), shown) << id << " " << text;
    }
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(f.sequenceTimeout, 255);
    EXPECT_EQ(f.waitAnswerTime, 1);
    EXPECT_EQ(f.telegramResendCount, 255);
    EXPECT_EQ(GeneralMisc(env.fixture.Image()).autoResetTime, 25);
    EXPECT_EQ(f.authRequestMonitorTime, 40);
    EXPECT_EQ(f.carrierDetectWaitTime, 3);
    EXPECT_EQ(f.userMode, 9);
    EXPECT_EQ(f.missedCallList, 1);
    EXPECT_EQ(GeneralMisc(env.fixture.Image()).callAnswerTime, 77);
    // The real edits mark the data as changed, even though the options without a control kept
    // their values.
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(FiveToneOptionsPage, AStoredSequenceTimeOutShowsInMilliseconds) {
    TwoToneEnv env;
    FiveToneSignalling(env.fixture.Image()).sequenceTimeout = 25;
    P* page = env.Open<P>();
    EXPECT_EQ(Text(page, P::kSequenceTimeout), "500");
    TypeInto(page, P::kSequenceTimeout, "130");
    // WriteBack stores the values while the page stays open. 130 is not a multiple of 20 and
    // rounds down to 6 steps, or 120 ms.
    page->WriteBack();
    EXPECT_EQ(FiveToneSignalling(env.fixture.Image()).sequenceTimeout, 6);
}
