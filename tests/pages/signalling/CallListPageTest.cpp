// The call list as a user meets it: the call tables a signalling set lists, in record order, the row count of
// each set, and a contact committed on the contact page showing up in the open list.
#include "SignallingPageTest.h"

#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Mdc.h"
#include "pages/signalling/2TContactFrm.h"
#include "pages/signalling/CallListFrm.h"

namespace {

// Fills the MDC, 2Tone and DTMF call tables of a codeplug image directly, then reads the call list
// grid back cell by cell. Row 0 stands outside the numbered rows, so entry n sits in grid row n,
// and the calls in use close up there whatever their record numbers are. The tables have to be
// filled before the page opens, and the signalling set has to be chosen by then too. The second
// test keeps the list open while a contact is committed elsewhere.
void UseMdcCalls(TwoToneEnv& env, std::initializer_list<int> numbers) {
    env.fixture.Image().FillArea(MDC_CALL_TABLE, 0xFF);
    for (int n : numbers) {
        auto* c = env.fixture.Image().At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
        recordnames::SetSlotText(c->name, sizeof c->name, QStringLiteral("MDC %1").arg(n), kErasedTextFiller);
        c->number = static_cast<uint16_t>(n);
    }
}
void UseDtmfCalls(TwoToneEnv& env, std::initializer_list<int> numbers) {
    // The fill clears calls the default image may hold, so the numbers passed in are the whole set
    // in use.
    env.fixture.Image().FillArea(DTMF_CALL_TABLE, 0xFF);
    for (int n : numbers) {
        auto* c = env.fixture.Image().At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
        recordnames::SetSlotText(c->alias, sizeof c->alias, QStringLiteral("DTMF %1").arg(n),
                                 kErasedTextFiller);
        c->number = static_cast<uint16_t>(n);
        // Zero marks a DTMF call as in use; the 0xFF left by the fill marks it as free.
        c->inUse = 0;
    }
}
QStringList Row(CCallListFrm* page, int row) {
    return {page->Grid()->GetTextMatrix(row, 0), page->Grid()->GetTextMatrix(row, 1),
            page->Grid()->GetTextMatrix(row, 2)};
}

} // namespace

TEST(CallListPage, EachSignallingSetListsItsCallTablesInRecordOrder) {
    struct Case {
        int set;
        int rows;
        QList<QStringList> listed;
    };
    const QList<QStringList> mdc = {{"1", "MDC Call", "MDC 4"}, {"2", "MDC Call", "MDC 9"}};
    const QList<QStringList> twoTone = {{"3", "2Tone Call", "2Tone Call 2"},
                                        {"4", "2Tone Call", "2Tone Call 3"},
                                        {"5", "2Tone Call", "2Tone Call 7"}};
    const QList<QStringList> dtmf = {{"6", "DTMF Call", "DTMF 5"}};
    // Each further call table adds 512 rows to the one above the entries: 1 + 512 = 513, 1 + 2 *
    // 512 = 1025, 1 + 3 * 512 = 1537.
    const Case cases[] = {{1, 513, mdc}, {3, 1025, mdc + twoTone}, {4, 1537, mdc + twoTone + dtmf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        TwoToneEnv env;
        CodeplugModelScope::Set(QStringLiteral("XR410"), 4, c.set);
        // Given out of order on purpose: 4 must still come before 9 in the list.
        UseMdcCalls(env, {9, 4});
        env.UseContacts({7, 2, 3}); // shown in this order on the contact page; listed in record order
        UseDtmfCalls(env, {5});
        auto* page = env.Open<CCallListFrm>();
        EXPECT_EQ(page->Grid()->GetRows(), c.rows);
        int row = 1;
        for (const QStringList& expected : c.listed) {
            EXPECT_EQ(Row(page, row++), expected);
        }
        // After the loop row is the first one past the listed calls, for example 3 for set 1, and
        // carries nothing but its number.
        EXPECT_EQ(Row(page, row), (QStringList{QString::number(row), QString(), QString()}));
        EXPECT_EQ(Row(page, c.rows - 1), (QStringList{QString::number(c.rows - 1), QString(), QString()}));
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
        EXPECT_EQ(g_bDataModified, 0);
    }
}

TEST(CallListPage, AContactAddedOnTheContactPageIsListedOnceCommitted) {
    TwoToneEnv env;
    UseMdcCalls(env, {});
    UseDtmfCalls(env, {});
    env.UseContacts({1});
    auto* list = env.Open<CCallListFrm>();
    // Contact 1 takes row 1, so row 2 is where the next contact has to appear.
    EXPECT_EQ(list->Grid()->GetTextMatrix(2, 2), QString());
    auto* contacts = env.Open<C2TContactFrm>();
    QTest::mouseClick(Ui::ById(contacts, C2TContactFrm::kAdd), Qt::LeftButton);
    contacts->WriteBack();
    // The list was neither reopened nor refreshed here; the commit alone has to reach its grid.
    EXPECT_EQ(list->Grid()->GetTextMatrix(2, 1), "2Tone Call");
    EXPECT_EQ(list->Grid()->GetTextMatrix(2, 2), env.ContactName(2));
}
