// The network view as a user meets it: the link states of the address and link modes, the key of the link
// encryption, the settings the repeater cannot work with refused by name, the clamps and the module groups.
#include "ViewFixture.h"

#include "common/ModuleIni.h"
#include "common/controls/IpAddressEdit.h"
#include "platform/SecureRandom.h"
#include "repeater/views/NetworkView.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <span>

namespace {

// Random bytes that a test can foresee: A0, A1, A2...
bool CountingSource(std::span<uint8_t> out) {
    // Counts up from 0xA0 and wraps past 0xFF because of the cast to a byte. A request for five
    // bytes gives A0 A1 A2 A3 A4, which as hex digits is the ten-digit key the test of the link
    // key expects.
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<uint8_t>(0xA0 + i);
    }
    return true;
}

// Net() reads from this section and LoadNet() writes its header as text, so the two spellings must
// stay the same. If they differ, the loaded keys are not the ones read back.
const char kNet[] = "SECTION_NETSET";

// Adds to the repeater fixture what the network view depends on: a module.ini with its module keys
// set to 1 and a foreseeable random source. Both are global to the program, so what SetUp puts in
// place TearDown has to take away again.
class NetworkViewTest : public RepeaterViewFixture {
protected:
    // The base goes first because it fills the program folder and loads the default configuration.
    // The module keys must be loaded before a view is opened, as they decide which groups it
    // shows.
    void SetUp() override {
        RepeaterViewFixture::SetUp();
        ModuleIni::Load(folder.WriteText("module.ini", "[MODULE]\naddipsl=1\naddais=1\nsnmp=1\nt3=1\n"));
        // SetSource hands back the source it replaces. It is kept so that later tests in the same
        // process do not draw the counting bytes.
        m_previousSource = SecureRandom::SetSource(&CountingSource);
    }
    // Undoes SetUp in reverse order. The base comes last, since it drops the configuration and the
    // language texts.
    void TearDown() override {
        SecureRandom::SetSource(m_previousSource);
        ModuleIni::Free();
        RepeaterViewFixture::TearDown();
    }
    // The configuration's network section with the keys given replacing the defaults.
    void LoadNet(const QString& keys) { Load(QStringLiteral("[SECTION_NETSET]\r\n") + keys); }
    // The view has to be shown, not only built: Qt reports isVisible() as false for a child of a
    // window that is not shown, and several tests check just that.
    std::unique_ptr<NetworkView> Open() {
        auto view = std::make_unique<NetworkView>();
        view->show();
        return view;
    }
    // A key that is missing comes back as "<absent>", so it cannot pass for a key that is stored
    // empty.
    QString Net(const char* key) const { return Value(kNet, key); }
    // A missing control fails the test here and then counts as disabled. Without that failure an
    // EXPECT_FALSE on a wrong id would pass unnoticed. Qt also reports a control as disabled when
    // a parent of it is disabled.
    static bool Enabled(QWidget* view, int id) {
        QWidget* w = view->findChild<QWidget*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w && w->isEnabled();
    }
    // Goes through click() rather than setChecked() so that the clicked() signal is sent as for a
    // user's click. Qt ignores the call on a disabled button.
    static void Click(QWidget* view, int id) { Control<QAbstractButton>(view, id)->click(); }
    // A store as the main frame asks for one before a Save or a Write.
    static bool Store(NetworkView* view, QString* error = nullptr) {
        // Exchange gets a string for its message in either case; a caller that only wants the
        // result leaves it to this local one.
        QString ignored;
        return view->Exchange(true, error ? error : &ignored);
    }

    SecureRandom::Source m_previousSource = nullptr;
};

} // namespace

TEST_F(NetworkViewTest, OpeningAndAStoreWithoutChangesKeepEveryByte) {
    // The values are picked to show up an unwanted rewrite. The 20 of tptt_req lies below the 60
    // its box takes, so a store that clamped untouched fields would change it.
    LoadNet("local_ip=10.1.2.3\r\nserver_ip=10.1.2.4\r\nserver_port=10405\r\ntptt_req=20\r\n"
            "encrypt_type=2\r\nencrypt_key=00112233445566778899AABBCCDDEEFF\r\n");
    // Taken after the load has added the defaults, so the comparison covers the whole completed
    // text and not just the six keys above.
    const QString before = CfgToText(Data().Config());
    auto view = Open();
    EXPECT_EQ(Control<CIpAddressEdit>(view.get(), 3002)->Address(), 0x0A010203u);
    EXPECT_EQ(Control(view.get(), 3004)->text(), "10405");
    EXPECT_TRUE(Store(view.get()));
    // The view is closed and destroyed before the comparison, so that a write made on closing or
    // in the destructor would be noticed too.
    view->close();
    view.reset();
    EXPECT_EQ(CfgToText(Data().Config()), before) << "nothing the user did not change is written";
}

