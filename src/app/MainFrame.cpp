// The main frame: its window, tool bar and settings tree dock, the command router and the settings pages.
#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/CommandTable.h"
#include "app/TreeFit.h"
#include "app/TreeKeyOpener.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/LangKeyTexts.h"
#include "common/ModuleIni.h"
#include "common/ShellGlobals.h"
#include "common/controls/UfAppUi.h"
#include "link/dialogs/RadioModelDlg.h"
#include "platform/SafeWrite.h"
#include "repeater/RepeaterLink.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <utility>

CMainFrame* g_pMainFrame = nullptr;

int GetLanguageIndex() {
    return g_nLangTextBase == kLangBaseChinese ? 0 : 1;
}

namespace {

// The tool bar in its final order: the command, its language tooltip text and its icon.
struct ToolButton {
    int id;
    int tooltip;
    QStyle::StandardPixmap icon;
    bool checkable;
};
const ToolButton kToolButtons[] = {
    {57600, 2_txt, QStyle::SP_FileIcon, false},         {57601, 3_txt, QStyle::SP_DialogOpenButton, false},
    {57603, 4_txt, QStyle::SP_DialogSaveButton, false}, {32775, 8_txt, QStyle::SP_ArrowDown, false},
    {32776, 9_txt, QStyle::SP_ArrowUp, false},          {32781, 13_txt, QStyle::SP_DialogHelpButton, false},
    {33733, 97_txt, QStyle::SP_CustomBase, false}, // the repeater address box
    {33846, 98_txt, QStyle::SP_DriveNetIcon, true},     {33972, 0, QStyle::SP_MediaPlay, false},
    {33973, 0, QStyle::SP_MediaPause, false},           {33974, 0, QStyle::SP_MediaStop, false},
};

DiskScanRoots& UsbScanRoots() {
    static DiskScanRoots roots;
    return roots;
}

} // namespace

// The commands the frame handles itself; a row without a handler is a command whose dialog is not part of
// the program yet: it stays in the menus, disabled.
const CMainFrame::ToolCommand CMainFrame::kToolCommands[] = {
    {57600, &CMainFrame::OnFileNew},
    {57601, &CMainFrame::OnFileOpen},
    {57603, &CMainFrame::OnFileSave},
    {57604, &CMainFrame::OnFileSaveAs},
    {32975, &CMainFrame::OnImportCsv},
    {32976, &CMainFrame::OnExportCsv},
    {32977, &CMainFrame::OnTemplateCopy},
    {32978, &CMainFrame::OnTemplatePaste},
    {57665, &CMainFrame::OnAppExit},
    {32889, &CMainFrame::OnRadioModel},
    {32775, &CMainFrame::OnReadRadio},
    {32776, &CMainFrame::OnWriteRadio},
    {32895, &CMainFrame::OnFirmwareDownload},        // Firmware Download
    {33847, &CMainFrame::OnLanguageDownload},        // Language Download
    {33848, &CMainFrame::OnPowerOnImageDownload},    // Power On Image Download
    {33849, &CMainFrame::OnMptDownload},             // MPT1327 Download
    {33978, &CMainFrame::OnCharacterStringDownload}, // Character String Download
    {33968, &CMainFrame::OnBatchFirmwareDownload},   // Batch Firmware Download
    {33971, &CMainFrame::OnVoiceTool},               // Voice Tool
    {32777, &CMainFrame::OnTestMode},                // Test Mode
    {1420, &CMainFrame::OnTuneData},                 // Tune Data
    {32806, &CMainFrame::OnTest1},                   // Test1
    {33840, &CMainFrame::OnRepeaterGeneral},         // repeater general settings
    {33841, &CMainFrame::OnRepeaterNetwork},         // repeater network settings
    {33851, &CMainFrame::OnRepeaterFan},             // repeater fan control
    {32774, &CMainFrame::OnRepeaterChannels},        // repeater channels
    {33735, &CMainFrame::OnUseNetwork},
    {33846, &CMainFrame::OnUseNetworkButton}, // the network button (repeater link)
    {33972, nullptr},
    {33973, nullptr},
    {33974, nullptr},
    {32772, &CMainFrame::OnEnglishVersion},
    {32773, &CMainFrame::OnChineseVersion},
    {32828, &CMainFrame::OnListWindow},
    {57650, nullptr}, // Cascade: handled below
    {57651, nullptr}, // Horizontal: handled below
    {57649, nullptr}, // Arrange: handled below
    {32778, &CMainFrame::OnCloseAllWindows},
    {32781, &CMainFrame::OnHelpContents},
    {57664, &CMainFrame::OnAppAbout},
    {32869, &CMainFrame::OnNoCommand},
    {32870, &CMainFrame::OnNoCommand},
    {32900, &CMainFrame::OnNoCommand},
    {33733, &CMainFrame::OnNoCommand},
    {32811, nullptr}, // Test2
    {32847, nullptr}, // Tone Data
};

