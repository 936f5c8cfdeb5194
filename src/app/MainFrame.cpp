#include "app/MainFrame.h"
#include "codeplug/ModelTraits.h"
#include "common/controls/UfAppUi.h"

#include "app/AboutDlg.h"
#include "app/CommandTable.h"
#include "app/MsgDlg.h"
#include "app/PasInputDlg.h"
#include "app/TreeKeyOpener.h"
#include "app/TreeRebuild.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ModuleIni.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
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
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMutexLocker>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

CMainFrame* g_pMainFrame = nullptr;

int GetLanguageIndex() {
    return g_nLangTextBase == kLangBaseChinese ? 0 : 1;
}

namespace {

constexpr int kPaneFile = 0;
constexpr int kPaneVersion = 1;
constexpr int kPaneLink = 2;
constexpr int kPaneClock = 3;

QString AppFolderFile(const char* name) {
    return g_strAppDir + u'/' + QLatin1String(name);
}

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

// The tool bar buttons the menu rebuild shows for the repeater and the networked XR410 only.
constexpr int kRepeaterButtons[] = {33846, 33733, 33972, 33973, 33974};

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

    LangInitList();
    LangSelect(static_cast<uint16_t>(GetLanguageIndex()));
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
    resizeDocks({m_pEditBar}, {210}, Qt::Horizontal);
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
    WriteBackActivePage();
    if (IsRepeaterModel() && RepeaterFiles::Current().GetChannelCount() < 1) {
        return; // a repeater configuration without a channel is not written
    }
    if (IsRepeaterModel() && !StoreRepeaterViews()) {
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
            Prompt::MessageBox(this, LangText("checkcon"));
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

CMainFrame::~CMainFrame() {
    m_pUsbWatch.reset();     // stopped before the frame it reports to goes
    m_pRepeaterLink.reset(); // its keeper thread too
    g_bFrameClosing = 1;
    // Pages are destroyed while the frame closes: none writes its controls back.
    delete m_pMdiArea;
    m_pMdiArea = nullptr;
    LangFreeAll();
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

void CMainFrame::CreateStatusBar() {
    struct Pane {
        const char* id;
        const char* initial;
        int width;
    };
    static const Pane kPanes[] = {
        {"137", "参数文件:", 0}, {"55557", "Ver", 80}, {"136", "USB", 80}, {"55556", "时间", 120}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kPanes[i].initial), this);
        label->setObjectName(QLatin1String(kPanes[i].id));
        if (kPanes[i].width > 0) {
            // At least the pane's width, and wide enough for its longest text in this font.
            const QString widest =
                i == kPaneClock ? QStringLiteral("0000-00-00 00:00:00 ") : QStringLiteral("Version:0.00 ");
            label->setMinimumWidth(std::max(kPanes[i].width, label->fontMetrics().horizontalAdvance(widest)));
            statusBar()->addPermanentWidget(label);
        } else {
            statusBar()->addWidget(label, 1);
        }
        m_pPanes[i] = label;
    }
    m_pPanes[kPaneVersion]->setText(CBase::GetLangText(97309_txt) + g_strAppVersion); // "Version:"
    statusBar()->show();
}

QString CMainFrame::PaneText(int index) const {
    return index >= 0 && index < 4 ? m_pPanes[index]->text() : QString();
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
    if (command.variant == CommandTable::Variant::RxGroupList ||
        command.variant == CommandTable::Variant::ClusterList) {
        // The group-list and cluster-list pages show one list at a time: an open page stores its list and is
        // created anew for the mode of the command.
        if (CSettingsPage* open = FindPage(cls)) {
            const PageFactories::Row* row = FindFactory(cls);
            if (row && row->storeBeforeRecreate) {
                row->storeBeforeRecreate(open);
            }
            delete open->Frame(); // the registry clears the slot
        }
        if (command.variant == CommandTable::Variant::RxGroupList) {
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

void CMainFrame::OnUseNetwork() {
    m_bUseNetwork = m_bUseNetwork ? 0 : 1;
    const bool on = m_bUseNetwork != 0;
    m_pAddressBox->setEnabled(on);
    for (QAction* action : findChildren<QAction*>(QStringLiteral("33735"))) {
        action->setCheckable(true);
        action->setChecked(on);
    }
    if (QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"))) {
        button->setChecked(on);
    }
    if (on) {
        m_strButtonAddress = m_pAddressBox->text().trimmed();
    }
    UpdateRepeaterLinkTarget();
    RefreshTitle();
}

namespace {
uint16_t& RepeaterPort() {
    static uint16_t port = RepeaterLink::kPort;
    return port;
}
} // namespace

void CMainFrame::SetRepeaterPort(uint16_t port) {
    RepeaterPort() = port;
}

void CMainFrame::StartRepeaterLink() {
    m_pRepeaterLink = std::make_unique<RepeaterLink>();
    connect(m_pRepeaterLink.get(), &RepeaterLink::ConnectionChanged, this, [this](bool connected) {
        m_bLinkConnected = connected;
        RefreshTitle();
    });
    connect(m_pRepeaterLink.get(), &RepeaterLink::RepeaterBusy, this, [this] {
        if (QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"))) {
            button->setChecked(false);
        }
        UpdateRepeaterLinkTarget();
        Prompt::MessageBox(this, LangText("netbusy"));
    });
    // A request that keeps the repeater's views and dialogs waiting shows it: the busy cursor and the status
    // bar's message, while the window goes on painting.
    connect(m_pRepeaterLink.get(), &RepeaterLink::Waiting, this, [this](bool waiting) {
        if (waiting) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            statusBar()->showMessage(LangText("waitrepeater"));
        } else {
            QGuiApplication::restoreOverrideCursor();
            statusBar()->clearMessage();
        }
    });
    connect(m_pAddressBox, &QLineEdit::textChanged, this, &CMainFrame::UpdateRepeaterLinkTarget);
    UpdateRepeaterLinkTarget();
}

void CMainFrame::UpdateRepeaterLinkTarget() {
    if (!m_pRepeaterLink) {
        return;
    }
    const QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"));
    const bool pressed = button && button->isChecked() && m_bUseNetwork != 0;
    m_pRepeaterLink->SetTarget(m_pAddressBox->text().trimmed(), pressed, RepeaterPort());
}

void CMainFrame::OnUseNetworkButton() {
    // The button's own state is the switch; it stays released while the network is not used.
    QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"));
    const QString typed = m_pAddressBox->text().trimmed();
    if (button && m_bUseNetwork == 0) {
        button->setChecked(false);
    } else if (button && !button->isChecked() && typed != m_strButtonAddress &&
               RepeaterLink::IsRepeaterAddress(typed) && m_pRepeaterLink &&
               m_pRepeaterLink->ConnectedAddress() != typed) {
        // A click after typing another address asks for that address: the button stays down and the link
        // goes there. Connected there already, the click releases the link.
        button->setChecked(true);
    }
    if (button && button->isChecked()) {
        m_strButtonAddress = typed;
    }
    UpdateRepeaterLinkTarget();
}

// ---- menus
// ---------------------------------------------------------------------------------------------------

void CMainFrame::RebuildMenu() {
    if (CommandRunning()) {
        m_nPendingRebuild |= kMenuPending;
        return;
    }
    m_shownMenu = MenuRebuild::Build(MenuRebuild::CurrentState());
    ApplyMenu();

    for (int id : kRepeaterButtons) {
        if (QAction* action = m_pToolBar->findChild<QAction*>(QString::number(id))) {
            action->setVisible(m_shownMenu.showRepeaterButtons);
        }
    }
    m_bUseNetwork = m_shownMenu.useNetwork ? 0 : 1;
    OnUseNetwork();
    if (m_shownMenu.enableAddressBox) {
        m_pAddressBox->setEnabled(true);
    }
    UpdateCommandUi();
}

namespace {

// The letter that opens a top-level popup with Alt, by the popup's caption text (radio menus) or menu text
// (repeater menu).
QChar MnemonicOf(int text) {
    struct Mnemonic {
        int text;
        char letter;
    };
    static constexpr Mnemonic kMnemonics[] = {
        {96001, 'F'}, {96012, 'M'}, {96014, 'E'}, {96131, 'P'}, {96144, 'S'},
        {96147, 'W'}, {96153, 'H'}, {96156, 'T'}, {12, 'F'},    {13, 'M'},
        {14, 'E'},    {15, 'P'},    {16, 'S'},    {17, 'W'},    {18, 'H'},
    };
    for (const Mnemonic& m : kMnemonics) {
        if (m.text == text) {
            return QLatin1Char(m.letter);
        }
    }
    return {};
}

// The caption with its mnemonic: the letter marked where the caption holds it ("&File"), else appended in
// brackets as Chinese menus write it ("文件(&F)").
QString WithMnemonic(const QString& caption, QChar letter) {
    if (letter.isNull() || caption.contains(u'&')) {
        return caption;
    }
    const qsizetype at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        return caption.left(at) + u'&' + caption.mid(at);
    }
    return caption + QStringLiteral("(&") + letter + u')';
}

} // namespace

void CMainFrame::ApplyMenu() {
    QMenuBar* bar = menuBar();
    bar->clear();
    // No command runs now, but the menu item or key that ran the last one may still be on the stack below
    // (its signal returns into it): the old menus and keys go once control is back in the event loop.
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    for (QShortcut* old : std::as_const(m_menuShortcuts)) {
        old->setEnabled(false);
        old->deleteLater();
    }
    m_menuShortcuts.clear();
    const std::function<void(QMenu*, const std::vector<MenuRebuild::MenuNode>&)> fill =
        [&](QMenu* menu, const std::vector<MenuRebuild::MenuNode>& nodes) {
            for (const MenuRebuild::MenuNode& node : nodes) {
                switch (node.kind) {
                case MenuTable::Kind::Separator:
                    menu->addSeparator();
                    break;
                case MenuTable::Kind::Popup:
                    fill(menu->addMenu(node.caption), node.children);
                    break;
                case MenuTable::Kind::Item: {
                    QAction* action = menu->addAction(node.caption);
                    action->setObjectName(QString::number(node.id));
                    action->setProperty("commandId", node.id);
                    connect(action, &QAction::triggered, this,
                            AsCommand([this, id = node.id] { OnCommand(id); }));
                    // The key shown after the tab works while the main window is active, whatever has
                    // the focus; the command's state is asked at the moment the key is pressed.
                    const qsizetype tab = node.caption.indexOf(u'\t');
                    const QKeySequence keys =
                        tab < 0 ? QKeySequence() : QKeySequence::fromString(node.caption.mid(tab + 1));
                    if (!keys.isEmpty()) {
                        auto* shortcut = new QShortcut(keys, this);
                        connect(shortcut, &QShortcut::activated, this, AsCommand([this, id = node.id] {
                                    if (IsCommandEnabled(id)) {
                                        OnCommand(id);
                                    }
                                }));
                        m_menuShortcuts << shortcut;
                    }
                    break;
                }
                }
            }
        };
    for (const MenuRebuild::MenuNode& popup : m_shownMenu.bar) {
        QMenu* menu = new QMenu(WithMnemonic(popup.caption, MnemonicOf(popup.text)), bar);
        fill(menu, popup.children);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
        bar->addMenu(menu);
    }
}

void CMainFrame::UpdateCommandUi() {
    for (QAction* action : findChildren<QAction*>()) {
        const QVariant id = action->property("commandId");
        if (!id.isValid()) {
            continue;
        }
        bool enabled = IsCommandEnabled(id.toInt());
        if (id.toInt() == 33846) {
            enabled = m_bUseNetwork != 0;
        }
        if (id.toInt() == 33733) {
            continue; // the address box: its state belongs to the network use
        }
        action->setEnabled(enabled);
    }
}

void CMainFrame::RebuildTree() {
    if (CommandRunning()) {
        m_nPendingRebuild |= kTreePending;
        return;
    }
    m_pTree->clear();
    m_pTree->setIconSize(QSize(20, 20));
    m_pTree->setFont(font());
    if (IsRepeaterModel()) {
        m_shownTree = {};
        RebuildRepeaterTree();
        return;
    }
    m_shownTree = TreeRebuild::Build(TreeRebuild::CurrentState());
    const std::function<void(QTreeWidgetItem*, const TreeRebuild::TreeNode&)> fill =
        [&](QTreeWidgetItem* item, const TreeRebuild::TreeNode& node) {
            item->setText(0, node.caption);
            item->setData(0, kTreeCommandRole, node.command);
            if (!node.picture.isEmpty()) {
                // A missing or unreadable picture shows none.
                item->setIcon(0, QIcon(g_strAppDir + QStringLiteral("/pic/") + node.picture));
            }
            const int command = TreeTable::PressCommand(node.command, TreeRebuild::CurrentState());
            if (command != 0 && !IsCommandEnabled(command)) {
                // A page that is not part of the program yet: shown, greyed, and a press opens nothing.
                item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            }
            for (const TreeRebuild::TreeNode& child : node.children) {
                fill(new QTreeWidgetItem(item), child);
            }
        };
    for (const TreeRebuild::TreeNode& root : m_shownTree.roots) {
        auto* item = new QTreeWidgetItem(m_pTree);
        fill(item, root);
        m_pTree->setCurrentItem(item);
        item->setExpanded(true);
    }
}

void CMainFrame::OnTreeItemPressed(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    if (IsRepeaterModel()) {
        if (const int type = RepeaterKeyOf(item); type != 0) {
            OpenRepeaterView(type);
        }
        return;
    }
    const int command =
        TreeTable::PressCommand(item->data(0, kTreeCommandRole).toInt(), TreeRebuild::CurrentState());
    if (command != 0) {
        OnCommand(command);
    }
}

// ---- title and panes
// -----------------------------------------------------------------------------------------

void CMainFrame::SetUsbScanRoots(const DiskScanRoots& roots) {
    UsbScanRoots() = roots;
}

void CMainFrame::OnUsbListChanged() {
    bool found = false;
    {
        QMutexLocker lock(&g_csDeviceList);
        found = g_bUsbDeviceFound != 0;
    }
    SetUsbDeviceFound(found);
    if (m_pBatchDlg) {
        m_pBatchDlg->RescanDevices();
    }
}

void CMainFrame::SetUsbDeviceFound(bool found) {
    m_bUsbDeviceFound = found;
    RefreshTitle();
}

QString CMainFrame::LinkStateText() const {
    if (m_bUseNetwork) {
        return LangText(m_bLinkConnected ? "netok" : "netxx");
    }
    if (g_strRadioModel == models::kXR410 && CBase::FileExists(AppFolderFile("IPconfig.txt"))) {
        return m_bUsbDeviceFound ? QStringLiteral(" [Net ok]") : QStringLiteral(" [Net xx]");
    }
    return m_bUsbDeviceFound ? QStringLiteral(" [USB OK]") : QStringLiteral(" [USB XX]");
}

QString CMainFrame::LinkPaneText() const {
    // The pane names the repeater the link is connected to.
    const QString address =
        m_bUseNetwork && m_pRepeaterLink ? m_pRepeaterLink->ConnectedAddress() : QString();
    return address.isEmpty() ? LinkStateText() : LinkStateText() + u' ' + address;
}

QString CMainFrame::ComposeTitle() const {
    // The North America marker is looked for in the current directory.
    QString title = CBase::FileExists(QStringLiteral("NAmerica.txt")) ? QStringLiteral("Vorl(NA)_")
                                                                      : QStringLiteral("Vorl_");
    title += QLatin1String(kAppVersionText);
    title += QStringLiteral("(%1-%2MHz)")
                 .arg(static_cast<long long>(g_dMinRxFreq))
                 .arg(static_cast<long long>(g_dMaxRxFreq));
    title += LinkStateText();
    return title;
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) {
        const QString title = ComposeTitle();
        if (windowTitle() != title) {
            setWindowTitle(title); // a second change event finds the title composed
        }
    }
}

void CMainFrame::RefreshTitle() {
    setWindowTitle(ComposeTitle());
    m_pPanes[kPaneLink]->setText(LinkPaneText());
    UpdateFilePane();
}

void CMainFrame::UpdateFilePane() {
    const QString file = g_strCurrentFile.isEmpty() ? CBase::GetLangText(90007_txt) : g_strCurrentFile;
    m_pPanes[kPaneFile]->setText(CBase::GetLangText(213_txt) + QStringLiteral(": ") + file);
}

void CMainFrame::OnTimer() {
    m_pPanes[kPaneClock]->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    UpdateFilePane();
    if (m_bUseNetwork) {
        RefreshTitle();
    }
}

// ---- closing and the language switch
// -------------------------------------------------------------------------

CMainFrame::SavePromptResult CMainFrame::SavePrompt() {
    if (IsRepeaterModel() && RepeaterFiles::Current().Config()) {
        g_bDataModified = RepeaterFiles::Current().Config()->modified ? 1 : 0;
    }
    int question = 0;
    if (g_bReadNotSaved == 1) {
        question = 202_txt;
    } else if (g_bDataModified) {
        question = g_strCurrentFile.isEmpty() ? 204_txt : 203_txt;
    } else {
        return SavePromptResult::NothingToSave;
    }
    const int answer =
        Prompt::MessageBox(this, CBase::GetLangText(question), QString(), Prompt::kYesNo, Prompt::kQuestion);
    if (answer != Prompt::kIdYes) {
        return SavePromptResult::Declined;
    }
    if (m_fnFileSave) {
        m_fnFileSave();
    }
    // A Save that worked clears the flag the question was about; a failed or cancelled one leaves it set.
    const bool stillUnsaved = question == 202_txt ? g_bReadNotSaved != 0 : g_bDataModified != 0;
    return stillUnsaved ? SavePromptResult::SaveFailed : SavePromptResult::Saved;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_bClosingForRestart) {
        g_bFrameClosing = 1;
        event->accept();
        return;
    }
    WriteBackActivePage();
    OnCloseAllWindows();
    CBase::WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), g_strCurrentFile);
    if (SavePrompt() == SavePromptResult::SaveFailed) {
        // The user asked to save and the save did not happen: keep the program and the work open.
        event->ignore();
        return;
    }
    const QString address = m_pAddressBox->text().trimmed();
    CBase::WriteIniString(QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip"),
                          address.isEmpty() ? QStringLiteral("0.0.0.0") : address);
    CBase::WriteIniInt(QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"), m_bUseNetwork);
    m_pTimer->stop();
    g_bFrameClosing = 1;
    event->accept();
}

void CMainFrame::SwitchLanguage(int language) {
    if (Prompt::MessageBox(this, CBase::GetLangText(240_txt), QString(), Prompt::kYesNo) != Prompt::kIdYes) {
        return;
    }
    // The restart must not lose work: pages write their data back and unsaved work is offered for saving.
    WriteBackActivePage();
    OnCloseAllWindows();
    if (SavePrompt() == SavePromptResult::SaveFailed) {
        return;
    }
    QDir::setCurrent(g_strAppDir);
    CBase::WriteIniInt(QStringLiteral("language"), QStringLiteral("language"), language);
    g_bRestartOnExit = 1;
    m_bClosingForRestart = true;
    m_pTimer->stop();
    close();
}
