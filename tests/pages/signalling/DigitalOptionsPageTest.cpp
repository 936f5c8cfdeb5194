// The digital signalling options as a user meets them: the stepped times, the remote command boxes, the GPS
// mode with its GPS-off entry, the own ID as a PDT number on trunking radios, and the bytes without a control
// passing through the page unchanged.
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/SignallingOptions.h"
#include "common/UfApp.h"
#include "pages/signalling/SignalDigitalFrm.h"
#include "support/widgets/PageEnv.h"

namespace {

using P = CSignalDigitalFrm;

// A default image; a trunking radio numbers its own ID with PDT numbers.
class DigitalEnv : public PageEnv {
public:
    // The GPS flag is a global that lives outside the image, so its old value is saved before the
    // constructor forces it to 1. Subtype 16 selects the trunking variant of the page and 0 the
    // other one; both globals have to be set before OpenPage builds the page.
    explicit DigitalEnv(bool trunking = false) : m_savedGps(g_bGpsEnabled) {
        g_bySubType = trunking ? 16 : 0;
        g_bGpsEnabled = 1;
    }
    // The page writes this flag itself when a GPS mode is stored, so without the restore a test
    // that switches GPS off would change the starting point of later ones.
    ~DigitalEnv() { g_bGpsEnabled = m_savedGps; }
    P* OpenPage() {
        P* page = Open<P>();
        // Runs what is still queued from opening, so that the tests look at a settled page.
        PageFixture::ProcessEvents();
        return page;
    }
    SIGNALLING_DIGITAL_INFO& Options() { return DigitalSignalling(fixture.Image()); }
    uint8_t* DialPlan() { return fixture.Image().Area(PDT_DIAL_MODE_SETTINGS); }
    uint32_t RadioId() {
        uint32_t id = 0;
        // The radio's ID occupies the first four bytes of the dial plan area; copying them avoids
        // reading a 32-bit value through a byte pointer.
        std::memcpy(&id, DialPlan(), 4);
        return id;
    }

private:
    uint8_t m_savedGps;
};

void Write(P* page) {
    page->WriteBack();
}

} // namespace

TEST(DigitalOptionsPage, OpeningAndClosingChangesNoByteOnEitherVariant) {
    for (bool trunking : {false, true}) {
        DigitalEnv env(trunking);
        SIGNALLING_DIGITAL_INFO& d = env.Options();
        d.ownId = 1234;  // not a PDT number: the trunking variant must keep it all the same
        d.ipVersion = 5; // hidden boxes keep odd values
        d.iopSmsCompression = 7;
        d.smsType = 3; // a type the list does not offer
        d.gpsMode = 1; // GPS is off: the page shows its GPS-off entry over this byte
        g_bGpsEnabled = 0;
        std::memcpy(d.addressText, "192.168.1.1", 12);
        GENERAL_EXTENDED_INFO& x = GeneralExtended(env.fixture.Image());
        std::memcpy(x.ipAddressText, "10.0.0.7", 9);
        x.udpPort = 4321;
        env.DialPlan()[0] = 0x11;
        // Taken after the odd values are in place and before the page exists, so a difference
        // found later comes from the page.
        const std::vector<uint8_t> before = env.Snapshot();
        P* page = env.OpenPage();
        EXPECT_EQ(W<QComboBox>(page, P::kGpsMode)->currentData().toInt(), P::kGpsOff) << trunking;
        // With no item for type 3 the list shows no selection, which lets the stored byte survive
        // instead of being replaced by a listed type.
        EXPECT_EQ(W<QComboBox>(page, P::kSmsType)->currentIndex(), -1) << trunking;
        ClickThrough(page, P::kOwnId);
        env.CloseAll();
        // FirstDifference gives -1 when the image still equals the snapshot.
        EXPECT_EQ(env.FirstDifference(before), -1) << trunking;
        EXPECT_EQ(g_bGpsEnabled, 0);
        EXPECT_EQ(g_bDataModified, 0) << trunking;
    }
}

