// The telemetry page as a user meets it: the entries' lists, a contact and a channel stored by their
// numbers (also when two records share a name), the pulse time's range and the bytes the page does not show.
#include "SignallingPageTest.h"

#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "pages/signalling/TelemtryFrm.h"

namespace {

using P = CTelemtryFrm;

// Grid rows and entry numbers count from 1 while the array counts from 0, so row 2 of the page is
// entries[1].
TELEMETRY_ENTRY_INFO& Entry(TwoToneEnv& env, int r) {
    return env.fixture.Image().At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->entries[r - 1];
}
void UseContact(TwoToneEnv& env, int n, const QString& name) {
    // Contact numbers count from 1 and table records from 0: contact 7 lies in record 6.
    auto* c =
        env.fixture.Image().At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    // Clearing comes first, since it would wipe the name and the number set below.
    std::memset(c, 0, sizeof *c);
    recordnames::SetSlotText(c->name, sizeof c->name, name, kErasedTextFiller);
    c->callType = 1;
    c->number = static_cast<uint16_t>(n);
}
void UseChannel(TwoToneEnv& env, int n, const QString& name, uint8_t mode, uint8_t rxOnly) {
    // The new channel starts as a copy of channel 1, so each field not set below keeps that
    // channel's value.
    CHANNEL_INFO* c = ChannelRecord(env.fixture.Image(), n);
    *c = *ChannelRecord(env.fixture.Image(), 1);
    recordnames::SetSlotText(reinterpret_cast<uint8_t*>(c->name), sizeof c->name, name, kErasedTextFiller);
    c->mode = mode;
    c->rxOnly = rxOnly;
    c->number = static_cast<uint16_t>(n);
}
// Gives the texts offered by the list that the click opened. A cell without a list gives an empty
// result, because the loop looks at the list's visibility before it reads an item.
QStringList OpenList(P* page, int row, int col) {
    ClickCell(page->Grid(), row, col);
    auto* list = Ui::ById<QComboBox>(page, P::kList);
    QStringList items;
    for (int i = 0; list->isVisible() && i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}
void Choose(P* page, const QString& text) {
    auto* list = Ui::ById<QComboBox>(page, P::kList);
    // The lookup by text stops at the first match, so this helper suits texts that occur once. Of
    // two channels named "Data" it could reach only the first.
    const int item = list->findText(text);
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_GE(item, 0) << text.toStdString();
    list->setCurrentIndex(item);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand.
    emit list->activated(item);
}

} // namespace

TEST(TelemetryPage, ContactsAndChannelsAreStoredByTheirNumbers) {
    TwoToneEnv env;
    UseContact(env, 3, "Dispatch");
    UseContact(env, 7, "Dispatch"); // the same name: the chosen one is stored, not the first of that name
    // Channels 5 and 6 may both be offered and differ only in their numbers; 8 and 9 each have one
    // property that keeps them off the list.
    UseChannel(env, 5, "Data", 0, 0);
    UseChannel(env, 6, "Data", 0, 0);
    UseChannel(env, 8, "Listen", 0, 1); // receive only
    UseChannel(env, 9, "Voice", 1, 0);  // analog
    P* page = env.Open<P>();
    EXPECT_EQ(page->Grid()->GetTextMatrix(2, P::kName), Lang(5652));
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, P::kContact), Lang(5612));

    const QStringList contacts = OpenList(page, 2, P::kContact);
    // The item for no contact and the two added contacts make three; contacts already in the image
    // may add to them.
    ASSERT_GE(contacts.size(), 3);
    EXPECT_EQ(contacts.front(), Lang(5612));
    auto* list = Ui::ById<QComboBox>(page, P::kList);
    // The item is found by the number it carries. A search for "Dispatch" would end at contact 3
    // and could not show that the second one is stored.
    const int second = list->findData(7);
    ASSERT_GE(second, 0);
    list->setCurrentIndex(second);
    emit list->activated(second);
    EXPECT_EQ(Entry(env, 2).contact, 7);

    const QStringList channels = OpenList(page, 2, P::kChannel);
    EXPECT_FALSE(channels.contains("Listen"));
    EXPECT_FALSE(channels.contains("Voice"));
    EXPECT_EQ(channels.count("Data"), 2);
    list->setCurrentIndex(list->findData(6));
    emit list->activated(list->currentIndex());
    EXPECT_EQ(Entry(env, 2).channel, 6);
    EXPECT_EQ(page->Grid()->GetTextMatrix(2, P::kChannel), "Data");

    // Opening the list again shows the stored channel, not the first of its name.
    OpenList(page, 2, P::kChannel);
    EXPECT_EQ(list->currentData().toInt(), 6);
    // The item with this text stands for no channel and is stored as 0.
    Choose(page, Lang(4879));
    EXPECT_EQ(Entry(env, 2).channel, 0);
}

