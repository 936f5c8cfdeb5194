// The radio disk scan over fake sysfs trees: which disks count as radios, their nodes and texts, the shared
// list and the change notification.
#include "platform/RadioDisks.h"
#include "platform/UsbWatch.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A fake /sys/block and /dev. The disk's INQUIRY texts are written as the kernel prints them: the device's
// fixed-width field (vendor 8, model 16, revision 4 characters), blank-padded, then a line end ("%.8s\n").
class FakeSys {
public:
    DiskScanRoots Roots() const { return {m_dir.filePath("sys/block"), m_dir.filePath("dev")}; }

    // A disk with its removable flag, the vendor name its INQUIRY data holds (null: no vendor file), a SCSI
    // generic node, its model name (null: no file) and the serial number of its USB device (null: none).
    void AddDisk(const QString& name, const char* removable, const char* vendor,
                 const QString& sg = QString(), const char* model = "RADIO DISK",
                 const char* serial = nullptr) {
        const QString block = m_dir.filePath("sys/block/" + name);
        QDir().mkpath(block + "/device");
        Write(block + "/removable", removable);
        if (vendor) {
            Write(block + "/device/vendor", InquiryField(vendor, 8));
        }
        if (model) {
            Write(block + "/device/model", InquiryField(model, 16));
        }
        Write(block + "/device/rev", InquiryField("1.00", 4));
        if (serial) {
            Write(block + "/serial", serial);
        }
        if (!sg.isEmpty()) {
            QDir().mkpath(block + "/device/scsi_generic/" + sg);
        }
    }
    // The vendor file with a text of the test's own, for texts no kernel writes.
    void SetVendorFile(const QString& name, const char* text) {
        Write(m_dir.filePath("sys/block/" + name + "/device/vendor"), text);
    }
    void RemoveDisk(const QString& name) { QDir(m_dir.filePath("sys/block/" + name)).removeRecursively(); }
    QString Dev(const QString& node) const { return m_dir.filePath("dev/" + node); }

private:
    // A fixed-width INQUIRY field as sysfs shows it: padded with blanks to its width, then a line end.
    static QByteArray InquiryField(const char* text, int width) {
        return QByteArray(text).leftJustified(width, ' ', true) + '\n';
    }
    static void Write(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir m_dir;
};

QStringList Nodes(const std::vector<UsbDiskRecord>& records) {
    QStringList out;
    for (const UsbDiskRecord& r : records) {
        out << r.node;
    }
    return out;
}

struct SharedList {
    uint8_t found;
    QString first;
    QStringList paths;
    uint8_t count;
};

SharedList Shared() {
    QMutexLocker lock(&g_csDeviceList);
    return {g_bUsbDeviceFound, g_strUsbDiskPath, g_UsbDiskPaths, g_nUsbDiskCount};
}

} // namespace

TEST(RadioDisks, VendorTextsThatNameARadio) {
    struct Case {
        const char* text;
        bool radio;
    };
    const Case cases[] = {
        // As sysfs prints the 8-character field: blank-padded, then a line end.
        {"BEXAMOR \n", true},
        {"HALVIC  \n", true},
        {"bexamor \n", true},
        {"Halvic  \n", true},
        {"BEXAMORX\n", false}, // fills all eight characters: another name
        {"KINGSTON\n", false},
        {"OTHERCO \n", false},
        {" HALVIC \n", false}, // a leading blank is part of the text
        {"HAL VIC \n", false},
        // Without padding or line end the name still counts.
        {"BEXAMOR", true},
        {"BEXAMOR\n", true},
        {"Halvic", true},
        {"(NULL)", false},
        {"", false},
        {"        \n", false},
        {"HALVIC\n\n", false}, // only one line end is the attribute's
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRadioVendor(QString::fromLatin1(c.text)), c.radio) << c.text;
    }
}

