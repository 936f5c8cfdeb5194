// The fan view as a user types into it: the temperatures kept in order once an edit is done, the SWR check.
#include "ViewFixture.h"

#include "repeater/views/FanView.h"

#include <QComboBox>

#include <string>

namespace {

class FanViewTest : public RepeaterViewFixture {
protected:
    // The view shown and active, so that the focus leaves a box as the user moves it on.
    std::unique_ptr<FanView> Open() {
        auto view = std::make_unique<FanView>();
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }
    RepeaterFanSettings Stored() const {
        RepeaterFanSettings fan;
        Data().GetFanSettings(fan);
        return fan;
    }
};

} // namespace

TEST_F(FanViewTest, OpeningShowsTheStoredValuesAndChangesNothing) {
    Load("[SECTION_FAN]\r\nfantemp=45\r\nfantempstop=35\r\npowamp=80\r\nswr=25\r\nfanmode=5\r\n");
    const QString before = CfgToText(Data().Config());
    auto view = Open();
    EXPECT_EQ(Control(view.get(), 3481)->text(), "45");
    EXPECT_EQ(Control(view.get(), 3482)->text(), "35");
    EXPECT_EQ(Control(view.get(), 3480)->text(), "80");
    EXPECT_EQ(Control(view.get(), 3483)->text(), "2.5");
    EXPECT_EQ(Control<QComboBox>(view.get(), 3577)->currentIndex(), -1)
        << "a fan mode outside 0..1 shows no item";
    view.reset();
    EXPECT_EQ(CfgToText(Data().Config()), before);
}

// The three temperatures are put in order once the user has finished an edit (left the box, pressed Return),
// not after each key: what is typed is seen whole.
TEST_F(FanViewTest, TemperaturesAreKeptInOrderOnceAnEditIsFinished) {
    struct Case {
        const char* name;
        int on, off, protection; // stored before
        int edit;
        const char* typed;
        bool whole; // the text arrives at once (pasted), else key by key
        int wantOn, wantOff, wantProtection;
    };
    const Case cases[] = {
        // Protection down to 25 below switch-on 30: switch-on 24, which pulls switch-off 24 down to 23.
        {"protection pulls both down", 30, 24, 85, 3480, "25", true, 24, 23, 25},
        // Typed key by key, 30 is seen as 30, not first as 3: switch-off 30 goes to 29.
        {"switch-on typed over switch-off", 40, 30, 85, 3481, "30", false, 30, 29, 85},
        {"switch-on pasted above 99", 40, 30, 85, 3481, "150", true, 99, 30, 100},
        {"switch-off above switch-on", 40, 30, 85, 3482, "50", false, 51, 50, 85},
        {"protection below 2", 40, 30, 85, 3480, "1", false, 1, 0, 2},
    };
    for (const Case& c : cases) {
        for (const int finish : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(c.name) + (finish == Qt::Key_Tab ? ", left by Tab" : ", Return"));
            RepeaterFanSettings fan{c.on, c.off, c.protection, 30, 1};
            Data().SetFanSettings(fan);
            auto view = Open();
            QLineEdit* edit = Control(view.get(), c.edit);
            if (c.whole) {
                edit->setFocus();
                edit->selectAll();
                edit->insert(QString::fromLatin1(c.typed));
            } else {
                Type(edit, QString::fromLatin1(c.typed));
            }
            EXPECT_EQ(Stored().fantemp, c.on) << "nothing is stored before the edit is done";
            EXPECT_EQ(Stored().fantempstop, c.off);
            EXPECT_EQ(Stored().powamp, c.protection);
            QTest::keyClick(edit, static_cast<Qt::Key>(finish));
            EXPECT_EQ(Control(view.get(), 3481)->text().toInt(), c.wantOn);
            EXPECT_EQ(Control(view.get(), 3482)->text().toInt(), c.wantOff);
            EXPECT_EQ(Control(view.get(), 3480)->text().toInt(), c.wantProtection);
            const RepeaterFanSettings stored = Stored();
            EXPECT_EQ(stored.fantemp, c.wantOn);
            EXPECT_EQ(stored.fantempstop, c.wantOff);
            EXPECT_EQ(stored.powamp, c.wantProtection);
        }
    }
}

