/*
 * Checks how RepeaterData keeps two views of one configuration in step: the sections and keys of
 * the file, and a table of 16 channel slots. A test normally hands over a configuration with
 * SetConfig and then calls AddMissingDefaults, which fills in what the text lacks. SetBand has to
 * come before that where the default frequencies matter, since they are derived from the band.
 * Results are read back through the getters as well as from the raw keys, so a change that reaches
 * just one of the views is noticed. The fixture also sets up a language, because new channels take
 * their names from its texts.
 */
#include "repeater/RepeaterData.h"

#include "common/LangKeyTexts.h"
#include "support/FileBytes.h"
#include "support/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A program folder with the repeater's key-based language texts the channel names come from.
class RepeaterDataTest : public ::testing::Test {
protected:
    // Declared before data and therefore destroyed after it: the folder outlives the object that
    // uses its paths.
    TempProgramFolder folder;
    RepeaterData data;

    // The list file and the text file are written before LangInitList and LangSelect are called. A
    // failed assertion in SetUp makes the test framework skip the test body, so no test runs
    // without its channel names.
    void SetUp() override {
        folder.WriteText("language/lang_info.ini", "[LANGUAGE1]\nfile=./language/lang_en.txt\n");
        QString texts = "[SECTION_LANG]\r\n";
        // One name for each of the 16 slots, numbered from 1 while slots count from 0: slot 0 gets
        // "Channel 1" by default.
        for (int n = 1; n <= 16; ++n) {
            texts += QStringLiteral("chnset%1=Channel %1\r\n").arg(n);
        }
        folder.WriteUtf16("language/lang_en.txt", texts);
        LangInitList();
        ASSERT_TRUE(LangSelect(0));
    }
    // The language functions work on no object, so what they hold is shared by the tests and has
    // to be released after each one.
    void TearDown() override { LangFreeAll(); }

    // A configuration made from the text of a file as the repeater keeps it.
    void Load(const QString& text) {
        // The path only becomes the file name of the configuration; the content comes from the
        // text, and nothing is written to disk here.
        data.SetConfig(CfgCreateFromText(folder.FilePath("chcu_config.ini"), text));
        data.AddMissingDefaults();
    }
    QStringList Sections() const {
        QStringList names;
        for (const CfgSection& s : data.Config()->sections) {
            names << s.name;
        }
        return names;
    }
    // The marker text keeps a key that is missing apart from one that is present with an empty
    // value.
    QString Value(const QString& section, const QString& key) const {
        return CfgGetString(data.Config(), section, key).value_or(QStringLiteral("<absent>"));
    }
    // Names come in the order of the section, so comparing the list checks order as well as
    // presence. An unknown section gives an empty list.
    QStringList Keys(const QString& section) const {
        QStringList keys;
        for (const CfgSection& s : data.Config()->sections) {
            if (s.name == section) {
                for (const CfgKey& k : s.keys) {
                    keys << k.name;
                }
            }
        }
        return keys;
    }
};

} // namespace

