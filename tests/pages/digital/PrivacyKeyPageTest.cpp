// The privacy key page as a user meets it: masked key values, keys added with values from the injected
// random source and deleted with their channels re-pointed, typed keys of the wrong length refused, key
// lengths changed one key or all keys at a time, and encryption switched off for the digital channels.
#include "DigitalPageTest.h"

#include "codeplug/areas/Channels.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "common/controls/GridFind.h"
#include "pages/digital/EncryptFrm.h"
#include "platform/SecureRandom.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <vector>

namespace {

using C = CEncryptFrm;

// The next byte that Counting hands out. It runs on across calls within a test, so later draws
// continue where earlier ones ended.
uint8_t g_next = 0;
// Stands in for the random source with rising bytes, so a test can name the exact key it expects
// and see how many bytes were drawn.
bool Counting(std::span<uint8_t> out) {
    for (uint8_t& b : out) {
        b = g_next++;
    }
    return true;
}
// Reports failure and leaves the buffer as it is, to show that the page then uses nothing from it.
bool Failing(std::span<uint8_t>) {
    return false;
}

// Replaces the process-wide random source for the length of one test. Keys are prepared in the
// image before Open, and grid rows and key numbers both count from 1, but they part as soon as a
// key is deleted.
class PrivacyKeyPage : public GridPageTest<C, DigitalEnv> {
protected:
    // SetSource returns the source it replaces, which is kept for the destructor. The counter
    // starts at 0xA0 for every test, so the expected digits do not depend on the order of the
    // tests.
    PrivacyKeyPage() : m_saved(SecureRandom::SetSource(&Counting)) { g_next = 0xA0; }
    // Puts the former source back, so that later tests in the same process do not draw predictable
    // bytes.
    ~PrivacyKeyPage() override { SecureRandom::SetSource(m_saved); }

    CMachineData& Image() { return env.fixture.Image(); }
    PRIVACY_KEY_INFO& Key(int n) { return *tablerules::KeyRecord(Image(), n); }
    PRIVACY_KEY_HEADER& Header() { return *Image().At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset); }
    // The order table is indexed by key number and holds the grid row of that key, with 0xFF for a
    // key that is not in use.
    unsigned OrderRow(int n) { return Image().Area(PRIVACY_KEY_ORDER)[n - 1]; }
    // Reads only the bytes that the key's length type covers, so unused bytes need their own
    // checks. Type 0 has five bytes and gives ten digits.
    QString KeyHex(int n) {
        QString hex;
        for (int i = 0; i < tablerules::KeyBytes(Key(n).lengthType); ++i) {
            hex += QStringLiteral("%1").arg(Key(n).value[i], 2, 16, QLatin1Char('0')).toUpper();
        }
        return hex;
    }
    // Keys in use with their length types and values (one byte repeated), encryption on, length choice 0.
    void UseKeys(std::initializer_list<std::pair<int, int>> keys, uint8_t fill = 0x12) {
        Image().FillArea(PRIVACY_KEY_TABLE, 0xFF);
        Image().FillArea(PRIVACY_KEY_ORDER, 0xFF);
        Header().encryption = 1;
        // Exactly one of the five flags is set, and its position is the length type given to new
        // keys.
        for (int t = 0; t < 5; ++t) {
            Header().keyLengthFlags[t] = t == 0 ? 1 : 0;
        }
        // Rows follow the order of the argument list, not the key numbers.
        uint8_t row = 1;
        for (auto [n, type] : keys) {
            Key(n).keyNumber = static_cast<uint8_t>(n);
            Key(n).lengthType = static_cast<uint8_t>(type);
            recordnames::SetSlotText(Key(n).name, sizeof Key(n).name, QStringLiteral("K%1").arg(n),
                                     kErasedTextFiller);
            std::vector<uint8_t> value(static_cast<size_t>(tablerules::KeyBytes(type)), fill);
            tablerules::SetKeyValue(Key(n), value.data(), static_cast<int>(value.size()));
            Image().Area(PRIVACY_KEY_ORDER)[n - 1] = row++;
        }
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(Image(), n); }
    // Digital channels 1..3 and analog channel 4, all naming key 2 and encrypting.
    void UseChannels() {
        using namespace tablerules;
        Image().FillArea(CHANNEL_TABLE, 0xFF);
        Image().FillArea(CHANNEL_MODE_TABLE, 0);
        for (int n = 1; n <= 4; ++n) {
            // Channel 4 is the analog control: it carries the same key and flag, so a rule meant
            // for digital channels alone can be seen to pass it by.
            const ChannelKind kind = n == 4 ? ChannelKind::Analog : ChannelKind::Digital;
            SetChannelMode(Image(), n, static_cast<uint8_t>(kind));
            InitNewChannel(Image(), kind, n, n);
            Channel(n).privacyKey = 2;
            Channel(n).encryption = 1;
        }
    }
    QCheckBox* Box(int id) { return Ui::ById<QCheckBox>(page, id); }
    // The radio buttons have consecutive ids, so the length type is the offset from the first.
    // This choice concerns every key, unlike ChooseKeyLength.
    void ChooseLength(int type) {
        QTest::mouseClick(Ui::ById<QRadioButton>(page, C::kFirstLengthChoice + type), Qt::LeftButton);
    }
    // Changes the length of one key through the list that appears over its cell. activated is
    // emitted by hand, as setCurrentIndex does not send it. A failed ASSERT ends only this helper,
    // and the test goes on after it.
    void ChooseKeyLength(int row, int type) {
        ClickCell(grid, row, C::kLength);
        auto* list = Ui::ById<QComboBox>(page, C::kCombo);
        ASSERT_TRUE(list->isVisible());
        const int item = list->findData(type);
        ASSERT_GE(item, 0);
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
    void CloseAll() {
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }

private:
    SecureRandom::Source m_saved;
};

} // namespace

