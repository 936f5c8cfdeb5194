// The channel view as a user edits a channel: frequencies in MHz stored in Hz, the DCS codes typed as octal
// digits, the clamps on leaving an edit, the copy buttons and the store the main frame asks for.
#include "ViewFixture.h"

#include "repeater/views/ChannelView.h"

#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace {

// A mixed channel in slot 0 and an analog channel in slot 1.
constexpr char kTwoChannelsWithTones[] =
    "[SECTION_COMMON]\r\nactive_chn=0\r\n"
    "[SECTION_CHN0]\r\nchn_name=Main\r\ntype=3\r\nsend_freq=455000000\r\nrecv_freq=445000000\r\npow_level="
    "2\r\n"
    "band_width=0\r\ncc=5\r\ncss_type_tx=2\r\ncdcss_code_tx=23\r\nctcss_freq_tx=885\r\ncss_type_rx=0\r\n"
    "cdcss_code_rx=0\r\nctcss_freq_rx=670\r\nanalog_type=0\r\nanalog_encrypt_type=0\r\nanalog_encrypt_data="
    "0\r\n"
    "digital_encrypt_type=0\r\ndigital_encrypt_key_id=0\r\n"
    "[SECTION_CHN1]\r\nchn_name=Second\r\ntype=2\r\nsend_freq=410000000\r\nrecv_freq=400000000\r\npow_level="
    "8\r\n"
    "band_width=2\r\nsql=1\r\ncss_type_tx=1\r\nctcss_freq_tx=1000\r\ncss_type_rx=1\r\nctcss_freq_rx=1000\r\n"
    "analog_type=0\r\n";

// SetUp only loads the two channels; each test opens the view itself, after any change to the band
// or the configuration that the view should start from. Typing in a box stores the channel at
// once, and leaving the box applies the clamps and the formatting. The tests therefore read the
// record both before and after Leave.
class ChannelViewTest : public RepeaterViewFixture {
protected:
    void SetUp() override {
        RepeaterViewFixture::SetUp();
        Load(QString::fromLatin1(kTwoChannelsWithTones));
    }
    std::unique_ptr<ChannelView> Open(int slot) {
        auto view = std::make_unique<ChannelView>(slot, 0);
        view->show();
        view->activateWindow();
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The
        // window has to be active for Leave to take the focus from an edit.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }
    static RepeaterChannel Stored(int slot) { return *Data().GetChannel(slot); }
    // Moves the focus away from the edit, as a click elsewhere does.
    static void Leave(ChannelView* view) { Control<QPushButton>(view, 3252)->setFocus(); }
};

} // namespace

TEST_F(ChannelViewTest, OpeningAndReloadingChangeNothing) {
    const QString before = CfgToText(Data().Config());
    // Slot 1 is the harder one: its power level 8 has no entry in the list, so a store made while
    // opening could lose it.
    for (int slot : {0, 1}) {
        auto view = Open(slot);
        QString error;
        view->Exchange(false, &error);
        view.reset();
    }
    EXPECT_EQ(CfgToText(Data().Config()), before);
}

TEST_F(ChannelViewTest, DcsIsTypedAsOctalDigits) {
    auto view = Open(0);
    QLineEdit* dcs = Control(view.get(), 3046);
    Type(dcs, "600");
    // 0600 is an octal literal, so the expected number is written with the same digits as the
    // typed text.
    EXPECT_EQ(Stored(0).cdcss_code_tx, 0600) << "the octal digits are the code: 384";
    Type(dcs, "79");
    // The 9 is refused as it is typed, leaving 7. The padding to three digits comes only when the
    // edit is left.
    EXPECT_EQ(dcs->text(), "7") << "8 and 9 are no octal digits";
    Leave(view.get());
    EXPECT_EQ(dcs->text(), "007");
    EXPECT_EQ(Stored(0).cdcss_code_tx, 07);
}

