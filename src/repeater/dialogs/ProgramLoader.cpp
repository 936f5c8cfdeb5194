/*
 * Runs the dialog that loads firmware images into a repeater and hands the boot images to an
 * external flash tool. A folder scan or a single file choice fills m_entries, the path boxes and
 * the ticks together, and CheckImages tests the ticked files of the current tab before a load. The
 * constructor reads two marker files before it builds the controls, and loads the stored settings
 * only once the controls exist. Restricted mode has no boot tab, so code must use CurrentTab and
 * SelectTab instead of the tab bar's own index. Closing goes through done, which stores settings
 * and password.
 */
#include "repeater/dialogs/ProgramLoader.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/WriteFailureText.h"
#include "common/controls/CommProgress.h"
#include "common/controls/PromptService.h"
#include "common/controls/SettingsStore.h"
#include "common/controls/UfAppUi.h"
#include "repeater/loader/ConsolePasswordStore.h"
#include "repeater/loader/LoaderStepDriver.h"
#include "repeater/loader/SerialConsole.h"
#include "repeater/loader/TelnetConsole.h"
#include "repeater/loader/TftpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace LoaderImageScan;

namespace {

const QString kSection = QStringLiteral("SECTION_PROGRAM_LOADER");
const QString kDefaultRepeaterIp = QStringLiteral("192.168.1.99");
const QString kDefaultGatewayIp = QStringLiteral("192.168.1.1");
const QString kDefaultMaskIp = QStringLiteral("255.255.255.0");
const QString kDefaultMac = QStringLiteral("02:4B:7E:00:00:00");
const QString kFlashTool = QStringLiteral("sfh_OMAP-L138");
const QString kFlashTool1g2g = QStringLiteral("sfh_OMAP-L138_1g_2g");

// Control ids of the image rows, in the order of the kinds.
constexpr int kCheckIds = 3401;
// An id is the base plus the row's kind: kind 8 (kTools) has path 3288, browse button 3278 and
// check box 3409. A tenth row would give its check box 3410, which m_pEnv already uses.
constexpr int kPathIds = 3280;
constexpr int kBrowseIds = 3270;
constexpr int kMacIds = 3320;
constexpr int kPasswordId = 3341; // the console password edit, a control of this program's own

struct RowCaption {
    LangKey key;
};
// Indexed by kind, so the captions must stay in the order of the Kind enum.
constexpr RowCaption kRowCaptions[kRowKinds] = {{"ubl"_key},  {"uboot"_key}, {"linux"_key},
                                                {"fpga"_key}, {"jffs2"_key}, {"arm"_key},
                                                {"dsp"_key},  {"cfg"_key},   {"tools"_key}};

// Which rows each tab shows.
bool RowOnTab(int kind, int tab) {
    // Each row kind belongs to exactly one tab. CheckImages relies on this to leave out ticks that
    // were set on another tab.
    switch (tab) {
    case CProgramLoader::kBootTab:
        return kind == kBootLoader || kind == kUboot;
    case CProgramLoader::kSystemTab:
        return kind == kKernel || kind == kFpga || kind == kJffs2;
    default:
        return kind == kArmApp || kind == kDsp || kind == kConfig || kind == kTools;
    }
}

QString Lookup(LangKey key) {
    return LangText(key);
}

QString IdName(int id) {
    return QString::number(id);
}

// The first half of each pair is the short name shown in the combo box, the second the system path
// that is opened and given to the flash tool.
QList<QPair<QString, QString>> SystemPorts() {
    QList<QPair<QString, QString>> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        ports.append({info.portName(), info.systemLocation()});
    }
    return ports;
}

QString ChooseFolder(QWidget* parent) {
    // A test that installs no answer never meets a real window.
    return Prompt::CurrentAnswerer() ? QString() : QFileDialog::getExistingDirectory(parent);
}

// Replacements for the system lookups, shared by all instances of the dialog. An empty function
// means the real lookup, so passing an empty one to a setter restores it. They must be set before
// the dialog is constructed to affect its first port list and server address.
CProgramLoader::PortLister s_portLister;
CProgramLoader::HostLister s_hostLister;
CProgramLoader::SourceFinder s_sourceFinder;
CProgramLoader::FolderChooser s_folderChooser;

QList<QPair<QString, QString>> ListPorts() {
    return s_portLister ? s_portLister() : SystemPorts();
}

QList<LoaderAddresses::HostAddress> ListHostAddresses() {
    return s_hostLister ? s_hostLister() : LoaderAddresses::HostAddresses();
}

QString SourceTowards(const QString& repeater) {
    return s_sourceFinder ? s_sourceFinder(repeater) : LoaderAddresses::SourceAddressTowards(repeater);
}

QLineEdit* MakeAddressEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(IdName(id));
    static const QRegularExpression pattern(QStringLiteral("^[0-9.]{0,15}$"));
    edit->setValidator(new QRegularExpressionValidator(pattern, edit));
    return edit;
}

// The box's address as dotted text ("0.0.0.0" for an empty box).
QString AddressOf(const QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? QStringLiteral("0.0.0.0") : text;
}