TEST(DigitalOptionsPage, TimesAreStoredInTheirStepsAndNumbersWithinTheirRange) {
    DigitalEnv env;
    P* page = env.OpenPage();
    struct Case {
        int id;
        const char* typed;
        long long stored;
        const char* shown;
        // A pointer to member lets one table cover different byte fields; the loop applies it to
        // the live record.
        uint8_t SIGNALLING_DIGITAL_INFO::*field;
    };
    using R = SIGNALLING_DIGITAL_INFO;
    // A typed time is cut down to a whole step and stored as the number of steps. The preamble
    // steps by 60: 100 becomes 1 and shows 60, while 9000 stops at 144 * 60 = 8640. Hang times
    // step by 500, so 1499 becomes 2 and shows 1000. The monitor duration steps by 10 but does not
    // go below one step: 5 is raised to 10 and stored as 1.
    const Case cases[] = {
        {P::kPreamble, "100", 1, "60", &R::preCarrierTime},
        {P::kPreamble, "8640", 144, "8640", &R::preCarrierTime},
        {P::kPreamble, "9000", 144, "8640", &R::preCarrierTime},
        {P::kGroupHang, "7000", 14, "7000", &R::groupHoldTime},
        {P::kPrivateHang, "1499", 2, "1000", &R::individualHoldTime},
        {P::kEmergencyHang, "0", 0, "0", &R::emergencyHoldTime},
        {P::kMonitorDuration, "5", 1, "10", &R::remoteMonitorDuration},
        {P::kMonitorDuration, "120", 12, "120", &R::remoteMonitorDuration},
    };
    for (const Case& c : cases) {
        TypeInto(page, c.id, QString::fromLatin1(c.typed));
        Write(page);
        EXPECT_EQ(env.Options().*c.field, c.stored) << c.typed;
        // The edit has to show the value as stored, not as typed, so the user sees the rounding.
        EXPECT_EQ(Text(page, c.id), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Numbers outside the range move to its nearer end: 0 becomes 1 and 99999999 becomes
    // kMaxDigitalId.
    const std::pair<const char*, uint32_t> ids[] = {{"0", 1}, {"99999999", kMaxDigitalId}, {"4242", 4242}};
    for (const auto& [typed, stored] : ids) {
        TypeInto(page, P::kOwnId, QString::fromLatin1(typed));
        Write(page);
        EXPECT_EQ(env.Options().ownId, stored) << typed;
    }
    EXPECT_TRUE(Shown(page, P::kOwnIdSpin));
}

TEST(DigitalOptionsPage, TheRemoteCommandBoxesLockAndEnableWhatDependsOnThem) {
    DigitalEnv env;
    env.Options().remoteMonitorDecode = 0;
    env.Options().remoteMonitorEmergencyDecode = 0;
    env.Options().remoteKillDecode = 0;
    P* page = env.OpenPage();
    auto* emergency = W<QCheckBox>(page, P::kEmergencyMonitor);
    EXPECT_TRUE(emergency->isEnabled());
    Click(page, P::kRemoteMonitor);
    // Ticking remote monitor ticks the emergency box as well and locks it.
    EXPECT_TRUE(emergency->isChecked());
    EXPECT_FALSE(emergency->isEnabled());
    Click(page, P::kRemoteMonitor);
    EXPECT_TRUE(emergency->isEnabled());
    // Unticking remote monitor gives the emergency box back to the user but leaves its tick, which
    // is why the record ends with 0 for the one and 1 for the other.
    EXPECT_TRUE(emergency->isChecked());

    EXPECT_FALSE(W<QLineEdit>(page, P::kKillSource)->isEnabled());
    Click(page, P::kRemoteKill);
    EXPECT_TRUE(W<QLineEdit>(page, P::kKillSource)->isEnabled());
    TypeInto(page, P::kKillSource, QStringLiteral("16776416"));
    Write(page);
    EXPECT_EQ(env.Options().remoteMonitorDecode, 0);
    EXPECT_EQ(env.Options().remoteMonitorEmergencyDecode, 1);
    EXPECT_EQ(env.Options().remoteKillDecode, 1);
    // The number typed above comes out as the upper limit of the ID range.
    EXPECT_EQ(env.Options().remoteKillSourceId, kMaxDigitalId);
}

TEST(DigitalOptionsPage, GpsOffStoresModeThreeAndSwitchesGpsOff) {
    DigitalEnv env;
    env.Options().gpsMode = 2;
    P* page = env.OpenPage();
    auto* gps = W<QComboBox>(page, P::kGpsMode);
    EXPECT_EQ(gps->currentData().toInt(), 2);
    // The entry is looked up by its data, since its place in the list is not the mode that gets
    // stored.
    Choose(page, P::kGpsMode, gps->findData(P::kGpsOff));
    Write(page);
    EXPECT_EQ(env.Options().gpsMode, 3);
    // Storing GPS off has two effects, mode 3 in the record and the global flag cleared; the
    // reopened page below starts from both.
    EXPECT_EQ(g_bGpsEnabled, 0);
    env.CloseAll();

    page = env.OpenPage();
    gps = W<QComboBox>(page, P::kGpsMode);
    EXPECT_EQ(gps->currentIndex(), 0);
    Choose(page, P::kGpsMode, gps->findData(1));
    Write(page);
    EXPECT_EQ(env.Options().gpsMode, 1);
    // Choosing a real mode has to raise the flag again, or the page would go on showing GPS as off
    // over the stored mode 1.
    EXPECT_EQ(g_bGpsEnabled, 1);
}

TEST(DigitalOptionsPage, TheListsStoreTheirItemData) {
    DigitalEnv env;
    P* page = env.OpenPage();
    auto* sms = W<QComboBox>(page, P::kSmsType);
    EXPECT_EQ(sms->findData(3), -1);
    EXPECT_EQ(sms->count(), 3);
    Choose(page, P::kSmsType, sms->findData(2));
    auto* restriction = W<QComboBox>(page, P::kCallRestriction);
    // Restriction 3 is the combination of two restrictions, and its text is joined from their two
    // language strings.
    EXPECT_EQ(restriction->itemText(3), CUfApp::GetLangText(1527) + " & " + CUfApp::GetLangText(2286));
    Choose(page, P::kCallRestriction, 3);
    Write(page);
    EXPECT_EQ(env.Options().smsType, 2);
    EXPECT_EQ(GeneralExtended(env.fixture.Image()).callRestriction, 3);
    // With SMS type 2 chosen the compression box does not apply and is greyed.
    EXPECT_FALSE(W<QCheckBox>(page, P::kIopCompression)->isEnabled());
}

TEST(DigitalOptionsPage, OnTrunkingRadiosTheOwnIdIsAPdtNumberSharedWithTheDialPlan) {
    DigitalEnv env(true);
    env.Options().ownId = 80020200;
    // Both copies of the ID start out equal, so a later match between them shows that the page
    // wrote both.
    std::memcpy(env.DialPlan(), &env.Options().ownId, 4);
    // Byte 10 of the dial plan holds the dial mode, which decides the numbers that are accepted: 0
    // here, 11 for the extended mode further down.
    env.DialPlan()[10] = 0;
    P* page = env.OpenPage();
    EXPECT_FALSE(Shown(page, P::kOwnIdSpin));
    EXPECT_EQ(Text(page, P::kOwnId), QStringLiteral("80020200"));

    // Refused numbers give way to the stored ID and change nothing.
    for (const char* typed : {"32842550", "3284154", "32890200"}) {
        const std::vector<uint8_t> before = env.Snapshot();
        TypeInto(page, P::kOwnId, QString::fromLatin1(typed));
        EXPECT_EQ(Text(page, P::kOwnId), QStringLiteral("80020200")) << typed;
        EXPECT_EQ(env.FirstDifference(before), -1) << typed;
    }
    // A valid number is stored in both places as the edit is left.
    TypeInto(page, P::kOwnId, QStringLiteral("32841549"));
    // There is no WriteBack before this check: leaving the edit has already stored the number.
    EXPECT_EQ(env.Options().ownId, 32841549u);
    EXPECT_EQ(env.RadioId(), 32841549u);

    // The extended dial mode has numbers of its own.
    env.DialPlan()[10] = 11;
    TypeInto(page, P::kOwnId, QStringLiteral("32841550"));
    // This number is refused under mode 11 although it directly follows the one accepted under
    // mode 0, so the earlier ID stays.
    EXPECT_EQ(env.Options().ownId, 32841549u);
    TypeInto(page, P::kOwnId, QStringLiteral("57099000"));
    Write(page);
    EXPECT_EQ(env.Options().ownId, 57099000u);
    EXPECT_EQ(env.RadioId(), 57099000u);
}