// 41 typed over a switch-on of 40, then 90 over a protection of 85: the sound values, nothing else changed.
TEST_F(FanViewTest, TwoTemperaturesTypedOneAfterTheOtherKeepTheirValues) {
    const QString before = CfgToText(Data().Config());
    auto view = Open();
    Data().Config()->modified = 0;
    Type(Control(view.get(), 3481), "41");
    QTest::keyClick(Control(view.get(), 3481), Qt::Key_Tab);
    EXPECT_NE(Data().Config()->modified, 0) << "what the view stored marks the configuration changed";
    Type(Control(view.get(), 3480), "90");
    QString error;
    ASSERT_TRUE(view->Exchange(true, &error)) << "a Save finishes the edit still in the box";
    const RepeaterFanSettings stored = Stored();
    EXPECT_EQ(stored.fantemp, 41);
    EXPECT_EQ(stored.fantempstop, 30);
    EXPECT_EQ(stored.powamp, 90);
    EXPECT_EQ(CfgToText(Data().Config()),
              QString(before).replace("fantemp=40", "fantemp=41").replace("powamp=85", "powamp=90"));
}

// A box passed through by Tab, or clicked into and left, is no edit: a stored order the rule would change
// stays as it is.
TEST_F(FanViewTest, ABoxLeftWithoutAChangeStoresNothing) {
    Load("[SECTION_FAN]\r\nfantemp=45\r\nfantempstop=50\r\npowamp=120\r\nswr=1500\r\nfanmode=5\r\n");
    const QString before = CfgToText(Data().Config());
    auto view = Open();
    for (int id : {3481, 3482, 3480, 3483}) {
        QLineEdit* edit = Control(view.get(), id);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    QString error;
    EXPECT_TRUE(view->Exchange(true, &error));
    EXPECT_EQ(Control(view.get(), 3480)->text(), "120");
    EXPECT_EQ(Control(view.get(), 3483)->text(), "150.0") << "shown whole";
    view.reset();
    EXPECT_EQ(CfgToText(Data().Config()), before);
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(FanViewTest, SwrIsCheckedAndStoredInTenths) {
    auto view = Open();
    QLineEdit* swr = Control(view.get(), 3483);
    Type(swr, "2.5");
    EXPECT_EQ(Stored().swr, 25);
    EXPECT_TRUE(prompts.Messages().empty());

    for (const char* bad : {"12a", "150"}) {
        SCOPED_TRACE(bad);
        prompts.Clear();
        Type(swr, QString::fromLatin1(bad));
        EXPECT_EQ(swr->text(), "3.0");
        ASSERT_FALSE(prompts.Messages().empty());
        EXPECT_EQ(prompts.Messages().front().text, LangText("invalid"));
        EXPECT_EQ(Stored().swr, 30);
    }
}

TEST_F(FanViewTest, FanModeIsStoredByItem) {
    auto view = Open();
    auto* mode = Control<QComboBox>(view.get(), 3577);
    Choose(mode, 0);
    EXPECT_EQ(Stored().fanmode, 0);
    Choose(mode, 1);
    EXPECT_EQ(Stored().fanmode, 1);
}

TEST_F(FanViewTest, TheArrowsStepTheTemperaturesInOrderAndTheSwrInTenths) {
    auto view = Open();
    Type(Control(view.get(), 3483), "100.0");
    Arrow(view.get(), 3493, true);
    EXPECT_EQ(Control(view.get(), 3483)->text(), "0.0");
    EXPECT_EQ(Stored().swr, 0);
    Arrow(view.get(), 3493, false);
    EXPECT_EQ(Stored().swr, 1000);

    // Switch-on 40 up to 41; switch-off 30 up to 41 pushes switch-on to 42.
    Arrow(view.get(), 3491, true);
    EXPECT_EQ(Stored().fantemp, 41);
    Type(Control(view.get(), 3482), "40");
    Arrow(view.get(), 3492, true);
    EXPECT_EQ(Stored().fantempstop, 41);
    EXPECT_EQ(Stored().fantemp, 42);
    // Protection at its top wraps to its bottom, which pulls switch-on and switch-off below it.
    Type(Control(view.get(), 3480), "100");
    Arrow(view.get(), 3490, true);
    EXPECT_EQ(Stored().powamp, 2);
    EXPECT_EQ(Stored().fantemp, 1);
    EXPECT_EQ(Stored().fantempstop, 0);
}
