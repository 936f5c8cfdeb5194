// The three emergency system pages as a user meets them: the fields each table shows, the defaults of a
// system switched on, the MDC PTT ID and the polite count, and the digital page's revert channels, its
// refusal without a group-call channel and its channels unlinked when a system is switched on or off.
#include "DigitalPageTest.h"

#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/rules/ChannelRules.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/digital/Emer5TFrm.h"
#include "pages/digital/EmerDigitalFrm.h"
#include "pages/digital/EmerMDCFrm.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using P = CEmergencyPage;
using S = EMERGENCY_SYSTEM_INFO;

// ShownFields looks only at these ids, so a field missing from this list is never reported,
// whether shown or hidden.
const std::vector<int> kAllFields = {P::kAlias,    P::kRevert,   P::kType,      P::kMode,     P::kMicrophone,
                                     P::kImpolite, P::kPolite,   P::kCallCount, P::kHotMic,   P::kReceive,
                                     P::kPttId,    P::kSideTone, P::kLed,       P::kTelegram, P::kInterrupt};

// Prepares emergency systems, channels and contacts straight in the image and drives the pages
// with mouse clicks and typed text. Systems, channels and contacts are numbered from 1, while tabs
// are counted from 0, so tab 1 is system 2. The image has to be ready before a page opens, unless
// the test refreshes the page itself.
class EmergencyPage : public ::testing::Test {
protected:
    CMachineData& Image() { return env.fixture.Image(); }
    // Returns a reference into the live image, so a test can keep it across tab changes and see
    // each value the page stores. System n lies in record n - 1.
    S& System(const ImageArea& table, int n) {
        return *Image().At<S>(table.Record(static_cast<size_t>(n - 1)));
    }
    // Clicks the middle of tab k, counted from 0, so the page goes through the same tab change as
    // for a user: ClickTab(page, 4) shows system 5.
    void ClickTab(QWidget* page, int k) {
        auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
    }
    // Toggles the box rather than setting it, so the result depends on the state before. The page
    // may also refuse the change, which is why tests read Enabled afterwards.
    void ClickEnable(QWidget* page) {
        QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton);
    }
    bool Enabled(QWidget* page) { return Ui::ById<QCheckBox>(page, P::kEnable)->isChecked(); }
    QString EditText(QWidget* page, int id) { return Ui::ById<QLineEdit>(page, id)->text(); }
    // Digital channels 1..count in use, each transmitting to contact 2 (a group call) and using system 5.
    void UseDigitalChannels(int count) {
        using namespace tablerules;
        // Clears both tables first, so that count alone decides which channels exist and nothing
        // from an earlier case or from the default image stays.
        Image().FillArea(CHANNEL_TABLE, 0xFF);
        Image().FillArea(CHANNEL_MODE_TABLE, 0);
        for (int n = 1; n <= count; ++n) {
            SetChannelMode(Image(), n, static_cast<uint8_t>(ChannelKind::Digital));
            InitNewChannel(Image(), ChannelKind::Digital, n, n);
            // These fields are set after InitNewChannel, which prepares the record and could
            // otherwise overwrite them. Contact 2 itself is not touched here: the caller has to
            // give it the call type and number that make it a group call.
            Channel(n).txContact = 2;
            Channel(n).rxOnly = 0;
            Channel(n).emergencySystem = 5;
        }
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(Image(), n); }
    // Contact n lies in record n - 1, so the txContact value 2 of a channel and Contact(2) mean
    // the same contact.
    DIGITAL_CONTACT_INFO& Contact(int n) {
        return *Image().At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    void CloseAll() {
        env.fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }

    DigitalEnv env;
};

// Collects the ids from kAllFields that the page shows. An id without a widget counts as not
// shown. isVisibleTo asks whether the field would be visible if the page were, so the result does
// not depend on the window being on the screen.
std::set<int> ShownFields(QWidget* page) {
    std::set<int> shown;
    for (int id : kAllFields) {
        if (QWidget* w = Ui::ById(page, id); w && w->isVisibleTo(page)) {
            shown.insert(id);
        }
    }
    return shown;
}

} // namespace

