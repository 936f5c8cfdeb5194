#include "common/controls/PromptService.h"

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

} // namespace