TEST_F(PrivacyKeyPage, KeysAreMaskedUntilShownAndTheSearchDoesNotMatchMaskedDigits) {
    UseKeys({{1, 0}, {2, 1}}, 0x5A);
    Open();
    EXPECT_FALSE(Box(C::kShowKeys)->isChecked());
    // The mask has one star for each digit, 10 for length type 0 and 16 for type 1.
    EXPECT_EQ(Cell(1, C::kKey), QString(10, u'*'));
    EXPECT_EQ(Cell(2, C::kKey), QString(16, u'*'));
    EXPECT_EQ(Cell(2, C::kLength), "64 " + Lang(1805));
    // The search boxes share one object name, so they are told apart by position: column c has
    // index c - 1.
    const auto searches = page->findChildren<QLineEdit*>(QString::number(CGridFind::kSearchEditId));
    ASSERT_GE(searches.size(), 3);
    searches[C::kKey - 1]->setText("5A");
    // Both keys consist of 5A bytes, yet neither row matches, so a search cannot reveal digits
    // that are masked.
    EXPECT_EQ(Rows(), 0);
    searches[C::kKey - 1]->clear();
    EXPECT_EQ(Rows(), 2);

    ClickCell(grid, 2, C::kKey); // the edited key alone is shown in clear
    EXPECT_EQ(Editor()->text(), "5A5A5A5A5A5A5A5A");
    EXPECT_EQ(Cell(1, C::kKey), QString(10, u'*'));
    // Losing the focus ends the editing, and the key must be masked again at once.
    Ui::FocusOut(Editor());
    EXPECT_EQ(Cell(2, C::kKey), QString(16, u'*'));

    QTest::mouseClick(Box(C::kShowKeys), Qt::LeftButton);
    EXPECT_EQ(Cell(1, C::kKey), "5A5A5A5A5A");
    // Twelve digits fit into the 16-digit key but not into the one with ten, so one row is left.
    searches[C::kKey - 1]->setText("5A5A5A5A5A5A");
    EXPECT_EQ(Rows(), 1);
    searches[C::kKey - 1]->clear();
    CloseAll();
    Open(); // off again at the next opening
    EXPECT_FALSE(Box(C::kShowKeys)->isChecked());
    EXPECT_EQ(Cell(1, C::kKey), QString(10, u'*'));
}