// Compares complete sets, so a field too many fails just as a missing one does.
TEST_F(EmergencyPage, EachTableShowsItsOwnFields) {
    struct Case {
        const char* page;
        const char* model;
        std::set<int> shown;
    };
    const std::set<int> mdc = {P::kRevert,    P::kType,   P::kMode,    P::kImpolite, P::kPolite,
                               P::kCallCount, P::kHotMic, P::kReceive, P::kPttId,    P::kSideTone};
    // The two mobile cases differ from the portable one by the microphone choice alone, so their
    // set is derived from the same base.
    std::set<int> mdcMobile = mdc;
    mdcMobile.insert(P::kMicrophone);
    for (const Case& c : std::vector<Case>{
             {"5T",
              "XR410",
              {P::kType, P::kMode, P::kHotMic, P::kReceive, P::kSideTone, P::kLed, P::kTelegram}},
             {"MDC", "XR410", mdc},
             {"MDC", "XM530", mdcMobile},
             {"MDC", "VLM2160", mdcMobile},
             {"Digital",
              "XR410",
              {P::kAlias, P::kRevert, P::kType, P::kMode, P::kImpolite, P::kPolite, P::kHotMic,
               P::kInterrupt}},
         }) {
        SCOPED_TRACE(std::string(c.page) + " " + c.model);
        // The model has to be set before the page is opened, since the fields shown depend on it.
        g_strRadioModel = QString::fromLatin1(c.model);
        QWidget* page = nullptr;
        if (std::string(c.page) == "5T") {
            page = env.Open<CEmer5TFrm>();
        } else if (std::string(c.page) == "MDC") {
            page = env.Open<CEmerMDCFrm>();
        } else {
            page = env.Open<CEmerDigitalFrm>();
        }
        EXPECT_EQ(ShownFields(page), c.shown);
        // The label has its own id, the field's plus kLabel, and is not in kAllFields, so it needs
        // its own check that it comes and goes with the field.
        if (std::string(c.page) == "MDC") {
            EXPECT_EQ(Ui::ById(page, P::kMicrophone + P::kLabel)->isVisibleTo(page),
                      c.shown.count(P::kMicrophone));
        }
        // Closes the page so that the next case opens a fresh one under its own model.
        CloseAll();
    }
}

