// The main frame's radio commands: read and write, the downloads, the voice tool, the model dialog, test
// mode, the tuning table and the repeater's test dialog; and the services the link dialogs ask of the frame.
#include "app/MainFrame.h"

#include "app/MsgDlg.h"
#include "app/PasInputDlg.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "link/dialogs/CVBTDlg.h"
#include "link/dialogs/FileLoadDlg.h"
#include "link/dialogs/LinkDialogServices.h"
#include "link/dialogs/MulProgramDlg.h"
#include "link/dialogs/RWDlg.h"
#include "link/dialogs/RadioModelDlg.h"
#include "link/dialogs/Test1Dlg.h"
#include "link/dialogs/TestModeDlg.h"
#include "link/dialogs/TunningGridDlg.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/RepeaterLink.h"
#include "repeater/dialogs/ProgramLoader.h"
#include "repeater/dialogs/RepeaterTest.h"

void CMainFrame::InstallLinkServices() {
    LinkDialogServices& services = LinkDialogServices::Current();
    services.askPassword = [](QWidget* parent, const QString& prompt, QString* password) {
        g_strPasswordPrompt = prompt;
        CPasInputDlg dlg(parent);
        dlg.exec();
        *password = g_strPasswordInput;
        g_strPasswordInput.clear();
        return g_bPasswordAccepted != 0;
    };
    services.showResult = [](QWidget* parent, const QString& text) {
        CMsgDlg dlg(parent);
        dlg.m_strMessage = text;
        dlg.exec();
    };
    services.closeAllPages = [this] { OnCloseAllWindows(); };
    services.repeaterLink = [this] { return m_pRepeaterLink.get(); };
    services.rebuildForModel = [this] {
        RefreshTitle();
        RebuildTree();
        RebuildMenu();
    };
}

void CMainFrame::OnReadRadio() {
    WriteBackActivePage();
    if (IsRepeaterModel()) {
        OnCloseAllWindows(); // the configuration read replaces what the pages show
    }
    CRWDlg dlg(this, false);
    dlg.exec();
}

void CMainFrame::OnWriteRadio() {
    if (IsRepeaterModel() && RepeaterFiles::Current().GetChannelCount() < 1) {
        Prompt::MessageBox(this, CBase::GetLangText(98750_txt)); // a configuration without a channel
        return;
    }
    if (!StoreOpenWindows()) {
        return; // a repeater view refused what it shows: the repeater gets nothing
    }
    CRWDlg dlg(this, true);
    dlg.exec();
}

void CMainFrame::RunFileLoad(int mode) {
    CFileLoadDlg dlg(mode, this);
    dlg.exec();
}

void CMainFrame::OnFirmwareDownload() {
    if (IsRepeaterModel()) {
        // The repeater's firmware loader, told the address of the repeater link while it is connected.
        CProgramLoader dlg(this);
        dlg.SetLinkAddress(
            [this] { return m_pRepeaterLink ? m_pRepeaterLink->ConnectedAddress() : QString(); });
        dlg.exec();
        return;
    }
    RunFileLoad(CFileLoadDlg::kFirmware);
}

void CMainFrame::OnLanguageDownload() {
    RunFileLoad(CFileLoadDlg::kLanguage);
}

void CMainFrame::OnPowerOnImageDownload() {
    RunFileLoad(CFileLoadDlg::kPicture);
}

void CMainFrame::OnMptDownload() {
    RunFileLoad(CFileLoadDlg::kMptData);
}

void CMainFrame::OnCharacterStringDownload() {
    RunFileLoad(CFileLoadDlg::kStrings);
}

void CMainFrame::OnBatchFirmwareDownload() {
    CMulProgramDlg dlg(this);
    m_pBatchDlg = &dlg;
    dlg.exec();
    m_pBatchDlg = nullptr;
}

void CMainFrame::OnVoiceTool() {
    CCVBTDlg dlg(this);
    dlg.exec();
}

void CMainFrame::OnRadioModel() {
    CRadioModelDlg dlg(this);
    dlg.exec();
}

void CMainFrame::OnTuneData() {
    CTunningGridDlg dlg(this);
    dlg.exec();
}

// The radio's test mode, or with the repeater model the repeater's test dialog over the link.
void CMainFrame::OnTestMode() {
    if (IsRepeaterModel()) {
        if (!m_pRepeaterLink || !m_pRepeaterLink->IsConnected()) {
            Prompt::MessageBox(this, LangText("checkcon"_key));
            return;
        }
        CRepeaterTest dlg(m_pRepeaterLink.get(), this);
        dlg.exec();
        return;
    }
    CTestModeDlg dlg(this);
    dlg.exec();
}

void CMainFrame::OnTest1() {
    CTest1Dlg dlg(this);
    dlg.exec();
}