TEST_F(NetworkViewTest, LinkStatesFollowTheAddressAndLinkModes) {
    struct Case {
        const char* name;
        const char* stored; // use_dhcp, use_as_server, srv_dn
        int click;          // 0: only opened
        int checked;        // the link mode shown
        std::vector<int> enabled;
        std::vector<int> disabled;
        const char* storedLinkMode; // after the click
    };
    // The clicks show how the link mode is stored: the client button 3513 writes 0, the server
    // button 3514 writes 1 and 3515, for no network link, writes 2. In the first case nothing is
    // clicked, so the view shows the client while the stored 1 stays.
    const Case cases[] = {
        {"DHCP with the server mode shows the client mode",
         "use_dhcp=1\r\nuse_as_server=1\r\n",
         0,
         3513,
         {3003, 3004, 1386, 1387, 3527, 1388, 1389},
         {3514, 3002, 3306, 3459, 3307, 3005},
         "1"}, // kept until the next store
        {"the static address gives the server mode back",
         "use_dhcp=1\r\nuse_as_server=0\r\n",
         3512,
         3513,
         {3514, 3002, 3306, 3459, 3307},
         {3005},
         "0"},
        {"server",
         "use_dhcp=0\r\nuse_as_server=0\r\n",
         3514,
         3514,
         {3005, 1386, 1387, 1388, 1389},
         {3003, 3004, 3527},
         "1"},
        {"no network link",
         "use_dhcp=0\r\nuse_as_server=0\r\nslot_in_wide0=1\r\n",
         3515,
         3515,
         {3002},
         {3003, 3004, 3005, 3531, 3532, 1386, 1387, 3527, 1388, 1389},
         "2"},
        {"a client with a server name needs no server address",
         "use_dhcp=0\r\nuse_as_server=1\r\nsrv_dn=bs.example\r\n",
         3513,
         3513,
         {3004, 3527},
         {3003, 3005},
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadNet(QString::fromLatin1(c.stored));
        auto view = Open();
        if (c.click) {
            Click(view.get(), c.click);
        }
        EXPECT_TRUE(Control<QRadioButton>(view.get(), c.checked)->isChecked());
        for (int id : c.enabled) {
            EXPECT_TRUE(Enabled(view.get(), id)) << id;
        }
        for (int id : c.disabled) {
            EXPECT_FALSE(Enabled(view.get(), id)) << id;
        }
        // No Store() comes before this check: a click on a mode button has to reach the
        // configuration by itself.
        EXPECT_EQ(Net("use_as_server"), c.storedLinkMode);
        // Only this case loads slot_in_wide0=1. Giving up the network link must untick the slot
        // box and write 0, or a slot would stay assigned to a link that is gone.
        if (c.click == 3515) {
            EXPECT_FALSE(Control<QCheckBox>(view.get(), 3518)->isChecked()) << "the slot boxes are cleared";
            EXPECT_EQ(Net("slot_in_wide0"), "0");
        }
    }
    // The DHCP case keeps the server mode the view cannot show until the user chooses a link mode: another
    // field's store leaves it, the client button chosen stores it.
    LoadNet("use_dhcp=1\r\nuse_as_server=1\r\n");
    auto view = Open();
    Type(Control(view.get(), 1389), "90");
    ASSERT_TRUE(Store(view.get()));
    EXPECT_EQ(Net("use_as_server"), "1");
    EXPECT_EQ(Net("beacon_interval"), "90");
    // With DHCP the client button is already checked, so this click changes no button. Qt then
    // sends clicked() but not toggled(), and the choice must be stored all the same.
    Click(view.get(), 3513);
    EXPECT_EQ(Net("use_as_server"), "0");
}

TEST_F(NetworkViewTest, TheLinkKeyFollowsItsLength) {
    struct Case {
        const char* name;
        const char* stored; // encrypt_type, encrypt_key
        bool tick;          // the user ticks the encryption box
        const char* shown;
        const char* storedType;
        const char* storedKey;
    };
    // A 40-bit key has 10 hex digits and a 128-bit key 32. Ticking the box completes a key: the
    // four digits 12AB get six F to make ten, and an empty key is drawn from the counting source.
    // Keys that are only loaded are not completed or cut.
    const Case cases[] = {
        {"an empty key becomes a new random 40-bit key", "encrypt_type=0\r\nencrypt_key=\r\n", true,
         "A0A1A2A3A4", "1", "A0A1A2A3A4"},
        {"a short key is filled with F", "encrypt_type=0\r\nencrypt_key=12AB\r\n", true, "12ABFFFFFF", "1",
         "12ABFFFFFF"},
        {"a loaded 128-bit key keeps its type and 32 digits",
         "encrypt_type=2\r\nencrypt_key=00112233445566778899AABBCCDDEEFF\r\n", false,
         "00112233445566778899AABBCCDDEEFF", "2", "00112233445566778899AABBCCDDEEFF"},
        // A stored key of another length than its type's is shown whole and kept until the user changes it.
        {"a short 128-bit key", "encrypt_type=2\r\nencrypt_key=ABC\r\n", false, "ABC", "2", "ABC"},
        {"a 40-bit key of 20 digits", "encrypt_type=1\r\nencrypt_key=00112233445566778899\r\n", false,
         "00112233445566778899", "1", "00112233445566778899"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadNet(QString::fromLatin1(c.stored));
        auto view = Open();
        // The tick stores type and key at once, so this branch needs no Store(). The other cases
        // leave the key alone and change the beacon interval instead, to prove that storing
        // another field does not touch it.
        if (c.tick) {
            Click(view.get(), 3043);
        } else {
            Type(Control(view.get(), 1389), "61"); // any change of the user's makes the view store
            ASSERT_TRUE(Store(view.get()));
        }
        EXPECT_TRUE(Control<QCheckBox>(view.get(), 3043)->isChecked());
        EXPECT_EQ(Control(view.get(), 3582)->text(), c.shown);
        EXPECT_EQ(Net("encrypt_type"), c.storedType);
        EXPECT_EQ(Net("encrypt_key"), c.storedKey);
    }
}

TEST_F(NetworkViewTest, TheKeyIsMaskedUntilShownAndEncryptionCanBeSwitchedOff) {
    LoadNet("encrypt_type=1\r\nencrypt_key=0011223344\r\nen_ais_register=1\r\nais_password=secret\r\n");
    auto view = Open();
    QLineEdit* key = Control(view.get(), 3582);
    QLineEdit* password = Control(view.get(), 3591);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Box 3585 unmasks the link key and 3586 the password. Each is checked against the other
    // field, since one shared switch would reveal both.
    Click(view.get(), 3585);
    EXPECT_EQ(key->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password) << "each secret has its own box";
    Click(view.get(), 3585);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    Click(view.get(), 3586);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);

    // The stored type 1 opened the view with the box ticked, so this click unticks it. Only the
    // type becomes 0; the digits stay in the configuration.
    Click(view.get(), 3043);
    EXPECT_FALSE(key->isEnabled());
    EXPECT_EQ(Net("encrypt_type"), "0");
    EXPECT_EQ(Net("encrypt_key"), "0011223344") << "the key waits for the box to be ticked again";
}

TEST_F(NetworkViewTest, SettingsTheRepeaterCannotTakeAreRefusedByName) {
    struct Case {
        const char* name;
        int edit;
        const char* typed;
        const char* field; // the caption the message names
        const char* key;   // what the configuration keeps
    };
    const Case cases[] = {
        {"no local address", 3002, "0.0.0.0", "Local IP", "local_ip"},
        {"no server address", 3003, "0.0.0.0", "Server IP", "server_ip"},
        {"server port 0", 3004, "0", "Server Port", "server_port"},
        {"no server port", 3004, "", "Server Port", "server_port"},
        {"a community with a blank", 3547, "shop community", "SNMP Community", "snmp_community"},
        {"a community with a quote", 3547, "shop\"x", "SNMP Community", "snmp_community"},
        {"an empty community", 3547, "", "SNMP Community", "snmp_community"},
        {"a community beyond ASCII", 3547, "gem\xc3\xa4", "SNMP Community", "snmp_community"},
        {"a short key", 3582, "12AB", "Link Encryption", "encrypt_key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadNet("encrypt_type=1\r\nencrypt_key=0011223344\r\nbeacon_interval=60\r\n");
        // Read from the configuration rather than from the case, because most of these keys are
        // not in the text above and hold their default.
        const QString kept = Net(c.key);
        auto view = Open();
        // The prompts live as long as the test, so messages of the case before would spoil the
        // exact comparison below.
        prompts.Clear();
        // A valid change made beside the bad one. It must stay unstored as well, which shows that
        // the record is checked as a whole before anything is written.
        Type(Control(view.get(), 1389), "90");
        QLineEdit* edit = Control(view.get(), c.edit);
        edit->setFocus();
        edit->selectAll();
        const QString typed = QString::fromUtf8(c.typed);
        // Tells text beyond ASCII: the last letter of the fourth community is two bytes in UTF-8
        // but one in Latin-1, so the comparison differs. For plain ASCII both forms are equal and
        // the keys are typed.
        if (typed.toLatin1() != c.typed) {
            edit->insert(typed); // pasted: no key types it
        } else if (*c.typed) {
            QTest::keyClicks(edit, typed);
        } else {
            // Typing an empty string sends no key and would leave the selected text in place, so
            // Delete removes it.
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        QString error;
        EXPECT_FALSE(Store(view.get(), &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.field))) << error.toStdString();
        EXPECT_EQ(prompts.MessageTexts(), QStringList({error}));
        EXPECT_EQ(Net(c.key), kept);
        EXPECT_EQ(Net("beacon_interval"), "60") << "nothing of the network record is stored";
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed)) << "what the user typed stays to be mended";
    }
}

