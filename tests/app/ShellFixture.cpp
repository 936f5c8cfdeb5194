/*
 * Starts the program for a test on a temporary folder, with codeplug operations and a process
 * starter that record calls instead of doing the work. The constructor writes its lambdas through
 * a reference to the current operations, and the destructor puts the saved copy back. A test sets
 * up system.ini and any operation of its own before Start, because start-up already uses them. The
 * shell flags are globals, so they are cleared at both ends to keep one test from affecting the
 * next.
 */
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelTraits.h"
#include "common/ShellGlobals.h"
#include "platform/ProfileFile.h"
#include "support/FileBytes.h"

ShellFixture::ShellFixture() {
    // The program folder as the program is installed: its key-based texts beside its numbered ones.
    UseRepeaterTexts();
    // The radio disk scan of the frame looks at the folder's own (empty) trees, never at the machine's.
    CMainFrame::SetUsbScanRoots({folder.FilePath("sys/block"), folder.FilePath("dev")});
    // These lambdas hold the fixture's address, so they must be replaced before the fixture is
    // gone.
    ops.setDefaults = [this] { ++defaultsBuilt; };
    ops.loadFromFile = [this](const QString& path) {
        loaded << path;
        return true;
    };
    ops.readable = [](const QString&) { return true; };
    ops.fileModelCode = [](const QString&) { return 1; };
    ops.checkStartupModel = [](QString&, int) {};
    ops.loadedBand = [] { return CodeplugOps::Band{}; };
    ops.isRepeaterConfig = [](const QString&) { return false; };
    CVorlApp::SetProcessStarter([this](const QString& program, const QStringList&) {
        restarts << program;
        return restartStarts;
    });
    g_bDataModified = 0;
    g_bReadNotSaved = 0;
    g_bRestartOnExit = 0;
    g_strCurrentFile.clear();
}

ShellFixture::~ShellFixture() {
    // The program goes first, while the operations and the folder it was started with still exist.
    app.reset();
    CodeplugOps::Current() = saved;
    CMainFrame::SetUsbScanRoots(DiskScanRoots{});
    CVorlApp::SetProcessStarter({});
    g_bDataModified = 0;
    g_bReadNotSaved = 0;
    g_bRestartOnExit = 0;
}

CMainFrame* ShellFixture::Start() {
    app = std::make_unique<CVorlApp>();
    // On failure the caller gets null, which tests check before using the frame.
    if (!app->InitInstance(folder.Path())) {
        return nullptr;
    }
    return app->MainFrame();
}

CMainFrame* ShellFixture::StartOnCodeplug(int subType) {
    return StartOnDefaults(QStringLiteral("XR410"), subType, 1, 400, 470);
}

CMainFrame* ShellFixture::StartOnDefaults(const QString& model, int subType, int band, int minRx, int maxRx) {
    // This assigns to the current operations themselves and discards the recording ones, so
    // defaultsBuilt and loaded stay unchanged from here on.
    ops = CodeplugOps::Defaults();
    const int kind = ModelKindOf(model) == ModelKind::Mobile ? 1 : 0;
    WriteSystemIni(
        QStringLiteral("[language]\nlanguage=1\n[default]\nradio_kind=%1\nradio_model=%2\n"
                       "radio_SubType=%3\nradio_FreqNo=%4\nradio_MinRxFreq=%5\nradio_MaxRxFreq=%6\n")
            .arg(kind)
            .arg(model)
            .arg(subType)
            .arg(band)
            .arg(minRx)
            .arg(maxRx));
    CMainFrame* frame = Start();
    if (frame) {
        frame->SetModelDialog([] { return false; });
    }
    return frame;
}

QString ShellFixture::SystemIniValue(const QString& section, const QString& key) const {
    return ProfileFile::ReadString(folder.FilePath("system.ini"), section, key);
}

QStringList ShellFixture::Captions() const {
    QStringList out;
    for (const Prompt::MessageRequest& r : prompts.Messages()) {
        out << r.caption;
    }
    return out;
}

void ShellFixture::UseRepeaterTexts() const {
    for (const char* name : {"lang_info.ini", "lang_ch.txt", "lang_en.txt"}) {
        const QString source = QStringLiteral(VORL_SOURCE_DIR "/res/language/") + QLatin1String(name);
        folder.WriteFile(QStringLiteral("language/") + QLatin1String(name), ReadFileBytes(source));
    }
}
