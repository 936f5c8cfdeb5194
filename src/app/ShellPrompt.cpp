/*
 * Sends each question or notice to the installed handler if there is one, otherwise to
 * QMessageBox. ShowMessage goes through Ask, so a handler answers plain notices too.
 */
#include "app/ShellPrompt.h"

#include <QMessageBox>

namespace ShellPrompt {
namespace {
Handler g_handler;
}

Answer Ask(QWidget* parent, const QString& text, const QString& caption, Buttons buttons) {
    if (g_handler) {
        return g_handler(text, caption, buttons);
    }
    if (buttons == Buttons::Ok) {
        QMessageBox::information(parent, caption, text, QMessageBox::Ok);
        return Answer::Ok;
    }
    // Only the Yes button gives Yes; leaving the box with Escape counts as No.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

void ShowMessage(QWidget* parent, const QString& text) {
    Ask(parent, text, AppTitle(), Buttons::Ok);
}

QString AppTitle() {
    return QStringLiteral("Vorl");
}

void SetHandler(Handler handler) {
    g_handler = std::move(handler);
}

} // namespace ShellPrompt