bool IsHexPair(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

void CProgramLoader::SetPortLister(PortLister lister) {
    s_portLister = std::move(lister);
}

void CProgramLoader::SetHostLister(HostLister lister) {
    s_hostLister = std::move(lister);
}

void CProgramLoader::SetSourceFinder(SourceFinder finder) {
    s_sourceFinder = std::move(finder);
}

void CProgramLoader::SetFolderChooser(FolderChooser chooser) {
    s_folderChooser = std::move(chooser);
}

CProgramLoader::CProgramLoader(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("458"));
    m_pCommProgress = new CCommProgress(this, false, 14, true, QString());
    // Both flags must be known before BuildControls runs: the first decides which tabs exist and
    // whether the log is shown, the second the caption of the erase or close button.
    m_bRestricted = !CBase::FileExists(g_strAppDir + QStringLiteral("/supermode.txt"));
    m_bEraseFlash = CBase::FileExists(g_strAppDir + QStringLiteral("/eraseflash.txt"));
    m_pSerial = std::make_unique<CSerialConsole>();
    m_pTelnet = std::make_unique<CTelnetConsole>();
    // Both consoles feed the same log. The casts give the two pointers a common type, which the
    // braced list needs.
    for (CRepeaterConsole* console :
         {static_cast<CRepeaterConsole*>(m_pSerial.get()), static_cast<CRepeaterConsole*>(m_pTelnet.get())}) {
        connect(console, &CRepeaterConsole::TextReceived, this, &CProgramLoader::AppendLog);
    }
    m_pTftp = std::make_unique<CTftpServer>();
    m_pDriver = std::make_unique<CLoaderStepDriver>();
    // The driver gets a plain pointer; the dialog keeps ownership of the server and stops the
    // driver first in its destructor.
    m_pDriver->SetTftpServer(m_pTftp.get());
    BuildControls();
    ConnectDriver();
    FillComPortList();
    setWindowTitle(CBase::GetLangText(80038));
    // Ticked as the starting state. ShowTabControls clears it again when the system tab is shown
    // in restricted mode.
    m_pEnv->setChecked(true);
    LoadSettings();
    StartTftpServer(false);
    m_pTabs->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits no signal when index 0 is already current, as
    // it is after the tabs were added.
    ShowTabControls();
    m_pLogTimer = new QTimer(this);
    // The timer is only prepared here, with one tick per second; it is not started.
    m_pLogTimer->setInterval(1000);
    connect(m_pLogTimer, &QTimer::timeout, this, &CProgramLoader::RefreshLog);
}

CProgramLoader::~CProgramLoader() {
    // The driver stops first, while the console and the TFTP server it works with still exist.
    // Only then is its console taken away and are the server and both connections closed.
    m_pDriver->Stop();
    m_pDriver->SetConsole(nullptr);
    m_pTftp->Stop();
    m_pTelnet->Close();
    m_pSerial->Close();
}