// The configuration of a repeater that has none yet, as the key tables give it.
TEST_F(RepeaterDataTest, AnEmptyConfigurationIsFilledWithEveryDefaultInOrderByteForByte) {
    const QString path = folder.FilePath("chcu_config.ini");
    data.SetBand(400.0, 470.0);
    // No such file exists yet; the load still yields a configuration that can be filled and saved
    // under this path.
    data.SetConfig(CfgLoad(path));
    data.AddMissingDefaults();
    ASSERT_EQ(CfgSave(data.Config()), 1);

    const QString expected = QStringLiteral(
        "[SECTION_MODEL]\r\n"
        "[SECTION_COMMON]\r\nsoftversion=V1.0.0\r\nsn=123456\r\nbs_id=123456\r\nlanguage=0\r\n"
        "group_hangtime=4000\r\nprv_hangtime=4000\r\nemerg_hangtime=4000\r\nhangtime=4000\r\nsit=4000\r\n"
        "min_access_msid=0\r\nmax_access_msid=16777215\r\nenable_net_time_sync=0\r\n"
        "time_broadcast_period=60\r\ntime_zone=1440\r\n"
        "[SECTION_CHN]\r\ndigital_mod_coef=950\r\nactive_chn=0\r\n"
        "[SECTION_CHN0]\r\nchn_name=Channel 1\r\ntype=2\r\nsend_freq=410012500\r\nrecv_freq=400012500\r\n"
        "pow_level=1\r\nband_width=0\r\nsql=0\r\nanalog_type=2\r\nn5tone_sys=1\r\ncss_type_tx=0\r\n"
        "cdcss_code_tx=19\r\nctcss_freq_tx=670\r\ncss_type_rx=0\r\ncdcss_code_rx=19\r\nctcss_freq_rx=670\r\n"
        "analog_encrypt_type=0\r\nanalog_encrypt_data=0\r\n"
        "[SECTION_NETSET]\r\nlocal_ip=192.168.1.100\r\nserver_ip=192.168.1.180\r\nserver_port=10405\r\n"
        "gateway_ip=192.168.1.1\r\nmask_ip=255.255.255.0\r\nlocal_port=10405\r\ndns=0.0.0.0\r\nuse_dhcp=0\r\n"
        "use_as_server=0\r\nslot_in_wide0=0\r\nslot_in_wide1=0\r\nslot_id0=0\r\nslot_id1=1\r\nsrv_dn=\r\n"
        "beacon_duration=1000\r\nbeacon_interval=60\r\nencrypt_type=0\r\nencrypt_key=\r\nmsg_delay=120\r\n"
        "monitor_port=5060\r\nrcv_port_bg=11010\r\ntreq=5000\r\nnreq=3\r\ntheartbeat=10000\r\ntptt_req=20\r\n"
        "nptt_req=3\r\ntptt_end=20\r\nnptt_end=3\r\nen_ais_register=0\r\nais_account=1\r\nais_password=\r\n"
        "ais_server_address=192.168.1.200\r\nais_server_port=5060\r\nais_reregister_period=5\r\n"
        "t3_controller_ip=192.168.1.200\r\nbsci_rtp_rx_port=9701\r\nt3_ctrl_rtp_rx_port=9701\r\n"
        "snmp_manager_address=192.168.0.135\r\nsnmp_trap_address=192.168.0.135\r\nsnmp_community=Tollmink\r\n"
        "t3_jitter_buf_num=2\r\nt3_controller_dn=\r\n"
        "[SECTION_FAN]\r\nfantemp=40\r\nfantempstop=30\r\npowamp=85\r\nswr=30\r\nfanmode=1\r\n");
    // The comparison is of raw bytes, including the byte order mark and the CR LF line ends, so
    // moving a single key in the default tables makes it fail.
    EXPECT_EQ(folder.ReadFile("chcu_config.ini"), Utf16WithBom(expected));
    EXPECT_EQ(data.GetActiveChannel(), 0);
    EXPECT_EQ(data.GetChannelCount(), 1);
}

TEST_F(RepeaterDataTest, ChannelZeroOfAnEmptyConfigurationFollowsTheBand) {
    struct Case {
        double minMHz, maxMHz;
        uint32_t recv, send;
    };
    // For 350 to 390 an eighth of the band is 5 MHz, so 350.0125 is paired with 355.0125; for 100
    // to 800 it is 87.5 MHz, giving 187.5125. The first two bands have their own spacing, 10 and
    // 6.7 MHz, where an eighth would be 8.75 and 4.75.
    const Case cases[] = {
        {400.0, 470.0, 400012500, 410012500},
        {136.0, 174.0, 136012500, 142712500},
        // Any other band: 12.5 kHz above the lower edge, one eighth of the band higher in 12.5 kHz steps.
        {350.0, 390.0, 350012500, 355012500},
        {100.0, 800.0, 100012500, 187512500},
    };
    for (const Case& c : cases) {
        // A new object for every band: values already present are kept, so a reused one would hold
        // on to the first band's frequencies.
        RepeaterData fresh;
        fresh.SetBand(c.minMHz, c.maxMHz);
        fresh.SetConfig(CfgLoad(folder.FilePath("none.ini")));
        fresh.AddMissingDefaults();
        const RepeaterChannel* channel = fresh.GetChannel(0);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->recv_freq, c.recv) << c.minMHz;
        EXPECT_EQ(channel->send_freq, c.send) << c.minMHz;
        EXPECT_EQ(channel->chn_name, "Channel 1");
    }
}