TEST_F(ChannelViewTest, FrequenciesAreStoredInWholeHz) {
    struct Case {
        double minMHz, maxMHz;
        const char* typed;
        uint32_t whileTyping, afterLeaving;
    };
    // The second and third case show the two stages: 500 is stored as typed, outside the 400-470
    // band, and becomes 470 on leaving, while 399 is raised to 400. Clamping while typing would
    // disturb a number that is not complete yet.
    const Case cases[] = {
        {100, 800, "512.05", 512050000u, 512050000u}, // 512.05 x 10^6 is 512049999.99.. as a double
        {400, 470, "500", 500000000u, 470000000u},
        {400, 470, "399", 399000000u, 400000000u},
        {400, 470, "440.0125", 440012500u, 440012500u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The band is set before the view opens, so each case runs in a view created under its own
        // limits.
        SetBand(c.minMHz, c.maxMHz);
        auto view = Open(0);
        Type(Control(view.get(), 3011), QString::fromLatin1(c.typed));
        EXPECT_EQ(Stored(0).send_freq, c.whileTyping);
        Leave(view.get());
        EXPECT_EQ(Stored(0).send_freq, c.afterLeaving);
    }
}

TEST_F(ChannelViewTest, AnInvalidNumberMakesTheStoreFailWithAMessage) {
    auto view = Open(0);
    Type(Control(view.get(), 3012), "44x");
    QString error;
    EXPECT_FALSE(view->Exchange(true, &error));
    EXPECT_EQ(error, LangText("invalid"));
    // Exactly one message: the typing itself reports nothing, and the store reports the fault
    // once.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages().front().text, LangText("invalid"));
    EXPECT_EQ(Control(view.get(), 3012)->text(), "44x") << "what the user typed stays to be mended";
}

TEST_F(ChannelViewTest, AListWithoutSelectionKeepsTheStoredValue) {
    // The 400-470 MHz band offers 8 power levels: level 8 of channel 1 has no entry.
    auto view = Open(1);
    EXPECT_EQ(Control<QComboBox>(view.get(), 3013)->count(), 8);
    // Eight entries have the indexes 0 to 7, so level 8 selects nothing.
    EXPECT_EQ(Control<QComboBox>(view.get(), 3013)->currentIndex(), -1);
    // Typing a frequency stores the channel while the power list has no selection. Taking the
    // index as it is would write -1 over the level.
    Type(Control(view.get(), 3011), "411");
    EXPECT_EQ(Stored(1).send_freq, 411000000u);
    EXPECT_EQ(Stored(1).pow_level, 8);
    EXPECT_EQ(Stored(1).band_width, 2);
    EXPECT_EQ(Stored(1).sql, 1);
}

// A squelch level the list does not offer shows none and is kept when the channel is stored.
TEST_F(ChannelViewTest, ASquelchLevelTheListDoesNotOfferIsKept) {
    // The level is changed in the configuration text before the view opens, so the view meets it
    // as a loaded value.
    Load(
        QString::fromLatin1(kTwoChannelsWithTones).replace(QStringLiteral("sql=1"), QStringLiteral("sql=5")));
    auto view = Open(1);
    EXPECT_EQ(Control<QComboBox>(view.get(), 3264)->currentIndex(), -1);
    Type(Control(view.get(), 3011), "411");
    EXPECT_EQ(Stored(1).send_freq, 411000000u);
    EXPECT_EQ(Stored(1).sql, 5);
}

TEST_F(ChannelViewTest, CopyDerivesTheOtherFrequencyInsideTheBand) {
    auto view = Open(1);
    // The copy adds 10 MHz here, as 455 giving 465 below shows. From 465 it would reach 475, above
    // the band's top of 470, so it is refused with a message and the receive frequency stays at
    // 400.
    Type(Control(view.get(), 3011), "465");
    view->OnCopyTx();
    EXPECT_EQ(prompts.MessageTexts(), QStringList{LangText("freqover")});
    EXPECT_EQ(Stored(1).recv_freq, 400000000u);
    Type(Control(view.get(), 3011), "455");
    // The second copy goes through the button itself, while the first called the slot directly.
    QTest::mouseClick(Control<QPushButton>(view.get(), 3252), Qt::LeftButton);
    EXPECT_EQ(Control(view.get(), 3012)->text(), "465");
    EXPECT_EQ(Stored(1).recv_freq, 465000000u);
}

TEST_F(ChannelViewTest, ToneClampsOnLeaving) {
    auto view = Open(1);
    QLineEdit* tone = Control(view.get(), 3035);
    Type(tone, "300");
    Leave(view.get());
    EXPECT_EQ(tone->text(), "254.1");
    // The clamped tone is stored as well as shown, in tenths of a hertz: 254.1 is 2541.
    EXPECT_EQ(Stored(1).ctcss_freq_tx, 2541);
}

TEST_F(ChannelViewTest, TheArrowsStepAndWrapAndStore) {
    struct Case {
        const char* name;
        // The slot is chosen so that the edit is in use: slot 0 transmits with DCS, slot 1 uses
        // CTCSS both ways. The arrows of an unused tone are disabled.
        int slot, edit, spin;
        const char* from;
        bool up;
        const char* shown;
        std::function<int(const RepeaterChannel&)> stored;
        int want;
    };
    // Every case steps over an end of its range. The DCS code runs from 000 to 777 in octal
    // digits, so 000 down gives 511, and the tone from 67.0 to 254.1.
    const Case cases[] = {
        {"colour code 15 up", 0, 3021, 3049, "15", true, "0", [](const RepeaterChannel& c) { return c.cc; },
         0},
        {"colour code 0 down", 0, 3021, 3049, "0", false, "15", [](const RepeaterChannel& c) { return c.cc; },
         15},
        {"DCS 777 up", 0, 3046, 3051, "777", true, "000",
         [](const RepeaterChannel& c) { return c.cdcss_code_tx; }, 0},
        {"DCS 000 down", 0, 3046, 3051, "000", false, "777",
         [](const RepeaterChannel& c) { return c.cdcss_code_tx; }, 511},
        {"CTCSS 254.1 up", 1, 3035, 3050, "254.1", true, "67.0",
         [](const RepeaterChannel& c) { return c.ctcss_freq_tx; }, 670},
        {"CTCSS 67.0 down", 1, 3048, 3055, "67.0", false, "254.1",
         [](const RepeaterChannel& c) { return c.ctcss_freq_rx; }, 2541},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = Open(c.slot);
        QLineEdit* edit = Control(view.get(), c.edit);
        Type(edit, QString::fromLatin1(c.from));
        // Unlike the arrows in the channel list's cells, these store at once: the record is
        // checked without leaving the edit.
        Arrow(view.get(), c.spin, c.up);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(c.stored(Stored(c.slot)), c.want);
    }
    // The arrows of a tone the squelch kind does not use are disabled with its edit.
    auto view = Open(0);
    EXPECT_FALSE(Control<QWidget>(view.get(), 3050)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(view.get(), 3051)->isEnabled());
}

TEST_F(ChannelViewTest, AStoreKeepsTheSignallingAndEncryptionFieldsTheViewDoesNotShow) {
    Load("[SECTION_CHN0]\r\nchn_name=Main\r\ntype=3\r\nsend_freq=455000000\r\nrecv_freq=445000000\r\ncc=5\r\n"
         "digital_encrypt_type=2\r\ndigital_encrypt_key_id=7\r\nanalog_type=2\r\nn5tone_sys=11\r\n"
         "css_type_tx=0\r\ncss_type_rx=0\r\nanalog_encrypt_type=5\r\nanalog_encrypt_data=4660\r\n");
    auto view = Open(0);
    // One typed frequency stores the whole channel record, so every field the view has no control
    // for must be carried over from the stored one.
    Type(Control(view.get(), 3011), "456");
    const RepeaterChannel stored = Stored(0);
    EXPECT_EQ(stored.send_freq, 456000000u);
    EXPECT_EQ(stored.n5tone_sys, 11) << "a channel's own five-tone definition";
    EXPECT_EQ(stored.analog_type, 2);
    EXPECT_EQ(stored.analog_encrypt_type, 5) << "nobody can change the scrambling here: it is kept";
    EXPECT_EQ(stored.analog_encrypt_data, 4660u);
    EXPECT_EQ(stored.digital_encrypt_type, 2);
    EXPECT_EQ(stored.digital_encrypt_key_id, 7);
    // The same fields are checked in the configuration's sections too, so the values are known to
    // be kept there and not just in the channel record.
    EXPECT_EQ(Value("SECTION_CHN0", "analog_encrypt_type"), "5");
    EXPECT_EQ(Value("SECTION_CHN0", "n5tone_sys"), "11");
}