TEST_F(PrivacyKeyPage, AddDrawsARandomKeyOfTheChosenLengthAndDeleteKeepsTheOrder) {
    UseKeys({{1, 0}, {2, 0}, {3, 0}});
    UseChannels();
    // The flags are changed before the page opens, so that it starts with 16 digits as the length
    // for new keys.
    Header().keyLengthFlags[0] = 0;
    Header().keyLengthFlags[1] = 1; // new keys of 16 digits
    Open();
    Press(C::kAdd);
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Key(4).keyNumber, 4);
    EXPECT_EQ(Key(4).lengthType, 1);
    // The first eight bytes of the counting source, from A0 to A7. The byte after them stays
    // erased.
    EXPECT_EQ(KeyHex(4), "A0A1A2A3A4A5A6A7");
    EXPECT_EQ(Key(4).value[8], 0xFF);
    // The number in the default name is not the key number: key 4 becomes "Key 1" beside the keys
    // named K1 to K3.
    EXPECT_EQ(recordnames::SlotText(Key(4).name, sizeof Key(4).name), "Key 1");
    EXPECT_EQ(OrderRow(4), 4u);

    grid->SetRow(2);
    Press(C::kDelete);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Key(2).keyNumber, 0xFF);
    EXPECT_EQ(OrderRow(2), 0xFFu);
    // The rows close up behind the deleted key, 3 to 2 and 4 to 3, while the keys keep their own
    // numbers.
    EXPECT_EQ(OrderRow(3), 2u);
    EXPECT_EQ(OrderRow(4), 3u);
    EXPECT_EQ(Cell(2, C::kNumber), "3");
    // The digital channel is pointed to key 1, which still exists, and its encryption is switched
    // off, so it does not go on encrypting with a key nobody chose for it.
    EXPECT_EQ(Channel(1).privacyKey, 1);
    EXPECT_EQ(Channel(1).encryption, 0);
    EXPECT_EQ(Channel(4).privacyKey, 2); // analog

    // Row 1 is deleted twice, which removes key 1 and then key 3, since that key has moved up. Key
    // 4 is left.
    for (int k = 0; k < 2; ++k) {
        grid->SetRow(1);
        Press(C::kDelete);
    }
    EXPECT_EQ(Rows(), 1);
    Press(C::kDelete); // the last key stays
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Key(4).keyNumber, 4);
}

TEST_F(PrivacyKeyPage, AFailedRandomSourceMakesNoKeyAndLengthensNone) {
    UseKeys({{1, 0}});
    Header().keyLengthFlags[0] = 0;
    Header().keyLengthFlags[2] = 1; // new keys of 32 digits
    Open();
    // The source fails only after the page is open, so the three steps below are the ones that
    // meet the failure.
    SecureRandom::SetSource(&Failing);
    const std::vector<uint8_t> before(Image().Data(), Image().Data() + Image().Size());
    // Tries every way that needs new digits: adding a key, lengthening one key and lengthening all
    // keys. Each gives one message and changes no byte of the image.
    Press(C::kAdd);
    ChooseKeyLength(1, 1);
    ChooseLength(3);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(env.Messages(), (QStringList{Lang(1815), Lang(1815), Lang(1815)}));
    EXPECT_EQ(std::memcmp(before.data(), Image().Data(), before.size()), 0);
    // The button the user clicked must not stay checked: the choice returns to 32 digits, as the
    // header still says.
    EXPECT_TRUE(Ui::ById<QRadioButton>(page, C::kFirstLengthChoice + 2)->isChecked());
}

TEST_F(PrivacyKeyPage, TypedKeysMustFillTheirLength) {
    UseKeys({{1, 0}});
    Open();
    struct Case {
        QString typed, stored;
        bool refused;
    };
    // The cases build on each other: both refused entries must leave ABCDEF0123, the value stored
    // by the second case.
    for (const Case& c : std::vector<Case>{{"0123456789", "0123456789", false},
                                           {"abcdef0123", "ABCDEF0123", false},
                                           {"12345", "ABCDEF0123", true},
                                           {"", "ABCDEF0123", true},
                                           {"0123456789ABC", "0123456789", false}}) { // cut at ten digits
        SCOPED_TRACE(c.typed.toStdString());
        env.fixture.Prompts().Clear();
        TypeCell(1, C::kKey, c.typed);
        EXPECT_EQ(KeyHex(1), c.stored);
        EXPECT_EQ(Key(1).value[5], 0xFF);
        EXPECT_EQ(env.Messages(), c.refused ? QStringList{Lang(1816)} : QStringList{});
    }
}