TEST_F(RepeaterDataTest, PresentValuesAreKeptAndAChannelFileWithoutActiveChannelHasNone) {
    Load("[SECTION_COMMON]\r\nsn=A-77\r\n[SECTION_CHN0]\r\nchn_name=North\r\ntype=1\r\n");
    // The text starts with another section, yet the missing model section is put in front and not
    // appended.
    EXPECT_EQ(Sections().first(), "SECTION_MODEL");
    QString serial;
    ASSERT_TRUE(data.GetSerialNumber(serial));
    EXPECT_EQ(serial, "A-77");
    // The default depends on the text: with a channel section present the missing key becomes
    // 10000, whereas an entirely empty configuration gets 0.
    EXPECT_EQ(Value("SECTION_CHN", "active_chn"), "10000");
    // 10000 is 0x2710 and its low byte 0x10 is 16, one past the last slot, 15.
    EXPECT_EQ(data.GetActiveChannel(), 16) << "10000 read as 8 bits names no slot";
    EXPECT_EQ(data.GetChannelCount(), 1);
}

TEST_F(RepeaterDataTest, GapsBetweenChannelSectionsAreClosedOnLoad) {
    Load("[SECTION_CHN]\r\nactive_chn=2\r\n[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\n"
         "[SECTION_CHN2]\r\nchn_name=C\r\ntype=1\r\nsend_freq=430000000\r\n");
    EXPECT_EQ(data.GetChannelCount(), 2);
    // Channel C moves from slot 2 to slot 1 and brings its values along; its section is renamed
    // and stands directly after that of slot 0.
    EXPECT_EQ(data.GetChannel(1)->chn_name, "C");
    EXPECT_EQ(data.GetChannel(1)->send_freq, 430000000u);
    EXPECT_TRUE(Sections().contains("SECTION_CHN1"));
    EXPECT_FALSE(Sections().contains("SECTION_CHN2"));
    EXPECT_EQ(Sections().indexOf("SECTION_CHN1"), Sections().indexOf("SECTION_CHN0") + 1);
    EXPECT_EQ(data.GetActiveChannel(), 2) << "closing gaps leaves the active channel alone";
}

TEST_F(RepeaterDataTest, DeletingSlotThreeOfFiveMovesTheLastDown) {
    Load("");
    // Loading the empty text already made channel 0, so the four additions return slots 1 to 4.
    for (int i = 1; i < 5; ++i) {
        ASSERT_EQ(data.AddChannel(kRepeaterChannelDigital), i);
    }
    data.RenameChannel(4, "Last");
    data.DeleteChannel(3);
    EXPECT_EQ(data.GetChannelCount(), 4);
    EXPECT_EQ(data.GetChannel(3)->chn_name, "Last");
    // Both views must agree: the section of the freed last slot is gone, and its keys are found
    // under the number of the deleted one.
    EXPECT_FALSE(Sections().contains("SECTION_CHN4"));
    EXPECT_EQ(Value("SECTION_CHN3", "chn_name"), "Last");
}

TEST_F(RepeaterDataTest, AddingNamesTheFirstFreeTextAndRefusesASeventeenthChannel) {
    Load("");
    // Taking the second name for slot 0 leaves the first one free, so the next channel is called
    // "Channel 1" although it sits in slot 1. The one after that finds names 1 and 2 in use and
    // gets 3.
    data.RenameChannel(0, "Channel 2");
    EXPECT_EQ(data.AddChannel(kRepeaterChannelAnalog), 1);
    EXPECT_EQ(data.GetChannel(1)->chn_name, "Channel 1");
    const int mixed = data.AddChannel(kRepeaterChannelMixed);
    EXPECT_EQ(data.GetChannel(mixed)->chn_name, "Channel 3");
    EXPECT_EQ(data.GetChannel(mixed)->css_type_rx, 1);
    while (data.GetChannelCount() < 16) {
        // Besides checking the result, the assertion ends the loop: if an addition failed, the
        // count would never reach 16.
        ASSERT_GE(data.AddChannel(kRepeaterChannelDigital), 0);
    }
    EXPECT_EQ(data.AddChannel(kRepeaterChannelDigital), -1);
}

