// The main frame's file commands: New, Open, Save, Save As, and the template and CSV exchange commands.
#include "app/CodeplugOps.h"
#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChoice.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/exchange/CsvExchange.h"
#include "codeplug/exchange/Templates.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "ui/PageRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString Filter(int typeText, const char* extension) {
    return CBase::GetLangText(typeText) + QStringLiteral(" (*.%1)|*.%1|").arg(QLatin1String(extension));
}

// The repeater's configuration file, as the firmware loader offers it too.
QString RepeaterFilter() {
    return QStringLiteral("%1 (*.ini)|*.ini|").arg(LangText("configfile"_key));
}

// Where Open and Save As start: the folder of the current file (empty without one: where the chooser was).
QString CurrentFolder() {
    return g_strCurrentFile.isEmpty() ? QString() : QFileInfo(g_strCurrentFile).absolutePath();
}

void ShowText(QWidget* parent, int text) {
    Prompt::MessageBox(parent, CBase::GetLangText(text));
}

// A file that was not written: the message's own words, then the file and why.
void ShowWriteFailure(QWidget* parent, int text, const SafeWrite::Outcome& outcome) {
    Prompt::MessageBox(parent, WriteFailureMessage(text, outcome));
}

// A chosen file that the system does not let be read is named, with why, and refused before anything
// changes; a file that reads goes on to have its content judged.
bool RefusedUnreadable(QWidget* parent, int text, const QString& path) {
    if (CodeplugOps::Current().readable(path)) {
        return false;
    }
    Prompt::MessageBox(parent, ReadFailureMessage(text, path));
    return true;
}

