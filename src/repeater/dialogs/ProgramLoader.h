#pragma once

#include "repeater/dialogs/LoaderAddresses.h"
#include "repeater/dialogs/LoaderImageEntry.h"
#include "repeater/dialogs/LoaderImageScan.h"
#include "repeater/loader/LoaderImages.h"

#include <QDialog>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <memory>

class CCommProgress;
class CLoaderStepDriver;
class CTftpServer;
class CSerialConsole;
class CTelnetConsole;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTimer;

// The repeater's firmware loader: the boot loaders by the chip vendor's flash tool on a serial port, the
// kernel, FPGA and file system through the U-Boot console, and the application files through the Linux shell
// over Telnet. Full mode (marker file "supermode.txt" in the program folder) offers every image; restricted
// mode only the system and application loads.
class CProgramLoader : public QDialog {
    Q_OBJECT
public:
    enum Tab { kBootTab = 0, kSystemTab = 1, kApplicationTab = 2 };
    static constexpr int kEntries = 11;

    explicit CProgramLoader(QWidget* parent = nullptr);
    ~CProgramLoader() override;

    // What the main frame tells the loader: the repeater address of its link while that is connected (empty
    // otherwise). The system and application tabs take it, the one shown at once.
    using LinkAddress = std::function<QString()>;
    void SetLinkAddress(LinkAddress address);

    // Where the serial ports are listed from: (name shown, device path) pairs. Tests list pseudo-terminals.
    using PortLister = std::function<QList<QPair<QString, QString>>()>;
    static void SetPortLister(PortLister lister);
    // Where the PC's addresses come from (tests give their own).
    using HostLister = std::function<QList<LoaderAddresses::HostAddress>()>;
    static void SetHostLister(HostLister lister);
    // Where the source address towards a repeater comes from (tests give their own routes).
    using SourceFinder = std::function<QString(const QString& repeater)>;
    static void SetSourceFinder(SourceFinder finder);
    // The folder chooser (tests answer it).
    using FolderChooser = std::function<QString(QWidget*)>;
    static void SetFolderChooser(FolderChooser chooser);
    // The repeater's Telnet port (23; tests serve a simulated shell elsewhere). A null setter restores the
    // system's own lister or chooser.
    static void SetTelnetPort(uint16_t port);
    // The TFTP server's port (69; tests use a free one).
    static void SetTftpPort(uint16_t port);

    // The console steps of the running load and the TFTP server that serves their images.
    CLoaderStepDriver& Driver() const { return *m_pDriver; }
    CTftpServer& TftpServer() const { return *m_pTftp; }

    bool IsRestricted() const { return m_bRestricted; }
    // The tab shown, counted as in full mode (boot loader 0, system 1, application 2).
    int CurrentTab() const;
    void SelectTab(int tab);

    void ScanImageFolder(const QString& folder);
    const LoaderImageEntry& Entry(int kind) const { return m_entries[static_cast<size_t>(kind)]; }
    bool IsRowChecked(int kind) const;

    QString GetRepeaterIp() const;
    QString GetGatewayIp() const;
    QString GetMaskIp() const;
    QString GetTftpServerIp() const;
    QString GetMacText() const;
    void DetectTftpServerIp();
    QString ConsolePassword() const;

    // The flash tool for the boot loader images (by the U-Boot file's release) and the path it runs from.
    QString FlashToolPath() const;

    void OnDownload();
    void OnEraseOrClose();
    void OnClearLog();
    QString LogText() const { return m_strLog; }

    // Closing stores the folder, the addresses and a console password the user changed, for the next time
    // (and says so when they cannot be stored).
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowTabControls();
    void OnTabSelChange();
    // On the system and application tabs: the link's repeater address, when it is connected, and the TFTP
    // address that goes with it.
    void TakeLinkAddress();
    void OnBrowseImage(int kind);
    void OnBrowseFolder();
    void OnImageCheck(int kind);
    void OnMacEditChange(int index);
    bool PasteMac(int index);
    void LoadSettings();
    void SaveSettings();
    void SavePassword();
    void LoadMacAddress(const QString& text);
    void FillComPortList();
    // The chosen port's device path when it is a listed port that opens; empty after the message.
    QString CheckedPortPath();
    // Runs the flash tool with the arguments and waits; the message tells the outcome by the exit code.
    void RunFlashTool(const QString& tool, const QStringList& arguments);
    void RunBootLoaderLoad();
    // The repeater address, gateway, mask, TFTP address and MAC are checked before any console command.
    bool CheckAddresses();
    // Every ticked image of the tab can be read and holds bytes; else the first that does not is named with
    // why (false).
    bool CheckImages();
    void StartConsoleLoad();
    // Binds the TFTP server to the TFTP server address (again when it changed); false after the message.
    bool StartTftpServer(bool showFailure);
    LoaderSetup BuildSetup() const;
    void ConnectDriver();
    // Shows the load's boxes one after the other: a box (or the bar's return to its start) asked for while
    // another box is open waits until that box is closed.
    void ShowInTurn(std::function<void()> box);
    void AppendLog(const QByteArray& text);
    void RefreshLog();

    bool m_bRestricted = true;
    bool m_bEraseFlash = false;
    bool m_bTelnet = false; // the console in use: the shell over Telnet (application tab) or the serial port
    std::array<LoaderImageEntry, kEntries> m_entries{};
    QString m_strLog;
    qsizetype m_nShownLogLength = 0;
    LinkAddress m_fnLinkAddress;

    QTabBar* m_pTabs = nullptr;
    QProgressBar* m_pProgress = nullptr;
    std::array<QCheckBox*, LoaderImageScan::kRowKinds> m_pChecks{};
    std::array<QLineEdit*, LoaderImageScan::kRowKinds> m_pPaths{};
    std::array<QPushButton*, LoaderImageScan::kRowKinds> m_pBrowse{};
    QLineEdit* m_pFolder = nullptr;
    QLineEdit* m_pRepeaterIp = nullptr;
    QLineEdit* m_pGatewayIp = nullptr;
    QLineEdit* m_pMaskIp = nullptr;
    QLineEdit* m_pTftpIp = nullptr;
    std::array<QLineEdit*, 6> m_pMac{};
    QCheckBox* m_pEnv = nullptr;
    QComboBox* m_pCom = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QPlainTextEdit* m_pLog = nullptr;
    QPushButton* m_pDownload = nullptr;
    QPushButton* m_pEraseOrClose = nullptr;
    QPushButton* m_pClear = nullptr;
    QTimer* m_pLogTimer = nullptr;
    QList<QWidget*> m_addressWidgets[4]; // repeater, TFTP, gateway, mask: box and label
    QList<QWidget*> m_macWidgets;
    QList<QWidget*> m_comWidgets;
    QList<QWidget*> m_passwordWidgets;
    QWidget* m_pFolderRow = nullptr;
    CCommProgress* m_pCommProgress = nullptr;
    std::unique_ptr<CSerialConsole> m_pSerial;
    std::unique_ptr<CTelnetConsole> m_pTelnet;
    std::unique_ptr<CTftpServer> m_pTftp;
    std::unique_ptr<CLoaderStepDriver> m_pDriver;
    QString m_strStoredPassword;
    std::deque<std::function<void()>> m_waitingBoxes;
    bool m_bBoxOpen = false;
};