const CMainFrame::ToolCommand* CMainFrame::FindToolCommand(int id) {
    for (const ToolCommand& row : kToolCommands) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("128"));
    g_pMainFrame = this;

    m_strLanguageProblem = LangStart(static_cast<uint16_t>(GetLanguageIndex()));
    // The language files the program reads at every start are its own: no save replaces them.
    SafeWrite::SetProgramFiles(LangFiles() << CBase::LanguageFilePath());
    if (!ModuleIni::IsLoaded()) {
        ModuleIni::Load(g_strAppDir + QStringLiteral("/module.ini"));
    }

    m_pMdiArea = new QMdiArea(this);
    setCentralWidget(m_pMdiArea);
    m_pPages = new CPageRegistry(m_pMdiArea, this);

    CreateToolBar();
    CreateStatusBar();

    m_pEditBar = new QDockWidget(CBase::GetLangText(97308_txt), this); // "Side Menu"
    m_pEditBar->setObjectName(QStringLiteral("123"));
    m_pEditBar->setFeatures(QDockWidget::DockWidgetMovable);
    m_pTree = new QTreeWidget(m_pEditBar);
    m_pTree->header()->hide();
    m_pTree->setObjectName(QStringLiteral("2001"));
    connect(m_pTree, &QTreeWidget::itemPressed, this,
            AsCommand<QTreeWidgetItem*>([this](QTreeWidgetItem* item) { OnTreeItemPressed(item); }));
    new CTreeKeyOpener(
        m_pTree, AsCommand<QTreeWidgetItem*>([this](QTreeWidgetItem* item) { OnTreeItemPressed(item); }));
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTree, &QTreeWidget::customContextMenuRequested, this, &CMainFrame::OnRepeaterTreeMenu);
    connect(m_pTree, &QTreeWidget::itemChanged, this,
            AsCommand<QTreeWidgetItem*, int>(
                [this](QTreeWidgetItem* item, int) { OnRepeaterItemRenamed(item); }));
    m_pEditBar->setWidget(m_pTree);
    addDockWidget(Qt::LeftDockWidgetArea, m_pEditBar);
    new CTreeFit(this, m_pEditBar, m_pTree);
    InstallPageCloseKeys();

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(1000);
    connect(m_pTimer, &QTimer::timeout, this, &CMainFrame::OnTimer);
    m_pTimer->start();

    m_pAddressBox->setText(CBase::ReadIniString(QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip")));
    m_bUseNetwork = CBase::ReadIniInt(QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"));
    m_pageLookup = [](const QString& pageClass) { return PageFactories::Find(pageClass); };
    m_fnFileSave = [this] { OnFileSave(); };
    m_fnModelDialog = [this] {
        CRadioModelDlg dlg(this);
        return dlg.exec() == QDialog::Accepted;
    };
    InstallLinkServices();
    StartRepeaterLink();
    RefreshTitle();

    // The radio disk scan runs on its own thread and tells the frame through its mailbox.
    m_pUsbWatch = std::make_unique<CUsbWatch>(UsbScanRoots(),
                                              [this] { m_usbMailbox.Post([this] { OnUsbListChanged(); }); });
    m_pUsbWatch->Start();
}

// Ctrl+F4 and Ctrl+W close the active page wherever the focus is, as in every window that holds pages. A
// page's frame answers the toolkit's own close keys while the focus is in it; for those keys the frame serves
// the settings tree and the tool bar, for the others the whole window.
void CMainFrame::InstallPageCloseKeys() {
    const QList<QKeySequence> pageKeys = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        const bool pagesAnswer = pageKeys.contains(keys);
        for (QWidget* owner : pagesAnswer ? QList<QWidget*>{m_pEditBar, m_pToolBar} : QList<QWidget*>{this}) {
            auto* shortcut = new QShortcut(keys, owner);
            shortcut->setContext(pagesAnswer ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, AsCommand([this] {
                        if (QMdiSubWindow* page = m_pMdiArea->activeSubWindow()) {
                            page->close();
                        }
                    }));
        }
    }
}

CMainFrame::~CMainFrame() {
    m_pUsbWatch.reset();     // stopped before the frame it reports to goes
    m_pRepeaterLink.reset(); // its keeper thread too
    g_bFrameClosing = 1;
    // Pages are destroyed while the frame closes: none writes its controls back.
    delete m_pMdiArea;
    m_pMdiArea = nullptr;
    LangFreeAll();
    SafeWrite::SetProgramFiles({});
    ModuleIni::Free();
    if (g_pMainFrame == this) {
        g_pMainFrame = nullptr;
    }
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("59392"));
    m_pToolBar->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    for (const ToolButton& button : kToolButtons) {
        QAction* action = nullptr;
        if (button.id == 33733) {
            m_pAddressBox = new QLineEdit(m_pToolBar);
            m_pAddressBox->setObjectName(QStringLiteral("31002"));
            m_pAddressBox->setFixedWidth(m_pAddressBox->fontMetrics().averageCharWidth() * 21);
            m_pAddressBox->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral(R"(^((25[0-5]|2[0-4]\d|1\d\d|\d?\d)(\.|$)){0,4}$)")),
                m_pAddressBox));
            m_pAddressBox->setToolTip(CBase::GetLangText(button.tooltip));
            action = m_pToolBar->addWidget(m_pAddressBox);
        } else {
            action = m_pToolBar->addAction(style()->standardIcon(button.icon), QString());
            action->setCheckable(button.checkable);
            if (button.tooltip != 0) {
                action->setToolTip(CBase::GetLangText(button.tooltip));
            }
            connect(action, &QAction::triggered, this, AsCommand([this, id = button.id] { OnCommand(id); }));
        }
        action->setObjectName(QString::number(button.id));
        action->setProperty("commandId", button.id);
    }
}

