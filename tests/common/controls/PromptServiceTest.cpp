#include "common/controls/PromptService.h"

#include "support/TempProgramFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every message box, whatever its caller names it, is titled with the program's name.
TEST(PromptService, EveryMessageBoxCarriesTheProgramsName) {
    Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(nullptr);
    for (const QString& caption : {QString(), QStringLiteral("Error"), QStringLiteral("Save")}) {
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
    Prompt::SetAnswerer(scripted);
}

// The buttons of a message box speak the interface's language, whatever the toolkit's own language is.
TEST(PromptService, TheButtonsAreCaptionedInTheInterfacesLanguage) {
    struct Case {
        bool chinese;
        int buttons;
        QStringList captions; // in the box's button order
    };
    const Case cases[] = {
        {true, Prompt::kYesNo, {"是", "否"}},
        {true, Prompt::kOkCancel, {"确定", "取消"}},
        {true, Prompt::kYesNoCancel, {"是", "否", "取消"}},
        {true, Prompt::kOk, {"确定"}},
        {false, Prompt::kYesNo, {"Yes", "No"}},
        {false, Prompt::kOkCancel, {"OK", "Cancel"}},
    };
    Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
    Prompt::SetAnswerer(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.join(u' ').toStdString());
        TempProgramFolder folder(c.chinese);
        QStringList shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* button : box->buttons()) {
                    shown << button->text();
                }
                box->reject();
            }
        });
        Prompt::MessageBox(nullptr, QStringLiteral("text"), QString(), c.buttons);
        shown.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
    Prompt::SetAnswerer(scripted);
}

} // namespace
