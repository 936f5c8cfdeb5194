/*
 * Opens the real message box and checks its title, its captions and its answers.
 * Prompt::MessageBox blocks until the box is closed, so each case first queues a zero timer, which
 * fires inside the box's own event loop, finds the active modal box and acts on it. The answerer
 * in use is shared by the program: each test keeps it, sets null so that the real box appears, and
 * puts it back at the end. TempProgramFolder sets the interface's language and must exist before
 * the box is opened.
 */
#include "common/controls/PromptService.h"

#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

// Every message box, whatever its caller names it, is titled with the program's name.
TEST(PromptService, EveryMessageBoxCarriesTheProgramsName) {
    Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(nullptr);
    for (const QString& caption : {QString(), QStringLiteral("Error"), QStringLiteral("Save")}) {
        // Stays empty if the timer finds no message box, so that case fails as well.
        QString shownTitle;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shownTitle = box->windowTitle();
                box->accept();
            }
        });
        Prompt::MessageBox(nullptr, QStringLiteral("text"), caption);
        EXPECT_EQ(shownTitle, QStringLiteral("Vorl")) << caption.toStdString();
    }
    // This line is reached after a failed check too, because the checks are EXPECTs; an ASSERT
    // would return early and leave the answerer off for the tests that follow.
    Prompt::SetAnswerer(scripted);
}

// The buttons of a message box speak the interface's language, whatever the toolkit's own language is.
TEST(PromptService, TheButtonsAreCaptionedInTheInterfacesLanguage) {
    struct Case {
        bool chinese;
        int buttons;
        QStringList captions; // in the box's button order
    };
    // The & marks the mnemonic letter. The Chinese captions carry a Latin Y or N in brackets, so
    // the same keys answer in both languages.
    const Case cases[] = {
        {true, Prompt::kYesNo, {"是(&Y)", "否(&N)"}},
        {true, Prompt::kOkCancel, {"确定", "取消"}},
        {true, Prompt::kYesNoCancel, {"是(&Y)", "否(&N)", "取消"}},
        {true, Prompt::kOk, {"确定"}},
        {false, Prompt::kYesNo, {"&Yes", "&No"}},
        {false, Prompt::kOkCancel, {"OK", "Cancel"}},
    };
    Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.join(u' ').toStdString());
        TempProgramFolder folder(c.chinese);
        QStringList shown;
        // The lambda holds the locals by reference, which works because MessageBox returns only
        // after the box is closed, while they still exist.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* button : box->buttons()) {
                    // Only what the user can see is compared; a button that is present but hidden
                    // does not count.
                    if (button->isVisible()) {
                        shown << button->text();
                    }
                }
                box->reject();
            }
        });
        Prompt::MessageBox(nullptr, QStringLiteral("text"), QString(), c.buttons);
        // Qt orders the buttons by the platform's layout, so both lists are sorted and the order
        // is left out of the check.
        shown.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
    Prompt::SetAnswerer(scripted);
}

