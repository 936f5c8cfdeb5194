#include "app/VorlApp.h"

#include "codeplug/ModelTraits.h"
#include "common/controls/UfAppUi.h"

#include "app/CodeplugOps.h"
#include "app/MainFrame.h"
#include "app/ProgramIcon.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChoice.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LanguageFileWords.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "common/controls/PromptService.h"
#include "common/controls/QtTranslation.h"
#include "common/controls/UiHelpers.h"
#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <new>
#include <utility>

namespace {

const QString kDefault = QStringLiteral("default");

bool StartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

CVorlApp::ProcessStarter g_starter = StartDetached;

// The first page's font and style work is done once the window is on the screen, while the user looks at it,
// so that neither the window nor the first page waits for it.
void WarmUpPagesWhenShown(QWidget* window, int triesLeft = 100) {
    QTimer::singleShot(triesLeft == 100 ? 0 : 10, window, [window, triesLeft] {
        if (triesLeft > 0 && (window->windowHandle() == nullptr || !window->windowHandle()->isExposed())) {
            WarmUpPagesWhenShown(window, triesLeft - 1);
            return;
        }
        UiHelpers::WarmUpPageLook();
    });
}

} // namespace

CVorlApp::CVorlApp() = default;

CVorlApp::~CVorlApp() {
    m_pMainFrame.reset();
    if (g_pMachineData == m_pMachineData.get()) {
        g_pMachineData = nullptr;
    }
}

void CVorlApp::SetProcessStarter(ProcessStarter starter) {
    g_starter = starter ? std::move(starter) : ProcessStarter(StartDetached);
}

bool CVorlApp::InitInstance() {
    return InitInstance(ProgramFolder::ExecutableFolder());
}

bool CVorlApp::InitInstance(const QString& programFolder) {
    g_strAppVersion = QLatin1String(kAppVersionText).mid(1);
    g_nMptCurrentSystem = 0;
    g_bSaveAsPending = 0;

    try {
        m_pMachineData = std::make_unique<CMachineData>();
    } catch (const std::bad_alloc&) {
        CUfAppUi::ShowMessage(QStringLiteral("Memory is not enough!"));
        return false;
    }
    g_pMachineData = m_pMachineData.get();

    g_strAppDir = programFolder;
    const bool english = CBase::ReadIniInt(QStringLiteral("language"), QStringLiteral("language")) == 1;
    g_nLangTextBase = english ? kLangBaseEnglish : kLangBaseChinese;
    CodePage::SetDefaultAnsi(CodePage::ForLanguage(!english));
    m_pQtTranslator = QtTranslation::Install(!english);

    ReadRadioKeys();
    CodeplugOps::Current().checkStartupModel(g_strRadioModel, g_nRadioKind);

    // Every window, the pages' frames included, shows the program's icon.
    QGuiApplication::setWindowIcon(ProgramIcon::Icon());
    m_pMainFrame = std::make_unique<CMainFrame>();
    g_bFrameClosing = 0;
    g_bDataModified = 0;

    LoadLastFile();
    m_pMainFrame->RebuildTree();
    m_pMainFrame->RebuildMenu();
    g_bReadNotSaved = 0;

    // The restored size of the window, centred; it opens maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        m_pMainFrame->setGeometry((size.width() - 1024) / 2, (size.height() - 740) / 2 - 12, 1024, 740);
    }
    m_pMainFrame->showMaximized();
    m_pMainFrame->RefreshTitle();
    // A language file that cannot serve, or lacks texts, is told at once: in the program's built-in words
    // when it is the numbered file (the key-based texts' messages are worded by that file, and are told only
    // while it serves).
    if (const QString numbered = LanguageFileWords::Problem(); !numbered.isEmpty()) {
        Prompt::MessageBox(m_pMainFrame.get(), numbered);
    } else {
        if (const QString incomplete = LanguageFileWords::Incomplete(); !incomplete.isEmpty()) {
            Prompt::MessageBox(m_pMainFrame.get(), incomplete);
        }
        if (const QString problem = m_pMainFrame->LanguageProblem(); !problem.isEmpty()) {
            Prompt::MessageBox(m_pMainFrame.get(), problem);
        }
    }
    if (!m_strStartupMessage.isEmpty()) {
        Prompt::MessageBox(m_pMainFrame.get(), std::exchange(m_strStartupMessage, QString()));
    }
    WarmUpPagesWhenShown(m_pMainFrame.get());
    return true;
}

void CVorlApp::ReadRadioKeys() {
    ModelChoice stored;
    stored.kind = CBase::ReadIniInt(kDefault, QStringLiteral("radio_kind"));
    if (stored.kind < 0 || stored.kind > 2) {
        stored.kind = 0;
    }
    stored.model = CBase::ReadIniString(kDefault, QStringLiteral("radio_model"));
    stored.subType = static_cast<uint8_t>(CBase::ReadIniInt(kDefault, QStringLiteral("radio_SubType")));
    stored.ApplyModel(stored.subType & 0x0F);
    ModelChoice::ApplyLoadedBand(CBase::ReadIniInt(kDefault, QStringLiteral("radio_FreqNo")),
                                 CBase::ReadIniDouble(kDefault, QStringLiteral("radio_MinRxFreq")),
                                 CBase::ReadIniDouble(kDefault, QStringLiteral("radio_MaxRxFreq")));
}

