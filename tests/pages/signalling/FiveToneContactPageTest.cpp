// The five-tone contact grid as a user meets it: delete and add over the display order, the code editor's
// characters, the telegram byte that no cell edits, and names taken as typed.
#include "SignallingPageTest.h"

#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "common/controls/SubEdit.h"
#include "pages/signalling/5TContactFrm.h"

#include <QPushButton>

namespace {

using C = C5TContactFrm;

class FiveToneContactPage : public GridPageTest<C, TwoToneEnv> {
protected:
    FIVE_TONE_CONTACT_INFO& Contact(int n) {
        return *env.fixture.Image().At<FIVE_TONE_CONTACT_INFO>(
            FIVE_TONE_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    FIVE_TONE_ENCODE_TEL_INFO& Telegram(int n) {
        return *env.fixture.Image().At<FIVE_TONE_ENCODE_TEL_INFO>(
            FIVE_TONE_ENCODE_TEL_SETTINGS.Record(static_cast<size_t>(n - 1)));
    }
    unsigned OrderRow(int n) {
        const uint8_t* p = env.fixture.Image().Area(FIVE_TONE_CONTACT_ORDER) + 2 * (n - 1);
        return p[0] | (p[1] << 8);
    }
    void SetOrderRow(int n, unsigned row) {
        uint8_t* p = env.fixture.Image().Area(FIVE_TONE_CONTACT_ORDER) + 2 * (n - 1);
        p[0] = static_cast<uint8_t>(row);
        p[1] = static_cast<uint8_t>(row >> 8);
    }
    // Contacts 1..count on rows 1..count, each sent with telegram 1 + its number.
    void UseContacts(int count) {
        env.fixture.Image().FillArea(FIVE_TONE_CONTACT_TABLE, 0xFF);
        env.fixture.Image().FillArea(FIVE_TONE_CONTACT_ORDER, 0xFF);
        for (int n = 1; n <= count; ++n) {
            FIVE_TONE_CONTACT_INFO& c = Contact(n);
            recordnames::SetSlotText(c.name, sizeof c.name, QStringLiteral("Contact %1").arg(n),
                                     kErasedTextFiller);
            std::memcpy(c.codeSequence, "12345", 6);
            c.telegram = static_cast<uint8_t>(n + 1);
            c.number = static_cast<uint16_t>(n);
            SetOrderRow(n, static_cast<unsigned>(n));
        }
    }
};

} // namespace

TEST_F(FiveToneContactPage, DeletingRowTwoMovesContactThreeUpAndAddReusesContactTwo) {
    UseContacts(3);
    Telegram(1).inUse = 0xFF; // telegram 2 is the lowest in use
    Telegram(2).inUse = 0;
    Open();
    grid->SetRow(2);
    Press(C::kDelete);
    EXPECT_EQ(Rows(), 2);
    const auto* erased = reinterpret_cast<const uint8_t*>(&Contact(2));
    EXPECT_EQ(std::vector<uint8_t>(erased, erased + sizeof(FIVE_TONE_CONTACT_INFO)),
              std::vector<uint8_t>(sizeof(FIVE_TONE_CONTACT_INFO), 0xFF));
    EXPECT_EQ(OrderRow(3), 2u);
    EXPECT_EQ(OrderRow(1), 1u);

    Press(C::kAdd);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(3, C::kNumber), "2");
    EXPECT_EQ(Cell(3, C::kName), "Contact 2");
    EXPECT_EQ(Cell(3, C::kCode), "12345");
    EXPECT_EQ(OrderRow(2), 3u);
    EXPECT_EQ(Contact(2).number, 2);
    EXPECT_EQ(Contact(2).telegram, 2); // the lowest telegram in use
    EXPECT_EQ(std::string(Contact(2).codeSequence, 6), std::string("12345\0", 6));
    // Leaving the page keeps each contact's telegram.
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(Contact(1).telegram, 2);
    EXPECT_EQ(Contact(3).telegram, 4);
}

TEST_F(FiveToneContactPage, TheCodeTakesFiveToneDigitsUpperCaseAndNamesAreTakenAsTyped) {
    struct Case {
        const char* typed;
        const char* stored; // nine bytes
    };
    const Case cases[] = {
        {"abr9g", "ABR9G\0\0\0\0"},   // lower case stored upper case
        {"1x2h3", "123\0\0\0\0\0\0"}, // other letters cannot be typed
        {"123456789", "12345678\0"},  // a ninth character cannot be typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UseContacts(2);
        Open();
        TypeCell(1, C::kCode, QString::fromLatin1(c.typed));
        EXPECT_EQ(std::string(Contact(1).codeSequence, 9), std::string(c.stored, 9));
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }

    UseContacts(2);
    Open();
    TypeCell(2, C::kName, "Contact 1"); // a repeated name is accepted
    EXPECT_EQ(recordnames::SlotText(Contact(2).name, sizeof Contact(2).name), "Contact 1");
    TypeCell(2, C::kName, "");
    EXPECT_EQ(recordnames::SlotText(Contact(2).name, sizeof Contact(2).name), "");
    ClickCell(grid, 2, C::kCode); // an empty name: the name editor opens instead
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->maxLength(), 16);
    EXPECT_TRUE(env.Messages().isEmpty());
}

TEST_F(FiveToneContactPage, OpeningAndClosingKeepsEveryByte) {
    UseContacts(3);
    Contact(2).codeSequence[7] = 0x41; // after the terminator
    const std::vector<uint8_t> before(env.fixture.Image().Area(FIVE_TONE_CONTACT_TABLE),
                                      env.fixture.Image().Area(FIVE_TONE_CONTACT_TABLE) +
                                          FIVE_TONE_CONTACT_TABLE.size);
    Open();
    TypeCell(2, C::kCode, "12345"); // the same code typed again
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(std::vector<uint8_t>(env.fixture.Image().Area(FIVE_TONE_CONTACT_TABLE),
                                   env.fixture.Image().Area(FIVE_TONE_CONTACT_TABLE) +
                                       FIVE_TONE_CONTACT_TABLE.size),
              before);
}

// A contact sent with a telegram that is not in use shows no telegram, as one naming a telegram that is gone
// would; the page shown and closed keeps its byte.
TEST_F(FiveToneContactPage, ATelegramNotInUseShowsNone) {
    UseContacts(2); // telegrams 2 and 3
    Telegram(2).inUse = 0;
    Telegram(3).inUse = 0xFF;
    Open();
    EXPECT_EQ(Cell(1, C::kTelegram), Lang(3214_txt) + "2");
    EXPECT_EQ(Cell(2, C::kTelegram), "");
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(Contact(2).telegram, 3);
}
