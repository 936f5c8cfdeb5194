#include "LoaderFixture.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "repeater/dialogs/LoaderImageScan.h"
#include "repeater/loader/LoaderStepDriver.h"
#include "repeater/loader/TftpServer.h"
#include "support/DeviceNode.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/LockedFolder.h"
#include "support/OrdinaryUser.h"
#include "support/RefusedTarget.h"

#include "repeatersim/ShellSim.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <linux/capability.h>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>

using namespace LoaderImageScan;

namespace {

const QString kSection = QStringLiteral("SECTION_PROGRAM_LOADER");

// Takes from this thread, while it lives, the right to bind ports below the system's first unprivileged
// port, as an ordinary user runs the program (who has no such right to take).
class WithoutTheBindRight {
public:
    WithoutTheBindRight() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        reduced[CAP_TO_INDEX(CAP_NET_BIND_SERVICE)].effective &= ~CAP_TO_MASK(CAP_NET_BIND_SERVICE);
        ok_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutTheBindRight() {
        if (ok_) {
            ::syscall(SYS_capset, &header_, saved_);
        }
    }
    WithoutTheBindRight(const WithoutTheBindRight&) = delete;
    WithoutTheBindRight& operator=(const WithoutTheBindRight&) = delete;
    bool Ok() const { return ok_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

int FirstUnprivilegedPort() {
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 1024;
}

} // namespace

TEST(LoaderImageScan, VersionsFollowEachKindsPattern) {
    const struct {
        int kind;
        const char* name;
        int version;
    } cases[] = {
        {kBootLoader, "ubl_R001.bin", 1},
        {kBootLoader, "UBL_R001.bin", 1},
        {kUboot, "u-boot_R012.bin", 12},
        {kUboot, "u-boot.bin", -1},
        {kKernel, "Linux_uImage_R1.0.03", 1003},
        {kKernel, "Linux_uImage_R0.9.12", 900},
        {kKernel, "Linux_uImage_R1.0.x3", -1},
        {kFpga, "fpga_R1.00.001.rbf", 1001},
        {kFpga, "fpga_R1.00.0x1.rbf", -1},
        {kJffs2, "jffs2_R2.00.015.img", 2015},
        {kArmApp, "arm_app_R1.00.005", 1005},
        {kDsp, "dsp_R1.00.100.out", 1100},
        {kConfig, "chcu_config_R002.ini", 2},
        {kConfig, "chcu_config.ini", -1},
        {kTools, "tools.tar.gz", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseImageVersion(c.kind, QLatin1String(c.name)), c.version) << c.name;
    }
    EXPECT_TRUE(IsImageExtensionValid(kKernel, QStringLiteral("Linux_uImage_R1.0.03")));
    EXPECT_TRUE(IsImageExtensionValid(kKernel, QStringLiteral("Linux_uImage")));
    EXPECT_FALSE(IsImageExtensionValid(kKernel, QStringLiteral("Linux_uImage.bin")));
    EXPECT_FALSE(IsImageExtensionValid(kFpga, QStringLiteral("fpga_R1.00.001.RBF")));
    EXPECT_TRUE(IsImageExtensionValid(kTools, QStringLiteral("tools.tar.gz")));
    EXPECT_FALSE(IsImageExtensionValid(kRestartScript, QStringLiteral("apprestart.sh")));
    EXPECT_EQ(ParseDigitGroup(QStringLiteral("12"), 3), -1);
    EXPECT_EQ(ParseDigitGroup(QStringLiteral("0042x"), 4), 42);
    EXPECT_TRUE(IsNumberedArmApp(QStringLiteral("arm_app_R1.00.005")));
    EXPECT_FALSE(IsNumberedArmApp(QStringLiteral("arm_app_R1.00.050")));
    EXPECT_FALSE(IsNumberedArmApp(QStringLiteral("arm_app")));
}

TEST(LoaderAddresses, TheTftpAddressIsTheOneOnTheRepeatersSubnet) {
    using LoaderAddresses::HostAddress;
    const QList<HostAddress> host = {
        {0xC0A80A07, 0xFFFFFF00}, {0xC0A80114, 0xFFFFFF00}, {0x0A000005, 0xFF000000}};
    EXPECT_EQ(LoaderAddresses::ChooseServerAddress(QStringLiteral("192.168.1.99"), host), "192.168.1.20");
    EXPECT_EQ(LoaderAddresses::ChooseServerAddress(QStringLiteral("10.20.30.40"), host), "10.0.0.5");
    EXPECT_EQ(LoaderAddresses::ChooseServerAddress(QStringLiteral("172.16.0.1"), host), "");
    EXPECT_EQ(LoaderAddresses::ChooseServerAddress(QStringLiteral("192.168.1"), host), "");
    EXPECT_TRUE(LoaderAddresses::IsValidMac(QStringLiteral("02:4B:7E:00:00:0a")));
    EXPECT_FALSE(LoaderAddresses::IsValidMac(QStringLiteral("02:4B:7E:00:00:")));
    EXPECT_FALSE(LoaderAddresses::ParseIpv4(QStringLiteral("192.168.1.256"), nullptr));
    EXPECT_FALSE(LoaderAddresses::ParseIpv4(QStringLiteral("1.2.3.+4"), nullptr));
}

// Off the repeater's subnet the TFTP address is the route's source towards the repeater, else the PC's first
// address; the source address comes from the kernel's own routing.
TEST(LoaderAddresses, TheOfferedTftpAddressIsTheSubnetsTheRoutesOrThePCsFirst) {
    using LoaderAddresses::HostAddress;
    const QList<HostAddress> host = {
        {0xC0A80A07, 0xFFFFFF00}, {0xC0A80114, 0xFFFFFF00}, {0x0A000005, 0xFF000000}};
    const struct {
        const char* repeater;
        const char* source;
        QList<HostAddress> host;
        const char* offered;
    } cases[] = {
        {"192.168.1.99", "10.0.0.5", host, "192.168.1.20"}, // the subnet's comes first
        {"172.16.0.1", "10.0.0.5", host, "10.0.0.5"},       // a repeater behind a router
        {"172.16.0.1", "", host, "192.168.10.7"},           // no route: the PC's first address
        {"127.0.0.1", "127.0.0.1", host, "127.0.0.1"},      // a repeater on this machine
        {"172.16.0.1", "172.16.0.", host, "192.168.10.7"},  // no address is no source
        {"172.16.0.1", "", {}, ""},                         // no address at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            LoaderAddresses::OfferServerAddress(QLatin1String(c.repeater), c.host, QLatin1String(c.source)),
            QLatin1String(c.offered))
            << c.repeater << " from " << c.source;
    }
    EXPECT_EQ(LoaderAddresses::SourceAddressTowards(QStringLiteral("127.0.0.1")), "127.0.0.1");
    EXPECT_EQ(LoaderAddresses::SourceAddressTowards(QStringLiteral("127.3.4.5")), "127.0.0.1");
    EXPECT_EQ(LoaderAddresses::SourceAddressTowards(QStringLiteral("0.0.0.0")), "");
    EXPECT_EQ(LoaderAddresses::SourceAddressTowards(QStringLiteral("192.168.1")), "");
}

// The loader opens on the repeater the link is connected to, with a TFTP address to match, whatever address
// was stored; with the link down it keeps the stored one and still offers a TFTP address.
TEST_F(LoaderFixture, TheAddressesFollowTheLinkOnTheFirstTabShownAndOnEachTabEntered) {
    QString link = QStringLiteral("172.16.0.9");
    route = QStringLiteral("192.168.10.7");
    Open().SetLinkAddress([&link] { return link; });
    EXPECT_EQ(Control(3307)->text(), "172.16.0.9");
    EXPECT_EQ(Control(3309)->text(), "192.168.10.7");
    Close();
    EXPECT_EQ(CBase::ReadIniString(kSection, QStringLiteral("localip")), "172.16.0.9");

    link.clear(); // the link is down
    route.clear();
    Open().SetLinkAddress([&link] { return link; });
    EXPECT_EQ(Control(3307)->text(), "172.16.0.9");
    EXPECT_EQ(Control(3309)->text(), "10.0.0.5") << "no route: the PC's first address";
    Close();

    // Full mode opens on the boot loader tab, which shows no address: the system tab takes the link's.
    folder.AddMarker(QStringLiteral("supermode.txt"));
    link = QStringLiteral("192.168.1.77");
    CProgramLoader& loader = Open();
    loader.SetLinkAddress([&link] { return link; });
    EXPECT_EQ(Control(3307)->text(), "172.16.0.9");
    auto* tabs = Control<QTabBar>(3300);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(loader.CurrentTab(), CProgramLoader::kSystemTab);
    EXPECT_EQ(Control(3307)->text(), "192.168.1.77");
    EXPECT_EQ(Control(3309)->text(), "192.168.1.20");
    Close();
}

TEST_F(LoaderFixture, RestrictedModeHasTwoTabsWithoutBootLoaderJffs2ConfigurationOrLog) {
    CProgramLoader& loader = Open();
    EXPECT_TRUE(loader.IsRestricted());
    auto* tabs = Control<QTabBar>(3300);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "System");
    EXPECT_EQ(loader.CurrentTab(), CProgramLoader::kSystemTab);
    EXPECT_FALSE(Control<QCheckBox>(3405)->isVisible()); // JFFS2
    EXPECT_TRUE(Control<QCheckBox>(3403)->isVisible());  // kernel
    EXPECT_FALSE(Control<QPlainTextEdit>(3305)->isVisible());
    EXPECT_FALSE(Control(3320)->isVisible()); // MAC
    EXPECT_TRUE(Control(3307)->isVisible());  // repeater address
    tabs->setCurrentIndex(1);
    EXPECT_EQ(loader.CurrentTab(), CProgramLoader::kApplicationTab);
    EXPECT_FALSE(Control<QCheckBox>(3408)->isVisible()); // configuration
    EXPECT_TRUE(Control<QCheckBox>(3406)->isVisible());  // application
    EXPECT_FALSE(Control<QComboBox>(3266)->isVisible());
    EXPECT_TRUE(Control(3341)->isVisible()); // the console password
    EXPECT_EQ(Control(3341)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Control<QPushButton>(1066)->text(), CBase::GetLangText(90008));