// With module.ini hiding the SNMP group nobody can see or mend the community: a stored one the repeater can
// take passes through whole, and the other network settings are stored.
TEST_F(NetworkViewTest, AHiddenSnmpGroupPassesItsCommunityThrough) {
    // SetUp has already loaded a module.ini with snmp=1. It is replaced before the view opens,
    // since the group's visibility is checked on that view.
    ModuleIni::Free();
    ModuleIni::Load(folder.WriteText("module.ini", "[MODULE]\naddipsl=1\naddais=1\nsnmp=0\nt3=1\n"));
    LoadNet("snmp_community=shop-community\r\nbeacon_interval=60\r\n");
    auto view = Open();
    EXPECT_FALSE(Control<QWidget>(view.get(), 3523)->isVisible());
    prompts.Clear();
    Type(Control(view.get(), 1389), "90");
    QString error;
    EXPECT_TRUE(Store(view.get(), &error)) << error.toStdString();
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
    EXPECT_EQ(Net("beacon_interval"), "90");
    EXPECT_EQ(Net("snmp_community"), "shop-community");
}

// A stored community the repeater cannot take stops every configuration write; where module.ini hides the
// SNMP group, the group shows while the stored value is unusable, so that the user can mend it there.
TEST_F(NetworkViewTest, AnUnusableStoredCommunityShowsTheHiddenGroupToBeMended) {
    ModuleIni::Free();
    ModuleIni::Load(folder.WriteText("module.ini", "[MODULE]\naddipsl=1\naddais=1\nsnmp=0\nt3=1\n"));
    // The blank makes this value unusable, as it does for the typed community in the test of
    // refused settings.
    LoadNet("snmp_community=two words\r\nbeacon_interval=60\r\n");
    const QString before = CfgToText(Data().Config());
    auto view = Open();
    ASSERT_TRUE(Control<QWidget>(view.get(), 3523)->isVisible());
    QLineEdit* community = Control(view.get(), 3547);
    ASSERT_TRUE(community->isVisible() && community->isEnabled());
    EXPECT_EQ(community->text(), "two words");
    // The store succeeds although the community is unusable, because the user has changed nothing.
    EXPECT_TRUE(Store(view.get()));
    EXPECT_EQ(CfgToText(Data().Config()), before) << "opening changes nothing";

    Type(community, "shop-community");
    QString error;
    EXPECT_TRUE(Store(view.get(), &error)) << error.toStdString();
    EXPECT_EQ(Net("snmp_community"), "shop-community");
    EXPECT_TRUE(Control<QWidget>(view.get(), 3523)->isVisible()) << "it stays while the view is open";
}