void CVorlApp::BuildDefaults() {
    ModelChoice::ApplyFixedIf();
    CodeplugOps::Current().setDefaults();
}

void CVorlApp::LoadLastFile() {
    const CodeplugOps& ops = CodeplugOps::Current();
    const QString path = CBase::ReadIniString(QStringLiteral("file"), QStringLiteral("file_path"));
    const bool named = !CBase::TrimText(path).isEmpty();
    const bool repeaterFile = !path.isEmpty() && ops.isRepeaterConfig(path);
    if (!path.isEmpty()) {
        // The last file decides the personality: a repeater configuration or a radio codeplug.
        if (repeaterFile) {
            ModelChoice::ApplyModelName(models::kVTR2160.toString());
        } else if (g_strRadioModel == models::kVTR2160) {
            ModelChoice::ApplyModelName(models::kVKP2160.toString());
        }
    }
    ForgetCurrentFile();
    if (g_strRadioModel == models::kVTR2160) {
        // The repeater works on its configuration file; a missing or foreign file gives the defaults.
        if (named && CBase::FileExists(path)) {
            QDir::setCurrent(g_strAppDir);
            if (repeaterFile) {
                g_strCurrentFile = path;
            }
        }
        RepeaterFiles::Load(g_strCurrentFile);
        RepeaterFiles::ApplyModelInfo();
        // A configuration the defaults made from nothing is no work to save; the defaults and the model
        // record a file lacked are marked as Open marks them, so that closing offers to save them with the
        // file.
        if (g_strRadioModel == models::kVTR2160 && RepeaterFiles::Current().Config() &&
            g_strCurrentFile.isEmpty()) {
            RepeaterFiles::Current().Config()->modified = 0;
        }
        return;
    }
    if (!named || !CBase::FileExists(path)) {
        BuildDefaults();
        return;
    }
    // A last file that is there but does not load is refused with the words Open gives, said once the window
    // is up; it stays the last file of the settings until the user works on another one.
    QString refusal;
    LoadResult loaded = false;
    if (ops.fileModelCode(path) == 0) {
        refusal = CBase::GetLangText(428_txt);
    } else if (loaded = ops.loadFromFile(path); !loaded) {
        refusal = loaded.Reason().isEmpty() ? LoadFailureText(loaded)
                                            : LoadFailureText(loaded) + u'\n' + loaded.Reason();
    }
    if (!refusal.isEmpty()) {
        m_strStartupMessage = refusal + QStringLiteral("\n\n") + CBase::GetLangText(81257_txt) + u'\n' + path;
        g_strRefusedLastFile = path;
        BuildDefaults();
        return;
    }
    // What the load changed in what the file held is told as Open tells it, with the file it is about.
    if (loaded.Notice() != 0) {
        m_strStartupMessage = CBase::GetLangText(loaded.Notice()) + QStringLiteral("\n\n") + path;
    }
    g_strCurrentFile = path;
    const CodeplugOps::Band band = ops.loadedBand();
    ModelChoice::ApplyLoadedBand(band.freqNo, band.minMHz, band.maxMHz, band.subTypeLow);
}

SafeWrite::Outcome CVorlApp::WriteRadioKeys() {
    const std::pair<const char*, QString> keys[] = {
        {"radio_kind", QString::number(g_nRadioKind)},
        {"radio_model", g_strRadioModel},
        {"radio_SubType", QString::number(g_bySubType)},
        {"radio_FreqNo", QString::number(g_nFreqNo)},
        {"radio_MinRxFreq", QString::number(static_cast<int>(g_dMinRxFreq))},
        {"radio_MaxRxFreq", QString::number(static_cast<int>(g_dMaxRxFreq))},
    };
    SafeWrite::Outcome stored;
    for (const auto& [key, value] : keys) {
        SafeWrite::KeepFirstFailure(stored, CBase::WriteIniValue(kDefault, QLatin1String(key), value));
    }
    return stored;
}

int CVorlApp::ExitInstance() {
    m_pMainFrame.reset();
    // The main window told the user when they could not be stored; a restart after a language switch needs
    // them too.
    WriteRadioKeys();
    if (g_bRestartOnExit) {
        // Started by its own absolute path, never looked up on the search path. The window is gone: a restart
        // that does not start is told on its own, or the program would just disappear.
        const QString program = ProgramFolder::ExecutablePath();
        if (!g_starter(program, {})) {
            Prompt::MessageBox(nullptr, CBase::GetLangText(98753_txt).arg(program));
        }
    }
    return 0;
}