    Close();
    folder.AddMarker(QStringLiteral("supermode.txt"));
    folder.AddMarker(QStringLiteral("eraseflash.txt"));
    Open();
    EXPECT_FALSE(dialog->IsRestricted());
    EXPECT_EQ(Control<QTabBar>(3300)->count(), 3);
    EXPECT_EQ(dialog->CurrentTab(), CProgramLoader::kBootTab);
    EXPECT_TRUE(Control<QCheckBox>(3401)->isVisible());
    EXPECT_TRUE(Control<QComboBox>(3266)->isVisible());
    EXPECT_EQ(Control<QComboBox>(3266)->currentText(), "ttyS0");
    EXPECT_EQ(Control<QPushButton>(1066)->text(), "Erase Flash");
    dialog->SelectTab(CProgramLoader::kSystemTab);
    EXPECT_TRUE(Control(3320)->isVisible());
    EXPECT_TRUE(Control<QCheckBox>(3410)->isChecked());
}

TEST_F(LoaderFixture, TheFolderScanTakesTheNewestFileOfEachKind) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    const QStringList files = {"u-boot_R005.bin",
                               "u-boot_R012.bin",
                               "UBL_R001.bin",
                               "fpga_R1.00.001.RBF",
                               "chcu_config_R002.ini",
                               "chcu_config.ini",
                               "Linux_uImage_R0.9.12",
                               "Linux_uImage_R1.0.03",
                               "arm_app_R1.00.005",
                               "tools.tar.gz",
                               "readme.txt"};
    for (const QString& name : files) {
        folder.WriteFile(QStringLiteral("images/") + name, name.toUtf8());
    }
    const QString images = folder.FilePath(QStringLiteral("images"));
    CProgramLoader::SetFolderChooser([images](QWidget*) { return images + QLatin1Char('/'); });
    CProgramLoader& loader = Open();
    Click(3303);
    EXPECT_EQ(Control(3302)->text(), images);
    const struct {
        int kind;
        const char* name; // empty: no file
    } rows[] = {
        {kBootLoader, "UBL_R001.bin"},
        {kUboot, "u-boot_R012.bin"},
        {kKernel, "Linux_uImage_R1.0.03"},
        {kFpga, ""},
        {kJffs2, ""},
        {kArmApp, "arm_app_R1.00.005"},
        {kDsp, ""},
        {kConfig, "chcu_config_R002.ini"},
        {kTools, "tools.tar.gz"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const QString name = QLatin1String(row.name);
        EXPECT_EQ(Control(3280 + row.kind)->text(),
                  name.isEmpty() ? QString() : images + QLatin1Char('/') + name);
        EXPECT_EQ(Control<QCheckBox>(3401 + row.kind)->isChecked(), !name.isEmpty());
        EXPECT_EQ(loader.Entry(row.kind).GetFileName(), name);
    }
    EXPECT_EQ(loader.Entry(kUboot).folder, images + QLatin1Char('/'));
    EXPECT_EQ(loader.Entry(kRestartScript).GetFullPath(), folder.Path() + QStringLiteral("/apprestart.sh"));

    // A box ticked on an empty row is cleared again.
    QTest::mouseClick(Control<QCheckBox>(3404), Qt::LeftButton);
    EXPECT_FALSE(Control<QCheckBox>(3404)->isChecked());

    // The FPGA file chosen by hand is taken whatever the case of its extension.
    prompts.AnswerFile(images + QStringLiteral("/fpga_R1.00.001.RBF"));
    loader.SelectTab(CProgramLoader::kSystemTab);
    Click(3273);
    EXPECT_TRUE(Control<QCheckBox>(3404)->isChecked());
    EXPECT_EQ(loader.Entry(kFpga).GetFileName(), "fpga_R1.00.001.RBF");
    // A kernel with a foreign extension is refused and the row stays as it was.
    prompts.AnswerFile(images + QStringLiteral("/readme.txt"));
    Click(3272);
    EXPECT_EQ(prompts.MessageTexts().value(0), "The file is not a valid image file!");
    EXPECT_EQ(loader.Entry(kKernel).GetFileName(), "Linux_uImage_R1.0.03");

    // The folder is remembered and scanned again the next time.
    Close();
    EXPECT_EQ(CBase::ReadIniString(kSection, QStringLiteral("path")), images);
    Open();
    EXPECT_EQ(dialog->Entry(kUboot).GetFileName(), "u-boot_R012.bin");
}

