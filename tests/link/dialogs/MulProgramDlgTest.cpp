// The batch firmware download against simulated radios attached at once, as a user runs it: the slots
// follow the disk scan's list, each started slot loads its own radio, and every result shows in its bar.
#include "link/dialogs/MulProgramDlg.h"
#include "LinkDialogHelpers.h"
#include "RefusedDownloadFiles.h"
#include "app/MainFrame.h"
#include "common/Base.h"
#include "link/RadioCommand.h"
#include "link/RadioLink.h"
#include "link/TuningTable.h"
#include "link/TuningTransfer.h"
#include "platform/RadioDevice.h"
#include "platform/RadioDisks.h"
#include "radiosim/RadioSimulator.h"
#include "support/ScratchRadioPath.h"
#include "support/WaitUntil.h"
#include "widgets/PageFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QByteArray ProgramFileBody(int length) {
    QByteArray body(length, '\0');
    for (int i = 0; i < length; ++i) {
        body[i] = static_cast<char>(i * 5 + 3);
    }
    return body;
}

// The body, then the trailer: load code at 4, family digit at 5, board flag at 9.
QByteArray Firmware(const QByteArray& body, char digit) {
    QByteArray file = body;
    for (int v : std::initializer_list<int>{'F', 'W', '0', '1', 6, digit, 0, 0, 0, '0'}) {
        file.append(static_cast<char>(v));
    }
    return file;
}

const char* const kBarIds[] = {"1481", "1482", "1483", "1484", "1485",
                               "1486", "1488", "1489", "1490", "1491"};
const char* const kStatusIds[] = {"3503", "3506", "3508", "3510", "3512",
                                  "3514", "3516", "3518", "3520", "3522"};
const char* const kButtonIds[] = {"3505", "1758", "3509", "3511", "3513",
                                  "3515", "3517", "3519", "3521", "3523"};

// Passes everything on to the radio and counts the transfers made on the window's thread: a radio's work done
// there holds the window for as long as the radio takes.
class ThreadNotingDevice : public RadioDevice {
public:
    ThreadNotingDevice(std::unique_ptr<RadioDevice> device, std::atomic<int>& uiThreadTransfers)
        : m_device(std::move(device)), m_uiThreadTransfers(uiThreadTransfers) {}
    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override {
        Note();
        return m_device->Write(cdb, data, length);
    }
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override {
        Note();
        return m_device->Read(cdb, data, length);
    }

private:
    void Note() {
        if (QThread::currentThread() == qApp->thread()) {
            ++m_uiThreadTransfers;
        }
    }
    std::unique_ptr<RadioDevice> m_device;
    std::atomic<int>& m_uiThreadTransfers;
};

class MulProgramDlgTest : public ::testing::Test {
protected:
    PageFixture fix;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<RadioSimulator>> radios;
    std::atomic<int> uiThreadTransfers{0};