// Runs one set of expectations over three tables. The columns of Case hold only what differs
// between them, while the checks with plain numbers apply to all three.
TEST_F(EmergencyPage, ASystemSwitchedOnStoresTheDefaultsOfItsTable) {
    struct Case {
        const char* page;
        ImageArea table;
        const char* alias;
        uint8_t powerOff, telegramEnable, telegram, interrupt;
    };
    // The digital page refuses to switch on a system without a digital channel that transmits to a
    // group call, so channels and contact have to be ready before the loop.
    UseDigitalChannels(2);
    Contact(2).callType = 1;
    Contact(2).number = 2;
    for (const Case& c : std::vector<Case>{
             {"5T", FIVE_TONE_EMERGENCY_TABLE, "12345", 1, 1, 0xFF, 0xFF},
             {"MDC", MDC_EMERGENCY_TABLE, "12345", 0, 0, 1, 0xFF},
             {"Digital", DIGITAL_EMERGENCY_TABLE, "DigiSys2", 1, 0, 1, 1},
         }) {
        SCOPED_TRACE(c.page);
        Image().FillArea(FIVE_TONE_ENCODE_TEL_SETTINGS, 0xFF); // no telegram in use
        // With every byte at 0xFF the system is not in use, and a byte that still reads 0xFF
        // afterwards was either left alone or has that value as its default.
        std::memset(&System(c.table, 2), 0xFF, sizeof(S));
        // The casts are needed because the three page pointers have different types, and the
        // conditional operator finds no common type for them by itself.
        QWidget* page = std::string(c.page) == "5T"    ? static_cast<QWidget*>(env.Open<CEmer5TFrm>())
                        : std::string(c.page) == "MDC" ? static_cast<QWidget*>(env.Open<CEmerMDCFrm>())
                                                       : static_cast<QWidget*>(env.Open<CEmerDigitalFrm>());
        ClickTab(page, 1);
        ASSERT_FALSE(Enabled(page));
        ClickEnable(page);
        ASSERT_TRUE(Enabled(page));
        // Leaves system 2 before its record is read, so the checks also cover what the page stores
        // on a tab change.
        ClickTab(page, 0);
        const S& s = System(c.table, 2);
        // The digital alias carries the number of the system, DigiSys2 for system 2, while both
        // analog tables give the fixed text 12345.
        EXPECT_EQ(recordnames::SlotText(s.alias, sizeof s.alias), c.alias);
        EXPECT_EQ(s.alarmType, 2);
        EXPECT_EQ(s.powerOffAllowed, c.powerOff);
        EXPECT_EQ(s.alarmLed, 1);
        EXPECT_EQ(s.emergencyTelegramEnable, c.telegramEnable);
        // With no telegram in use the five-tone system gets 0xFF, although its enable byte is 1.
        // The other two tables store telegram 1 with the enable byte 0.
        EXPECT_EQ(s.emergencyTelegram, c.telegram);
        // Only the digital table has a default for this byte. In the analog tables it keeps the
        // 0xFF of the erased record.
        EXPECT_EQ(s.sendInterrupt, c.interrupt);
        EXPECT_EQ(s.impoliteTransmissions, 15);
        EXPECT_EQ(s.politeTransmissions, 5);
        EXPECT_EQ(s.emergencyCallCount, 1);
        EXPECT_EQ(s.hotMicDuration, 10);
        EXPECT_EQ(s.receiveDuration, 10);
        EXPECT_EQ(s.alarmPttId, 1);
        EXPECT_EQ(s.alarmMode, 0);
        EXPECT_EQ(s.alarmSideTone, 0);
        EXPECT_EQ(s.revertChannel, 0); // the none item comes first (every digital channel calls a group)
        EXPECT_EQ(s.number, 2);
        // In this byte 0 means in use and 0xFF means not in use, the reverse of a usual flag.
        EXPECT_EQ(s.inUse, 0);
        // The padding byte is no field of the page and has to keep its erased value.
        EXPECT_EQ(s.pad, 0xFF);
        CloseAll();
    }
}

// Tells apart the three numbers that are easily confused here: the record index, the position in
// the list and the stored telegram number.
TEST_F(EmergencyPage, TheFiveToneDefaultTelegramIsTheFirstInUse) {
    Image().FillArea(FIVE_TONE_ENCODE_TEL_SETTINGS, 0xFF);
    // Records count from 0, so Record(6) is telegram 7. A zero in byte 8 of the record marks the
    // telegram as in use.
    Image().Data()[FIVE_TONE_ENCODE_TEL_SETTINGS.Record(6) + 8] = 0; // telegram 7
    Image().Data()[FIVE_TONE_ENCODE_TEL_SETTINGS.Record(9) + 8] = 0; // telegram 10
    std::memset(&System(FIVE_TONE_EMERGENCY_TABLE, 2), 0xFF, sizeof(S));
    auto* page = env.Open<CEmer5TFrm>();
    auto* telegrams = Ui::ById<QComboBox>(page, P::kTelegram);
    // The list holds only the telegrams in use, so its second item is telegram 10 and not telegram
    // 2.
    ASSERT_EQ(telegrams->count(), 2);
    EXPECT_EQ(telegrams->itemText(1), Lang(3413) + " 10");
    ClickTab(page, 1);
    ClickEnable(page);
    // The telegram number itself is stored: 7, and neither list position 0 nor record index 6.
    EXPECT_EQ(System(FIVE_TONE_EMERGENCY_TABLE, 2).emergencyTelegram, 7);
}