// The settings file cannot take the loader's settings (the program folder is not this user's to write):
// closing says so once for all of them, with the settings file and why, and closes.
TEST_F(LoaderFixture, SettingsTheSettingsFileCannotTakeAreToldOnceOnClose) {
    Open();
    Control(3307)->setText(QStringLiteral("10.1.2.3"));
    Control(3325)->setText(QStringLiteral("5A"));
    {
        LockedFolder locked(folder.Path());
        ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
        Click(1066); // Close
    }
    EXPECT_EQ(prompts.MessageTexts(),
              QStringList{
                  CBase::GetLangText(98011) + "\nFile: " + folder.FilePath("system.ini") +
                  "\nReason: permission denied; this user may not write to the folder or replace the file."});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CBase::ReadIniString(kSection, QStringLiteral("localip")), "");
}

TEST_F(LoaderFixture, SettingsTakeTheirDefaultsAndOnlyValidValuesAreStored) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    CProgramLoader& loader = Open();
    EXPECT_EQ(loader.GetRepeaterIp(), "192.168.1.99");
    EXPECT_EQ(loader.GetGatewayIp(), "192.168.1.1");
    EXPECT_EQ(loader.GetMaskIp(), "255.255.255.0");
    EXPECT_EQ(loader.GetMacText(), "02:4B:7E:00:00:00");
    // By subnet: 192.168.1.20, not 192.168.10.7 whose text begins the same way.
    EXPECT_EQ(loader.GetTftpServerIp(), "192.168.1.20");

    Control(3307)->setText(QStringLiteral("10.1.2.3"));
    Control(3308)->setText(QStringLiteral("10.1.2.")); // half typed
    Control(3325)->setText(QStringLiteral("5A"));
    Close();
    EXPECT_EQ(CBase::ReadIniString(kSection, QStringLiteral("localip")), "10.1.2.3");
    EXPECT_EQ(CBase::ReadIniString(kSection, QStringLiteral("serverip")), "");
    EXPECT_EQ(CBase::ReadIniString(kSection, QStringLiteral("maskip")), "255.255.255.0");
    EXPECT_EQ(CBase::ReadIniString(kSection, QStringLiteral("macaddr")), "02:4B:7E:00:00:5A");
    Open();
    EXPECT_EQ(dialog->GetRepeaterIp(), "10.1.2.3");
    EXPECT_EQ(dialog->GetTftpServerIp(), "10.0.0.5");
    EXPECT_EQ(dialog->GetGatewayIp(), "192.168.1.1");
}