    void SetUp() override {
        SetLinkSleepFunction(&NoSleep);
        // Every radio disk path <scratch>/sgN reaches radio N.
        SetRadioDeviceOpener([this](const QString& path) -> std::unique_ptr<RadioDevice> {
            const QString prefix = ScratchRadioPath(QStringLiteral("sg"));
            const int n = path.mid(prefix.size()).toInt();
            if (!path.startsWith(prefix) || n < 0 || n >= static_cast<int>(radios.size())) {
                return nullptr;
            }
            return std::make_unique<ThreadNotingDevice>(radios[static_cast<size_t>(n)]->MakeDevice(),
                                                        uiThreadTransfers);
        });
    }
    void TearDown() override {
        Attach({});
        SetRadioDeviceOpener(nullptr);
        SetLinkSleepFunction(nullptr);
    }
    void AddRadio(const QString& model, uint8_t hardware = 1) {
        auto radio = std::make_unique<RadioSimulator>();
        radio->identity.model = model;
        radio->identity.hardware = hardware;
        radios.push_back(std::move(radio));
    }
    // The disk scan's list: the radios of the given numbers.
    static void Attach(const std::vector<int>& numbers) {
        QMutexLocker lock(&g_csDeviceList);
        g_UsbDiskPaths.clear();
        for (int n : numbers) {
            g_UsbDiskPaths << ScratchRadioPath(QStringLiteral("sg%1").arg(n));
        }
        g_nUsbDiskCount = static_cast<uint8_t>(numbers.size());
        g_bUsbDeviceFound = numbers.empty() ? 0 : 1;
        g_strUsbDiskPath = numbers.empty() ? QString() : g_UsbDiskPaths.first();
    }
    QString WriteFile(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("fw.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void Choose(CMulProgramDlg& dlg, const QString& path) {
        fix.Prompts().AnswerFile(path);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1487")), Qt::LeftButton);
    }
    static QProgressBar* Bar(CMulProgramDlg& dlg, int slot) {
        return dlg.findChild<QProgressBar*>(QLatin1String(kBarIds[slot - 1]));
    }
    static QString Status(CMulProgramDlg& dlg, int slot) {
        return dlg.findChild<QLabel*>(QLatin1String(kStatusIds[slot - 1]))->text();
    }
    static QPushButton* Button(CMulProgramDlg& dlg, int slot) {
        return dlg.findChild<QPushButton*>(QLatin1String(kButtonIds[slot - 1]));
    }
};

} // namespace

TEST_F(MulProgramDlgTest, TenRadiosOfMixedFamiliesLoadAtOnceAndTheWindowStaysResponsive) {
    const QStringList models = {
        QStringLiteral("YM520"),  QStringLiteral("XM530"),   QStringLiteral("YM520H"),
        QStringLiteral("XM530H"), QStringLiteral("VKM2160"), QStringLiteral("VLM2160"),
        QStringLiteral("XR420"),  QStringLiteral("YM520"),   QStringLiteral("XM530"),
        QStringLiteral("YM520"),  QStringLiteral("XR410"),   QStringLiteral("XR410")};
    for (const QString& model : models) {
        AddRadio(model);
    }
    Attach({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); // twelve attached: the first ten get slots
    CMulProgramDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.SlotCount(), 10);
    EXPECT_EQ(dlg.SlotPath(10), ScratchRadioPath(QStringLiteral("sg9")));
    const QByteArray body = ProgramFileBody(300 * 512 + 77);
    Choose(dlg, WriteFile(Firmware(body, '2')));
    for (auto& radio : radios) {
        radio->SetTransferDelay(1);
    }
    radios[4]->UnplugAtTransfer(60);
    // The longest the window's thread went without serving its timer, from before the click on Download All
    // until every slot has ended: the click's own handling counts as well.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    qint64 worstAt = 0;
    qint64 clickMs = -1;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - last > worst) {
            worst = now - last;
            worstAt = now;
        }
        last = now;
    });
    clock.start();
    probe.start(10);
    QTimer::singleShot(0, &dlg, [&] {
        QElapsedTimer click;
        click.start();
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("3504")), Qt::LeftButton);
        clickMs = click.elapsed();
    });
    ASSERT_TRUE(WaitUntil([&] { return clickMs >= 0 && !dlg.AnySlotRunning(); }, 60000));
    probe.stop();
    const qint64 run = clock.elapsed();
    PageFixture::ProcessEvents();
    RecordProperty("start_all_ms", static_cast<int>(clickMs));
    RecordProperty("worst_event_loop_gap_ms", static_cast<int>(worst));
    std::printf(
        "start all: %lld ms, worst event loop gap: %lld ms (ending %lld ms after the start, of %lld)\n",
        static_cast<long long>(clickMs), static_cast<long long>(worst), static_cast<long long>(worstAt),
        static_cast<long long>(run));
    // No radio is spoken to on the window's thread: the load command and the radio's checks run on the slot's
    // worker as the body does.
    EXPECT_EQ(uiThreadTransfers.load(), 0);
    // The loads run side by side, so a single load lasts about as long as the whole run. Had the window's
    // thread done a load's work or waited for one, it would have gone without its events for that long; the
    // bound follows the time the radios take on this machine, not a fixed figure the scheduler of a busy
    // machine may exceed.
    EXPECT_LT(worst, run / 2) << "the window's thread was held while the radios loaded";
    for (int slot = 1; slot <= 10; ++slot) {
        const RadioSimulator& radio = *radios[static_cast<size_t>(slot - 1)];
        EXPECT_EQ(dlg.SlotState(slot), 2) << slot;
        if (slot == 7) { // the XR420 takes no family-2 file
            EXPECT_EQ(Bar(dlg, slot)->format(), Text(80009));
            // The length packet, then the abort as the last write.
            const auto transfers = radio.Transfers();
            ASSERT_GE(transfers.size(), 2u);
            EXPECT_EQ(transfers.back().data, QByteArray(1, '\xFF'));
            EXPECT_EQ(transfers[transfers.size() - 2].data.left(2), QByteArray("\xC2\x00", 2));
        } else if (slot == 5) { // unplugged mid-transfer
            EXPECT_EQ(Bar(dlg, slot)->format(), Text(80019));
            EXPECT_FALSE(radio.Downloads().back().complete);
        } else {
            EXPECT_EQ(Bar(dlg, slot)->format(), Text(80043)) << slot;
            EXPECT_EQ(radio.Downloads().back().body, body) << slot;
            EXPECT_EQ(Bar(dlg, slot)->value(), 300) << slot;
        }
        if (slot != 7) {
            EXPECT_TRUE(radio.Violations().isEmpty()) << slot;
        }
    }
    EXPECT_TRUE(radios[10]->Downloads().empty());
    EXPECT_TRUE(radios[11]->Downloads().empty());
    EXPECT_TRUE(fix.Prompts().Messages().empty());
}