// A system whose telegram is none (0xFF: a system switched on while no telegram is in use stores it) or a
// telegram not in use shows no telegram and keeps it however the page is left: OK, Cancel, the close box,
// another page, all pages closed. The telegram the user then chooses is stored.
TEST_F(EmergencyPage, AFiveToneTelegramTheListDoesNotOfferIsKeptUntilTheUserChoosesOne) {
    Image().FillArea(FIVE_TONE_ENCODE_TEL_SETTINGS, 0xFF);
    Image().Data()[FIVE_TONE_ENCODE_TEL_SETTINGS.Record(1) + 8] = 0; // telegram 2
    enum class Leave { Ok, Cancel, CloseBox, AnotherPage, AllPagesClosed };
    // Only telegram 2 is in use, so neither value has an item in the list: 0xFF is none, and 5 is
    // a telegram that exists but is not in use.
    for (uint8_t telegram : {uint8_t{0xFF}, uint8_t{5}}) {
        for (Leave leave :
             {Leave::Ok, Leave::Cancel, Leave::CloseBox, Leave::AnotherPage, Leave::AllPagesClosed}) {
            SCOPED_TRACE("telegram " + std::to_string(telegram) + ", way " +
                         std::to_string(static_cast<int>(leave)));
            System(FIVE_TONE_EMERGENCY_TABLE, 1).emergencyTelegram = telegram;
            // The flag is cleared after the test's own write and before the page opens, so any
            // change of it comes from the page.
            g_bDataModified = 0;
            // Copies the whole image, so a stray write to any other area is found as well as one
            // to the telegram byte.
            const std::vector<uint8_t> before(Image().Data(), Image().Data() + CMachineData::Size());
            auto* page = env.Open<CEmer5TFrm>();
            // The index -1 means that nothing is selected. If the page chose the first item
            // instead, leaving it could store telegram 2 over the kept value.
            EXPECT_EQ(Ui::ById<QComboBox>(page, P::kTelegram)->currentIndex(), -1);
            switch (leave) {
            case Leave::Ok:
                QTest::mouseClick(Ui::ById<QPushButton>(page, P::kOk), Qt::LeftButton);
                break;
            case Leave::Cancel:
                QTest::mouseClick(Ui::ById<QPushButton>(page, P::kCancel), Qt::LeftButton);
                break;
            // Closes the frame around the page, the way the close box does, rather than the page
            // widget itself.
            case Leave::CloseBox:
                page->Frame()->close();
                break;
            // Checks the byte right after the other page opens, before CloseAll gives the first
            // page another chance to store.
            case Leave::AnotherPage:
                env.Open<CEmerMDCFrm>();
                EXPECT_EQ(System(FIVE_TONE_EMERGENCY_TABLE, 1).emergencyTelegram, telegram);
                break;
            // Nothing to do here, since the CloseAll that follows the switch for every case is
            // this way of leaving.
            case Leave::AllPagesClosed:
                break;
            }
            PageFixture::ProcessEvents();
            // Also closes the pages that a way of leaving has left open, so that each round starts
            // with none.
            CloseAll();
            EXPECT_TRUE(std::equal(before.begin(), before.end(), Image().Data()));
            EXPECT_EQ(g_bDataModified, 0);
        }
    }
    auto* page = env.Open<CEmer5TFrm>();
    auto* telegrams = Ui::ById<QComboBox>(page, P::kTelegram);
    ASSERT_EQ(telegrams->count(), 1);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a choice made by the
    // user, so the test emits it to stand for that choice.
    telegrams->setCurrentIndex(0);
    emit telegrams->activated(0);
    QTest::mouseClick(Ui::ById<QPushButton>(page, P::kOk), Qt::LeftButton);
    PageFixture::ProcessEvents();
    // The record still held 5 from the last round of the loop. The single item, at position 0, is
    // telegram 2, and that number is stored.
    EXPECT_EQ(System(FIVE_TONE_EMERGENCY_TABLE, 1).emergencyTelegram, 2);
    EXPECT_EQ(g_bDataModified, 1);
}

