// The repeater's settings views write only what the user changed. Each view is opened from the settings tree
// on three configurations (every key present; values at the limits of what the repeater keeps, or beyond
// what a box shows or a list offers; keys missing), tabbed through (each cell of the channel list opened and
// left by Tab) and left, with a Save while the views are open and another after their close boxes: the file
// is the one opened and nothing is marked changed. Then one edit at a time, typed key by key into each box,
// chosen in each list or clicked: only that box's keys change, and the configuration is marked changed as
// soon as the view has stored it.
#include "ShellFixture.h"
#include "TabThrough.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/IniLib.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/views/RepeaterView.h"
#include "support/FileBytes.h"
#include "support/widgets/PageFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const QString kModel =
    "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\n"
    "freqmax=470000000\r\n";

// Every key the program knows, each with a value the views show as it is (the hang times as far as the
// repeater keeps them, beyond what the boxes offer).
const QString kComplete =
    kModel +
    "[SECTION_COMMON]\r\nsoftversion=V1.0.0\r\nsn=123456\r\nbs_id=123456\r\nlanguage=0\r\ngroup_hangtime="
    "15000\r\n"
    "prv_hangtime=12000\r\nemerg_hangtime=8000\r\nhangtime=7500\r\nsit=4000\r\nmin_access_msid=0\r\n"
    "max_access_msid=16777215\r\nenable_net_time_sync=1\r\ntime_broadcast_period=60\r\ntime_zone=960\r\n"
    "tz_stand_name=China Standard Time\r\nworkmode=0\r\n"
    "[SECTION_CHN]\r\ndigital_mod_coef=950\r\nactive_chn=0\r\n"
    "[SECTION_CHN0]\r\nchn_name=Quay\r\ntype=2\r\nsend_freq=410012500\r\nrecv_freq=400012500\r\npow_level="
    "1\r\n"
    "band_width=0\r\nsql=1\r\nanalog_type=0\r\ncss_type_tx=1\r\ncdcss_code_tx=19\r\nctcss_freq_tx=885\r\n"
    "css_type_rx=2\r\ncdcss_code_rx=23\r\nctcss_freq_rx=670\r\nanalog_encrypt_type=0\r\nanalog_encrypt_data="
    "0\r\n"
    "[SECTION_CHN1]\r\nchn_name=Relay\r\ntype=1\r\nsend_freq=455000000\r\nrecv_freq=445000000\r\npow_level="
    "2\r\n"
    "band_width=0\r\ncc=5\r\ndigital_encrypt_type=0\r\ndigital_encrypt_key_id=0\r\n"
    "[SECTION_CHN2]\r\nchn_name=Both\r\ntype=3\r\nsend_freq=460006250\r\nrecv_freq=450006250\r\npow_level="
    "3\r\n"
    "band_width=0\r\ncc=7\r\ndigital_encrypt_type=0\r\ndigital_encrypt_key_id=0\r\nanalog_type=0\r\n"
    "css_type_tx=2\r\ncdcss_code_tx=23\r\nctcss_freq_tx=670\r\ncss_type_rx=1\r\ncdcss_code_rx=19\r\n"
    "ctcss_freq_rx=1000\r\nanalog_encrypt_type=0\r\nanalog_encrypt_data=0\r\n"
    "[SECTION_NETSET]\r\nlocal_ip=10.0.0.2\r\nserver_ip=10.0.0.1\r\nserver_port=10405\r\ngateway_ip=10.0.0."
    "254\r\n"
    "mask_ip=255.255.255.0\r\nlocal_port=10406\r\ndns=10.0.0.253\r\nuse_dhcp=0\r\nuse_as_server=0\r\n"
    "slot_in_wide0=0\r\nslot_in_wide1=1\r\nslot_id0=100\r\nslot_id1=101\r\nsrv_dn=\r\nbeacon_duration="
    "1000\r\n"
    "beacon_interval=60\r\nencrypt_type=1\r\nencrypt_key=0011223344\r\nmsg_delay=120\r\nmonitor_port=5060\r\n"
    "rcv_port_bg=11010\r\ntreq=5000\r\nnreq=3\r\ntheartbeat=10000\r\ntptt_req=60\r\nnptt_req=3\r\ntptt_end="
    "20\r\n"
    "nptt_end=3\r\nen_ais_register=1\r\nais_account=1\r\nais_password=secret\r\n"
    "ais_server_address=192.168.1.200\r\nais_server_port=5060\r\nais_reregister_period=5\r\n"
    "t3_controller_ip=192.168.1.200\r\nbsci_rtp_rx_port=9701\r\nt3_ctrl_rtp_rx_port=9701\r\n"
    "snmp_manager_address=192.168.0.135\r\nsnmp_trap_address=192.168.0.135\r\nsnmp_community=shop\r\n"
    "t3_jitter_buf_num=2\r\nt3_controller_dn=\r\n"
    "[SECTION_FAN]\r\nfantemp=40\r\nfantempstop=30\r\npowamp=85\r\nswr=30\r\nfanmode=1\r\n";