TEST_F(MulProgramDlgTest, SlotsFollowTheDiskListAndKeepTheirPlace) {
    for (int i = 0; i < 5; ++i) {
        AddRadio(QStringLiteral("YM520"));
    }
    Attach({0, 1, 2});
    CMulProgramDlg dlg;
    dlg.show();
    EXPECT_EQ(Status(dlg, 3), QStringLiteral("USB(OK)"));
    EXPECT_EQ(Status(dlg, 4), QStringLiteral("USB(XX)"));
    EXPECT_FALSE(Button(dlg, 4)->isEnabled());
    // Slot 3's radio goes; a new one comes at another path.
    Attach({0, 1, 3});
    dlg.RescanDevices();
    EXPECT_EQ(Status(dlg, 3), QStringLiteral("USB(XX)"));
    EXPECT_FALSE(Button(dlg, 3)->isEnabled());
    EXPECT_EQ(Bar(dlg, 3)->value(), 0);
    EXPECT_EQ(dlg.SlotPath(4), ScratchRadioPath(QStringLiteral("sg3")));
    // Back at its own path it gets its own slot again.
    Attach({2, 0, 1, 3});
    dlg.RescanDevices();
    EXPECT_EQ(Status(dlg, 3), QStringLiteral("USB(OK)"));
    EXPECT_EQ(dlg.SlotPath(3), ScratchRadioPath(QStringLiteral("sg2")));
    EXPECT_EQ(dlg.SlotCount(), 4);
    // Without a firmware: the message, nothing sent.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("3504")), Qt::LeftButton);
    EXPECT_EQ(fix.Prompts().MessageTexts(), QStringList{Text(80030)});
    EXPECT_TRUE(radios[0]->Commands().empty());
}