// A typed PTT identity becomes three hexadecimal digits; a stored one longer than three digits is shown whole
// and kept until the user types another.
TEST_F(EmergencyPage, TheMdcPttIdIsThreeHexDigitsAndThePoliteCountMayBeUnlimited) {
    S& s = System(MDC_EMERGENCY_TABLE, 1);
    ASSERT_EQ(s.inUse, 0);
    // 0x1234 has four hexadecimal digits, one more than a user can enter, and 0xFF is the polite
    // count that the page shows as unlimited.
    s.alarmPttId = 0x1234;
    s.politeTransmissions = 0xFF;
    auto* page = env.Open<CEmerMDCFrm>();
    EXPECT_EQ(EditText(page, P::kPttId), "1234");
    EXPECT_EQ(EditText(page, P::kPolite), Lang(2250));
    // Leaving the tab is where the page could write back a shortened identity, so both bytes are
    // checked while another system is shown.
    ClickTab(page, 1);
    EXPECT_EQ(s.alarmPttId, 0x1234);
    EXPECT_EQ(s.politeTransmissions, 0xFF);
    ClickTab(page, 0);

    struct Case {
        QString typed, shown;
        uint16_t stored;
    };
    // Short input is filled with zeros on the left, lower case becomes upper case, and an empty
    // field becomes 001 rather than 000.
    for (const Case& c :
         std::vector<Case>{{"a", "00A", 0x00A}, {"", "001", 1}, {"eee", "EEE", 0xEEE}, {"1f", "01F", 0x1F}}) {
        SCOPED_TRACE(c.typed.toStdString());
        TypeInto(page, P::kPttId, c.typed);
        EXPECT_EQ(EditText(page, P::kPttId), c.shown);
        // Goes to another system and back, so the typed value is stored and the next round edits
        // system 1 again.
        ClickTab(page, 1);
        ClickTab(page, 0);
        EXPECT_EQ(s.alarmPttId, c.stored);
    }
    TypeInto(page, P::kPolite, "7");
    TypeInto(page, P::kImpolite, "99");                    // clamped to 15
    EXPECT_FALSE(Ui::ById(page, P::kHotMic)->isEnabled()); // mode 0 sends counts
    // Mode 2 works with the durations: it disables the polite count and allows the hot-mic time to
    // be typed.
    Choose(page, P::kMode, 2);
    EXPECT_FALSE(Ui::ById(page, P::kPolite)->isEnabled());
    TypeInto(page, P::kHotMic, "55"); // down to the step of 10
    ClickTab(page, 1);
    EXPECT_EQ(s.politeTransmissions, 7);
    EXPECT_EQ(s.impoliteTransmissions, 15);
    EXPECT_EQ(s.hotMicDuration, 50);
    ClickTab(page, 0);
    // The polite count is disabled in mode 2, so mode 0 has to be chosen again before anything is
    // typed there.
    Choose(page, P::kMode, 0);
    TypeInto(page, P::kPolite, "40"); // not a value of the list: unlimited
    EXPECT_EQ(EditText(page, P::kPolite), Lang(2250));
}