void CProgramLoader::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(IdName(3300));
    if (!m_bRestricted) {
        m_pTabs->addTab(Lookup("downuboot"_key));
    }
    m_pTabs->addTab(Lookup("downsys"_key));
    m_pTabs->addTab(Lookup("downapp"_key));
    // Connected after the tabs are added. Adding the first tab makes it current and emits
    // currentChanged, and OnTabSelChange would then use controls that are not built yet.
    connect(m_pTabs, &QTabBar::currentChanged, this, &CProgramLoader::OnTabSelChange);
    layout->addWidget(m_pTabs);

    m_pFolderRow = new QWidget(this);
    auto* folderRow = new QHBoxLayout(m_pFolderRow);
    folderRow->setContentsMargins(0, 0, 0, 0);
    m_pFolder = new QLineEdit(m_pFolderRow);
    m_pFolder->setObjectName(IdName(3302));
    m_pFolder->setReadOnly(true);
    auto* folderButton = new QPushButton(QStringLiteral("..."), m_pFolderRow);
    folderButton->setObjectName(IdName(3303));
    connect(folderButton, &QPushButton::clicked, this, &CProgramLoader::OnBrowseFolder);
    folderRow->addWidget(m_pFolder);
    folderRow->addWidget(folderButton);
    layout->addWidget(m_pFolderRow);

    auto* rows = new QGridLayout;
    for (int kind = 0; kind < kRowKinds; ++kind) {
        auto* check = new QCheckBox(this);
        check->setObjectName(IdName(kCheckIds + kind));
        QString caption = Lookup(kRowCaptions[kind].key);
        if (caption.isEmpty() && kind == kTools) {
            caption = QStringLiteral("Tools");
        }
        check->setText(caption);
        auto* path = new QLineEdit(this);
        path->setObjectName(IdName(kPathIds + kind));
        path->setReadOnly(true);
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        browse->setObjectName(IdName(kBrowseIds + kind));
        // The clicked signal comes only from the user, not from setChecked. ScanImageFolder and
        // OnImageCheck can therefore change a tick without starting OnImageCheck again.
        connect(check, &QCheckBox::clicked, this, [this, kind] { OnImageCheck(kind); });
        connect(browse, &QPushButton::clicked, this, [this, kind] { OnBrowseImage(kind); });
        rows->addWidget(check, kind, 0);
        rows->addWidget(path, kind, 1);
        rows->addWidget(browse, kind, 2);
        m_pChecks[static_cast<size_t>(kind)] = check;
        m_pPaths[static_cast<size_t>(kind)] = path;
        m_pBrowse[static_cast<size_t>(kind)] = browse;
    }
    layout->addLayout(rows);

    auto* addresses = new QGridLayout;
    // The order matters: the position in this table becomes the index in m_addressWidgets, and
    // ShowTabControls treats the first two entries (repeater and TFTP server) differently from the
    // last two (gateway and mask). The edit pointer lets the loop fill the member itself.
    const struct {
        int id;
        int labelId;
        LangKey key;
        QLineEdit** edit;
    } boxes[] = {
        {3307, 3311, "repip"_key, &m_pRepeaterIp},
        {3309, 3313, "tftpip"_key, &m_pTftpIp},
        {3308, 3312, "gateway"_key, &m_pGatewayIp},
        {3306, 3310, "mask"_key, &m_pMaskIp},
    };
    int line = 0;
    for (const auto& box : boxes) {
        auto* label = new QLabel(Lookup(box.key), this);
        label->setObjectName(IdName(box.labelId));
        *box.edit = MakeAddressEdit(this, box.id);
        addresses->addWidget(label, line, 0);
        addresses->addWidget(*box.edit, line, 1);
        m_addressWidgets[line] = {label, *box.edit};
        ++line;
    }
    auto* macLabel = new QLabel(Lookup("mac"_key), this);
    macLabel->setObjectName(IdName(3314));
    auto* macRow = new QHBoxLayout;
    m_macWidgets.append(macLabel);
    for (int i = 0; i < 6; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(IdName(kMacIds + i));
        edit->setMaxLength(2);
        // The filter catches Ctrl+V before the edit does. With a maximum length of 2, an ordinary
        // paste would keep only the first two characters of a whole address.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, i] { OnMacEditChange(i); });
        macRow->addWidget(edit);
        m_pMac[static_cast<size_t>(i)] = edit;
        m_macWidgets.append(edit);
    }
    addresses->addWidget(macLabel, line, 0);
    addresses->addLayout(macRow, line, 1);
    ++line;
    m_pEnv = new QCheckBox(Lookup("env"_key), this);
    m_pEnv->setObjectName(IdName(3410));
    addresses->addWidget(m_pEnv, line++, 0, 1, 2);

    auto* comLabel = new QLabel(Lookup("com"_key), this);
    comLabel->setObjectName(IdName(3315));
    m_pCom = new QComboBox(this);
    m_pCom->setObjectName(IdName(3266));
    addresses->addWidget(comLabel, line, 0);
    addresses->addWidget(m_pCom, line++, 1);
    m_comWidgets = {comLabel, m_pCom};

    // The repeater's root password for the shell; kept per user, shown masked.
    auto* passwordLabel = new QLabel(Lookup("consolepwd"_key), this);
    passwordLabel->setObjectName(IdName(kPasswordId + 1));
    m_pPassword = new QLineEdit(this);
    m_pPassword->setObjectName(IdName(kPasswordId));
    m_pPassword->setEchoMode(QLineEdit::Password);
    addresses->addWidget(passwordLabel, line, 0);
    addresses->addWidget(m_pPassword, line++, 1);
    m_passwordWidgets = {passwordLabel, m_pPassword};
    layout->addLayout(addresses);

    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(IdName(1481));
    // The starting range; RunFlashTool switches the bar to 0 to 3 for its own run and leaves that
    // range in place.
    m_pProgress->setRange(0, 20);
    m_pProgress->setValue(0);
    layout->addWidget(m_pProgress);

    auto* buttons = new QHBoxLayout;
    m_pDownload = new QPushButton(Lookup("download"_key), this);
    m_pDownload->setObjectName(IdName(3304));
    connect(m_pDownload, &QPushButton::clicked, this, &CProgramLoader::OnDownload);
    m_pEraseOrClose = new QPushButton(this);
    m_pEraseOrClose->setObjectName(IdName(1066));
    // The same button has two jobs, and OnEraseOrClose tests the same flag to pick the matching
    // one, so caption and action must change together.
    if (m_bEraseFlash) {
        m_pEraseOrClose->setText(g_nLangTextBase == 100000 ? QStringLiteral("擦除Flash")
                                                           : QStringLiteral("Erase Flash"));
    } else {
        m_pEraseOrClose->setText(CBase::GetLangText(90008));
    }
    connect(m_pEraseOrClose, &QPushButton::clicked, this, &CProgramLoader::OnEraseOrClose);
    m_pClear = new QPushButton(QStringLiteral("Clear"), this);
    m_pClear->setObjectName(IdName(3333));
    connect(m_pClear, &QPushButton::clicked, this, &CProgramLoader::OnClearLog);
    auto* help = new QPushButton(CBase::GetLangText(90040), this);
    help->setObjectName(IdName(1043));
    connect(help, &QPushButton::clicked, this, [] { CUfAppUi::ShowHelpTopic(CBase::GetLangText(92206)); });
    buttons->addWidget(m_pDownload);
    buttons->addWidget(m_pEraseOrClose);
    buttons->addWidget(m_pClear);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    m_pLog = new QPlainTextEdit(this);
    m_pLog->setObjectName(IdName(3305));
    m_pLog->setReadOnly(true);
    layout->addWidget(m_pLog);
    // In restricted mode the log and its button are built all the same and only hidden, so the
    // member pointers stay valid for code that uses them.
    if (m_bRestricted) {
        m_pClear->hide();
        m_pLog->hide();
    }
}

