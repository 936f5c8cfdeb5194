// The main frame's title follows the radio disk scan: the scan thread reports a change and the frame, on its
// own thread, shows whether a radio is attached.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

namespace {

class UsbTitleTest : public ShellFixture {
protected:
    void AddRadio() const {
        const QString block = folder.FilePath("sys/block/sdb");
        QDir().mkpath(block + "/device/scsi_generic/sg2");
        folder.WriteText("sys/block/sdb/removable", "1\n");
        folder.WriteText("sys/block/sdb/device/vendor", "BEXAMOR\n");
    }
    // Runs the frame's events until its title ends with the text.
    static bool WaitForTitle(const QWidget* frame, const char* end) {
        return WaitUntil([&] { return frame->windowTitle().endsWith(QLatin1String(end)); });
    }
};

} // namespace

TEST_F(UsbTitleTest, TitleShowsTheRadioWhileItIsAttached) {
    qunsetenv("RADIO_SIM_SOCKET");
    WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_model=XM530\n");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowTitle().endsWith(" [USB XX]"));

    std::thread::id reportedOn;
    const std::thread::id self = std::this_thread::get_id();
    QObject::connect(frame, &QWidget::windowTitleChanged, frame,
                     [&] { reportedOn = std::this_thread::get_id(); });
    AddRadio();
    ASSERT_TRUE(WaitForTitle(frame, " [USB OK]"));
    EXPECT_EQ(reportedOn, self); // widgets are touched on the frame's thread only
    EXPECT_EQ(frame->PaneText(2), " [USB OK]");

    QDir(folder.FilePath("sys/block/sdb")).removeRecursively();
    EXPECT_TRUE(WaitForTitle(frame, " [USB XX]"));
}