int CMainFrame::GetModuleValue(const QString& key) {
    return ModuleIni::GetModuleValue(key);
}

// ---- commands
// ------------------------------------------------------------------------------------------------

const PageFactories::Row* CMainFrame::FindFactory(const QString& pageClass) const {
    return m_pageLookup ? m_pageLookup(pageClass) : nullptr;
}

bool CMainFrame::IsCommandEnabled(int id) const {
    if (const CommandTable::PageCommand* page = CommandTable::FindPageCommand(id)) {
        // A page runs only where the model's menus or its settings tree offer it: the pages of another
        // model may not know this model's defaults, and a key or a stale tree item must not open them.
        if (!MenuRebuild::Offers(m_shownMenu, id) &&
            !TreeRebuild::Offers(m_shownTree, id, TreeRebuild::CurrentState())) {
            return false;
        }
        const char* cls = CommandTable::ResolvePageClass(*page, CommandTable::CurrentVariantState());
        return FindFactory(QLatin1String(cls)) != nullptr;
    }
    if (id == 57650 || id == 57651 || id == 57649) {
        return true;
    }
    switch (id) {
    case 57600:
        return static_cast<bool>(m_fnModelDialog);
    default:
        break;
    }
    const ToolCommand* tool = FindToolCommand(id);
    return tool && tool->handler;
}