TEST_F(MulProgramDlgTest, OneSlotAndBadFilesAndCloseWhileRunning) {
    AddRadio(QStringLiteral("XR410"));
    AddRadio(QStringLiteral("XR410"));
    Attach({0, 1});
    CMulProgramDlg dlg;
    dlg.show();
    // Too short to hold a body, and naming no load: each is named with the file.
    const std::pair<QByteArray, int> bads[] = {
        {QByteArray(10, '\x06'), 90051}, {Firmware(ProgramFileBody(20), '0').replace(24, 1, "\0", 1), 90049}};
    for (const auto& [bad, text] : bads) {
        fix.Prompts().Clear();
        const QString path = WriteFile(bad);
        Choose(dlg, path);
        QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
        ASSERT_EQ(fix.Prompts().MessageTexts().size(), 2);
        EXPECT_EQ(fix.Prompts().MessageTexts().first(), Text(text) + "\nFile: " + path);
        EXPECT_EQ(fix.Prompts().MessageTexts().last(), Text(80030));
        EXPECT_TRUE(radios[0]->Commands().empty());
    }
    fix.Prompts().Clear();
    // 600 bytes: one step; the bar shows the writing text and stays until the status came.
    Choose(dlg, WriteFile(Firmware(ProgramFileBody(600), '0')));
    // The radio holds back its status packets (after the load command, its reply, the length packet and the
    // body's two chunks) until the dialog has been tried meanwhile.
    auto hold = radios[0]->HoldTransfers(radios[0]->TransferCount() + 6);
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    EXPECT_EQ(dlg.SlotState(1), 1);
    ASSERT_TRUE(WaitUntil([&] { return Bar(dlg, 1)->format() == Text(80036); }));
    EXPECT_EQ(Bar(dlg, 1)->value(), 0);
    ASSERT_TRUE(WaitUntil([&] { return radios[0]->Holding(); })) << "the radio holds its status back";
    // Close is refused while a slot runs; its own button does nothing.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1005")), Qt::LeftButton);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    const size_t downloads = radios[0]->Downloads().size();
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    EXPECT_TRUE(radios[0]->Holding()) << "still waiting for the status";
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !dlg.AnySlotRunning(); }));
    PageFixture::ProcessEvents();
    EXPECT_EQ(radios[0]->Downloads().size(), downloads);
    EXPECT_EQ(Bar(dlg, 1)->format(), Text(80043));
    EXPECT_EQ(Bar(dlg, 1)->value(), 1);
    EXPECT_TRUE(radios[1]->Commands().empty());
    EXPECT_TRUE(fix.Prompts().Messages().empty());
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1005")), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

// After the tuning table was read from the first radio and the radio answered its leave only once the read
// had ended, that radio's slot, which opens the radio anew on a worker of its own, loads at once: the late
// answer is not taken for the load command's.
TEST_F(MulProgramDlgTest, ASlotAfterAnOperationWhoseLastReplyCameLateLoadsAtOnce) {
    AddRadio(QStringLiteral("XR410"));
    Attach({0});
    ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg0"))));
    radios[0]->LateReplyTo(CMD_EXIT_PROGRAM, 320); // later than the leave's wait
    CTuningTable table;
    TuningTransfer::Entry entry;
    EXPECT_EQ(TuningTransfer::Read(table, entry), 0); // the leave's answer is not awaited
    radios[0]->ClearTranscript();
    CMulProgramDlg dlg;
    dlg.show();
    Choose(dlg, WriteFile(Firmware(ProgramFileBody(1500), '0')));
    QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !dlg.AnySlotRunning(); }, 10000));
    PageFixture::ProcessEvents();
    EXPECT_EQ(Bar(dlg, 1)->format(), Text(80043));
    const auto downloads = radios[0]->Downloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].body, ProgramFileBody(1500));
    EXPECT_TRUE(radios[0]->Violations().isEmpty()) << radios[0]->Violations().join(u'\n').toStdString();
    CloseRadioDisk();
}