TEST_F(RepeaterDataTest, RenameRefusesAnotherChannelsNameAndTooLongNames) {
    Load("");
    data.AddChannel(kRepeaterChannelAnalog);
    EXPECT_TRUE(data.RenameChannel(0, "Channel 1")) << "its own name";
    EXPECT_FALSE(data.RenameChannel(0, "Channel 2"));
    // The limit is 63 characters: 64 are refused and 63 accepted.
    EXPECT_FALSE(data.RenameChannel(0, QString(64, u'x')));
    EXPECT_TRUE(data.RenameChannel(0, QString(63, u'x')));
    // Slots run from 0 to 15, so 16 names no channel and the call fails without regard to the
    // name.
    EXPECT_FALSE(data.RenameChannel(16, "Other"));
    EXPECT_EQ(data.FindChannelByName("Channel 2"), 1);
    EXPECT_EQ(data.FindChannelByName("channel 2"), -1) << "names are compared case-sensitively";
}

// What each kind of channel writes into its section.
TEST_F(RepeaterDataTest, EachKindWritesItsOwnKeys) {
    Load("");
    const int digital = data.AddChannel(kRepeaterChannelDigital);
    const int mixed = data.AddChannel(kRepeaterChannelMixed);
    const QString d = RepeaterData::ChannelSectionName(digital);
    const QString m = RepeaterData::ChannelSectionName(mixed);
    // Channel 0 made by the defaults is an analog one, which is why it has squelch and tone keys
    // but no cc.
    EXPECT_EQ(Keys("SECTION_CHN0"),
              QStringList({"chn_name", "type", "send_freq", "recv_freq", "pow_level", "band_width", "sql",
                           "analog_type", "n5tone_sys", "css_type_tx", "cdcss_code_tx", "ctcss_freq_tx",
                           "css_type_rx", "cdcss_code_rx", "ctcss_freq_rx", "analog_encrypt_type",
                           "analog_encrypt_data"}));
    EXPECT_EQ(Keys(d), QStringList({"chn_name", "type", "send_freq", "recv_freq", "pow_level", "band_width",
                                    "cc", "digital_encrypt_type", "digital_encrypt_key_id"}));
    EXPECT_TRUE(Keys(m).contains("cc"));
    EXPECT_TRUE(Keys(m).contains("css_type_rx"));
    // A mixed channel has the digital cc and the analog tone keys, but it is not simply the sum of
    // both kinds: sql is left out.
    EXPECT_FALSE(Keys(m).contains("sql"));
    EXPECT_EQ(Value(m, "css_type_rx"), "1");
}