// Values a box cannot show as they are: longer than the box, beyond its range, not offered by its list.
const QString kLimits =
    kModel +
    "[SECTION_COMMON]\r\nsoftversion=V1.0.0\r\nsn=123456\r\nbs_id=4294967295\r\nlanguage=0\r\n"
    "group_hangtime=15000\r\nprv_hangtime=15000\r\nemerg_hangtime=15000\r\nhangtime=15000\r\nsit=15000\r\n"
    "min_access_msid=4294967295\r\nmax_access_msid=16777216\r\nenable_net_time_sync=2\r\n"
    "time_broadcast_period=1000\r\ntime_zone=1000\r\ntz_stand_name=Atlantis Standard Time\r\nworkmode=3\r\n"
    "[SECTION_CHN]\r\ndigital_mod_coef=1195\r\nactive_chn=2\r\n"
    "[SECTION_CHN0]\r\nchn_name=" +
    QString(63, u'q') +
    "\r\ntype=2\r\nsend_freq=4294967295\r\nrecv_freq=399999999\r\npow_level=9\r\nband_width=5\r\nsql=3\r\n"
    "analog_type=0\r\ncss_type_tx=7\r\ncdcss_code_tx=512\r\nctcss_freq_tx=3000\r\ncss_type_rx=4\r\n"
    "cdcss_code_rx=511\r\nctcss_freq_rx=0\r\nanalog_encrypt_type=5\r\nanalog_encrypt_data=4294967295\r\n"
    "[SECTION_CHN1]\r\nchn_name=Relay\r\ntype=1\r\nsend_freq=470000001\r\nrecv_freq=400000000\r\npow_level="
    "0\r\n"
    "band_width=2\r\ncc=200\r\ndigital_encrypt_type=2\r\ndigital_encrypt_key_id=7\r\n"
    "[SECTION_CHN2]\r\nchn_name=Both\r\ntype=3\r\nsend_freq=470000000\r\nrecv_freq=400006251\r\npow_level="
    "7\r\n"
    "band_width=0\r\ncc=15\r\ndigital_encrypt_type=0\r\ndigital_encrypt_key_id=0\r\nanalog_type=2\r\n"
    "n5tone_sys=11\r\ncss_type_tx=3\r\ncdcss_code_tx=511\r\nctcss_freq_tx=2541\r\ncss_type_rx=3\r\n"
    "cdcss_code_rx=0\r\nctcss_freq_rx=669\r\nanalog_encrypt_type=1\r\nanalog_encrypt_data=0\r\n"
    "[SECTION_NETSET]\r\nlocal_ip=10.0.0.2\r\nserver_ip=10.0.0.1\r\nserver_port=65535\r\ngateway_ip=0.0.0."
    "0\r\n"
    "mask_ip=0.0.0.0\r\nlocal_port=1023\r\ndns=0.0.0.0\r\nuse_dhcp=0\r\nuse_as_server=1\r\n"
    "slot_in_wide0=2\r\nslot_in_wide1=1\r\nslot_id0=16777216\r\nslot_id1=4294967295\r\nsrv_dn=" +
    QString(255, u'd') +
    "\r\nbeacon_duration=10000\r\nbeacon_interval=5\r\nencrypt_type=1\r\n"
    "encrypt_key=00112233445566778899\r\nmsg_delay=1000\r\nmonitor_port=80\r\nrcv_port_bg=65535\r\n"
    "treq=25000\r\nnreq=9\r\ntheartbeat=500\r\ntptt_req=20\r\nnptt_req=0\r\ntptt_end=200\r\nnptt_end=9\r\n"
    "en_ais_register=2\r\nais_account=16777216\r\nais_password=" +
    QString(63, u'p') +
    "\r\nais_server_address=0.0.0.0\r\nais_server_port=80\r\nais_reregister_period=0\r\n"
    "t3_controller_ip=192.168.1.200\r\nbsci_rtp_rx_port=0\r\nt3_ctrl_rtp_rx_port=65535\r\n"
    "snmp_manager_address=192.168.0.135\r\nsnmp_trap_address=192.168.0.135\r\nsnmp_community=" +
    QString(127, u'c') + "\r\nt3_jitter_buf_num=33\r\nt3_controller_dn=" + QString(255, u't') +
    "\r\n[SECTION_FAN]\r\nfantemp=45\r\nfantempstop=50\r\npowamp=120\r\nswr=1500\r\nfanmode=5\r\n";

