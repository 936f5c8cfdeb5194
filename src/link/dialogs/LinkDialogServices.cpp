/*
 * Builds one table of callbacks on the first call of Current() and returns that same object every
 * time, so a callback assigned through the reference replaces the default for later callers.
 */
#include "link/dialogs/LinkDialogServices.h"

#include "common/controls/PromptService.h"

#include <QFileDialog>

LinkDialogServices& LinkDialogServices::Current() {
    static LinkDialogServices services = [] {
        LinkDialogServices s;
        s.askPassword = [](QWidget*, const QString&, QString*) { return false; };
        s.showResult = [](QWidget* parent, const QString& text) { Prompt::MessageBox(parent, text); };
        s.closeAllPages = [] {};
        s.rebuildForModel = [] {};
        s.chooseFolder = [](QWidget* parent) {
            // A test that installs no answer never meets a real window.
            return Prompt::CurrentAnswerer() ? QString() : QFileDialog::getExistingDirectory(parent);
        };
        // repeaterLink gets no default and stays an empty std::function, which throws when called.
        return s;
    }();
    return services;
}
