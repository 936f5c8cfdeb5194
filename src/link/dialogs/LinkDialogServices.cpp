#include "link/dialogs/LinkDialogServices.h"

#include "common/controls/PromptService.h"

LinkDialogServices& LinkDialogServices::Current() {
    static LinkDialogServices services = [] {
        LinkDialogServices s;
        s.askPassword = [](QWidget*, const QString&, QString*) { return false; };
        s.showResult = [](QWidget* parent, const QString& text) { Prompt::MessageBox(parent, text); };
        s.closeAllPages = [] {};
        s.rebuildForModel = [] {};
        return s;
    }();
    return services;
}