// The two analog tables follow the same rule, while the digital page lets its last system go,
// which another test checks.
TEST_F(EmergencyPage, SwitchingOffErasesAtOnceButNotTheLastAnalogSystem) {
    for (const ImageArea& table : {FIVE_TONE_EMERGENCY_TABLE, MDC_EMERGENCY_TABLE}) {
        SCOPED_TRACE(table.name);
        Image().FillArea(table, 0xFF);
        // Exactly two systems are in use, so the first click may erase one and the second click
        // meets the last one left.
        for (int n : {1, 2}) {
            System(table, n).inUse = 0;
            System(table, n).revertChannel = 0;
        }
        QWidget* page = table.offset == FIVE_TONE_EMERGENCY_TABLE.offset
                            ? static_cast<QWidget*>(env.Open<CEmer5TFrm>())
                            : static_cast<QWidget*>(env.Open<CEmerMDCFrm>());
        // Drops the messages shown so far, so that the final comparison sees only those of the two
        // clicks.
        env.fixture.Prompts().Clear();
        ClickTab(page, 1);
        ClickEnable(page);
        // The record is compared before any tab change, so the erasing must come from the click
        // itself and not from leaving the system.
        const std::vector<uint8_t> erased(sizeof(S), 0xFF);
        EXPECT_EQ(std::memcmp(&System(table, 2), erased.data(), sizeof(S)), 0);
        ClickTab(page, 0);
        // System 1 is now the last in use. The box has to be checked again after the click, the
        // record stays in use, and one message tells the user why.
        ClickEnable(page);
        EXPECT_TRUE(Enabled(page));
        EXPECT_EQ(System(table, 1).inUse, 0);
        EXPECT_EQ(env.Messages(), QStringList{Lang(940)});
        CloseAll();
    }
}

// Two rules overlap here: the type decides whether the dependent fields are enabled at all, and
// the mode then decides between the counts and the hot-mic time.
TEST_F(EmergencyPage, TheDigitalTypeOffDisablesItsDependentFields) {
    UseDigitalChannels(1);
    Contact(2).callType = 1;
    Contact(2).number = 2;
    Image().FillArea(DIGITAL_EMERGENCY_TABLE, 0xFF);
    auto* page = env.Open<CEmerDigitalFrm>();
    // The table was erased, so system 1 has to be switched on before its fields can be tried.
    ClickEnable(page);
    auto* type = Ui::ById<QComboBox>(page, P::kType);
    // The item is looked up by its data, because the position in the list need not equal the
    // stored type.
    Choose(page, P::kType, type->findData(P::kTypeOff));
    for (int id : {P::kRevert, P::kMode, P::kInterrupt, P::kPolite, P::kImpolite, P::kHotMic}) {
        EXPECT_FALSE(Ui::ById(page, id)->isEnabled()) << id;
    }
    // The alias belongs to the system whatever its type, so it stays open for editing.
    EXPECT_TRUE(Ui::ById(page, P::kAlias)->isEnabled());
    Choose(page, P::kType, type->findData(2));
    for (int id : {P::kRevert, P::kMode, P::kInterrupt, P::kPolite, P::kImpolite}) {
        EXPECT_TRUE(Ui::ById(page, id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Ui::ById(page, P::kHotMic)->isEnabled()); // mode 0: the counts, not the duration
    // Mode 2 turns the pair round: the duration can be edited and the polite count cannot.
    Choose(page, P::kMode, 2);
    EXPECT_TRUE(Ui::ById(page, P::kHotMic)->isEnabled());
    EXPECT_FALSE(Ui::ById(page, P::kPolite)->isEnabled());
}

// A single channel is present, so it alone decides whether the system is accepted. The two refused
// cases each break one condition: the contact has to be a group call, and the channel has to
// transmit.
TEST_F(EmergencyPage, ADigitalSystemNeedsAGroupCallChannel) {
    struct Case {
        const char* what;
        int contactType;
        uint8_t rxOnly;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{
             {"group call", 1, 0, true}, {"private call", 0, 0, false}, {"receive only", 1, 1, false}}) {
        SCOPED_TRACE(c.what);
        // Builds the channel anew for every case, which also removes the receive-only flag of the
        // case before.
        UseDigitalChannels(1);
        Contact(2).callType = static_cast<uint8_t>(c.contactType);
        Contact(2).number = 2;
        Channel(1).rxOnly = c.rxOnly;
        Image().FillArea(DIGITAL_EMERGENCY_TABLE, 0xFF);
        auto* page = env.Open<CEmerDigitalFrm>();
        env.fixture.Prompts().Clear();
        ClickEnable(page);
        EXPECT_EQ(Enabled(page), c.accepted);
        // A refused system must leave no trace: its byte stays 0xFF, the box is unchecked again
        // and the message is shown.
        EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 1).inUse, c.accepted ? 0 : 0xFF);
        EXPECT_EQ(env.Messages(), c.accepted ? QStringList{} : QStringList{Lang(4042)});
        CloseAll();
    }
}

