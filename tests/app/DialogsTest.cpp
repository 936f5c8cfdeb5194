// The About box, the message dialog and the password dialog as a user meets them.
#include "app/AboutDlg.h"
#include "app/MsgDlg.h"
#include "app/PasInputDlg.h"
#include "app/SaveAssistDlg.h"
#include "common/ShellGlobals.h"
#include "support/TempProgramFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog modally and acts on it once it shows; the dialog's result.
int RunWith(QDialog& dlg, const std::function<void()>& act) {
    // exec() blocks, so the action is queued first and runs from the dialog's own event loop.
    QTimer::singleShot(0, &dlg, [&] {
        act();
        if (dlg.isVisible()) {
            // Without this a dialog that ignores the action would hang the test. The result -1
            // differs from both Accepted (1) and Rejected (0), so a caller can tell that the
            // dialog did not end by itself.
            QTimer::singleShot(0, &dlg, [&] { dlg.done(-1); }); // still open: end the run
        }
    });
    return dlg.exec();
}

} // namespace

TEST(AboutDlg, VersionAndCompanyLineByMarker) {
    TempProgramFolder folder;
    struct Case {
        std::initializer_list<const char*> markers;
        const char* company;
    };
    // Two rows set two markers to fix which one wins: Kovra1.txt over pelk.txt, and Dusmere.txt
    // over General.txt. General.txt alone empties the line, while no marker gives the default
    // text.
    const Case cases[] = {
        {{}, "Radio programming software"},
        {{"Kovra1.txt", "pelk.txt"}, "Kovra edition"},
        {{"pelk.txt"}, "Pelk edition"},
        {{"Dusmere.txt", "General.txt"}, "Dusmere edition"},
        {{"General.txt"}, ""},
    };
    for (const Case& c : cases) {
        // All rows share one folder. Without the removal, Kovra1.txt from the second row would
        // still be there in the third and hide the Pelk text.
        for (const char* m : {"Kovra1.txt", "Dusmere.txt", "pelk.txt", "General.txt"}) {
            folder.Remove(m);
        }
        for (const char* m : c.markers) {
            folder.AddMarker(m);
        }
        // Built anew for each row, after its markers are in place.
        CAboutDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), "About Vorl");
        // Controls are found by object name, which is their number as text.
        EXPECT_EQ(dlg.findChild<QLabel*>("1761")->text(), "Vorl_V2.16");
        EXPECT_EQ(dlg.findChild<QLabel*>("1762")->text().toStdString(), c.company);
        EXPECT_EQ(dlg.findChild<QPushButton*>("1")->text(), "OK");
    }
}

TEST(AboutDlg, OkCloses) {
    TempProgramFolder folder;
    CAboutDlg dlg;
    // Accepted can only come from the click, since a dialog left open would end with -1.
    EXPECT_EQ(RunWith(dlg, [&] { QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton); }),
              QDialog::Accepted);
}

TEST(MsgDlg, CaptionIsTheVersionWhateverTheLanguage) {
    for (bool chinese : {false, true}) {
        TempProgramFolder folder(chinese);
        CMsgDlg dlg;
        dlg.m_strMessage = "Write finished";
        int result = RunWith(dlg, [&] {
            EXPECT_EQ(dlg.findChild<QLabel*>("1486")->text(), "Write finished");
            // Checked while the dialog shows: a child of a hidden dialog is never visible, so
            // afterwards this would pass for any button.
            EXPECT_FALSE(dlg.findChild<QPushButton*>("1005")->isVisible());
            QTest::mouseClick(dlg.findChild<QPushButton*>("1048"), Qt::LeftButton);
        });
        EXPECT_EQ(dlg.windowTitle(), "V2.16");
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

class PasInputDlgTest : public ::testing::Test {
protected:
    // Leftovers of an earlier run, an accepted flag and an old password, which the constructor has
    // to clear. The prompt must be set before the dialog is built, as it becomes the title.
    void SetUp() override {
        g_strPasswordPrompt = "Radio password";
        g_strPasswordInput = "stale";
        g_bPasswordAccepted = 1;
    }
    TempProgramFolder folder;
};

TEST_F(PasInputDlgTest, TypedPasswordWithEnter) {
    CPasInputDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Radio password");
    // Checked before the dialog runs, so the reset is the constructor's work and not that of a key
    // or button.
    EXPECT_EQ(g_bPasswordAccepted, 0);
    EXPECT_EQ(g_strPasswordInput, "");
    auto* edit = dlg.findChild<QLineEdit*>("1980");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    const int result = RunWith(dlg, [&] {
        edit->setFocus();
        // Eleven characters are typed; the first eight stay and 9, A and B are dropped.
        QTest::keyClicks(edit, "123456789AB"); // at most 8 characters
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(g_bPasswordAccepted, 1);
    EXPECT_EQ(g_strPasswordInput, "12345678");
}

TEST_F(PasInputDlgTest, EnterWithAnEmptyEditAcceptsAnEmptyPassword) {
    CPasInputDlg dlg;
    // Key_Enter is the keypad key, where the test above uses Key_Return; both must accept.
    RunWith(dlg, [&] { QTest::keyClick(dlg.findChild<QLineEdit*>("1980"), Qt::Key_Enter); });
    // The input is empty after a cancel too, so only this flag tells an empty password from none.
    EXPECT_EQ(g_bPasswordAccepted, 1);
    EXPECT_EQ(g_strPasswordInput, "");
}

TEST_F(PasInputDlgTest, EscapeDoesNothingCancelAndTheCloseBoxEndWithoutPassword) {
    {
        CPasInputDlg dlg;
        bool stillOpen = false;
        const int result = RunWith(dlg, [&] {
            QTest::keyClicks(dlg.findChild<QLineEdit*>("1980"), "abc");
            QTest::keyClick(dlg.findChild<QLineEdit*>("1980"), Qt::Key_Escape);
            // Noted during the run, because the dialog is hidden once exec() returns, whatever
            // ended it.
            stillOpen = dlg.isVisible();
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(result, -1); // ended by the test, not by Escape
    }
    {
        CPasInputDlg dlg;
        const int result = RunWith(dlg, [&] {
            QTest::keyClicks(dlg.findChild<QLineEdit*>("1980"), "abc");
            // The typed abc must not reach the global password when the dialog is cancelled.
            QTest::mouseClick(dlg.findChild<QPushButton*>("1088"), Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(g_bPasswordAccepted, 0);
        EXPECT_EQ(g_strPasswordInput, "");
    }
    {
        CPasInputDlg dlg;
        // Closing hides the dialog within the action, so the fallback with -1 is not queued and
        // the result is the dialog's own.
        const int result = RunWith(dlg, [&] { dlg.close(); });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(g_bPasswordAccepted, 0);
    }
}

TEST(SaveAssistDlg, EndsItselfWithOk) {
    CSaveAssistDlg dlg;
    // Run without RunWith, so nothing here clicks or closes it: exec() returns only because the
    // dialog ends itself.
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
}
