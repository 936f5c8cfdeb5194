// The information view against the simulated repeater: the INFO query over the link and its reply's fields.
#include "ViewFixture.h"

#include "repeater/RepeaterLink.h"
#include "repeater/views/InfoView.h"
#include "repeatersim/RepeaterSim.h"

#include <QElapsedTimer>

namespace {

class InfoViewTest : public RepeaterViewFixture {
protected:
    void Connect(const RepeaterSim::Script& script) {
        sim = std::make_unique<RepeaterSim>(script);
        ASSERT_TRUE(sim->Listening());
        link.SetPassInterval(50);
        link.SetTarget(QStringLiteral("127.0.0.1"), true, sim->Port());
        QElapsedTimer timer;
        timer.start();
        while (!link.IsConnected() && timer.elapsed() < 8000) {
            QTest::qWait(20);
        }
        ASSERT_TRUE(link.IsConnected());
    }
    QStringList Shown(QWidget* view) {
        QStringList texts;
        for (int id = 3431; id <= 3437; ++id) {
            texts << Control(view, id)->text();
        }
        return texts;
    }

    std::unique_ptr<RepeaterSim> sim;
    RepeaterLink link;
};

} // namespace

TEST_F(InfoViewTest, ShowsTheSevenFieldsOfTheReply) {
    Connect(RepeaterSim::DefaultScript());
    InfoView view(&link);
    view.QueryInfo();
    EXPECT_EQ(Shown(&view), QStringList({"SIM-0001", "HW1.2", "Linux 4.9", "ARM V2.3", "DSP V1.1",
                                         "FPGA V3.0", "00:11:22:33:44:55"}));
    EXPECT_TRUE(sim->Lines().contains("TEST_CHCU_TO_OAM:INFO=?"));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(InfoViewTest, EmptyFieldsKeepWhatTheEditShowsAndAFieldWithoutCommaEndsTheReply) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.replies.insert("INFO", "A1,,V2,tail\r\n");
    Connect(script);
    InfoView view(&link);
    for (int id = 3431; id <= 3437; ++id) {
        Control(&view, id)->setText(QStringLiteral("old"));
    }
    view.QueryInfo();
    EXPECT_EQ(Shown(&view), QStringList({"A1", "old", "V2", "old", "old", "old", "old"}));
}

TEST_F(InfoViewTest, WithoutTheLinkTheUserIsToldToCheckIt) {
    InfoView view(&link);
    view.QueryInfo();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages().front().text, LangText("checkcon"));
    EXPECT_EQ(Shown(&view), QStringList(7, QString()));
}

TEST_F(InfoViewTest, ASilentRepeaterLeavesTheFieldsAsTheyWere) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.replies.remove("INFO");
    Connect(script);
    InfoView view(&link);
    view.QueryInfo();
    EXPECT_EQ(Shown(&view), QStringList(7, QString()));
    EXPECT_TRUE(prompts.Messages().empty());
}