// The none item is offered while all digital channels can carry the alarm themselves. As soon as
// one cannot, a revert channel has to be named.
TEST_F(EmergencyPage, TheDigitalRevertListOffersNoneOnlyWhenEveryDigitalChannelCarriesTheAlarm) {
    UseDigitalChannels(3);
    Contact(2).callType = 1;
    Contact(2).number = 2;
    // Contact 3 is prepared as a private call now but is used by no channel until the second half
    // of the test.
    Contact(3).callType = 0;
    Contact(3).number = 3;
    Image().FillArea(DIGITAL_EMERGENCY_TABLE, 0xFF);
    auto* page = env.Open<CEmerDigitalFrm>();
    // Reads the list afresh at every call, so it shows what the page offers now. The data of an
    // item is the channel number, with 0 for none.
    auto items = [&] {
        QList<int> data;
        auto* list = Ui::ById<QComboBox>(page, P::kRevert);
        for (int i = 0; i < list->count(); ++i) {
            data << list->itemData(i).toInt();
        }
        return data;
    };
    ClickEnable(page);
    // All three channels call the group contact 2, so none comes first and every channel is
    // offered.
    EXPECT_EQ(items(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 1).revertChannel, 0);

    Channel(2).rxOnly = 1;    // receive only: no none item, and not offered
    Channel(3).txContact = 3; // a private call: neither
    // The channels were changed in the image behind the page, so it has to be refreshed before the
    // list can follow.
    static_cast<CSettingsPage*>(page)->RefreshFromImage(0);
    EXPECT_EQ(items(), (QList<int>{1}));
}

// All channels name a system before it is switched on, as stale links would. A new system must not
// be taken up by channels that nobody assigned to it.
TEST_F(EmergencyPage, SwitchingADigitalSystemOnOrOffTakesItsNumberFromTheChannels) {
    UseDigitalChannels(3);
    // Channel 3 names another system, to show that only links to the switched system are cleared.
    Channel(3).emergencySystem = 4;
    Contact(2).callType = 1;
    Contact(2).number = 2;
    Image().FillArea(DIGITAL_EMERGENCY_TABLE, 0xFF);
    auto* page = env.Open<CEmerDigitalFrm>();
    // Tab 4 is system 5, the number that channels 1 and 2 carry.
    ClickTab(page, 4);
    ClickEnable(page);
    EXPECT_EQ(Channel(1).emergencySystem, 0);
    EXPECT_EQ(Channel(2).emergencySystem, 0);
    EXPECT_EQ(Channel(3).emergencySystem, 4);
    // Switching on has just cleared this link, so it is set again to give the switching off
    // something to remove.
    Channel(1).emergencySystem = 5;
    ClickEnable(page); // off: the last digital system may go
    EXPECT_FALSE(Enabled(page));
    EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 5).inUse, 0xFF);
    EXPECT_EQ(Channel(1).emergencySystem, 0);
    EXPECT_EQ(Channel(3).emergencySystem, 4);
}

// Systems 1 and 3 are switched on and keep their default aliases DigiSys1 and DigiSys3, so typing
// the first alias into system 3 makes a duplicate.
TEST_F(EmergencyPage, ADigitalAliasEqualToAnotherIsRefused) {
    UseDigitalChannels(1);
    Contact(2).callType = 1;
    Contact(2).number = 2;
    Image().FillArea(DIGITAL_EMERGENCY_TABLE, 0xFF);
    auto* page = env.Open<CEmerDigitalFrm>();
    ClickEnable(page);
    ClickTab(page, 2);
    ClickEnable(page);
    env.fixture.Prompts().Clear();
    TypeInto(page, P::kAlias, "DigiSys1");
    // The field returns to the old alias and the record keeps it, so the refused text is neither
    // shown nor stored.
    EXPECT_EQ(EditText(page, P::kAlias), "DigiSys3");
    EXPECT_EQ(recordnames::SlotText(System(DIGITAL_EMERGENCY_TABLE, 3).alias, 34), "DigiSys3");
    // The message begins with the number of the system being edited, 3, and not with that of the
    // system that already has the alias.
    EXPECT_EQ(env.Messages(), QStringList{"3 " + Lang(90020) + Lang(80020)});
}