TEST_F(MulProgramDlgTest, OnlyARegularFileWithinTheLengthADownloadCarriesIsLoaded) {
    AddRadio(QStringLiteral("XR410"));
    Attach({0});
    CMulProgramDlg dlg;
    dlg.show();
    RefusedDownloadFiles bad;
    ASSERT_TRUE(bad.Make(dir));
    const std::pair<QString, QString> cases[] = {
        {bad.fifo, Text(80980) + u'\n' + bad.fifo},
        {bad.zero, Text(80980) + u'\n' + bad.zero},
        {bad.folder, "The file cannot be opened or read!\nFile: " + bad.folder +
                         "\nReason: a folder stands where the file should be."},
        {bad.huge, Text(80981) + u'\n' + bad.huge}};
    QElapsedTimer took;
    took.start();
    for (const auto& [path, message] : cases) {
        fix.Prompts().Clear();
        Choose(dlg, path);
        EXPECT_EQ(fix.Prompts().MessageTexts(), QStringList{message}) << path.toStdString();
        QTest::mouseClick(Button(dlg, 1), Qt::LeftButton);
        EXPECT_EQ(fix.Prompts().MessageTexts().last(), Text(80030)) << path.toStdString();
    }
    // Read, the FIFO would hold the dialog for ever, /dev/zero and the 4 GiB file for as long or longer.
    EXPECT_LT(took.elapsed(), 20000);
    EXPECT_TRUE(radios[0]->Commands().empty());

    // A file that is missing, or empty, is named with why.
    const QString missing = dir.filePath(QStringLiteral("gone.bin"));
    const QString empty = WriteFile(QByteArray());
    for (const auto& [path, reason] : {std::pair{missing, QStringLiteral("Reason: the file does not exist.")},
                                       std::pair{empty, QStringLiteral("Reason: the file is empty.")}}) {
        fix.Prompts().Clear();
        Choose(dlg, path);
        EXPECT_EQ(fix.Prompts().MessageTexts(),
                  QStringList{"The file cannot be opened or read!\nFile: " + path + u'\n' + reason});
    }
    EXPECT_TRUE(radios[0]->Commands().empty());
}

// The title names the download once, in either language.
TEST(MulProgramDlgTitle, SaysDownloadOnceInEitherLanguage) {
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        PageFixture fixture(QStringLiteral("XR410"), chinese);
        CMulProgramDlg dlg;
        const QString title = dlg.windowTitle();
        EXPECT_EQ(title.count(chinese ? QStringLiteral("下载") : QStringLiteral("Download")), 1)
            << title.toStdString();
        EXPECT_TRUE(title.contains(chinese ? QStringLiteral("固件") : QStringLiteral("Firmware")))
            << title.toStdString();
    }
}

TEST_F(MulProgramDlgTest, Screenshot) {
    const QByteArray out = qgetenv("VORL_SCREENSHOT_DIR");
    if (out.isEmpty()) {
        GTEST_SKIP() << "set VORL_SCREENSHOT_DIR to keep a picture of the dialog during a transfer";
    }
    for (int i = 0; i < 6; ++i) {
        AddRadio(i == 2 ? QStringLiteral("XR420") : QStringLiteral("YM520"));
        radios.back()->SetTransferDelay(3 + i);
    }
    Attach({0, 1, 2, 3, 4, 5});
    CMulProgramDlg dlg;
    dlg.show();
    Choose(dlg, WriteFile(Firmware(ProgramFileBody(200 * 512), '2')));
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("3504")), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Bar(dlg, 6)->value() > 60; }));
    dlg.grab().save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("batch.png")));
    for (int slot = 1; slot <= 6; ++slot) {
        std::printf("slot %d: %d of %d-%d, \"%s\"\n", slot, Bar(dlg, slot)->value(),
                    Bar(dlg, slot)->minimum(), Bar(dlg, slot)->maximum(),
                    qPrintable(Bar(dlg, slot)->format()));
    }
    ASSERT_TRUE(WaitUntil([&] { return !dlg.AnySlotRunning(); }, 60000));
}

TEST_F(MulProgramDlgTest, TheBatchCommandOpensTheDialogAndTheFrameTellsItOfNewRadios) {
    AddRadio(QStringLiteral("YM520"));
    AddRadio(QStringLiteral("YM520"));
    Attach({0});
    CMainFrame frame;
    int before = -1;
    int after = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<CMulProgramDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            return;
        }
        before = dlg->SlotCount();
        Attach({1, 0});
        frame.OnUsbListChanged();
        after = dlg->SlotCount();
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1005")), Qt::LeftButton);
    });
    poll.start(5);
    EXPECT_TRUE(frame.OnCommand(33968));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 2);
}
