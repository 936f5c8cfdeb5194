#include "app/VorlApp.h"

#include "app/MainFrame.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"

CVorlApp::CVorlApp() = default;
CVorlApp::~CVorlApp() = default;

bool CVorlApp::InitInstance() {
    g_strAppDir = ProgramFolder::ExecutableFolder();
    const bool english = theUf.ReadIniInt(QStringLiteral("language"), QStringLiteral("language")) == 1;
    g_nLangTextBase = english ? kLangBaseEnglish : kLangBaseChinese;
    CodePage::SetDefaultAnsi(CodePage::ForLanguage(!english));

    m_pMainFrame = std::make_unique<CMainFrame>();
    m_pMainFrame->showMaximized();
    return true;
}