// The keys of the open's defaults are added as the file is opened; the keys without defaults stay missing
// (the work mode, the time zone's name, most of the channels' keys).
const QString kLacking = kModel +
                         "[SECTION_COMMON]\r\nenable_net_time_sync=1\r\n"
                         "[SECTION_CHN0]\r\nchn_name=Quay\r\ntype=2\r\ncss_type_tx=1\r\ncss_type_rx=2\r\n"
                         "[SECTION_CHN1]\r\nchn_name=Relay\r\ntype=1\r\n"
                         "[SECTION_CHN2]\r\nchn_name=Both\r\ntype=3\r\ncss_type_tx=2\r\ncss_type_rx=1\r\n"
                         "[SECTION_NETSET]\r\nuse_as_server=1\r\n";

struct SiteFile {
    const char* name;
    const QString* text;
};
const SiteFile kFiles[] = {{"Complete", &kComplete}, {"AtItsLimits", &kLimits}, {"LackingKeys", &kLacking}};

void PrintTo(const SiteFile& file, std::ostream* out) {
    *out << file.name;
}

// The tree's keys of the views: information, general, network, fan, channel list, channels 0..2.
constexpr int kViews[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kChannelList = 5;

// Every key of the configuration by "section/key".
QMap<QString, QString> Keys(const CfgFile* cfg) {
    QMap<QString, QString> keys;
    for (const CfgSection& section : cfg->sections) {
        for (const CfgKey& key : section.keys) {
            if (!key.name.isEmpty()) {
                keys.insert(section.name + u'/' + key.name, key.value);
            }
        }
    }
    return keys;
}

// The keys whose value differs, or that one side has and the other has not.
QSet<QString> Changed(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QSet<QString> changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()) || after.value(it.key()) != it.value()) {
            changed.insert(it.key());
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key())) {
            changed.insert(it.key());
        }
    }
    return changed;
}

std::string Listed(const QSet<QString>& keys) {
    QStringList list(keys.cbegin(), keys.cend());
    list.sort();
    return list.join(u' ').toStdString();
}

bool Usable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

// The cell's editor, opened as a double click opens it; null for a cell that takes none.
QWidget* OpenCellEditor(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    if (!item || !(item->flags() & Qt::ItemIsEditable) || grid->isColumnHidden(column)) {
        return nullptr;
    }
    grid->setCurrentCell(row, column);
    grid->editItem(item);
    QWidget* editor = QApplication::focusWidget();
    return editor && grid->isAncestorOf(editor) && editor != grid ? editor : nullptr;
}