TEST_F(PrivacyKeyPage, LengthsChangeWithRandomDigitsAndUnusedBytesBecomeFF) {
    // Key 1 has 10 digits and has to grow, and key 2 has 64 and has to shrink, so one click shows
    // both directions.
    UseKeys({{1, 0}, {2, 4}});
    Open();
    ChooseLength(2); // 32 characters: every key
    EXPECT_EQ(Header().keyLengthFlags[0], 0);
    EXPECT_EQ(Header().keyLengthFlags[2], 1);
    EXPECT_EQ(Key(1).lengthType, 2);
    // Five bytes are kept and eleven are drawn, A0 to AA.
    EXPECT_EQ(KeyHex(1), "1212121212A0A1A2A3A4A5A6A7A8A9AA"); // ten digits kept, 22 drawn
    EXPECT_EQ(Key(2).lengthType, 2);
    EXPECT_EQ(KeyHex(2), QStringLiteral("12").repeated(16)); // a 64-digit key cut to 32
    // Bytes 16 and 31 are the ends of the part that the shorter key no longer uses.
    EXPECT_EQ(Key(2).value[16], 0xFF);
    EXPECT_EQ(Key(2).value[31], 0xFF);

    ChooseKeyLength(1, 0); // one key: 40 bits
    EXPECT_EQ(Key(1).lengthType, 0);
    EXPECT_EQ(KeyHex(1), "1212121212");
    EXPECT_EQ(Key(1).value[5], 0xFF);
    EXPECT_EQ(Cell(1, C::kLength), "40 " + Lang(1805));
    ChooseKeyLength(1, 1);
    // Shortening drew nothing, so the source goes on at AB, and the three bytes from 5 to 8 become
    // AB, AC and AD.
    EXPECT_EQ(KeyHex(1), "1212121212ABACAD");
}

TEST_F(PrivacyKeyPage, EncryptionOffClearsOnlyTheDigitalChannelsFlagsAndDisablesTheKeys) {
    UseKeys({{1, 0}, {2, 0}});
    UseChannels();
    Open();
    QTest::mouseClick(Box(C::kEncryption), Qt::LeftButton);
    EXPECT_EQ(Header().encryption, 0);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Channel(n).encryption, 0) << n;
        // Only the flag is cleared. The channel keeps its key number, so the assignment is not
        // lost.
        EXPECT_EQ(Channel(n).privacyKey, 2) << n;
    }
    EXPECT_EQ(Channel(4).encryption, 1);
    // While encryption is off the grid, the add button and the length choice are all disabled, and
    // switching it on makes the grid usable again.
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(Ui::ById(page, C::kAdd)->isEnabled());
    EXPECT_FALSE(Ui::ById(page, C::kFirstLengthChoice)->isEnabled());
    QTest::mouseClick(Box(C::kEncryption), Qt::LeftButton);
    EXPECT_EQ(Header().encryption, 1);
    EXPECT_EQ(Channel(1).encryption, 0); // switching on again restores nothing
    EXPECT_TRUE(grid->isEnabled());
}

// The button has to follow each add and delete, not only the state at opening: one key, then two,
// then one again.
TEST_F(PrivacyKeyPage, DeleteIsOfferedWhileMoreThanOneKeyIsLeft) {
    UseKeys({{1, 0}});
    Open();
    EXPECT_FALSE(Ui::ById(page, C::kDelete)->isEnabled());
    Press(C::kAdd);
    EXPECT_TRUE(Ui::ById(page, C::kDelete)->isEnabled());
    grid->SetRow(2);
    Press(C::kDelete);
    EXPECT_EQ(Rows(), 1);
    EXPECT_FALSE(Ui::ById(page, C::kDelete)->isEnabled());
    EXPECT_TRUE(Ui::ById(page, C::kAdd)->isEnabled());
}