TEST(TelemetryPage, OptionsPulseTimeAndHiddenBytes) {
    TwoToneEnv env;
    // Two different patterns, neither of them 0 or 0xFF, make it visible if the page clears these
    // bytes or mixes up the two areas.
    std::memset(Entry(env, 4).reserved0, 0x5A, sizeof Entry(env, 4).reserved0);
    std::memset(Entry(env, 4).reserved10, 0xA5, sizeof Entry(env, 4).reserved10);
    // This is a copy, not a reference. It has to be taken after the patterns are set and before
    // the page can touch the entry.
    const TELEMETRY_ENTRY_INFO before = Entry(env, 4);
    P* page = env.Open<P>();
    EXPECT_EQ(OpenList(page, 4, P::kFirstOption), (QStringList{Lang(5640), Lang(5641)}));
    // The options are stored by their place in the list: the second text becomes 1 here, and the
    // third text of the other list becomes 2.
    Choose(page, Lang(5641));
    EXPECT_EQ(OpenList(page, 4, P::kSecondOption), (QStringList{Lang(5657), Lang(5658), Lang(5659)}));
    Choose(page, Lang(5659));
    EXPECT_TRUE(OpenList(page, 4, P::kName).isEmpty()); // the names take no editor

    auto* pulse = Ui::ById<QLineEdit>(page, P::kPulseTime);
    Ui::Focus(pulse);
    pulse->selectAll();
    QTest::keyClicks(pulse, "45");
    Ui::FocusOut(pulse);
    // 45 lies above the range and falls back to its upper end, 30, once the field loses the focus.
    EXPECT_EQ(pulse->text(), "30");
    // The page writes its values to the image before the checks below read them there.
    page->WriteBack();

    const TELEMETRY_ENTRY_INFO& e = Entry(env, 4);
    EXPECT_EQ(e.firstOption, 1u);
    EXPECT_EQ(e.secondOption, 2u);
    EXPECT_EQ(std::memcmp(e.reserved0, before.reserved0, sizeof e.reserved0), 0);
    EXPECT_EQ(std::memcmp(e.reserved10, before.reserved10, sizeof e.reserved10), 0);
    EXPECT_EQ(env.fixture.Image().At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->pulseTime, 30u);
}

TEST(TelemetryPage, TabOpensTheListOfTheNextCell) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    // The channel is the last column, so Tab has to wrap from here.
    OpenList(page, 1, P::kChannel);
    auto* list = Ui::ById<QComboBox>(page, P::kList);
    QTest::keyClick(list, Qt::Key_Tab); // past the last column: the first list of the next row
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(page->Grid()->GetRow(), 2);
    EXPECT_EQ(page->Grid()->GetCol(), P::kFirstOption);
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_EQ(page->Grid()->GetCol(), P::kSecondOption);
    Choose(page, Lang(5658));
    // The choice lands in entry 2, the row that Tab moved to, as the second of three items and
    // thus as 1.
    EXPECT_EQ(Entry(env, 2).secondOption, 1u);
}
