#include "ShellFixture.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/ShellGlobals.h"
#include "platform/ProfileFile.h"

ShellFixture::ShellFixture() {
    ShellPrompt::SetHandler([this](const QString& text, const QString& caption,
                                   ShellPrompt::Buttons buttons) {
        asked << text;
        captions << caption;
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected message box: " << text.toStdString();
            return buttons == ShellPrompt::Buttons::Ok ? ShellPrompt::Answer::Ok : ShellPrompt::Answer::No;
        }
        const ShellPrompt::Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
    ops.setDefaults = [this] { ++defaultsBuilt; };
    ops.loadFromFile = [this](const QString& path) {
        loaded << path;
        return true;
    };
    ops.fileModelCode = [](const QString&) { return 1; };
    ops.checkStartupModel = [](QString&, int) {};
    ops.loadedBand = [] { return CodeplugOps::Band{}; };
    ops.isRepeaterConfig = [](const QString&) { return false; };
    CVorlApp::SetProcessStarter([this](const QString& program, const QStringList&) {
        restarts << program;
        return true;
    });
    g_bDataModified = 0;
    g_bReadNotSaved = 0;
    g_bRestartOnExit = 0;
    g_strCurrentFile.clear();
}

ShellFixture::~ShellFixture() {
    app.reset();
    CodeplugOps::Current() = saved;
    ShellPrompt::SetHandler({});
    CVorlApp::SetProcessStarter({});
    g_bDataModified = 0;
    g_bReadNotSaved = 0;
    g_bRestartOnExit = 0;
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answers were not asked for";
}

CMainFrame* ShellFixture::Start() {
    app = std::make_unique<CVorlApp>();
    if (!app->InitInstance(folder.Path())) {
        return nullptr;
    }
    return app->MainFrame();
}

QString ShellFixture::SystemIniValue(const QString& section, const QString& key) const {
    return ProfileFile::ReadString(folder.FilePath("system.ini"), section, key);
}