// Turns the bar's index into a tab number. In restricted mode the boot tab is missing, so bar
// index 0 is tab 1 and bar index 1 is tab 2.
int CProgramLoader::CurrentTab() const {
    return m_pTabs->currentIndex() + (m_bRestricted ? 1 : 0);
}

// The reverse of CurrentTab: tab 2 is bar index 1 in restricted mode and 2 otherwise. In
// restricted mode tab 0 would give -1, as no such tab exists there.
void CProgramLoader::SelectTab(int tab) {
    m_pTabs->setCurrentIndex(tab - (m_bRestricted ? 1 : 0));
}

bool CProgramLoader::IsRowChecked(int kind) const {
    return m_pChecks[static_cast<size_t>(kind)]->isChecked();
}

// Looks only at rows that are ticked and belong to the current tab, and stops at the first bad
// file after naming it to the user. With nothing ticked it returns true, so a caller must test
// separately whether there is anything to load.
bool CProgramLoader::CheckImages() {
    const int tab = CurrentTab();
    for (int kind = 0; kind < kRowKinds; ++kind) {
        if (!RowOnTab(kind, tab) || !IsRowChecked(kind)) {
            continue;
        }
        const QString path = m_entries[static_cast<size_t>(kind)].GetFullPath();
        if (!ReadFailureReason(path).isEmpty()) {
            Prompt::MessageBox(this, ReadFailureMessage(99139_txt, path));
            return false;
        }
        // An empty image (a download cut off, a file a full disk left empty) would replace what the repeater
        // runs with nothing.
        if (QFileInfo(path).size() == 0) {
            Prompt::MessageBox(this, ContentFailureMessage(99139_txt, path, 98957_txt));
            return false;
        }
    }
    return true;
}

// Sets the visibility of every tab-dependent control from the current tab and the restricted flag.
// It has to run after each tab change, since m_bTelnet is set here too.
void CProgramLoader::ShowTabControls() {
    const int tab = CurrentTab();
    for (int kind = 0; kind < kRowKinds; ++kind) {
        bool shown = RowOnTab(kind, tab);
        // Hiding these two rows is not enough, because CheckImages goes by the tick and not by
        // visibility, so the tick is cleared as well.
        if (m_bRestricted && (kind == kJffs2 || kind == kConfig)) {
            shown = false;
            m_pChecks[static_cast<size_t>(kind)]->setChecked(false);
        }
        m_pChecks[static_cast<size_t>(kind)]->setVisible(shown);
        m_pPaths[static_cast<size_t>(kind)]->setVisible(shown);
        m_pBrowse[static_cast<size_t>(kind)]->setVisible(shown);
    }
    const bool fullSystem = tab == kSystemTab && !m_bRestricted;
    for (int i = 0; i < 4; ++i) {
        // Entries 0 and 1, the repeater and TFTP addresses, show on every tab but the boot tab.
        // Entries 2 and 3, gateway and mask, show only on the unrestricted system tab, together
        // with the MAC edits.
        const bool shown = i < 2 ? tab != kBootTab : fullSystem;
        for (QWidget* w : m_addressWidgets[i]) {
            w->setVisible(shown);
        }
    }
    for (QWidget* w : m_macWidgets) {
        w->setVisible(fullSystem);
    }
    m_pEnv->setVisible(fullSystem);
    if (tab == kSystemTab && m_bRestricted) {
        m_pEnv->setChecked(false);
    }
    // The application tab works over Telnet and asks for the console password; the other tabs show
    // the serial port instead. The two groups are never visible together.
    m_bTelnet = tab == kApplicationTab;
    for (QWidget* w : m_comWidgets) {
        w->setVisible(!m_bTelnet);
    }
    m_pCom->setEnabled(!m_bTelnet);
    for (QWidget* w : m_passwordWidgets) {
        w->setVisible(m_bTelnet);
    }
}

// Keeps the callback and asks it at once, so the address box is right without waiting for the next
// tab change.
void CProgramLoader::SetLinkAddress(LinkAddress address) {
    m_fnLinkAddress = std::move(address);
    TakeLinkAddress();
}

void CProgramLoader::OnTabSelChange() {
    ShowTabControls();
    TakeLinkAddress();
}

void CProgramLoader::TakeLinkAddress() {
    // The boot tab shows no addresses, so nothing is fetched for it. An empty answer from the
    // callback leaves the address in the box as it was.
    if (CurrentTab() == kBootTab || !m_fnLinkAddress) {
        return;
    }
    const QString address = m_fnLinkAddress();
    if (!address.isEmpty()) {
        m_pRepeaterIp->setText(address);
        // A different repeater may be reached through a different network interface, so the server
        // address offered to it is worked out again.
        DetectTftpServerIp();
    }
}