// Another item of a list than the one it shows, chosen by the keyboard (the first when it shows none).
void ChooseAnother(QComboBox* list) {
    Ui::Focus(list);
    QTest::keyClick(list, list->currentIndex() >= 0 && list->currentIndex() == list->count() - 1
                              ? Qt::Key_Up
                              : Qt::Key_Down);
}

class RepeaterViewSweep : public ShellFixture {
protected:
    // Opens the file (the program started first when it is not running yet).
    void StartOn(const SiteFile& file) {
        if (!frame) {
            ops = CodeplugOps::Defaults();
            WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\n"
                           "radio_SubType=4\nradio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
            // Every group of the views shown.
            folder.WriteText("module.ini", "[MODULE]\naddipsl=1\naddais=1\nsnmp=1\nt3=1\ntimesync=1\n"
                                           "idlimit=1\nfsk_fm_dev=1\n");
            UseRepeaterTexts();
            frame = Start();
            ASSERT_NE(frame, nullptr);
        }
        site = folder.WriteFile(QStringLiteral("site-%1.ini").arg(QLatin1String(file.name)),
                                Utf16WithBom(*file.text));
        prompts.AnswerFile(site);
        ASSERT_TRUE(frame->OnCommand(57601));
        ASSERT_TRUE(RepeaterFiles::Current().Config());
        ASSERT_EQ(RepeaterFiles::Current().GetChannelCount(), 3);
        Save(); // what the open added is saved: the file the sweep compares with
        opened = ReadFileBytes(site);
        openedKeys = Keys(RepeaterFiles::Current().Config());
        prompts.Clear();
    }
    void TearDown() override {
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    void Save() {
        ASSERT_TRUE(frame->OnCommand(57603));
        ASSERT_FALSE(Modified());
    }
    static bool Modified() { return RepeaterFiles::Current().Config()->modified != 0; }
    // Opens the view from its tree item by the keyboard (the item made current, then Return): two clicks soon
    // after one another on one item would make a double click. Null when it did not open.
    RepeaterView* OpenView(int key) {
        QTreeWidget* tree = frame->SettingsTree();
        QTreeWidgetItem* item = frame->FindRepeaterItem(key);
        EXPECT_NE(item, nullptr) << "tree item " << key;
        if (!item) {
            return nullptr;
        }
        Ui::Focus(tree);
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Return);
        RepeaterView* view = frame->FindRepeaterView(key);
        EXPECT_NE(view, nullptr) << "view " << key;
        return view;
    }
    // Leaves the view by its window's close box.
    static void CloseView(RepeaterView* view) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    QString site;
    QByteArray opened;
    QMap<QString, QString> openedKeys;
};

class RepeaterViewTabSweep : public RepeaterViewSweep, public ::testing::WithParamInterface<SiteFile> {};

} // namespace

TEST_P(RepeaterViewTabSweep, OpeningTabbingThroughAndLeavingEveryViewWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartOn(GetParam()));
    for (int key : kViews) {
        SCOPED_TRACE(key);
        RepeaterView* view = OpenView(key);
        ASSERT_NE(view, nullptr);
        TabThrough(view);
        if (key == kChannelList) {
            auto* grid = view->findChild<QTableWidget*>(QStringLiteral("1189"));
            ASSERT_NE(grid, nullptr);
            for (int row = 0; row < grid->rowCount(); ++row) {
                for (int column = 1; column < grid->columnCount(); ++column) {
                    if (QWidget* editor = OpenCellEditor(grid, row, column)) {
                        QTest::keyClick(editor, Qt::Key_Tab);
                    }
                }
            }
        }
        EXPECT_FALSE(Modified()) << "marked changed by view " << key;
        EXPECT_EQ(Listed(Changed(openedKeys, Keys(RepeaterFiles::Current().Config()))), "");
    }
    EXPECT_EQ(prompts.MessageTexts(), QStringList{LangText("checkcon")}) << "the information view's only";
    Save(); // with every view still open
    EXPECT_EQ(ReadFileBytes(site), opened) << "a Save with the views open";
    for (QMdiSubWindow* window : frame->MdiArea()->subWindowList()) {
        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Modified()) << "marked changed as the views closed";
    Save();
    EXPECT_EQ(ReadFileBytes(site), opened) << "a Save after the close boxes";
}

