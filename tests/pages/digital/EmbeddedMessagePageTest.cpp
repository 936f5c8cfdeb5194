// The embedded message page as a user meets it: a masked numeric password, four message texts of at most
// eight characters, and the key that is never shown keeping its bytes.
#include "DigitalPageTest.h"

#include "codeplug/areas/EmbeddedMessages.h"
#include "pages/digital/EmbedMsgFrm.h"
#include "support/widgets/PageEnv.h"

#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {

using E = CEmbedMsgFrm;

// Works directly on the image bytes: a test fills the records, opens the page, types, closes every
// page and then reads the same records back.
class EmbeddedMessagePage : public ::testing::Test {
protected:
    // Points into the live image, so a later read through it sees what the page has stored since.
    uint8_t* Record(int r) { return env.fixture.Image().Data() + EMBEDDED_MESSAGE_SETTINGS.Record(r); }
    // Copies the 18 bytes of the record, so a snapshot taken before the page opens stays as it was
    // while the page writes.
    std::vector<uint8_t> Bytes(int r) { return std::vector<uint8_t>(Record(r), Record(r) + 18); }
    // The pages close first and the events run after, so that work queued by the closing is done
    // before a test reads the records.
    void CloseAll() {
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
    DigitalEnv env;
};

} // namespace

TEST_F(EmbeddedMessagePage, ThePasswordIsMaskedDigitsAndTheKeyIsNeverShownButKept) {
    recordnames::SetSlotText(Record(kEmbeddedPassword), 18, QStringLiteral("1234"), kErasedTextFiller);
    recordnames::SetSlotText(Record(kEmbeddedKey), 18, QStringLiteral("87654321"), kErasedTextFiller);
    // The snapshot has to be taken after the key is set and before the page opens, or the last
    // comparison would prove nothing.
    const std::vector<uint8_t> key = Bytes(kEmbeddedKey);
    E* page = env.Open<E>();
    auto* password = W<QLineEdit>(page, E::kPassword);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), "1234");
    // Searches every line edit below the page, at any depth, so the key is caught even in a field
    // this test does not know by id.
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        EXPECT_NE(edit->text(), "87654321") << edit->objectName().toStdString();
    }
    // The letters a and b are dropped, which leaves 12345678999, and the limit of eight cuts that
    // to 12345678.
    TypeInto(page, E::kPassword, "12ab345678999");
    EXPECT_EQ(password->text(), "12345678");
    CloseAll();
    EXPECT_EQ(recordnames::SlotText(Record(kEmbeddedPassword), 18), "12345678");
    EXPECT_EQ(Bytes(kEmbeddedKey), key);
}

TEST_F(EmbeddedMessagePage, MessagesTakeEightCharactersOfAnyKindAndClearTheRestOfTheirField) {
    struct Case {
        int id;
        QString typed, stored;
    };
    std::memset(Record(kEmbeddedFirstMessage), 0xFF, 18);
    recordnames::SetSlotText(Record(kEmbeddedFirstMessage), 18, QStringLiteral("Old"), kErasedTextFiller);
    // 0xEE is neither the terminator nor the erased value, so any byte the page fails to rewrite
    // shows up in the checks of the tail.
    std::memset(Record(kEmbeddedFirstMessage + 1), 0xEE, 18);
    // The order matters: entry m is compared with message record m after the pages are closed.
    const std::vector<Case> cases = {{E::kMessage1, "", ""},
                                     {E::kMessage2, "Hi, 5!", "Hi, 5!"},
                                     {E::kMessage3, "ABCDEFGHIJ", "ABCDEFGH"},
                                     {E::kMessage4, "Ärger", "Ärger"}};
    E* page = env.Open<E>();
    for (const Case& c : cases) {
        TypeInto(page, c.id, c.typed);
    }
    CloseAll();
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(recordnames::SlotText(Record(kEmbeddedFirstMessage + m), 18), cases[m].stored) << m;
    }
    EXPECT_EQ(Record(kEmbeddedFirstMessage)[0], 0); // a single terminator
    EXPECT_EQ(Record(kEmbeddedFirstMessage)[1], 0);
    // Nothing of the old text stays behind the new one: the rest of the field is erased.
    EXPECT_TRUE(std::all_of(Record(kEmbeddedFirstMessage) + 2, Record(kEmbeddedFirstMessage) + 18,
                            [](uint8_t b) { return b == 0xFF; }));
    // "Hi, 5!" has six characters of two bytes each in bytes 0 to 11, the terminator in 12 and 13,
    // and the erased rest in 14 to 17.
    EXPECT_EQ(Record(kEmbeddedFirstMessage + 1)[12], 0);
    EXPECT_TRUE(std::all_of(Record(kEmbeddedFirstMessage + 1) + 14, Record(kEmbeddedFirstMessage + 1) + 18,
                            [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(Record(kEmbeddedFirstMessage + 2)[16], 0); // eight characters and the terminator fill 18 bytes
    EXPECT_EQ(Record(kEmbeddedFirstMessage + 2)[17], 0);
    EXPECT_EQ(g_bDataModified, 1);
}