TEST_F(LoaderFixture, MacEditsTakeHexadecimalPairsAndAPastedAddress) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    CProgramLoader& loader = Open();
    loader.SelectTab(CProgramLoader::kSystemTab);
    QLineEdit* first = Control(3320);
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("g"));
    EXPECT_EQ(prompts.MessageTexts(), QStringList{"Input error!"});
    EXPECT_EQ(first->text(), "");
    QTest::keyClicks(first, QStringLiteral("4b"));
    EXPECT_EQ(first->text(), "4b");
    EXPECT_TRUE(Control(3321)->hasFocus());

    QApplication::clipboard()->setText(QStringLiteral("00-11-22-33-44-55"));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(loader.GetMacText(), "00:11:22:33:44:55");
    // A clipboard that is not an address from the edit on, or only in part, is told and changes nothing.
    for (const auto& [clip, edit] :
         {std::pair{"zz:66:77:88:99:aa", 3320}, std::pair{"66:77:zz:88:99:aa", 3320},
          std::pair{"66-77-88-9", 3320}, std::pair{"66:77:88", 3324}, std::pair{"hello", 3322}}) {
        SCOPED_TRACE(clip);
        prompts.Clear();
        QApplication::clipboard()->setText(QLatin1String(clip));
        QTest::keyClick(Control(edit), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(prompts.MessageTexts(), QStringList{"Input error!"});
        EXPECT_EQ(loader.GetMacText(), "00:11:22:33:44:55");
    }
    QApplication::clipboard()->setText(QStringLiteral("66:77"));
    QTest::keyClick(Control(3324), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(loader.GetMacText(), "00:11:22:33:66:77") << "the last two pairs";
}

TEST_F(LoaderFixture, TheFlashToolRunsOnTheListedPortAndOnlyExitCodeZeroIsSuccess) {
    if (!WithoutPrivateLocks().empty()) {
        GTEST_SKIP() << WithoutPrivateLocks();
    }
    folder.AddMarker(QStringLiteral("supermode.txt"));
    InstallFlashTool(QStringLiteral("sfh_OMAP-L138"));
    InstallFlashTool(QStringLiteral("sfh_OMAP-L138_1g_2g"));
    const QString ubl = folder.WriteFile(QStringLiteral("img/ubl_R001.bin"), "ubl");
    const QString uboot = folder.WriteFile(QStringLiteral("img/u-boot_R005.bin"), "uboot");
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
    Open();
    Click(3303);
    EXPECT_EQ(dialog->FlashToolPath(), folder.FilePath(QStringLiteral("sfh_OMAP-L138")));

    // No at the question: nothing runs.
    RecordFlashTool(0);
    prompts.AnswerMessage(Prompt::kIdNo);
    Click(3304);
    EXPECT_EQ(RecordedArguments(), QStringList{"<the tool did not run>"});

    prompts.Clear();
    Click(3304);
    EXPECT_EQ(RecordedArguments(),
              (QStringList{"-flash", "-targetType", "OMAPL138", "-flashType", "NAND", ubl, uboot, "-P",
                           portPath, "-appStartAddr", "0xC3080000", "-appLoadAddr", "0xC3080000"}));
    ASSERT_EQ(prompts.MessageTexts().size(), 2);
    EXPECT_EQ(prompts.MessageTexts()[1], "Finished!");

    // A tool that fails is reported with its exit code, however long it ran.
    prompts.Clear();
    RecordFlashTool(3);
    QTest::mouseClick(Control<QCheckBox>(3401), Qt::LeftButton); // the U-Boot image alone
    Click(3304);
    EXPECT_EQ(RecordedArguments().mid(0, 7),
              (QStringList{"-flash_uboot", "-targetType", "OMAPL138", "-flashType", "NAND", uboot, "-P"}));
    ASSERT_EQ(prompts.MessageTexts().size(), 2);
    EXPECT_TRUE(prompts.MessageTexts()[1].startsWith(CBase::GetLangText(90038)));
    EXPECT_TRUE(prompts.MessageTexts()[1].contains(QStringLiteral("exit code 3")));
}

// Download on the boot tab with neither boot image ticked: the user is told to choose one, before the port
// is opened, and no tool runs.
TEST_F(LoaderFixture, ABootDownloadWithoutAnImageTickedAsksForOne) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    InstallFlashTool(QStringLiteral("sfh_OMAP-L138"));
    folder.WriteFile(QStringLiteral("img/ubl_R001.bin"), "ubl");
    folder.WriteFile(QStringLiteral("img/u-boot_R005.bin"), "uboot");
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
    RecordFlashTool(0);
    Open();
    Click(3303);
    for (int id : {3401, 3402}) { // UBL, U-Boot
        auto* tick = Control<QCheckBox>(id);
        ASSERT_TRUE(tick->isChecked()) << id;
        QTest::mouseClick(tick, Qt::LeftButton);
        ASSERT_FALSE(tick->isChecked()) << id;
    }
    Click(3304);
    EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(98722)});
    EXPECT_EQ(RecordedArguments(), QStringList{"<the tool did not run>"});
}