INSTANTIATE_TEST_SUITE_P(Files, RepeaterViewTabSweep, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<SiteFile>& info) { return info.param.name; });

namespace {

// One edit of the user's.
enum class Act {
    Type,   // select the box's text and type the text over it, then Tab
    Choose, // choose another item of the list by the keyboard
    Click,  // press the box or button (by the space bar)
};

// A box of a view, or a cell of the channel list (column > 0), the edit, and the keys it may change: the
// first one must change (with the value given, when there is one), the others may follow from it. No keys:
// the box stores nothing at all.
struct BoxEdit {
    int view;
    int id; // the control's id; for the channel list the grid column
    Act act;
    const char* text;
    std::vector<const char*> keys;
    const char* value = nullptr;
    int row = 0; // the channel list's row
};

std::string Describe(const BoxEdit& e) {
    return "view " + std::to_string(e.view) + " box " + std::to_string(e.id) + " row " +
           std::to_string(e.row) + " " + (e.text ? e.text : "");
}

// In an order that keeps the boxes that follow usable: the tones before the squelch kinds that grey them,
// the time synchronisation's period and zone before its box, each link mode a change from the one before.
const std::vector<BoxEdit>& Edits() {
    static const std::vector<BoxEdit> edits = {
        {2, 3000, Act::Type, "4321", {"SECTION_COMMON/bs_id"}, "4321"},
        {2, 3006, Act::Choose, nullptr, {"SECTION_COMMON/workmode"}},
        {2, 3002, Act::Type, "1500", {"SECTION_COMMON/group_hangtime"}, "1500"},
        {2, 3003, Act::Type, "2500", {"SECTION_COMMON/prv_hangtime"}, "2500"},
        {2, 3004, Act::Type, "3500", {"SECTION_COMMON/emerg_hangtime"}, "3500"},
        {2, 3005, Act::Type, "4500", {"SECTION_COMMON/hangtime"}, "4500"},
        {2, 3602, Act::Type, "100", {"SECTION_COMMON/min_access_msid"}, "100"},
        {2, 1006, Act::Type, "200000", {"SECTION_COMMON/max_access_msid"}, "200000"},
        {2, 3265, Act::Type, "1.05", {"SECTION_CHN/digital_mod_coef"}, "1050"},
        {2, 3609, Act::Type, "120", {"SECTION_COMMON/time_broadcast_period"}, "120"},
        {2, 3611, Act::Choose, nullptr, {"SECTION_COMMON/tz_stand_name", "SECTION_COMMON/time_zone"}},
        {2, 3606, Act::Click, nullptr, {"SECTION_COMMON/enable_net_time_sync"}},

        {4,
         3481,
         Act::Type,
         "46",
         {"SECTION_FAN/fantemp", "SECTION_FAN/fantempstop", "SECTION_FAN/powamp"},
         "46"},
        {4,
         3482,
         Act::Type,
         "25",
         {"SECTION_FAN/fantempstop", "SECTION_FAN/fantemp", "SECTION_FAN/powamp"},
         "25"},
        {4,
         3480,
         Act::Type,
         "80",
         {"SECTION_FAN/powamp", "SECTION_FAN/fantemp", "SECTION_FAN/fantempstop"},
         "80"},
        {4, 3483, Act::Type, "2.5", {"SECTION_FAN/swr"}, "25"},
        {4, 3577, Act::Choose, nullptr, {"SECTION_FAN/fanmode"}},

        {5, 1, Act::Type, "Pier", {"SECTION_CHN0/chn_name"}, "Pier", 0},
        {5, 2, Act::Type, "411.25", {"SECTION_CHN0/send_freq"}, "411250000", 0},
        {5, 3, Act::Type, "401.25", {"SECTION_CHN1/recv_freq"}, "401250000", 1},
        {5, 4, Act::Choose, nullptr, {"SECTION_CHN2/pow_level"}, nullptr, 2},
        {5, 5, Act::Choose, nullptr, {"SECTION_CHN0/band_width"}, nullptr, 0},
        {5, 6, Act::Type, "11", {"SECTION_CHN1/cc"}, "11", 1},
        {5, 8, Act::Type, "97.4", {"SECTION_CHN0/ctcss_freq_tx"}, "974", 0},
        {5, 9, Act::Type, "071", {"SECTION_CHN2/cdcss_code_tx"}, "57", 2},
        {5, 11, Act::Type, "110", {"SECTION_CHN2/ctcss_freq_rx"}, "1100", 2},
        {5, 12, Act::Type, "114", {"SECTION_CHN0/cdcss_code_rx"}, "76", 0},
        {5, 13, Act::Choose, nullptr, {"SECTION_CHN0/sql"}, nullptr, 0},
        {5, 7, Act::Choose, nullptr, {"SECTION_CHN2/css_type_tx"}, nullptr, 2},
        {5, 10, Act::Choose, nullptr, {"SECTION_CHN0/css_type_rx"}, nullptr, 0},

        // The offset only derives one frequency from the other: typed alone it stores nothing.
        {6, 3251, Act::Type, "5", {}},
        {6, 3011, Act::Type, "412.5", {"SECTION_CHN0/send_freq"}, "412500000"},
        {6, 3012, Act::Type, "402.5", {"SECTION_CHN0/recv_freq"}, "402500000"},
        {6, 3013, Act::Choose, nullptr, {"SECTION_CHN0/pow_level"}},
        {6, 3014, Act::Choose, nullptr, {"SECTION_CHN0/band_width"}},
        {6, 3264, Act::Choose, nullptr, {"SECTION_CHN0/sql"}},
        {6, 3035, Act::Type, "94.8", {"SECTION_CHN0/ctcss_freq_tx"}, "948"},
        {6, 3057, Act::Type, "047", {"SECTION_CHN0/cdcss_code_rx"}, "39"},
        {6,
         3018,
         Act::Choose,
         nullptr,
         {"SECTION_CHN0/css_type_tx", "SECTION_CHN0/ctcss_freq_tx", "SECTION_CHN0/cdcss_code_tx"}},
        {6,
         3019,
         Act::Choose,
         nullptr,
         {"SECTION_CHN0/css_type_rx", "SECTION_CHN0/ctcss_freq_rx", "SECTION_CHN0/cdcss_code_rx"}},
        {7, 3011, Act::Type, "456", {"SECTION_CHN1/send_freq"}, "456000000"},
        {7, 3013, Act::Choose, nullptr, {"SECTION_CHN1/pow_level"}},
        {7, 3021, Act::Type, "9", {"SECTION_CHN1/cc"}, "9"},
        {8, 3012, Act::Type, "451", {"SECTION_CHN2/recv_freq"}, "451000000"},
        {8, 3021, Act::Type, "3", {"SECTION_CHN2/cc"}, "3"},
        {8, 3046, Act::Type, "065", {"SECTION_CHN2/cdcss_code_tx"}, "53"},
        {8, 3048, Act::Type, "97.4", {"SECTION_CHN2/ctcss_freq_rx"}, "974"},

        {3, 3002, Act::Type, "10.0.0.9", {"SECTION_NETSET/local_ip"}, "10.0.0.9"},
        {3, 3306, Act::Type, "255.255.0.0", {"SECTION_NETSET/mask_ip"}, "255.255.0.0"},
        {3, 3459, Act::Type, "10.0.0.1", {"SECTION_NETSET/gateway_ip"}, "10.0.0.1"},
        {3, 3307, Act::Type, "8.8.8.8", {"SECTION_NETSET/dns"}, "8.8.8.8"},
        {3, 3003, Act::Type, "10.0.0.7", {"SECTION_NETSET/server_ip"}, "10.0.0.7"},
        {3, 3004, Act::Type, "20000", {"SECTION_NETSET/server_port"}, "20000"},
        {3, 3005, Act::Type, "20001", {"SECTION_NETSET/local_port"}, "20001"},
        {3, 3527, Act::Type, "bs.example", {"SECTION_NETSET/srv_dn"}, "bs.example"},
        {3, 1386, Act::Type, "300", {"SECTION_NETSET/slot_id0"}, "300"},
        {3, 1387, Act::Type, "301", {"SECTION_NETSET/slot_id1"}, "301"},
        {3, 3518, Act::Click, nullptr, {"SECTION_NETSET/slot_in_wide0"}},
        {3, 3519, Act::Click, nullptr, {"SECTION_NETSET/slot_in_wide1"}},
        {3, 1388, Act::Type, "2000", {"SECTION_NETSET/beacon_duration"}, "2000"},
        {3, 1389, Act::Type, "90", {"SECTION_NETSET/beacon_interval"}, "90"},
        {3, 3582, Act::Type, "ABCDEF0123", {"SECTION_NETSET/encrypt_key"}, "ABCDEF0123"},
        {3, 3580, Act::Type, "180", {"SECTION_NETSET/msg_delay"}, "180"},
        {3, 3534, Act::Type, "5070", {"SECTION_NETSET/monitor_port"}, "5070"},
        {3, 1006, Act::Type, "11020", {"SECTION_NETSET/rcv_port_bg"}, "11020"},
        {3, 1007, Act::Type, "7", {"SECTION_NETSET/treq"}, "7000"},
        {3, 1008, Act::Type, "4", {"SECTION_NETSET/nreq"}, "4"},
        {3, 1013, Act::Type, "15", {"SECTION_NETSET/theartbeat"}, "15000"},
        {3, 1009, Act::Type, "90", {"SECTION_NETSET/tptt_req"}, "90"},
        {3, 1010, Act::Type, "4", {"SECTION_NETSET/nptt_req"}, "4"},
        {3, 1011, Act::Type, "30", {"SECTION_NETSET/tptt_end"}, "30"},
        {3, 1012, Act::Type, "4", {"SECTION_NETSET/nptt_end"}, "4"},
        {3, 3595, Act::Type, "42", {"SECTION_NETSET/ais_account"}, "42"},
        {3, 3591, Act::Type, "hidden", {"SECTION_NETSET/ais_password"}, "hidden"},
        {3, 3593, Act::Type, "10.0.0.5", {"SECTION_NETSET/ais_server_address"}, "10.0.0.5"},
        {3, 3592, Act::Type, "5070", {"SECTION_NETSET/ais_server_port"}, "5070"},
        {3, 3600, Act::Type, "9", {"SECTION_NETSET/ais_reregister_period"}, "9"},
        {3, 3009, Act::Type, "10.0.0.6", {"SECTION_NETSET/snmp_manager_address"}, "10.0.0.6"},
        {3, 3010, Act::Type, "10.0.0.8", {"SECTION_NETSET/snmp_trap_address"}, "10.0.0.8"},
        {3, 3547, Act::Type, "yard", {"SECTION_NETSET/snmp_community"}, "yard"},
        {3, 3006, Act::Type, "10.0.0.4", {"SECTION_NETSET/t3_controller_ip"}, "10.0.0.4"},
        {3, 3551, Act::Type, "t3.example", {"SECTION_NETSET/t3_controller_dn"}, "t3.example"},
        {3, 3007, Act::Type, "9702", {"SECTION_NETSET/t3_ctrl_rtp_rx_port"}, "9702"},
        {3, 3008, Act::Type, "9703", {"SECTION_NETSET/bsci_rtp_rx_port"}, "9703"},
        {3, 3583, Act::Type, "5", {"SECTION_NETSET/t3_jitter_buf_num"}, "5"},
        {3, 3590, Act::Click, nullptr, {"SECTION_NETSET/en_ais_register"}},
        {3, 3043, Act::Click, nullptr, {"SECTION_NETSET/encrypt_type", "SECTION_NETSET/encrypt_key"}},
        // No link clears the time slots' boxes.
        {3,
         3515,
         Act::Click,
         nullptr,
         {"SECTION_NETSET/use_as_server", "SECTION_NETSET/slot_in_wide0", "SECTION_NETSET/slot_in_wide1"}},
        {3, 3514, Act::Click, nullptr, {"SECTION_NETSET/use_as_server"}},
        {3, 3513, Act::Click, nullptr, {"SECTION_NETSET/use_as_server"}},
        {3, 3511, Act::Click, nullptr, {"SECTION_NETSET/use_dhcp", "SECTION_NETSET/use_as_server"}},
        {3, 3512, Act::Click, nullptr, {"SECTION_NETSET/use_dhcp"}},
    };
    return edits;
}

} // namespace