TEST_F(NetworkViewTest, AValidCommunityIsStored) {
    auto view = Open();
    Type(Control(view.get(), 3547), "shop-community_2!");
    ASSERT_TRUE(Store(view.get()));
    EXPECT_EQ(Net("snmp_community"), "shop-community_2!");
    EXPECT_EQ(Control(view.get(), 3547)->maxLength(), 127);
}

TEST_F(NetworkViewTest, NumbersAreClampedAndTimersStoredInMilliseconds) {
    struct Case {
        int edit;
        const char* typed;
        const char* key;
        const char* stored;
        const char* shown;
    };
    // Limits apply to the number as shown, before it is scaled: 30 typed for theartbeat becomes 20
    // and is stored as 20000. Not every field is scaled; tptt_end turns 5 into 10 and stores 10.
    const Case cases[] = {
        {3004, "70000", "server_port", "65535", "65535"},
        {3004, "80", "server_port", "1024", "1024"},
        {1388, "100", "beacon_duration", "200", "200"},
        {3580, "999", "msg_delay", "960", "960"},
        {1007, "5", "treq", "5000", "5"},
        {1013, "30", "theartbeat", "20000", "20"},
        {3583, "40", "t3_jitter_buf_num", "32", "32"},
        {1011, "5", "tptt_end", "10", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts each case again from the defaults, as several cases write the same key.
        Load(QString());
        auto view = Open();
        Type(Control(view.get(), c.edit), QString::fromLatin1(c.typed));
        ASSERT_TRUE(Store(view.get()));
        EXPECT_EQ(Net(c.key), c.stored);
        // The edit must show the clamped number too, so that the user sees what was really stored.
        EXPECT_EQ(Control(view.get(), c.edit)->text(), c.shown);
    }
}

TEST_F(NetworkViewTest, TheAisRegistrationBoxEnablesItsFields) {
    auto view = Open();
    EXPECT_FALSE(Enabled(view.get(), 3595));
    Click(view.get(), 3590);
    EXPECT_EQ(Net("en_ais_register"), "1");
    for (int id : {3595, 3591, 3593, 3592, 3600}) {
        EXPECT_TRUE(Enabled(view.get(), id)) << id;
    }
}

TEST_F(NetworkViewTest, ModuleKeysShowTheirGroups) {
    // With no module.ini loaded the four module groups stay hidden, while the address controls
    // below do not depend on it.
    ModuleIni::Free();
    auto view = Open();
    for (int id : {3516, 3517, 3523, 3522}) {
        EXPECT_FALSE(Control<QWidget>(view.get(), id)->isVisible()) << id;
    }
    for (int id : {3511, 3512, 3002, 3306, 3459, 3307}) {
        EXPECT_TRUE(Control<QWidget>(view.get(), id)->isVisible()) << id;
    }
    // Hidden values pass through as they are stored, the default 20 of a timer whose box takes 60 to 360
    // included.
    Click(view.get(), 3512);
    EXPECT_EQ(Net("use_dhcp"), "0");
    EXPECT_EQ(Net("tptt_req"), "20");
}

TEST_F(NetworkViewTest, TheArrowsStepTheMessageDelayAndTheJitterBuffer) {
    struct Case {
        int edit, spin;
        const char* from;
        bool up;
        const char* shown;
        const char* key;
    };
    // Steps go round at both ends: 960 up gives 60 and 60 down gives 960. From 100 the next
    // multiple of 60 is 120, not 160.
    const Case cases[] = {
        {3580, 3581, "960", true, "60", "msg_delay"},
        {3580, 3581, "60", false, "960", "msg_delay"},
        {3580, 3581, "100", true, "120", "msg_delay"}, // whole steps of 60
        {3583, 3584, "32", true, "1", "t3_jitter_buf_num"},
        {3583, 3584, "1", false, "32", "t3_jitter_buf_num"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.from);
        Load(QString());
        auto view = Open();
        // The typed start value is not stored first; the arrow has to work from the text in the
        // edit.
        Type(Control(view.get(), c.edit), QString::fromLatin1(c.from));
        Arrow(view.get(), c.spin, c.up);
        EXPECT_EQ(Control(view.get(), c.edit)->text(), c.shown);
        EXPECT_EQ(Net(c.key), c.shown) << "stored at once";
    }
}

TEST_F(NetworkViewTest, AStoredNumberLongerThanItsEditIsShownWholeAndKeptUntilTheUserChangesIt) {
    // The 10000 lies above the 7000 that is the box's upper limit. Qt cuts text set by code to an
    // edit's maxLength, so showing it whole needs care in the view.
    LoadNet("beacon_duration=10000\r\nbeacon_interval=60\r\n");
    auto view = Open();
    EXPECT_EQ(Control(view.get(), 1388)->text(), "10000");
    Type(Control(view.get(), 1389), "90");
    ASSERT_TRUE(Store(view.get()));
    EXPECT_EQ(Net("beacon_interval"), "90");
    EXPECT_EQ(Net("beacon_duration"), "10000");
    Type(Control(view.get(), 1388), "9000");
    ASSERT_TRUE(Store(view.get()));
    EXPECT_EQ(Net("beacon_duration"), "7000") << "what the user types is clamped to the box's range";
}