TEST_F(LoaderFixture, WithoutAListedPortOrAToolNothingRuns) {
    if (!WithoutPrivateLocks().empty()) {
        GTEST_SKIP() << WithoutPrivateLocks();
    }
    folder.AddMarker(QStringLiteral("supermode.txt"));
    folder.WriteFile(QStringLiteral("img/u-boot_R006.bin"), "uboot");
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
    RecordFlashTool(0);
    Open();
    Click(3303);
    // An even release (or no release) takes the other tool, which is missing here.
    EXPECT_EQ(dialog->FlashToolPath(), folder.FilePath(QStringLiteral("sfh_OMAP-L138_1g_2g")));
    Click(3304);
    ASSERT_EQ(prompts.MessageTexts().size(), 2);
    EXPECT_TRUE(prompts.MessageTexts()[1].startsWith(CBase::GetLangText(90038)));
    EXPECT_EQ(RecordedArguments(), QStringList{"<the tool did not run>"});

    Close();
    prompts.Clear();
    CProgramLoader::SetPortLister([] { return QList<QPair<QString, QString>>{}; });
    Open();
    Click(3304);
    EXPECT_EQ(prompts.MessageTexts(), QStringList{"Please choose a serial port!"});
}

TEST_F(LoaderFixture, EraseFlashRunsTheToolWithTheEraseArgumentsAndReportsItsExitCode) {
    if (!WithoutPrivateLocks().empty()) {
        GTEST_SKIP() << WithoutPrivateLocks();
    }
    folder.AddMarker(QStringLiteral("supermode.txt"));
    folder.AddMarker(QStringLiteral("eraseflash.txt"));
    InstallFlashTool(QStringLiteral("sfh_OMAP-L138"));
    RecordFlashTool(0);
    Open();
    Click(1066);
    EXPECT_EQ(RecordedArguments(),
              (QStringList{"-erase", "-targetType", "OMAPL138", "-flashType", "NAND", "-P", portPath}));
    EXPECT_EQ(prompts.MessageTexts(), (QStringList{"Are you sure erase flash?", "Finished!"}));
    EXPECT_TRUE(dialog->isVisible());

    prompts.Clear();
    RecordFlashTool(1);
    Click(1066);
    ASSERT_EQ(prompts.MessageTexts().size(), 2);
    EXPECT_TRUE(prompts.MessageTexts()[1].contains(QStringLiteral("exit code 1")));
}

TEST_F(LoaderFixture, TheConsolePasswordIsKeptPerUserInAFileOnlyTheUserReads) {
    Open();
    EXPECT_EQ(dialog->ConsolePassword(), "Ktmolxre");
    Control(3341)->setText(QStringLiteral("n3w-Secret"));
    Click(1066); // Close
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
    Close();
    const QString path = ConsolePasswordStore::FilePath();
    QFile file(path);
    ASSERT_TRUE(file.exists());
    struct stat info {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ConsolePasswordStore::Load(), "n3w-Secret");
    // It is no setting of the program folder.
    QFile ini(folder.FilePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("n3w-Secret"));
    Open();
    EXPECT_EQ(dialog->ConsolePassword(), "n3w-Secret");
}

// The stored console password's file is there but cannot be read as one (a FIFO nobody writes to, a link to
// an endless device, a folder, a file this user may not read): the loader opens at once with the factory
// password and says which file it could not read and why. A FIFO holds nothing: should the loader wait for a
// writer, one comes after a while and writes nothing, and the test fails on what it was told.
TEST_F(LoaderFixture, AStoredPasswordThatCannotBeReadIsToldAndTheFactoryPasswordFilledIn) {
    const QString path = ConsolePasswordStore::FilePath();
    const QString user = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(user));
    enum class Kind { Fifo, Zero, Random, Folder, Unreadable };
    const struct {
        Kind kind;
        const char* what;
        int reason;
    } cases[] = {
        {Kind::Fifo, "a FIFO", 98952_txt},
        {Kind::Zero, "a link to a zero device", 98952_txt},
        {Kind::Random, "a link to a random device", 98952_txt},
        {Kind::Folder, "a folder", 98006_txt},
        {Kind::Unreadable, "a file this user may not read", 98951_txt},
    };
    // The devices are nodes of the test's own (never links to the system's, which a faulty store would
    // replace); making them needs root.
    const QString zero = folder.FilePath(QStringLiteral(".zero"));
    const QString random = folder.FilePath(QStringLiteral(".urandom"));
    QString noDevice = MakeDeviceNode(zero, MemoryDevice::Zero);
    if (noDevice.isEmpty()) {
        noDevice = MakeDeviceNode(random, MemoryDevice::Urandom);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray name = QFile::encodeName(path);
        switch (c.kind) {
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            break;
        case Kind::Zero:
        case Kind::Random:
            if (!noDevice.isEmpty()) {
                continue; // skipped below
            }
            ASSERT_TRUE(QFile::link(c.kind == Kind::Zero ? zero : random, path));
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case Kind::Unreadable:
            ASSERT_TRUE(WriteFileBytes(path, "s3cret"));
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
            // The ordinary user reads the program folder and enters the password's.
            ASSERT_TRUE(RefusedTarget::OpenToOthers(folder.Path()));
            ASSERT_TRUE(RefusedTarget::OpenToOthers(user));
            break;
        }
        // A writer for a loader that waits on the FIFO: it comes after a while and leaves without a byte.
        std::mutex lock;
        std::condition_variable wake;
        bool opened = false;
        std::thread writer([&] {
            std::unique_lock hold(lock);
            if (c.kind != Kind::Fifo ||
                wake.wait_for(hold, std::chrono::seconds(5), [&] { return opened; })) {
                return;
            }
            while (!opened) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    return;
                }
                wake.wait_for(hold, std::chrono::milliseconds(10));
            }
        });
        prompts.Clear();
        {
            std::optional<OrdinaryUser> ordinary;
            if (c.kind == Kind::Unreadable) {
                ordinary.emplace();
                EXPECT_TRUE(ordinary->Checked()) << "this thread could not take an ordinary user's rights";
            }
            Open();
        }
        {
            std::lock_guard hold(lock);
            opened = true;
        }
        wake.notify_all();
        writer.join();
        EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(99080_txt) + u'\n' +
                                                      CBase::GetLangText(98000_txt).arg(path) + u'\n' +
                                                      CBase::GetLangText(c.reason)});
        EXPECT_EQ(dialog->ConsolePassword(), ConsolePasswordStore::DefaultPassword());
        Close(); // the factory password unchanged: nothing is stored over what stands there
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        switch (c.kind) {
        case Kind::Fifo:
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        case Kind::Zero:
        case Kind::Random:
            EXPECT_TRUE(S_ISCHR(st.st_mode));
            EXPECT_TRUE(QFileInfo(path).isSymLink());
            break;
        case Kind::Folder:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            break;
        case Kind::Unreadable:
            EXPECT_TRUE(S_ISREG(st.st_mode));
            break;
        }
        if (c.kind == Kind::Folder) {
            QDir().rmdir(path);
        } else {
            QFile::remove(path);
        }
    }
    // A file that reads is the password, and a missing one the factory password: neither says a word.
    prompts.Clear();
    ASSERT_TRUE(WriteFileBytes(path, "s3cret"));
    Open();
    EXPECT_EQ(dialog->ConsolePassword(), "s3cret");
    Close();
    QFile::remove(path);
    Open();
    EXPECT_EQ(dialog->ConsolePassword(), ConsolePasswordStore::DefaultPassword());
    Close();
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
    if (!noDevice.isEmpty()) {
        GTEST_SKIP() << "the device cases: " << noDevice.toStdString();
    }
}