// The file name field of the radio information: the name with its extension, its last 32 characters when
// longer, and a terminating 0.
void StoreFileName(const QString& path) {
    if (!g_pMachineData) {
        return;
    }
    QString name = QFileInfo(path).fileName();
    if (name.size() > 32) {
        name = name.right(32);
    }
    uint8_t* field = g_pMachineData->Area(RADIO_INFO) + radioinfo::kDataFileName;
    for (int i = 0; i < 33; ++i) {
        const char16_t unit = i < name.size() ? name.at(i).unicode() : 0;
        field[2 * i] = static_cast<uint8_t>(unit);
        field[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
}

} // namespace

bool CMainFrame::IsRepeaterModel() {
    return g_strRadioModel == models::kVTR2160;
}

void CMainFrame::OnFileNew() {
    if (!SavePromptThenClosePages()) {
        return; // not now, or the user wanted the work saved and it was not
    }
    if (!m_fnModelDialog) {
        return;
    }
    g_bNewFromMenu = 1;
    const bool confirmed = m_fnModelDialog();
    g_bNewFromMenu = 0;
    if (confirmed) {
        if (IsRepeaterModel() && RepeaterFiles::Current().Config()) {
            RepeaterFiles::Current().Config()->modified = 0;
        }
        g_bReadNotSaved = 0;
    }
}

void CMainFrame::OnFileOpen() {
    if (!SavePromptThenClosePages()) {
        return;
    }
    // With the repeater model its configuration files are offered first; a codeplug may be opened too.
    const QString path =
        IsRepeaterModel()
            ? Prompt::OpenFile(this, QStringLiteral("ini"), RepeaterFilter() + Filter(213_txt, "dat"),
                               CurrentFolder())
            : Prompt::OpenFile(this, QStringLiteral("dat"), Filter(213_txt, "dat"), CurrentFolder());
    if (path.isEmpty()) {
        return;
    }
    QDir::setCurrent(g_strAppDir);
    const CodeplugOps& ops = CodeplugOps::Current();
    if (RefusedUnreadable(this, 207_txt, path)) {
        return; // nothing changes
    }
    if (ops.isRepeaterConfig(path)) {
        OpenRepeaterFile(path);
        return;
    }
    LoadResult loaded = false;
    {
        WaitCursor wait;
        if (ops.fileModelCode(path) == 0) {
            Prompt::MessageBox(this, RefusedFileMessage(CBase::GetLangText(428_txt), path));
            return;
        }
        loaded = ops.loadFromFile(path);
    }
    if (!loaded) {
        // The load worked on a scratch image: the image, the current file and the title stay as they were.
        Prompt::MessageBox(this, RefusedFileMessage(LoadFailureText(loaded), path, loaded.Reason()));
        return;
    }
    if (loaded.Notice() != 0) {
        ShowText(this, loaded.Notice()); // such as keys cut to the one key length the file is converted to
    }
    g_bReadNotSaved = 0;
    g_strCurrentFile = path;
    const CodeplugOps::Band band = ops.loadedBand();
    ModelChoice::ApplyLoadedBand(band.freqNo, band.minMHz, band.maxMHz, band.subTypeLow);
    StoreFileName(path);
    RefreshTitle();
    RebuildTree();
    RebuildMenu();
    g_bDataModified = 0;
}

bool CMainFrame::StoreOpenWindows() {
    m_pPages->WriteBackAndMarkModified();
    return !IsRepeaterModel() || StoreRepeaterViews();
}

void CMainFrame::FileSaved(const QString& path) {
    m_pPages->RefreshBaselines();
    g_strCurrentFile = path;
    g_bReadNotSaved = 0;
    g_bDataModified = 0;
    // The file is saved whatever the settings file says; only the next start will not find it.
    const SafeWrite::Outcome recorded =
        CBase::WriteIniValue(QStringLiteral("file"), QStringLiteral("file_path"), path);
    if (!recorded) {
        // Both files are named: the one saved, and the settings file that does not record it.
        Prompt::MessageBox(this, CBase::GetLangText(98304_txt) + u'\n' +
                                     CBase::GetLangText(98953_txt).arg(QDir::toNativeSeparators(path)) +
                                     u'\n' + WriteFailureText(recorded));
    }
}

void CMainFrame::OnFileSave() {
    // The file gets what every open window holds, also the page that keeps the focus.
    if (!StoreOpenWindows()) {
        g_bSaveAsPending = 0;
        return; // a repeater view refused what it shows: the file is not written
    }
    // A repeater configuration is saved as one, a codeplug as a codeplug file.
    const bool repeater = IsRepeaterModel();
    const QString extension = repeater ? QStringLiteral("ini") : QStringLiteral("dat");
    const QString filter = repeater ? RepeaterFilter() : Filter(423_txt, "dat");
    QString target;
    if (g_bSaveAsPending || g_strCurrentFile.isEmpty()) {
        g_bSaveAsPending = 0;
        target = Prompt::SaveFile(this, extension, filter, CurrentFolder());
    } else {
        target = g_strCurrentFile;
    }
    if (target.isEmpty()) {
        return;
    }
    SafeWrite::Outcome saved;
    {
        WaitCursor wait;
        // The file is written beside the target and renamed over it: a failed save leaves the old file whole.
        saved = repeater ? SaveRepeaterFile(target) : CodeplugOps::Current().saveToFile(target);
    }
    if (!saved) {
        // Nothing moves: the edits stay unsaved, and the old file, still whole, stays the current one.
        ShowWriteFailure(this, 214_txt, saved);
        return;
    }
    FileSaved(target);
}

void CMainFrame::OnFileSaveAs() {
    g_bSaveAsPending = 1;
    OnFileSave();
}

// ---- templates and CSV exchange
// ------------------------------------------------------------------------------

void CMainFrame::OnTemplateCopy() {
    if (!StoreOpenWindows()) {
        return;
    }
    const QString path = Prompt::SaveFile(this, QStringLiteral("tat"), Filter(429_txt, "tat"));
    if (path.isEmpty()) {
        return;
    }
    if (IsRepeaterModel()) {
        // A copy of the whole configuration; the current file stays the current one.
        if (const SafeWrite::Outcome copied = RepeaterFiles::Current().SaveCopyAs(path); !copied) {
            ShowWriteFailure(this, 247_txt, copied);
        }
        return;
    }
    if (!g_pMachineData) {
        return;
    }
    // The template replaces an existing file only once it is written whole.
    if (const SafeWrite::Outcome written = SaveTemplate(*g_pMachineData, path); !written) {
        ShowWriteFailure(this, 247_txt, written);
    }
}

void CMainFrame::OnTemplatePaste() {
    WriteBackActivePage();
    const QString path = Prompt::OpenFile(this, QStringLiteral("tat"), Filter(429_txt, "tat"));
    if (path.isEmpty() || RefusedUnreadable(this, 248_txt, path)) {
        return;
    }
    if (IsRepeaterModel()) {
        PasteRepeaterTemplate(path);
        return;
    }
    if (!g_pMachineData) {
        return;
    }
    OnCloseAllWindows();
    const LoadResult pasted = LoadTemplate(*g_pMachineData, path);
    if (!pasted) {
        Prompt::MessageBox(this, RefusedFileMessage(LoadResultText(pasted, 248_txt), path, pasted.Reason()));
        return;
    }
    g_bDataModified = 1; // the pasted areas are a change the close and the next Open ask to save
    RefreshTitle();
}

void CMainFrame::OnImportCsv() {
    WriteBackActivePage();
    const QString path = Prompt::OpenFile(this, QStringLiteral("csv"), Filter(241_txt, "csv"));
    if (path.isEmpty() || RefusedUnreadable(this, 207_txt, path)) {
        return;
    }
    if (IsRepeaterModel()) {
        ImportRepeaterText(path);
        return;
    }
    if (!g_pMachineData) {
        return;
    }
    OnCloseAllWindows();
    const LoadResult imported = ImportCsvFile(*g_pMachineData, path);
    if (!imported) {
        Prompt::MessageBox(this,
                           RefusedFileMessage(LoadResultText(imported, 245_txt), path, imported.Reason()));
        return;
    }
    RefreshTitle();
}

void CMainFrame::OnExportCsv() {
    if (!StoreOpenWindows()) {
        return;
    }
    const QString path = Prompt::SaveFile(this, QStringLiteral("csv"), Filter(241_txt, "csv"));
    if (path.isEmpty()) {
        return;
    }
    if (IsRepeaterModel()) {
        if (const SafeWrite::Outcome exported = RepeaterFiles::Current().ExportText(path); !exported) {
            ShowWriteFailure(this, 81000_txt, exported);
        }
        return;
    }
    if (!g_pMachineData) {
        return;
    }
    if (const SafeWrite::Outcome exported = ExportCsvFile(*g_pMachineData, path); !exported) {
        ShowWriteFailure(this, 246_txt, exported);
    }
}

// ---- the repeater configuration file
// ----------------------------------------------------------------------------

void CMainFrame::OpenRepeaterFile(const QString& path) {
    OnCloseAllWindows();
    g_bReadNotSaved = 0;
    g_strCurrentFile = path;
    RepeaterFiles::Load(path);
    RepeaterFiles::ApplyModelInfo();
    RefreshTitle();
    RebuildTree();
    RebuildMenu();
    g_bDataModified = 0;
}

SafeWrite::Outcome CMainFrame::SaveRepeaterFile(const QString& target) {
    CfgFile* cfg = RepeaterFiles::Current().Config();
    if (!cfg) {
        return SafeWrite::NotWritten(target);
    }
    const QString previous = cfg->fileName;
    cfg->fileName = target;
    // Written beside the target and renamed over it, readable by the owner only: it holds network keys.
    SafeWrite::Outcome saved = CfgSaveFile(cfg, CfgOwnerOnly);
    if (!saved) {
        cfg->fileName = previous;
    }
    return saved;
}

void CMainFrame::PasteRepeaterTemplate(const QString& path) {
    // A codeplug template or any file without the repeater's model record is no repeater template: it is
    // refused as no valid template, naming the file.
    if (!RepeaterFiles::IsRepeaterConfig(path)) {
        Prompt::MessageBox(this, RefusedFileMessage(CBase::GetLangText(430_txt), path));
        return;
    }
    OnCloseAllWindows();
    if (!RepeaterFiles::Current().PasteTemplate(path)) {
        Prompt::MessageBox(this, RefusedFileMessage(CBase::GetLangText(248_txt), path));
        return;
    }
    RepeaterFiles::ApplyModelInfo();
    RefreshTitle();
    RebuildTree();
}

void CMainFrame::ImportRepeaterText(const QString& path) {
    OnCloseAllWindows();
    const RepeaterImportResult result = RepeaterFiles::Current().ImportText(path);
    RebuildTree();
    RefreshTitle();
    if (result.Ok()) {
        return;
    }
    // Why the import stopped, and where; what was read before the stop stays stored.
    static constexpr struct {
        RepeaterImportStop stop;
        int text;
    } kReasons[] = {
        {RepeaterImportStop::CannotOpen, 81002_txt},
        {RepeaterImportStop::NoByteOrderMark, 81003_txt},
        {RepeaterImportStop::LineTooLong, 81004_txt},
        {RepeaterImportStop::ForeignModel, 81005_txt},
        {RepeaterImportStop::NoGeneralBlock, 81006_txt},
        {RepeaterImportStop::ShortGeneralBlock, 81006_txt},
        {RepeaterImportStop::NoNetworkBlock, 81007_txt},
        {RepeaterImportStop::ShortNetworkBlock, 81007_txt},
        {RepeaterImportStop::NoChannelBlock, 81008_txt},
        {RepeaterImportStop::ShortChannelLine, 81009_txt},
        {RepeaterImportStop::UnendedChannelLine, 81009_txt},
        {RepeaterImportStop::TooManyChannels, 81010_txt},
        {RepeaterImportStop::BadValue, 81011_txt},
    };
    int reason = 81011_txt;
    for (const auto& r : kReasons) {
        if (r.stop == result.stop) {
            reason = r.text;
        }
    }
    QString text = CBase::GetLangText(81001_txt) + u'\n' + CBase::GetLangText(reason);
    if (result.line > 0) {
        text += u'\n' + CBase::GetLangText(81012_txt).arg(result.line);
    }
    Prompt::MessageBox(this, text);
}