// The real box: Esc and the close button at a Yes/No question answer Cancel ("not now"), never No; Yes and
// No keep their answers; the scripted answerer's Esc gives what the real box gives.
TEST(PromptService, EscAndTheCloseButtonOfAYesNoQuestionAnswerCancel) {
    enum class Act { Esc, CloseButton, ClickYes, ClickNo };
    struct Case {
        int buttons;
        Act act;
        int answer;
    };
    // A Yes/No box answers Cancel although it shows no such button, so its callers have three
    // answers to deal with. The box with OK alone has nothing to cancel, and Esc there answers OK.
    const Case cases[] = {
        {Prompt::kYesNo, Act::Esc, Prompt::kIdCancel},
        {Prompt::kYesNo, Act::CloseButton, Prompt::kIdCancel},
        {Prompt::kYesNo, Act::ClickYes, Prompt::kIdYes},
        {Prompt::kYesNo, Act::ClickNo, Prompt::kIdNo},
        {Prompt::kYesNoCancel, Act::Esc, Prompt::kIdCancel},
        {Prompt::kOkCancel, Act::Esc, Prompt::kIdCancel},
        {Prompt::kOk, Act::Esc, Prompt::kIdOk},
    };
    Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(nullptr);
    TempProgramFolder folder(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + " " + std::to_string(static_cast<int>(c.act)));
        // Shows that the act really reached a box; the answer alone would not prove it.
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            acted = true;
            switch (c.act) {
            case Act::Esc:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Act::CloseButton:
                box->close(); // as the window manager's close button asks
                break;
            case Act::ClickYes:
                // button() gives null for a button the box lacks, so the click acts belong only
                // with button sets that have Yes and No.
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                break;
            case Act::ClickNo:
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                break;
            }
        });
        const int answer = Prompt::MessageBox(nullptr, QStringLiteral("Save first?"), QString(), c.buttons);
        EXPECT_TRUE(acted);
        EXPECT_EQ(answer, c.answer);
        if (c.act == Act::Esc) {
            EXPECT_EQ(Prompt::EscapeAnswer(c.buttons), c.answer);
        }
    }
    Prompt::SetAnswerer(scripted);
}

// The real box answers a Yes/No question from the keyboard by the buttons' mnemonics, in both languages: the
// letter alone or with Alt. Esc still answers Cancel.
TEST(PromptService, YAndNAloneOrWithAltAnswerAYesNoQuestion) {
    struct Case {
        bool chinese;
        int buttons;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int answer;
    };
    const Case cases[] = {
        {false, Prompt::kYesNo, Qt::Key_Y, Qt::AltModifier, Prompt::kIdYes},
        {false, Prompt::kYesNo, Qt::Key_Y, Qt::NoModifier, Prompt::kIdYes},
        {false, Prompt::kYesNo, Qt::Key_N, Qt::AltModifier, Prompt::kIdNo},
        {false, Prompt::kYesNo, Qt::Key_N, Qt::NoModifier, Prompt::kIdNo},
        {false, Prompt::kYesNoCancel, Qt::Key_Y, Qt::NoModifier, Prompt::kIdYes},
        {true, Prompt::kYesNo, Qt::Key_Y, Qt::AltModifier, Prompt::kIdYes},
        {true, Prompt::kYesNo, Qt::Key_Y, Qt::NoModifier, Prompt::kIdYes},
        {true, Prompt::kYesNo, Qt::Key_N, Qt::AltModifier, Prompt::kIdNo},
        {true, Prompt::kYesNoCancel, Qt::Key_N, Qt::NoModifier, Prompt::kIdNo},
        {true, Prompt::kYesNo, Qt::Key_Escape, Qt::NoModifier, Prompt::kIdCancel},
    };
    Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chinese ? "Chinese " : "English ") + std::to_string(c.buttons) + " key " +
                     std::to_string(c.key) + (c.modifiers ? " with Alt" : ""));
        // One folder for each case, built before the box takes its captions and gone at the end of
        // the turn, so the next case can change the language.
        TempProgramFolder folder(c.chinese);
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            // Qt sends shortcuts such as Alt+Y to the active window only, so the key waits until
            // the box is active. If that fails, pressed stays false, the guard closes the box and
            // the case fails instead of hanging.
            box->activateWindow();
            if (!QTest::qWaitForWindowActive(box)) {
                return;
            }
            pressed = true;
            QTest::keyClick(box, c.key, c.modifiers);
        });
        // A key the box does not take leaves it open: the guard closes it so that the test ends.
        QTimer guard;
        // The guard is local to the turn, so once a case is over its timer is gone and cannot
        // close the box of the next one.
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->done(-1);
            }
        });
        // The time runs from before the box opens, so the wait for an active window counts against
        // the three seconds.
        guard.start(3000);
        const int answer = Prompt::MessageBox(nullptr, QStringLiteral("Save first?"), QString(), c.buttons);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answer, c.answer);
    }
    Prompt::SetAnswerer(scripted);
}

} // namespace