// A stored password file longer than any password (4,097 bytes) is not read: opening the loader names the
// file and its size, and fills in the factory password; the file stays as it was.
TEST_F(LoaderFixture, AStoredPasswordFileLargerThanAPasswordIsToldWithItsSize) {
    const QString path = ConsolePasswordStore::FilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray large(4097, 'p');
    ASSERT_TRUE(WriteFileBytes(path, large));
    prompts.Clear();
    Open();
    EXPECT_EQ(prompts.MessageTexts(),
              QStringList{CBase::GetLangText(99080_txt) + u'\n' + CBase::GetLangText(98000_txt).arg(path) +
                          QStringLiteral("\nReason: the file is too large: it holds 4097 bytes, and at most "
                                         "4096 are taken.")});
    EXPECT_EQ(dialog->ConsolePassword(), ConsolePasswordStore::DefaultPassword());
    Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), large);
}

// The console password cannot be stored (a folder stands where its file should be, or its folder cannot be
// made on a read-only disk): closing the loader says so, naming the file and the true reason, and closes.
TEST_F(LoaderFixture, AConsolePasswordThatCannotBeStoredIsToldOnClose) {
    for (const bool readOnlyDisk : {false, true}) {
        SCOPED_TRACE(readOnlyDisk ? "a read-only disk" : "a folder where the file should be");
        std::unique_ptr<FullDisk> disk;
        if (readOnlyDisk) {
            disk = std::make_unique<FullDisk>();
            if (!disk->Unavailable().isEmpty()) {
                GTEST_SKIP() << disk->Unavailable().toStdString();
            }
            ASSERT_TRUE(disk->MakeReadOnly());
            ConsolePasswordStore::SetFileFolder(disk->FilePath(QStringLiteral("config/vorl")));
        }
        const QString path = ConsolePasswordStore::FilePath();
        if (!readOnlyDisk) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        Open();
        prompts.Clear(); // what the loader says of a password it could not read is tested on its own
        Control(3341)->setText(QStringLiteral("n3w-Secret"));
        Click(1066); // Close
        const QStringList shown = prompts.MessageTexts();
        QDir().rmdir(path);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(CBase::GetLangText(98212_txt))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(path)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(CBase::GetLangText(readOnlyDisk ? 98004_txt : 98006_txt)))
            << shown[0].toStdString();
        EXPECT_FALSE(dialog->isVisible());
        ConsolePasswordStore::SetFileFolder(folder.FilePath(QStringLiteral("user")));
    }
}

// The repeater refuses the console password: the Download ends at once with the message that says so, the
// progress bar back at its start; with the password put right the next Download logs in.
TEST_F(LoaderFixture, ARefusedConsolePasswordEndsTheDownloadWithAMessage) {
    ShellSim::Script script;
    script.password = "0therPass";
    ShellSim shell(script);
    CProgramLoader::SetTelnetPort(shell.Port());
    Open();
    ApplicationTabOnLoopback();
    QElapsedTimer took;
    took.start();
    Click(3304);
    ASSERT_TRUE(WaitUntil([&] { return !prompts.MessageTexts().isEmpty(); }, 60000));
    // At once: before the console's wait for a prompt would have run out.
    EXPECT_LT(took.elapsed(), CTelnetConsole::kLoginPromptWaitMs);
    EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(98200_txt)});
    EXPECT_EQ(Control<QProgressBar>(1481)->value(), 0);
    EXPECT_EQ(shell.Logins(), 0);

    prompts.Clear();
    Control(3341)->setText(QStringLiteral("0therPass"));
    Click(3304);
    EXPECT_TRUE(WaitUntil([&] { return shell.Commands().contains("cd /autostart"); }));
    EXPECT_EQ(shell.Logins(), 1);
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
}