CMainFrame::CommandScope::CommandScope(CMainFrame* frame) : m_pFrame(frame) {
    ++m_pFrame->m_nCommandDepth;
}

CMainFrame::CommandScope::~CommandScope() {
    if (--m_pFrame->m_nCommandDepth > 0) {
        return;
    }
    const int pending = std::exchange(m_pFrame->m_nPendingRebuild, 0);
    if (pending & kTreePending) {
        m_pFrame->RebuildTree();
    }
    if (pending & kMenuPending) {
        m_pFrame->RebuildMenu();
    }
}

bool CMainFrame::OnCommand(int id) {
    if (!IsCommandEnabled(id)) {
        return false;
    }
    if (CommandTable::FindPageCommand(id)) {
        return OpenPageCommand(id);
    }
    switch (id) {
    case 57650:
        m_pMdiArea->cascadeSubWindows();
        return true;
    case 57651:
        m_pMdiArea->tileSubWindows();
        return true;
    case 57649:
        return true; // no minimised windows to arrange: pages are always maximised
    default:
        break;
    }
    (this->*(FindToolCommand(id)->handler))();
    return true;
}

bool CMainFrame::OpenPageCommand(int id) {
    const CommandTable::PageCommand& command = *CommandTable::FindPageCommand(id);
    const QString cls =
        QLatin1String(CommandTable::ResolvePageClass(command, CommandTable::CurrentVariantState()));
    const bool groupList = command.variant == CommandTable::Variant::RxGroupList;
    if (groupList || command.variant == CommandTable::Variant::ClusterList) {
        // The group-list and cluster-list pages show one list at a time: an open page of another mode stores
        // its list and is created anew for the mode of the command; one of the same mode is brought forward
        // with its edits and its Cancel point, as every other page is.
        const uint8_t openMode = groupList ? g_nRxGroupListMode : g_nTrunkingMode;
        CSettingsPage* open = FindPage(cls);
        if (open && openMode != command.mode) {
            const PageFactories::Row* row = FindFactory(cls);
            if (row && row->storeBeforeRecreate) {
                row->storeBeforeRecreate(open);
            }
            delete open->Frame(); // the registry clears the slot
        }
        if (groupList) {
            g_nRxGroupListMode = static_cast<uint8_t>(command.mode);
        } else {
            g_nTrunkingMode = static_cast<uint8_t>(command.mode);
        }
    }
    return OpenPage(cls) != nullptr;
}

CSettingsPage* CMainFrame::FindPage(const QString& pageClass) const {
    return m_pPages->FindPage(pageClass);
}

CSettingsPage* CMainFrame::OpenPage(const QString& pageClass) {
    if (FindPage(pageClass)) {
        return m_pPages->OpenPage(pageClass, {});
    }
    const PageFactories::Row* row = FindFactory(pageClass);
    if (!row || !row->create) {
        return nullptr;
    }
    return m_pPages->OpenPage(pageClass, row->create);
}

void CMainFrame::WriteBackActivePage() {
    m_pPages->WriteBackActivePage();
}

void CMainFrame::OnCloseAllWindows() {
    g_bFrameClosing = 0;
    CloseRepeaterWindows();
    m_pPages->CloseAllPages();
    g_bFrameClosing = 0;
}

void CMainFrame::OnListWindow() {
    m_pEditBar->setVisible(!m_pEditBar->isVisible());
}

void CMainFrame::OnHelpContents() {
    CUfAppUi::ShowHelpTopic(CBase::GetLangText(92049_txt));
}

void CMainFrame::OnAppAbout() {
    CAboutDlg dlg(this);
    dlg.exec();
}

void CMainFrame::SetUsbScanRoots(const DiskScanRoots& roots) {
    UsbScanRoots() = roots;
}