TEST(RadioDisks, ScanFindsRemovableRadioDisksWithTheirGenericNodes) {
    FakeSys sys;
    sys.AddDisk("sda", "0\n", "BEXAMOR", "sg0");                         // a fixed disk of the maker
    sys.AddDisk("sdb", "1\n", "halvic", "sg3", "RADIO", "0123456789\n"); // lower-case vendor
    sys.AddDisk("sdc", "1\n", "BEXAMORX", "sg4");                        // fills all eight: another name
    sys.AddDisk("sdd", "1\n", "KINGSTON", "sg5");                        // another vendor
    sys.AddDisk("sde", "1\n", nullptr, "sg6", nullptr);                  // no vendor text
    sys.AddDisk("sdf", "1\n", "BEXAMOR");                                // no generic node
    sys.AddDisk("sdaa", "1\n", "BEXAMOR", "sg9", nullptr);
    sys.AddDisk("sdg", "1\n", "BEXAMOR", "sg7", "RADIO MODEL 16CH"); // a model filling its 16
    sys.AddDisk("sdh", "1\n", "BEXAMOR", "sg8");
    sys.SetVendorFile("sdh", " BEXAMOR\n"); // a leading blank is not padding
    const auto records = ScanUsbDisks(sys.Roots());
    EXPECT_EQ(Nodes(records), QStringList({sys.Dev("sg3"), sys.Dev("sg7"), sys.Dev("sg9")}));
    ASSERT_EQ(records.size(), 3u);
    // The texts as read, without the fields' padding and not upper-cased.
    EXPECT_EQ(records[0].vendor, "halvic");
    EXPECT_EQ(records[0].product, "RADIO");
    EXPECT_EQ(records[0].revision, "1.00");
    EXPECT_EQ(records[0].serial, "0123456789");
    EXPECT_EQ(records[1].vendor, "BEXAMOR");
    EXPECT_EQ(records[1].product, "RADIO MODEL 16CH");
    EXPECT_EQ(records[1].serial, "(NULL)");
    EXPECT_EQ(records[2].product, "(NULL)");
}

TEST(RadioDisks, MissingTreesFindNothing) {
    EXPECT_TRUE(ScanUsbDisks({"/nonexistent/sys/block", "/nonexistent/dev"}).empty());
}

TEST(RadioDisks, WatchUpdatesTheSharedListOnlyWhenTheRadiosChange) {
    qunsetenv("RADIO_SIM_SOCKET");
    FakeSys sys;
    sys.AddDisk("sdb", "1\n", "BEXAMOR", "sg2");
    sys.AddDisk("sdd", "1\n", "HALVIC", "sg4");
    int changes = 0;
    CUsbWatch watch(sys.Roots(), [&] { ++changes; });

    // The first tick always updates: two radios, the first one's path first.
    EXPECT_TRUE(watch.Tick());
    EXPECT_EQ(changes, 1);
    SharedList list = Shared();
    EXPECT_EQ(list.found, 1);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.first, sys.Dev("sg2"));
    EXPECT_EQ(list.paths, QStringList({sys.Dev("sg2"), sys.Dev("sg4")}));
    EXPECT_EQ(watch.Records().size(), 2u);

    // Nothing changed: nothing is posted.
    EXPECT_FALSE(watch.Tick());
    EXPECT_EQ(changes, 1);

    // The first radio unplugged: the second becomes the first.
    sys.RemoveDisk("sdb");
    EXPECT_TRUE(watch.Tick());
    list = Shared();
    EXPECT_EQ(list.first, sys.Dev("sg4"));
    EXPECT_EQ(list.count, 1);

    // The only radio unplugged: nothing found, the path and the list empty.
    sys.RemoveDisk("sdd");
    EXPECT_TRUE(watch.Tick());
    EXPECT_EQ(changes, 3);
    list = Shared();
    EXPECT_EQ(list.found, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.first.isEmpty());
    EXPECT_TRUE(list.paths.isEmpty());
}

TEST(RadioDisks, TheRadioSimulatorSocketCountsAsARadioAfterTheDisks) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("radio.sock");
    // A listening Unix socket at the path.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    qputenv("RADIO_SIM_SOCKET", path);
    FakeSys sys;
    sys.AddDisk("sdb", "1\n", "BEXAMOR", "sg2");
    CUsbWatch watch(sys.Roots(), {});
    EXPECT_TRUE(watch.Tick());
    EXPECT_EQ(Shared().paths, QStringList({sys.Dev("sg2"), socket}));
    qunsetenv("RADIO_SIM_SOCKET");
    EXPECT_TRUE(watch.Tick());
    EXPECT_EQ(Shared().paths, QStringList({sys.Dev("sg2")}));
    ::close(fd);
}

TEST(RadioDisks, TheWatchThreadTicksOnItsOwnAndStops) {
    qunsetenv("RADIO_SIM_SOCKET");
    FakeSys sys;
    std::atomic<int> changes{0};
    std::atomic<bool> onOtherThread{false};
    const auto self = std::this_thread::get_id();
    CUsbWatch watch(
        sys.Roots(),
        [&] {
            onOtherThread = std::this_thread::get_id() != self;
            ++changes;
        },
        20);
    watch.Start();
    const auto waitFor = [&](int n) { return WaitUntil([&] { return changes >= n; }); };
    ASSERT_TRUE(waitFor(1)); // the first tick
    EXPECT_TRUE(onOtherThread);
    sys.AddDisk("sdb", "1\n", "BEXAMOR", "sg2");
    ASSERT_TRUE(waitFor(2)); // the radio plugged in
    EXPECT_EQ(Shared().found, 1);
    watch.Stop();
    const int after = changes;
    sys.RemoveDisk("sdb");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(changes, after);
}
