// The main frame's closing and the language switch, with the save prompt they share with New and Open.
#include "app/MainFrame.h"

#include "app/VorlApp.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "ui/PageRegistry.h"

#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

CMainFrame::SavePromptResult CMainFrame::SavePrompt() {
    if (IsRepeaterModel() && RepeaterFiles::Current().Config()) {
        g_bDataModified = RepeaterFiles::Current().Config()->modified ? 1 : 0;
    }
    int question = 0;
    const bool readNotSaved = g_bReadNotSaved == 1;
    if (readNotSaved) {
        // What was read came from the radio, or with the repeater model from the repeater.
        question = IsRepeaterModel() ? 81350_txt : 202_txt;
    } else if (g_bDataModified) {
        question = g_strCurrentFile.isEmpty() ? 204_txt : 203_txt;
    } else {
        return SavePromptResult::NothingToSave;
    }
    const int answer =
        Prompt::MessageBox(this, CBase::GetLangText(question), QString(), Prompt::kYesNo, Prompt::kQuestion);
    if (answer == Prompt::kIdCancel) {
        return SavePromptResult::Cancelled;
    }
    if (answer != Prompt::kIdYes) {
        return SavePromptResult::Declined;
    }
    if (m_fnFileSave) {
        m_fnFileSave();
    }
    // A Save that worked clears the flag the question was about; a failed or cancelled one leaves it set.
    const bool stillUnsaved = readNotSaved ? g_bReadNotSaved != 0 : g_bDataModified != 0;
    return stillUnsaved ? SavePromptResult::SaveFailed : SavePromptResult::Saved;
}

bool CMainFrame::SavePromptLetsGoOn() {
    const SavePromptResult result = SavePrompt();
    return result != SavePromptResult::SaveFailed && result != SavePromptResult::Cancelled;
}

bool CMainFrame::SavePromptThenClosePages() {
    // The question is about everything open: the pages and the repeater's views store what they show first,
    // and stay open. A repeater view that cannot store what it shows has said why and keeps the work as it
    // is.
    if (!StoreOpenWindows()) {
        return false;
    }
    if (!SavePromptLetsGoOn()) {
        return false; // the pages and views stay as they were, edits and Cancel points included
    }
    OnCloseAllWindows();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_bClosingForRestart) {
        g_bFrameClosing = 1;
        event->accept();
        return;
    }
    // What the next start takes from the settings file; the user is told once when it cannot be stored.
    SafeWrite::Outcome stored =
        CBase::WriteIniValue(QStringLiteral("file"), QStringLiteral("file_path"), LastFileToRecord());
    if (!SavePromptThenClosePages()) {
        // Not now, or the user asked to save and the save did not happen: keep the program and the work open.
        event->ignore();
        return;
    }
    const QString address = m_pAddressBox->text().trimmed();
    SafeWrite::KeepFirstFailure(
        stored, CBase::WriteIniValue(QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip"),
                                     address.isEmpty() ? QStringLiteral("0.0.0.0") : address));
    SafeWrite::KeepFirstFailure(stored, CBase::WriteIniValue(QStringLiteral("LOCAL_SOFT"),
                                                             QStringLiteral("use_network"),
                                                             QString::number(m_bUseNetwork)));
    SafeWrite::KeepFirstFailure(stored, CVorlApp::WriteRadioKeys());
    if (!stored) {
        Prompt::MessageBox(this, WriteFailureMessage(98010_txt, stored));
    }
    m_pTimer->stop();
    g_bFrameClosing = 1;
    event->accept();
}

void CMainFrame::SwitchLanguage(int language) {
    if (Prompt::MessageBox(this, CBase::GetLangText(240_txt), QString(), Prompt::kYesNo) != Prompt::kIdYes) {
        return;
    }
    // The restart must not lose work: unsaved work, the open pages' edits included, is offered for saving.
    if (!SavePromptThenClosePages()) {
        return;
    }
    QDir::setCurrent(g_strAppDir);
    // A restart would come back in the language of the settings file: when the choice cannot be stored
    // there, the program says so and goes on as it is, the image and its unsaved work still in it.
    const SafeWrite::Outcome stored = CBase::WriteIniValue(
        QStringLiteral("language"), QStringLiteral("language"), QString::number(language));
    if (!stored) {
        Prompt::MessageBox(this, WriteFailureMessage(98303_txt, stored));
        return;
    }
    g_bRestartOnExit = 1;
    m_bClosingForRestart = true;
    m_pTimer->stop();
    close();
}