// Every box edited in turn on each configuration; a box that the configuration leaves greyed or hidden is
// passed over there, and each one is edited on one of them at least.
TEST_F(RepeaterViewSweep, OneEditInEachBoxChangesOnlyItsKeysAndMarksTheConfiguration) {
    QSet<QString> edited;
    for (const SiteFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        ASSERT_NO_FATAL_FAILURE(StartOn(file));
        for (const BoxEdit& e : Edits()) {
            SCOPED_TRACE(Describe(e));
            const QMap<QString, QString> before = Keys(RepeaterFiles::Current().Config());
            RepeaterView* view = OpenView(e.view);
            ASSERT_NE(view, nullptr);
            QWidget* box = nullptr;
            QTableWidget* grid = nullptr;
            if (e.view == kChannelList) {
                grid = view->findChild<QTableWidget*>(QStringLiteral("1189"));
                ASSERT_NE(grid, nullptr);
                box = OpenCellEditor(grid, e.row, e.id);
            } else {
                box = view->findChild<QWidget*>(QString::number(e.id));
                ASSERT_NE(box, nullptr);
            }
            if (!Usable(box)) {
                CloseView(view);
                continue;
            }
            edited.insert(QString::fromStdString(Describe(e)));
            switch (e.act) {
            case Act::Type: {
                auto* edit = qobject_cast<QLineEdit*>(box);
                ASSERT_NE(edit, nullptr);
                Ui::Focus(edit);
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(e.text));
                QTest::keyClick(edit, Qt::Key_Tab);
                break;
            }
            case Act::Choose: {
                auto* list = qobject_cast<QComboBox*>(box);
                ASSERT_NE(list, nullptr);
                ChooseAnother(list);
                if (grid) {
                    QTest::keyClick(list, Qt::Key_Tab);
                }
                break;
            }
            case Act::Click:
                Ui::Focus(box);
                QTest::keyClick(box, Qt::Key_Space);
                break;
            }
            CloseView(view);
            const QMap<QString, QString> after = Keys(RepeaterFiles::Current().Config());
            const QSet<QString> changed = Changed(before, after);
            QSet<QString> allowed;
            for (const char* key : e.keys) {
                allowed.insert(QString::fromLatin1(key));
            }
            EXPECT_TRUE(allowed.contains(changed)) << "changed: " << Listed(changed);
            if (e.keys.empty()) {
                EXPECT_FALSE(Modified());
            } else {
                const QString key = QString::fromLatin1(e.keys.front());
                EXPECT_TRUE(changed.contains(key)) << "changed: " << Listed(changed);
                if (e.value) {
                    EXPECT_EQ(after.value(key), QString::fromLatin1(e.value));
                }
                EXPECT_TRUE(Modified()) << "the configuration is not marked changed";
            }
            EXPECT_TRUE(prompts.MessageTexts().isEmpty()) << prompts.MessageTexts().join(u'|').toStdString();
            prompts.Clear();
            Save();
        }
    }
    for (const BoxEdit& e : Edits()) {
        EXPECT_TRUE(edited.contains(QString::fromStdString(Describe(e)))) << "never edited: " << Describe(e);
    }
}
