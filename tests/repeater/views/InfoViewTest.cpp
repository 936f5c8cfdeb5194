// The information view against the simulated repeater: the INFO query over the link and its reply's fields.
#include "ViewFixture.h"

#include "common/Base.h"
#include "repeater/RepeaterLines.h"
#include "repeater/RepeaterLink.h"
#include "repeater/views/InfoView.h"
#include "repeatersim/RepeaterSim.h"
#include "support/WaitUntil.h"

#include <optional>

namespace {

class InfoViewTest : public RepeaterViewFixture {
protected:
    void Connect(const RepeaterSim::Script& script) {
        sim = std::make_unique<RepeaterSim>(script);
        ASSERT_TRUE(sim->Listening());
        link.SetPassInterval(50);
        link.SetTarget(QStringLiteral("127.0.0.1"), true, sim->Port());
        ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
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

// What the edits show came from an earlier request. A reply with all seven fields replaces all of it (an
// empty field shows empty); one that does not come, or that ends before its seventh field, leaves none of it
// standing as the repeater's answer, and is told.
TEST_F(InfoViewTest, OnlyAWholeReplyIsShownAndAMissingOrShortOneIsToldAndClearsTheFields) {
    const QStringList old(7, QStringLiteral("old"));
    const struct {
        const char* name;
        std::optional<QByteArray> reply; // none: the repeater does not answer INFO
        QStringList shown;
        QStringList told;
    } cases[] = {
        {"whole, one field empty",
         QByteArray("A1,,V2,a,b,c,m,\r\n"),
         {"A1", "", "V2", "a", "b", "c", "m"},
         {}},
        {"ends at its third field",
         QByteArray("A1,,V2,tail\r\n"),
         QStringList(7, QString()),
         {LangText("badreply") + " INFO"}},
        {"no answer", std::nullopt, QStringList(7, QString()), {CBase::GetLangText(98721)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RepeaterSim::Script script = RepeaterSim::DefaultScript();
        script.replies.remove("INFO");
        if (c.reply) {
            script.replies.insert("INFO", *c.reply);
        }
        link.SetTarget(QStringLiteral("127.0.0.1"), false, 0);
        ASSERT_TRUE(WaitUntil([&] { return !link.IsConnected(); }));
        Connect(script);
        prompts.Clear();
        InfoView view(&link);
        for (int id = 3431; id <= 3437; ++id) {
            Control(&view, id)->setText(QStringLiteral("old"));
        }
        view.QueryInfo();
        EXPECT_EQ(Shown(&view), c.shown);
        EXPECT_EQ(prompts.MessageTexts(), c.told);
    }
}

TEST_F(InfoViewTest, WithoutTheLinkTheUserIsToldToCheckIt) {
    InfoView view(&link);
    view.QueryInfo();
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages().front().text, LangText("checkcon"));
    EXPECT_EQ(Shown(&view), QStringList(7, QString()));
}

// A repeater still busy with a request that went unanswered: the link tells that itself (still busy) when its
// tries to get back in step end, and the view that was asking adds no untrue "check the connection". Asked
// again with the link down, the view tells that it is.
TEST_F(InfoViewTest, ARepeaterStillBusyWithTheLastRequestIsNotToldAsALostLink) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    script.oneConnection = true;
    script.replies.insert("CLOCK", "1401\r\n");
    script.lateReplies.insert("CLOCK", 600000);
    Connect(script);
    QObject receiver;
    int stillBusy = 0;
    QObject::connect(&link, &RepeaterLink::RepeaterStillBusy, &receiver, [&] { ++stillBusy; });
    EXPECT_FALSE(link.Request(RepeaterLines::Query(QStringLiteral("CLOCK")), "CLOCK", 3, 100).has_value());

    InfoView view(&link);
    view.QueryInfo();
    ASSERT_TRUE(WaitUntil([&] { return stillBusy == 1; }));
    EXPECT_EQ(Shown(&view), QStringList(7, QString()));
    EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << prompts.MessageTexts().join(u'|').toStdString();

    view.QueryInfo();
    EXPECT_EQ(prompts.MessageTexts(), QStringList{LangText("checkcon")});
}