// A write that names its keys (a settings view's, of what the user set) writes those alone: the channel's
// other keys, and a rename's, keep their text, and the keys the section lacks stay absent.
TEST_F(RepeaterDataTest, AWriteOfNamedKeysLeavesTheOthersAsTheyAre) {
    const QString lacking = "[SECTION_CHN0]\r\nchn_name=Quay\r\ntype=2\r\nsql=3\r\n";
    // Loading adds no keys to a channel section that already exists, so this one still has just
    // its three keys when the write starts.
    Load(lacking);
    RepeaterChannel channel = *data.GetChannel(0);
    channel.send_freq = 455000000;
    // Changed in the structure but not named in the write, so pow_level must not show up among the
    // keys below.
    channel.pow_level = 2;
    data.SetChannel(channel, 0, {"send_freq"});
    // A named key that the section lacked is appended at its end, after sql.
    EXPECT_EQ(Keys("SECTION_CHN0"), QStringList({"chn_name", "type", "sql", "send_freq"}));
    EXPECT_EQ(Value("SECTION_CHN0", "send_freq"), "455000000");
    EXPECT_EQ(data.GetChannel(0)->send_freq, 455000000u);
    ASSERT_TRUE(data.RenameChannel(0, "Pier"));
    EXPECT_EQ(Keys("SECTION_CHN0"), QStringList({"chn_name", "type", "sql", "send_freq"}));
    EXPECT_EQ(Value("SECTION_CHN0", "chn_name"), "Pier");

    const QString common = Value("SECTION_COMMON", "prv_hangtime");
    // The third of the five values is the emergency time, hence 3000; the other four are passed
    // but must not be stored.
    EXPECT_TRUE(data.SetHangTimes({1000, 2000, 3000, 4000, 5000}, {"emerg_hangtime"}));
    EXPECT_EQ(Value("SECTION_COMMON", "emerg_hangtime"), "3000");
    EXPECT_EQ(Value("SECTION_COMMON", "prv_hangtime"), common);
    RepeaterTimeSync sync;
    sync.zoneName = "China Standard Time";
    sync.zone = 960;
    EXPECT_TRUE(data.SetTimeSync(sync, {"enable_net_time_sync"}));
    EXPECT_EQ(Value("SECTION_COMMON", "tz_stand_name"), "<absent>");
    EXPECT_EQ(Value("SECTION_COMMON", "time_zone"), "1440");
    RepeaterNetSettings net;
    ASSERT_TRUE(data.GetNetSettings(net));
    net.beacon_interval = 90;
    net.mask_ip = 0;
    EXPECT_TRUE(data.SetNetSettings(net, {"beacon_interval"}));
    EXPECT_EQ(Value("SECTION_NETSET", "beacon_interval"), "90");
    EXPECT_EQ(Value("SECTION_NETSET", "mask_ip"), "255.255.255.0");
    // The address is checked although it is not among the named keys: a zero refuses the whole
    // write, and the interval stays at 90.
    net.local_ip = 0;
    net.beacon_interval = 120;
    EXPECT_FALSE(data.SetNetSettings(net, {"beacon_interval"})) << "no local address: nothing written";
    EXPECT_EQ(Value("SECTION_NETSET", "beacon_interval"), "90");
}

TEST_F(RepeaterDataTest, NorthAmericaReadsEveryBandwidthAsZero) {
    folder.AddMarker("NAmerica.txt");
    Load("[SECTION_CHN0]\r\nchn_name=A\r\ntype=2\r\nband_width=1\r\n");
    // The section says 1, but with the marker file in the program folder the channel reads 0.
    EXPECT_EQ(data.GetChannel(0)->band_width, 0);
}

TEST_F(RepeaterDataTest, ModelInformationMapsTheTypeStringAndNeedsAllSixKeys) {
    const QString full = "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=HALVIC_REPEATER\r\nfreqno=1\r\n"
                         "freqmin=400000000\r\nfreqmax=470000000\r\n";
    RepeaterModel model;
    EXPECT_TRUE(data.GetModelInfoFromText(model, "received", full));
    EXPECT_EQ(model.model, "VTR2160");
    EXPECT_EQ(model.freqmax, 470000000u);
    const QString path = folder.WriteUtf16("partial.ini", "[SECTION_MODEL]\r\ntype=2\r\nmodel=VTR2160\r\n");
    RepeaterModel partial;
    // The missing keys make the call fail, yet the fields that were found are filled in. A caller
    // therefore has to go by the return value and not by whether the model is set.
    EXPECT_FALSE(data.GetModelInfo(partial, path));
    EXPECT_EQ(partial.model, "VTR2160");
}

TEST_F(RepeaterDataTest, SettersKeepTheirLimits) {
    Load("");
    // In order: group, private, emergency, hang and sit. The limit of 15000 is inclusive and
    // applies to each value alone, so 15001 and 99999 are skipped while the rest are stored and
    // the call still succeeds.
    RepeaterHangTimes times{1000, 15000, 15001, 2000, 99999};
    EXPECT_TRUE(data.SetHangTimes(times));
    RepeaterHangTimes read;
    ASSERT_TRUE(data.GetHangTimes(read));
    EXPECT_EQ(read.group, 1000);
    EXPECT_EQ(read.privateCall, 15000);
    EXPECT_EQ(read.emergency, 4000) << "above 15000 leaves the key unchanged";
    EXPECT_EQ(read.hang, 2000);
    EXPECT_EQ(read.sit, 4000);

    // Languages are numbered from 0, which makes the count itself the first invalid number.
    EXPECT_FALSE(data.SetLanguage(LangGetCount())) << "no such language";
    EXPECT_EQ(data.GetLanguage(), 0);
    EXPECT_TRUE(data.SetLanguage(LangGetCount() - 1));

    RepeaterNetSettings net;
    ASSERT_TRUE(data.GetNetSettings(net));
    // A server port of 0 rejects the settings as a whole, whereas the zero mask and gateway
    // further down do not stop the write and leave usable values in their keys.
    net.server_port = 0;
    EXPECT_FALSE(data.SetNetSettings(net));
    EXPECT_EQ(Value("SECTION_NETSET", "server_port"), "10405") << "nothing written";
    net.server_port = 4000;
    net.mask_ip = 0;
    net.gateway_ip = 0;
    // The first part of the address is in the highest byte: 0x0A is the leading 10 and 0x05 the
    // final 5.
    net.local_ip = 0x0A000005;
    EXPECT_TRUE(data.SetNetSettings(net));
    EXPECT_EQ(Value("SECTION_NETSET", "mask_ip"), "255.255.255.0");
    EXPECT_EQ(Value("SECTION_NETSET", "gateway_ip"), "192.168.1.1");
    EXPECT_EQ(Value("SECTION_NETSET", "local_ip"), "10.0.0.5");
}