void CProgramLoader::ScanImageFolder(const QString& folderText) {
    QString folder = folderText;
    if (folder.isEmpty()) {
        return;
    }
    // The slash is dropped because the path is joined with one below: "/img/" becomes "/img", then
    // "/img/ubl_R012.bin". A lone "/" is kept, as removing it would leave an empty folder.
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    m_pFolder->setText(folder);
    const std::array<QString, kRowKinds> found = ScanFolder(folder);
    for (int kind = 0; kind < kRowKinds; ++kind) {
        const size_t k = static_cast<size_t>(kind);
        const QString path = folder + QLatin1Char('/') + found[k];
        // The folder listing also takes in system entries, which on Unix can be devices or
        // sockets. isFile keeps those out, and their row is cleared like one that found nothing.
        if (!found[k].isEmpty() && QFileInfo(path).isFile()) {
            m_pPaths[k]->setText(path);
            m_entries[k].SetPath(path);
            m_pChecks[k]->setChecked(true);
        } else {
            m_pPaths[k]->clear();
            // Path box, entry and tick change together, so an image from an earlier folder cannot
            // stay selected. Only the name is emptied; the entry keeps its old folder until the
            // next SetPath with a slash.
            m_entries[k].fileName.clear();
            m_pChecks[k]->setChecked(false);
        }
    }
    // The restart script has no row in the dialog and comes from the program's own folder, not
    // from the scanned one.
    QString programFolder = g_strAppDir;
    if (!programFolder.endsWith(QLatin1Char('/'))) {
        programFolder += QLatin1Char('/');
    }
    m_entries[kRestartScript].SetPath(programFolder + QStringLiteral("apprestart.sh"));
}

void CProgramLoader::OnBrowseFolder() {
    const QString folder = s_folderChooser ? s_folderChooser(this) : ChooseFolder(this);
    // An empty answer means the choice was cancelled, and the current rows stay as they are.
    if (!folder.isEmpty()) {
        ScanImageFolder(folder);
    }
}

// Lets the user choose one file for a row, whatever its name says about kind or version. The row's
// entry, path box and tick are set only after the choice has passed; cancelling or a refused file
// leaves the row unchanged.
void CProgramLoader::OnBrowseImage(int kind) {
    const QString image = Lookup("iamgefile"_key);
    QString filter;
    QString extension;
    switch (kind) {
    case kBootLoader:
    case kUboot:
        extension = QStringLiteral("bin");
        break;
    case kFpga:
        extension = QStringLiteral("rbf");
        break;
    case kJffs2:
        extension = QStringLiteral("img");
        break;
    case kDsp:
        extension = QStringLiteral("out");
        break;
    default:
        break;
    }
    if (kind == kKernel || kind == kArmApp) {
        filter = QStringLiteral("%1 (*.*)|*.*|").arg(image);
    } else if (kind == kConfig) {
        extension = QStringLiteral("ini");
        filter = QStringLiteral("%1 (*.%2)|*.%2|").arg(Lookup("configfile"_key), extension);
    } else if (kind == kTools) {
        extension = QStringLiteral("zip");
        filter = QStringLiteral("%1 (*.zip;*.gz;*.rar;*.tar;*.7z)|*.zip;*.gz;*.rar;*.tar;*.7z|")
                     .arg(Lookup("compressfile"_key));
    } else {
        filter = QStringLiteral("%1 (*.%2)|*.%2|").arg(image, extension);
    }
    const QString path = Prompt::OpenFile(this, extension, filter);
    if (path.isEmpty()) {
        return;
    }
    if (kind == kKernel || kind == kArmApp) {
        // The file's own name decides, not the folders it lies in.
        const QString name = QFileInfo(path).fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // A name without a dot, or with only a leading one, has no extension to judge and is
        // accepted. For the application, "arm_app_R1.00.005" has the extension "005", all digits,
        // and passes too.
        if (dot > 0) {
            const QString ext = name.mid(dot + 1);
            bool digits = !ext.isEmpty();
            for (const QChar c : ext) {
                digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }
            if (ext != QLatin1String("bin") && ext != QLatin1String("img") && !(kind == kArmApp && digits)) {
                Prompt::MessageBox(this, LangText("invalidfile"_key));
                return;
            }
        }
    }
    const size_t k = static_cast<size_t>(kind);
    m_entries[k].SetPath(path);
    m_pPaths[k]->setText(path);
    m_pChecks[k]->setChecked(true);
}

// A row without a file cannot be ticked: the click's new tick is taken back at once. This is what
// lets a tick stand for a chosen path elsewhere.
void CProgramLoader::OnImageCheck(int kind) {
    const size_t k = static_cast<size_t>(kind);
    if (m_pChecks[k]->isChecked() && m_pPaths[k]->text().isEmpty()) {
        m_pChecks[k]->setChecked(false);
    }
}

void CProgramLoader::OnMacEditChange(int index) {
    QLineEdit* edit = m_pMac[static_cast<size_t>(index)];
    // LoadMacAddress fills these edits while they may be hidden, for example from the constructor.
    // Without this test that would move the focus or open a message.
    if (!edit->isVisible()) {
        return;
    }
    const QString text = edit->text();
    for (const QChar c : text) {
        if (!std::isxdigit(c.toLatin1()) || c.unicode() > 0x7F) {
            Prompt::MessageBox(this, Lookup("inputerr"_key));
            // Clearing emits textChanged and enters this method again, but empty text has nothing
            // to refuse and is too short to move the focus.
            edit->clear();
            edit->setFocus();
            return;
        }
    }
    // Two digits complete a group, so typing runs on into the next edit, whose old text is
    // selected and gets overwritten. The last edit has no successor.
    if (text.size() == 2 && index < 5) {
        QLineEdit* next = m_pMac[static_cast<size_t>(index + 1)];
        next->setFocus();
        next->selectAll();
    }
}

