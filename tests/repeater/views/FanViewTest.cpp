// The fan view as a user types into it: the temperatures kept in order keystroke by keystroke, the SWR check.
#include "ViewFixture.h"

#include "repeater/views/FanView.h"

#include <QComboBox>

namespace {

class FanViewTest : public RepeaterViewFixture {
protected:
    std::unique_ptr<FanView> Open() {
        auto view = std::make_unique<FanView>();
        view->show();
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

TEST_F(FanViewTest, TemperaturesStayInOrderAsTheyAreTyped) {
    struct Case {
        const char* name;
        int on, off, protection; // stored before
        int edit;
        const char* typed;
        bool whole; // the text arrives at once (pasted), else keystroke by keystroke
        int wantOn, wantOff, wantProtection;
    };
    const Case cases[] = {
        // Protection down to 25 below switch-on 30: switch-on 24, which pulls switch-off 24 down to 23.
        {"protection pulls both down", 30, 24, 85, 3480, "25", true, 24, 23, 25},
        // Every keystroke counts: "3" first, which sets switch-off to 2; then 30 leaves it there.
        {"keystroke by keystroke", 40, 30, 85, 3481, "30", false, 30, 2, 85},
        {"switch-on pasted above 99", 40, 30, 85, 3481, "150", true, 99, 30, 100},
        {"switch-off above switch-on", 40, 30, 85, 3482, "50", false, 51, 50, 85},
        {"protection below 2", 40, 30, 85, 3480, "1", false, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepeaterFanSettings fan{c.on, c.off, c.protection, 30, 1};
        Data().SetFanSettings(fan);
        auto view = Open();
        QLineEdit* edit = Control(view.get(), c.edit);
        if (c.whole) {
            edit->selectAll();
            edit->insert(QString::fromLatin1(c.typed));
        } else {
            Type(edit, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(Control(view.get(), 3481)->text().toInt(), c.wantOn);
        EXPECT_EQ(Control(view.get(), 3482)->text().toInt(), c.wantOff);
        EXPECT_EQ(Control(view.get(), 3480)->text().toInt(), c.wantProtection);
        const RepeaterFanSettings stored = Stored();
        EXPECT_EQ(stored.fantemp, c.wantOn);
        EXPECT_EQ(stored.fantempstop, c.wantOff);
        EXPECT_EQ(stored.powamp, c.wantProtection);
    }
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
    mode->setCurrentIndex(0);
    EXPECT_EQ(Stored().fanmode, 0);
    mode->setCurrentIndex(1);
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