TEST_F(RepeaterDataTest, NothingLoadedReadsZeroAndWritesNothing) {
    EXPECT_EQ(data.GetChannelCount(), 0);
    // Without a configuration no default channel was made, so the first addition gets slot 0 and
    // not 1.
    EXPECT_EQ(data.AddChannel(kRepeaterChannelAnalog), 0) << "the table works, no file is written";
    EXPECT_EQ(data.GetActiveChannel(), 0);
    EXPECT_EQ(data.GetWorkMode(), 0);
    RepeaterNetSettings net;
    EXPECT_FALSE(data.GetNetSettings(net));
    EXPECT_FALSE(data.SaveCopyAs(folder.FilePath("copy.ini")));
    EXPECT_EQ(data.GetChannel(16), nullptr);
}

TEST_F(RepeaterDataTest, TemplatePasteKeepsTheLocalAddressAndAFailedPasteKeepsEverything) {
    Load("[SECTION_NETSET]\r\nlocal_ip=10.1.2.3\r\n");
    data.RenameChannel(0, "Mine");
    EXPECT_FALSE(data.PasteTemplate(folder.FilePath("missing.ini")));
    EXPECT_EQ(data.GetChannel(0)->chn_name, "Mine") << "a template that cannot be read changes nothing";

    const QString path = folder.WriteUtf16(
        "template.ini",
        "[SECTION_MODEL]\r\n[SECTION_COMMON]\r\nsn=T1\r\n[SECTION_NETSET]\r\nlocal_ip=1.1.1.1\r\n"
        "[SECTION_CHN0]\r\nchn_name=Shop\r\ntype=1\r\n");
    ASSERT_TRUE(data.PasteTemplate(path));
    // The template brings its own local address, but the one in use stays; the serial number and
    // the channels are taken from the template.
    EXPECT_EQ(Value("SECTION_NETSET", "local_ip"), "10.1.2.3");
    EXPECT_EQ(Value("SECTION_COMMON", "sn"), "T1");
    EXPECT_EQ(data.GetChannel(0)->chn_name, "Shop");
    // The pasted content differs from what is on disk, so the configuration has to be marked as
    // needing a save.
    EXPECT_EQ(data.Config()->modified, 1);
}

TEST_F(RepeaterDataTest, ACopyIsWrittenForTheOwnerOnlyAndLeavesTheCurrentFileAlone) {
    Load("");
    // Set by hand to show that writing a copy does not count as saving: the flag must still be 1
    // afterwards.
    data.Config()->modified = 1;
    const QString copy = folder.FilePath("copy.ini");
    ASSERT_TRUE(data.SaveCopyAs(copy));
    EXPECT_EQ(data.Config()->fileName, folder.FilePath("chcu_config.ini"));
    EXPECT_EQ(data.Config()->modified, 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    // The mask keeps only the permission bits of the mode; 0600 is read and write for the owner
    // and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    RepeaterData reread;
    // AddMissingDefaults is deliberately absent here, so the channel name can come only from the
    // copy itself.
    reread.SetConfig(CfgLoad(copy));
    EXPECT_EQ(reread.GetChannel(0)->chn_name, "Channel 1");
}