// The MAC edits have this filter installed. Ctrl+V on one of them goes to PasteMac with that
// edit's index; all other events take the normal way.
bool CProgramLoader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier)) {
            for (int i = 0; i < 6; ++i) {
                if (watched == m_pMac[static_cast<size_t>(i)]) {
                    return PasteMac(i);
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Spreads a pasted address over the edits from the given one on. Returning true swallows the key
// press, which happens even after a refusal, so the edit does not paste the text a second time in
// its own way.
bool CProgramLoader::PasteMac(int index) {
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    QString text = clipboard->text().trimmed();
    for (const QChar c : {QLatin1Char(':'), QLatin1Char('-'), QLatin1Char(','), QLatin1Char('.')}) {
        text.remove(c);
    }
    // The whole clipboard goes in, from this edit on, or nothing does: a part of an address is no address.
    QStringList pairs;
    // Without separators "02:4B:7E" becomes 02, 4B and 7E. An odd number of characters leaves a
    // last piece of one, which IsHexPair refuses.
    for (qsizetype at = 0; at < text.size(); at += 2) {
        pairs << text.mid(at, 2);
    }
    // The pairs must fit into the edits that are left: from index 2 on there is room for 6 - 2 =
    // 4, so a full address of six pairs is refused there. An empty clipboard is refused as well.
    const bool whole = !pairs.isEmpty() && pairs.size() <= 6 - index &&
                       std::all_of(pairs.begin(), pairs.end(), [](const QString& p) { return IsHexPair(p); });
    if (!whole) {
        Prompt::MessageBox(this, Lookup("inputerr"_key));
        return true;
    }
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        m_pMac[static_cast<size_t>(index + i)]->setText(pairs[i]);
    }
    return true;
}

QString CProgramLoader::GetRepeaterIp() const {
    return AddressOf(m_pRepeaterIp);
}

QString CProgramLoader::GetGatewayIp() const {
    return AddressOf(m_pGatewayIp);
}

QString CProgramLoader::GetMaskIp() const {
    return AddressOf(m_pMaskIp);
}

QString CProgramLoader::GetTftpServerIp() const {
    return AddressOf(m_pTftpIp);
}

// Empty edits still give their group, so an incomplete address keeps its five colons and
// IsValidMac can judge it as a whole.
QString CProgramLoader::GetMacText() const {
    QStringList groups;
    for (const QLineEdit* edit : m_pMac) {
        groups << edit->text();
    }
    return groups.join(QLatin1Char(':'));
}

QString CProgramLoader::ConsolePassword() const {
    return m_pPassword->text();
}

// Each group takes two digits and a separator, so group i starts at i * 3: in "02:4B:7E:00:00:00"
// group 1 is read at position 3 and gives 4B. Text that is too short leaves the remaining edits
// empty.
void CProgramLoader::LoadMacAddress(const QString& text) {
    for (int i = 0; i < 6; ++i) {
        m_pMac[static_cast<size_t>(i)]->setText(text.mid(i * 3, 2));
    }
}

// Offers this computer's address for the TFTP server, chosen from the host's addresses and the
// source address used towards the repeater. When none is found, the box keeps its text. The
// collected log text is dropped in each case.
void CProgramLoader::DetectTftpServerIp() {
    m_strLog.clear();
    const QString repeater = GetRepeaterIp();
    const QString chosen =
        LoaderAddresses::OfferServerAddress(repeater, ListHostAddresses(), SourceTowards(repeater));
    if (!chosen.isEmpty()) {
        m_pTftpIp->setText(chosen);
        // Only a server that is already bound is started again, and only when its address really
        // changes. The same address leaves it running undisturbed.
        if (m_pTftp->IsBound() && m_pTftp->Address() != QHostAddress(chosen)) {
            StartTftpServer(false);
        }
    }
}

void CProgramLoader::LoadSettings() {
    // A missing or empty entry falls back to the default, so the boxes never start out empty.
    const auto read = [](const char* key, const QString& fallback) {
        const QString value = CBase::ReadIniString(kSection, QLatin1String(key));
        return value.isEmpty() ? fallback : value;
    };
    const QString folder = CBase::ReadIniString(kSection, QStringLiteral("path"));
    if (!folder.isEmpty()) {
        ScanImageFolder(folder);
    }
    // The key names do not match the boxes: "localip" holds the repeater's address and "serverip"
    // the gateway's. SaveSettings uses the same pairs, so both places must change together.
    m_pRepeaterIp->setText(read("localip", kDefaultRepeaterIp));
    m_pGatewayIp->setText(read("serverip", kDefaultGatewayIp));
    m_pMaskIp->setText(read("maskip", kDefaultMaskIp));
    // Has to follow the line that fills the repeater's address, because the server address is
    // worked out from that box. It is not stored itself but found anew each time.
    DetectTftpServerIp();
    LoadMacAddress(read("macaddr", kDefaultMac));
    bool unreadable = false;
    m_strStoredPassword = ConsolePasswordStore::Load(&unreadable);
    if (unreadable) {
        Prompt::MessageBox(this, ReadFailureMessage(99080_txt, ConsolePasswordStore::FilePath(),
                                                    ConsolePasswordStore::kMaxBytes));
    }
    // m_strStoredPassword remembers what the store holds, so that SavePassword can tell whether
    // the user changed anything.
    m_pPassword->setText(m_strStoredPassword);
}

void CProgramLoader::SaveSettings() {
    // The values are collected first and handed over in one call. An empty folder box adds no
    // entry, so the folder stored earlier is not overwritten.
    std::vector<SettingsStore::Setting> settings;
    if (!m_pFolder->text().isEmpty()) {
        settings.push_back({kSection, QStringLiteral("path"), m_pFolder->text()});
    }
    // Only addresses that are addresses are kept; a half-typed one leaves the stored value as it was.
    const struct {
        const char* key;
        QString value;
    } addresses[] = {{"localip", GetRepeaterIp()}, {"serverip", GetGatewayIp()}, {"maskip", GetMaskIp()}};
    for (const auto& address : addresses) {
        if (LoaderAddresses::ParseIpv4(address.value, nullptr)) {
            settings.push_back({kSection, QLatin1String(address.key), address.value});
        }
    }
    if (LoaderAddresses::IsValidMac(GetMacText())) {
        settings.push_back({kSection, QStringLiteral("macaddr"), GetMacText()});
    }
    SettingsStore::Store(this, settings);
}

void CProgramLoader::SavePassword() {
    const QString password = m_pPassword->text();
    // An unchanged password needs no write, and an empty box does not erase the stored one.
    if (password == m_strStoredPassword || password.isEmpty()) {
        return;
    }
    if (const SafeWrite::Outcome saved = ConsolePasswordStore::Save(password); !saved) {
        Prompt::MessageBox(this, WriteFailureMessage(98212_txt, saved));
        return;
    }
    // Updated only after a successful write. After a failure the old value stays, so the next
    // closing sees a difference and tries again.
    m_strStoredPassword = password;
}

// QDialog leads both accept and reject here, so settings and password are stored even when the
// dialog is cancelled. Both must be read before the base class ends the dialog.
void CProgramLoader::done(int result) {
    SaveSettings();
    SavePassword();
    QDialog::done(result);
}

void CProgramLoader::FillComPortList() {
    m_pCom->clear();
    for (const auto& [name, location] : ListPorts()) {
        // The item shows the port's name and carries its system path as data, which
        // CheckedPortPath reads back.
        m_pCom->addItem(name, location);
    }
    if (m_pCom->count() > 0) {
        m_pCom->setCurrentIndex(0);
    }
}

// Returns the system path of the chosen port, or an empty string when it cannot be used. The user
// has then already seen the reason, so callers just return.
QString CProgramLoader::CheckedPortPath() {
    // Only a port the system lists is used; the combo cannot hold anything else.
    const int index = m_pCom->currentIndex();
    if (index < 0) {
        Prompt::MessageBox(this, Lookup("comerr"_key));
        return {};
    }
    // The ports are listed afresh and compared by path, so an adapter unplugged since the combo
    // box was filled is refused here and not first by the flash tool.
    const QString path = m_pCom->itemData(index).toString();
    bool listed = false;
    for (const auto& port : ListPorts()) {
        listed = listed || port.second == path;
    }
    if (!listed) {
        Prompt::MessageBox(this, Lookup("comerr"_key));
        return {};
    }
    // The port must be free for the tool: it is opened once and closed again.
    if (!m_pSerial->IsReady()) {
        m_pSerial->SetPortName(path);
        QString error;
        if (!m_pSerial->Open(&error)) {
            Prompt::MessageBox(this, CBase::GetLangText(406) + QStringLiteral("\n") + error);
            return {};
        }
    }
    // Closed in either case, also when the console was open before the call, because the external
    // tool has to open the port itself.
    m_pSerial->Close();
    return path;
}

// Chooses between the two flash tools by the version number in the U-Boot file name. An odd number
// takes kFlashTool; an even one, a name without a number or an empty path takes kFlashTool1g2g. A
// path set in the settings goes before the tool in the program folder.
QString CProgramLoader::FlashToolPath() const {
    const QString uboot = m_pPaths[kUboot]->text();
    const QString name = QFileInfo(uboot).fileName();
    bool odd = false;
    if (name.startsWith(QLatin1String("u-boot_R"))) {
        // 8 is the length of "u-boot_R". For "u-boot_R123.bin" the loop stops at 11, the number is
        // 123 and the remainder 1, so it is odd; "u-boot_R104.bin" gives 104 and is even.
        qsizetype end = 8;
        while (end < name.size() && name[end].isDigit()) {
            ++end;
        }
        odd = end > 8 && name.mid(8, end - 8).toLongLong() % 2 == 1;
    }
    const QString key = odd ? QStringLiteral("flashtool") : QStringLiteral("flashtool_1g_2g");
    const QString configured = CBase::ReadIniString(kSection, key);
    if (!configured.isEmpty()) {
        return configured;
    }
    return QDir(g_strAppDir).filePath(odd ? kFlashTool : kFlashTool1g2g);
}

// Runs the external tool and returns only when it has ended, having shown the outcome in a
// message. The arguments go over as a list without a shell, so image paths with spaces need no
// quoting.
void CProgramLoader::RunFlashTool(const QString& tool, const QStringList& arguments) {
    const QFileInfo info(tool);
    if (!info.isFile() || !info.isExecutable()) {
        Prompt::MessageBox(this, CBase::GetLangText(90038) + QStringLiteral("\n") + tool);
        return;
    }
    // The tool reports no steps to this dialog, so the bar shows only started (1 of 3) and ended
    // (3 of 3), then returns to 0.
    m_pProgress->setRange(0, 3);
    m_pProgress->setValue(1);
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(arguments);
    // The tool's output goes to this program's own standard output and error streams, not into the
    // dialog's log.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop wait;
    connect(&process, &QProcess::finished, &wait, &QEventLoop::quit);
    // A process that fails to start never emits finished, so this is the only way out of the loop
    // in that case. A crash also reports an error but is followed by finished, so it needs no quit
    // here.
    connect(&process, &QProcess::errorOccurred, &wait, [&wait](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            wait.quit();
        }
    });
    process.start();
    // If the start fails at once, quit has already been called before the loop runs and would have
    // no effect; entering the loop then would wait forever. While it runs, user input is held
    // back, so the dialog cannot be closed or a second load begun.
    if (process.state() != QProcess::NotRunning) {
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_pProgress->setValue(3);
    // Success is the tool's own word: exit code 0, nothing else.
    if (process.exitStatus() == QProcess::NormalExit && process.error() == QProcess::UnknownError &&
        process.exitCode() == 0) {
        Prompt::MessageBox(this, Lookup("finished"_key));
    } else if (process.error() == QProcess::FailedToStart) {
        // Being marked executable does not mean that the system can run the file, so a failed
        // start is still possible after the test above.
        Prompt::MessageBox(this, CBase::GetLangText(90038) + QStringLiteral("\n") + tool);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        Prompt::MessageBox(this, CBase::GetLangText(90038) + QStringLiteral("\n") + info.fileName() +
                                     QStringLiteral(": crashed"));
    } else {
        Prompt::MessageBox(this, CBase::GetLangText(90038) + QStringLiteral("\n") + info.fileName() +
                                     QStringLiteral(": exit code %1").arg(process.exitCode()));
    }
    m_pProgress->setValue(0);
}

// Writes the ticked boot images over the serial port. Selection, files, port and the user's
// consent are settled in that order, and each failed step returns before the tool is run.
void CProgramLoader::RunBootLoaderLoad() {
    const QString ubl = m_pPaths[kBootLoader]->text();
    const QString uboot = m_pPaths[kUboot]->text();
    const bool withUbl = m_pChecks[kBootLoader]->isChecked() && !ubl.isEmpty();
    const bool withUboot = m_pChecks[kUboot]->isChecked() && !uboot.isEmpty();
    if (!withUbl && !withUboot) {
        Prompt::MessageBox(this, CBase::GetLangText(98722_txt));
        return;
    }
    // CheckImages tests only the rows of the current tab, so the boot tab must be the current one
    // for these two files to be covered.
    if (!CheckImages()) {
        return;
    }
    const QString port = CheckedPortPath();
    if (port.isEmpty()) {
        return;
    }
    QStringList arguments;
    // With both images the tool gets one command and the two paths, the UBL first and U-Boot
    // second. With one image the command itself says which of them the single path is.
    if (withUbl && withUboot) {
        arguments = {QStringLiteral("-flash"),
                     QStringLiteral("-targetType"),
                     QStringLiteral("OMAPL138"),
                     QStringLiteral("-flashType"),
                     QStringLiteral("NAND"),
                     ubl,
                     uboot};
    } else {
        arguments = {withUbl ? QStringLiteral("-flash_armubl") : QStringLiteral("-flash_uboot"),
                     QStringLiteral("-targetType"),
                     QStringLiteral("OMAPL138"),
                     QStringLiteral("-flashType"),
                     QStringLiteral("NAND"),
                     withUbl ? ubl : uboot};
    }
    arguments << QStringLiteral("-P") << port << QStringLiteral("-appStartAddr")
              << QStringLiteral("0xC3080000") << QStringLiteral("-appLoadAddr")
              << QStringLiteral("0xC3080000");
    // Asked last, when files and port have already passed, so that a yes leads straight to the
    // tool. Anything but yes ends here without running it.
    if (Prompt::MessageBox(this, Lookup("downuboot1"_key), QString(), Prompt::kYesNo) != Prompt::kIdYes) {
        return;
    }
    RunFlashTool(FlashToolPath(), arguments);
}

// Acts as the close button unless the erase marker file was found at construction. Erasing asks
// first, then needs a usable port just as a load does.
void CProgramLoader::OnEraseOrClose() {
    if (!m_bEraseFlash) {
        reject();
        return;
    }
    const QString question = g_nLangTextBase == 100000 ? QStringLiteral("是否擦除Flash")
                                                       : QStringLiteral("Are you sure erase flash?");
    if (Prompt::MessageBox(this, question, QString(), Prompt::kYesNo) != Prompt::kIdYes) {
        return;
    }
    const QString port = CheckedPortPath();
    if (port.isEmpty()) {
        return;
    }
    // Erasing uses the "flashtool" setting or kFlashTool whatever U-Boot file is chosen; the odd
    // or even rule of FlashToolPath plays no part here.
    QString tool = CBase::ReadIniString(kSection, QStringLiteral("flashtool"));
    if (tool.isEmpty()) {
        tool = QDir(g_strAppDir).filePath(kFlashTool);
    }
    RunFlashTool(tool, {QStringLiteral("-erase"), QStringLiteral("-targetType"), QStringLiteral("OMAPL138"),
                        QStringLiteral("-flashType"), QStringLiteral("NAND"), QStringLiteral("-P"), port});
}