// The same system number exists in both analog tables, and the signalling set decides which table
// a channel means. Only switching off in that table may clear the link.
TEST_F(EmergencyPage, AnAnalogSystemSwitchedOffIsUsedByNoAnalogChannelOfItsSignallingSet) {
    // The MDC1200 set: analog channels name MDC1200 systems; the default analog channel 2 uses system 2.
    ASSERT_TRUE(tablerules::IsChannelOfKind(Image(), 2, tablerules::ChannelKind::Analog));
    Channel(2).emergencySystem = 2;
    Image().FillArea(MDC_EMERGENCY_TABLE, 0xFF);
    // Two systems are in use in each table, because the page refuses to switch off the last analog
    // one.
    System(MDC_EMERGENCY_TABLE, 1).inUse = 0;
    System(MDC_EMERGENCY_TABLE, 2).inUse = 0;
    Image().FillArea(FIVE_TONE_EMERGENCY_TABLE, 0xFF);
    System(FIVE_TONE_EMERGENCY_TABLE, 1).inUse = 0;
    System(FIVE_TONE_EMERGENCY_TABLE, 2).inUse = 0;

    auto* fiveTone = env.Open<CEmer5TFrm>(); // not the set's table: the channel keeps its system
    ClickTab(fiveTone, 1);
    ClickEnable(fiveTone);
    EXPECT_EQ(Channel(2).emergencySystem, 2);
    CloseAll();

    auto* mdc = env.Open<CEmerMDCFrm>();
    ClickTab(mdc, 1);
    ClickEnable(mdc);
    EXPECT_EQ(System(MDC_EMERGENCY_TABLE, 2).inUse, 0xFF);
    EXPECT_EQ(Channel(2).emergencySystem, 0); // a system switched on later as 2 is not used by it
    EXPECT_EQ(g_bDataModified, 1);
}

// The microphone byte is a hidden field where the model shows no microphone choice: a view passes it through.
TEST_F(EmergencyPage, TheMdcMicrophoneByteOfAModelWithoutTheChoicePassesThroughAView) {
    S& s = System(MDC_EMERGENCY_TABLE, 1);
    ASSERT_EQ(s.inUse, 0);
    // 0xFF stands in the byte before the page opens, so a page that stored the state of its hidden
    // field instead would change it.
    s.alarmMicrophone = 0xFF;
    // The copy covers the whole table, so the tab change to system 2 is checked for stray writes
    // too.
    const std::vector<uint8_t> before(Image().Area(MDC_EMERGENCY_TABLE),
                                      Image().Area(MDC_EMERGENCY_TABLE) + MDC_EMERGENCY_TABLE.size);
    g_bDataModified = 0;
    auto* page = env.Open<CEmerMDCFrm>();
    // The test means something only on a model that hides the field, so it stops here if the field
    // is shown.
    ASSERT_FALSE(Ui::ById(page, P::kMicrophone)->isVisibleTo(page));
    // Leaving the system, coming back and closing are each a moment when the page may store its
    // fields.
    ClickTab(page, 1);
    ClickTab(page, 0);
    CloseAll();
    EXPECT_EQ(s.alarmMicrophone, 0xFF);
    EXPECT_EQ(std::vector<uint8_t>(Image().Area(MDC_EMERGENCY_TABLE),
                                   Image().Area(MDC_EMERGENCY_TABLE) + MDC_EMERGENCY_TABLE.size),
              before);
    EXPECT_EQ(g_bDataModified, 0);
}
