// Read and Write from the main window's commands, with every window the user meets: the read/write
// dialog, the password dialog and the result dialog, driven as a user drives them.
#include "RWDlgFixture.h"

#include "app/MainFrame.h"
#include "app/MsgDlg.h"
#include "app/PasInputDlg.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "link/dialogs/RWDlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the modal windows as they come up: starts the exchange, types the password, reads and
// confirms the result, and closes the read/write dialog at the end.
class ModalDriver : public QObject {
public:
    explicit ModalDriver(QString password) : m_password(std::move(password)) {
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::Step);
        m_timer.start(5);
    }
    QStringList results;
    QStringList prompts;

private:
    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* msg = qobject_cast<CMsgDlg*>(modal)) {
            if (msg != m_lastResult) {
                m_lastResult = msg;
                results << msg->findChild<QLabel*>(QStringLiteral("1486"))->text();
            }
            QTimer::singleShot(0, msg->findChild<QPushButton*>(QStringLiteral("1048")), &QPushButton::click);
        } else if (auto* pas = qobject_cast<CPasInputDlg*>(modal)) {
            if (pas != m_lastPrompt) {
                m_lastPrompt = pas;
                prompts << pas->windowTitle();
            }
            QLineEdit* edit = pas->findChild<QLineEdit*>(QStringLiteral("1980"));
            if (edit->text().isEmpty()) {
                QTest::keyClicks(edit, m_password);
                QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
            }
        } else if (auto* rw = qobject_cast<CRWDlg*>(modal)) {
            if (!m_started) {
                m_started = true;
                // Clicked from the event loop: the driver's own step must not wait in the nested windows.
                QTimer::singleShot(0, rw->findChild<QPushButton*>(QStringLiteral("1841")),
                                   &QPushButton::click);
            } else if (!rw->IsTransferRunning() && !results.isEmpty()) {
                QTimer::singleShot(0, rw->findChild<QPushButton*>(QStringLiteral("1088")),
                                   &QPushButton::click);
            }
        }
    }

    QTimer m_timer;
    QString m_password;
    bool m_started = false;
    QWidget* m_lastPrompt = nullptr;
    QWidget* m_lastResult = nullptr;
};

TEST(MainFrameLink, ReadAndWriteCommandsRunTheDialogsAgainstTheRadio) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    t.sim.password = QStringLiteral("2468");
    const QByteArray stored = t.DefaultCodeplug();
    t.sim.SetStoredCodeplug(stored);
    CMainFrame frame; // installs the program's own dialog services
    {
        ModalDriver driver(QStringLiteral("2468"));
        EXPECT_TRUE(frame.OnCommand(32775)); // Read
        EXPECT_EQ(driver.prompts, QStringList{CBase::GetLangText(1109)});
        EXPECT_EQ(driver.results, QStringList{CBase::GetLangText(235)});
    }
    EXPECT_EQ(g_bReadNotSaved, 1);
    EXPECT_TRUE(g_strCurrentFile.isEmpty());
    EXPECT_EQ(t.sim.ProgrammingMode(), -1);
    {
        ModalDriver driver(QStringLiteral("2468"));
        EXPECT_TRUE(frame.OnCommand(32776)); // Write
        EXPECT_EQ(driver.results, QStringList{CBase::GetLangText(233)});
    }
    // The codeplug read goes back whole.
    const QByteArray written = t.sim.StoredCodeplug();
    EXPECT_EQ(written.size(), stored.size());
    EXPECT_TRUE(t.sim.Violations().isEmpty());
    EXPECT_TRUE(g_strPasswordInput.isEmpty());
}

} // namespace