TEST_F(LoaderFixture, TheApplicationDownloadLogsInToTheShellWithTheConsolePassword) {
    ShellSim::Script script;
    script.password = "0therPass";
    ShellSim shell(script);
    CProgramLoader::SetTelnetPort(shell.Port());
    Open();
    ApplicationTabOnLoopback();
    Control(3341)->setText(QStringLiteral("0therPass"));
    Click(3304);
    EXPECT_TRUE(WaitUntil([&] { return shell.Logins() == 1; }));
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
    EXPECT_FALSE(dialog->LogText().contains(QStringLiteral("0therPass")));
}

// A FIFO chosen as the configuration of a numbered application is no configuration to look into: Download
// refuses it at once, naming it and why, without opening it. Should the loader open the FIFO, it waits there
// until the test's writer comes and hands it a UTF-16 mark, and then refuses the configuration as a UTF-16
// one.
TEST_F(LoaderFixture, AFifoChosenAsTheConfigurationDoesNotHoldTheDownload) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    folder.WriteFile(QStringLiteral("images/arm_app_R1.00.005"), QByteArray(300, 'a'));
    const QString fifo = folder.FilePath(QStringLiteral("chcu_config.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString images = folder.FilePath(QStringLiteral("images"));
    CProgramLoader::SetFolderChooser([images](QWidget*) { return images + QLatin1Char('/'); });
    ShellSim shell(ShellSim::Script{});
    CProgramLoader::SetTelnetPort(shell.Port());
    Open();
    Click(3303); // the folder scan takes the application (and passes over the FIFO)
    ApplicationTabOnLoopback();
    prompts.AnswerFile(fifo);
    Click(3277); // the configuration row's "..."
    ASSERT_EQ(Control(3287)->text(), fifo);
    ASSERT_TRUE(Control<QCheckBox>(3408)->isChecked());
    ASSERT_TRUE(Control<QCheckBox>(3406)->isChecked());
    // The writer: whenever a reader holds the FIFO open, it gives it the mark and leaves.
    std::atomic<bool> done = false;
    std::atomic<bool> readerCame = false;
    std::thread writer([&] {
        while (!done) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                readerCame = true;
                [[maybe_unused]] const ssize_t n = ::write(fd, "\xff\xfe", 2);
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    Click(3304);
    done = true;
    writer.join();
    EXPECT_FALSE(readerCame) << "the configuration row's FIFO was opened";
    EXPECT_EQ(prompts.MessageTexts(), QStringList{ReadFailureMessage(99139_txt, fifo)});
    EXPECT_TRUE(prompts.MessageTexts().value(0).endsWith(CBase::GetLangText(98952_txt)));
    EXPECT_EQ(shell.Logins(), 0) << "nothing started";
}

// An image of the load that cannot be read (the configuration row holding a socket, links that lead round in
// a circle, nothing) is named with why in the program's words when Download is pressed, and nothing starts:
// no log-in, no command. Pressed again once the row holds a file, the load goes on.
TEST_F(LoaderFixture, AnImageThatCannotBeReadIsNamedWithWhyBeforeAnythingStarts) {
    folder.AddMarker(QStringLiteral("supermode.txt"));
    folder.WriteFile(QStringLiteral("images/arm_app_R1.00.050"), QByteArray(300, 'a'));
    const QString images = folder.FilePath(QStringLiteral("images"));
    CProgramLoader::SetFolderChooser([images](QWidget*) { return images + QLatin1Char('/'); });
    const QString socketPath = folder.FilePath(QStringLiteral("socket.ini"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QString loop = folder.FilePath(QStringLiteral("loop.ini"));
    ASSERT_TRUE(QFile::link(loop, loop));
    const struct {
        const char* what;
        QString path;
        int reason;
    } cases[] = {
        {"a socket", socketPath, 98952_txt},
        {"links in a circle", loop, 99130_txt},
        {"nothing", folder.FilePath(QStringLiteral("gone.ini")), 98950_txt},
    };
    ShellSim shell(ShellSim::Script{});
    CProgramLoader::SetTelnetPort(shell.Port());
    Open();
    Click(3303);
    ApplicationTabOnLoopback();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.Clear();
        prompts.AnswerFile(c.path);
        Click(3277); // the configuration row's "..."
        ASSERT_TRUE(Control<QCheckBox>(3408)->isChecked());
        Click(3304);
        EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(99139_txt) + u'\n' +
                                                      CBase::GetLangText(98000_txt).arg(c.path) + u'\n' +
                                                      CBase::GetLangText(c.reason)});
        EXPECT_FALSE(dialog->Driver().IsRunning());
    }
    EXPECT_EQ(shell.Logins(), 0) << "nothing started";
    EXPECT_TRUE(shell.Commands().isEmpty());

    prompts.Clear();
    prompts.AnswerFile(folder.WriteFile(QStringLiteral("chcu_config.ini"), "[GENERAL]\r\n"));
    Click(3277);
    Click(3304);
    EXPECT_TRUE(WaitUntil([&] { return shell.Logins() == 1; }));
    EXPECT_TRUE(prompts.MessageTexts().isEmpty());
    ::close(listening);
}

// An image of 0 bytes (a download cut off, a file a full disk left empty) of every kind the loader loads is
// named with why when Download is pressed, and nothing starts: no flash tool, no console, no TFTP server, no
// log-in. The boot loader tab's images are checked as the other tabs' are.
TEST_F(LoaderFixture, AnEmptyImageOfEachKindIsNamedWithWhyBeforeAnythingStarts) {
    if (!WithoutPrivateLocks().empty()) {
        GTEST_SKIP() << WithoutPrivateLocks();
    }
    folder.AddMarker(QStringLiteral("supermode.txt"));
    InstallFlashTool(QStringLiteral("sfh_OMAP-L138"));
    InstallFlashTool(QStringLiteral("sfh_OMAP-L138_1g_2g"));
    RecordFlashTool(0);
    ShellSim shell(ShellSim::Script{});
    CProgramLoader::SetTelnetPort(shell.Port());
    const struct {
        int kind;
        CProgramLoader::Tab tab;
        const char* name;
    } cases[] = {
        {kBootLoader, CProgramLoader::kBootTab, "ubl_R001.bin"},
        {kUboot, CProgramLoader::kBootTab, "u-boot_R005.bin"},
        {kKernel, CProgramLoader::kSystemTab, "Linux_uImage_R1.0.03.bin"},
        {kFpga, CProgramLoader::kSystemTab, "fpga_R1.00.001.rbf"},
        {kJffs2, CProgramLoader::kSystemTab, "jffs2_R001.img"},
        {kArmApp, CProgramLoader::kApplicationTab, "arm_app_R1.00.050"},
        {kDsp, CProgramLoader::kApplicationTab, "dsp_R001.out"},
        {kConfig, CProgramLoader::kApplicationTab, "chcu_config.ini"},
        {kTools, CProgramLoader::kApplicationTab, "tools.tar.gz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString empty =
            folder.WriteFile(QStringLiteral("empty/") + QLatin1String(c.name), QByteArray());
        Open();
        dialog->SelectTab(c.tab);
        if (c.tab != CProgramLoader::kBootTab) {
            Control(3307)->setText(QStringLiteral("127.0.0.1"));
            Control(3309)->setText(QStringLiteral("127.0.0.1"));
            Control(3308)->setText(QStringLiteral("127.0.0.254"));
            Control(3306)->setText(QStringLiteral("255.0.0.0"));
        }
        prompts.Clear();
        prompts.AnswerFile(empty);
        Click(3270 + c.kind); // the row's "..."
        ASSERT_TRUE(Control<QCheckBox>(3401 + c.kind)->isChecked());
        Click(3304);
        EXPECT_EQ(prompts.MessageTexts(), QStringList{CBase::GetLangText(99139_txt) + u'\n' +
                                                      CBase::GetLangText(98000_txt).arg(empty) + u'\n' +
                                                      CBase::GetLangText(98957_txt)});
        EXPECT_FALSE(dialog->Driver().IsRunning());
        EXPECT_FALSE(dialog->TftpServer().IsBound()) << "no console was opened";
        Close();
    }
    // The boot loader tab names an image that cannot be read as the other tabs do.
    const QString gone = folder.WriteFile(QStringLiteral("img/ubl_R002.bin"), "ubl");
    Open();
    prompts.Clear();
    prompts.AnswerFile(gone);
    Click(3270 + kBootLoader);
    ASSERT_TRUE(QFile::remove(gone));
    Click(3304);
    EXPECT_EQ(prompts.MessageTexts(), QStringList{ReadFailureMessage(99139_txt, gone)});
    Close();
    EXPECT_EQ(RecordedArguments(), QStringList{"<the tool did not run>"});
    EXPECT_EQ(shell.Logins(), 0) << "nothing started";
    EXPECT_TRUE(shell.Commands().isEmpty());
}

TEST_F(LoaderFixture, AnAddressThatIsNoAddressStopsTheDownloadBeforeAnyCommand) {
    Open();
    dialog->SelectTab(CProgramLoader::kApplicationTab);
    Control(3307)->setText(QStringLiteral("192.168.1."));
    Click(3304);
    ASSERT_EQ(prompts.MessageTexts().size(), 1);
    EXPECT_TRUE(prompts.MessageTexts()[0].contains(QStringLiteral("Repeater IP")));
}

// Port 69 lies below the first port an ordinary user may bind: the loader says so and names the README
// section that tells how to allow it, which the README holds.
TEST_F(LoaderFixture, Port69WithoutTheRightToBindItNamesTheReadmeSection) {
    if (!WithoutPrivateLocks().empty()) {
        GTEST_SKIP() << WithoutPrivateLocks();
    }
    if (FirstUnprivilegedPort() <= 69) {
        GTEST_SKIP() << "this system lets every user bind port 69";
    }
    WithoutTheBindRight ordinaryUser;
    ASSERT_TRUE(ordinaryUser.Ok());
    const QString section = QStringLiteral("Port 69 for the repeater's firmware loader");
    CProgramLoader::SetTftpPort(69);
    Open();
    Control(3307)->setText(QStringLiteral("127.0.0.1"));
    Control(3309)->setText(QStringLiteral("127.0.0.1"));
    prompts.Clear();
    Click(3304);
    const QStringList messages = prompts.MessageTexts();
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("TFTP 127.0.0.1:69"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(section)) << messages[0].toStdString();
    EXPECT_FALSE(dialog->TftpServer().IsBound());

    QFile readme(QStringLiteral(VORL_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(readme.readAll()).contains(QStringLiteral("## ") + section));
}
