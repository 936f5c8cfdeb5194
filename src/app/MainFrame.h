#pragma once

#include "app/MenuRebuild.h"
#include "app/PageFactories.h"
#include "app/TreeRebuild.h"
#include "common/ThreadMailbox.h"
#include "platform/UsbWatch.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

#include <functional>
#include <memory>

class CMulProgramDlg;
class CPageRegistry;
class RepeaterLink;
class RepeaterView;
class CSettingsPage;
class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The multiple-document main window: settings pages open in the MDI area, the settings tree docks on the
// left; the menus, the tool bar and the settings tree send command ids to one command router.
class QShortcut;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return m_pMdiArea; }
    QTreeWidget* SettingsTree() const { return m_pTree; }
    QToolBar* ToolBar() const { return m_pToolBar; }

    // The command router: runs a command of the menus, the tree or the tool bar. False when the command is
    // unknown or not available (disabled). The menus, keys, tool bar and tree run it as a command (see
    // CommandScope).
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;

    // Opens a settings page, or brings it forward when it is open; null when the page cannot be created.
    CSettingsPage* OpenPage(const QString& pageClass);
    // The open page of a class, null when it is closed.
    CSettingsPage* FindPage(const QString& pageClass) const;
    CPageRegistry* Pages() const { return m_pPages; }

    // Builds the menu bar anew for the current model, sub-type and marker files; sets the repeater tool bar
    // buttons and the network use to match. Asked while a command runs, it waits until that command has
    // returned (see CommandScope).
    void RebuildMenu();
    const MenuRebuild::ShownMenu& ShownMenu() const { return m_shownMenu; }
    // Empties and refills the settings tree for the current model; like the menu bar, only once no command
    // runs.
    void RebuildTree();
    // True while a command of the menus, the tool bar, a key or the settings tree runs (with the dialogs it
    // opened).
    bool CommandRunning() const { return m_nCommandDepth > 0; }
    const TreeRebuild::ShownTree& ShownTree() const { return m_shownTree; }
    // The command of a tree item (TreeTable::kToneContacts for the tone contacts) is kept in this role.
    static constexpr int kTreeCommandRole = Qt::UserRole + 1;
    // A press on a tree item (the mouse, Return or Space) sends its command to the command router.
    void OnTreeItemPressed(QTreeWidgetItem* item);

    // The repeater's tree: items carry their node key (1 to 5) or channel slot + 6 in this role.
    static constexpr int kRepeaterKeyRole = Qt::UserRole + 2;
    static int RepeaterKeyOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* FindRepeaterItem(int key) const;
    // The channel commands of the tree's context menu (and of the tests).
    void OnTreeAddChannel(int kind, QTreeWidgetItem* item);
    void OnTreeDeleteChannel(QTreeWidgetItem* item);
    void OnTreeSetActiveChannel(QTreeWidgetItem* item);

    // Opens the repeater view of a window type (1 information .. 5 channel list, 6..21 channel 0..15), or
    // brings its open window forward and refreshes it. 0, or -1 when the type is unknown, all 32 repeater
    // windows are open or the view cannot be made.
    int OpenRepeaterView(int type, int param = 0);
    // The open view of a window type, null when none is open.
    RepeaterView* FindRepeaterView(int type) const;
    static constexpr int kRepeaterWindowMax = 32;
    // Has every open repeater view store what it shows in the configuration; false when a view refused (it
    // has told the user why).
    bool StoreRepeaterViews();
    // Before the image or the repeater configuration is saved or sent anywhere: it takes what every open
    // window holds. The open pages write back (the modified flag then says what closing them would) and, with
    // the repeater model, the open views store what they show. False when a view refused (it has told the
    // user why): nothing is then to be saved or sent.
    bool StoreOpenWindows();
    // After the image or the repeater configuration was written to a file, and only then: that file is the
    // current one (for the next start too), nothing is unsaved, and the open pages take the image as their
    // baseline and their Cancel points know it is saved. When the settings file cannot record it, the user
    // is told that the next start will not open it.
    void FileSaved(const QString& path);

    // What the frame's start could not use of the repeater's language list and texts, and why; empty when it
    // used them as they stand. The application tells it once the window is up.
    QString LanguageProblem() const { return m_strLanguageProblem; }

    // Composes the window title from the band, the marker files and the link state.
    void RefreshTitle();
    QString ComposeTitle() const;
    // The texts of the status bar panes (0 file, 1 version, 2 link, 3 clock).
    QString PaneText(int index) const;
    // The 1-second timer's work: clock, network pane and file pane.
    void OnTimer();

    // The integer value of a key in section MODULE of module.ini.
    static int GetModuleValue(const QString& key);

    // The save prompt shared by closing, the language switch, New and Open. Cancelled: the user pressed Esc
    // or closed the question, and means "not now".
    enum class SavePromptResult { NothingToSave, Declined, Saved, SaveFailed, Cancelled };
    SavePromptResult SavePrompt();
    // The save prompt; false when the command that asked must stop and leave the work as it is (the question
    // was cancelled, or the save the user asked for did not happen).
    bool SavePromptLetsGoOn();
    // The save prompt of a command that leaves the work (Exit, New, Open, the language switch), asked from
    // the image (or the repeater's configuration) as the open pages' and views' edits make it while they stay
    // open; they close only when the command goes on. False when it stops: every page and view is left as it
    // was, with its edits and its Cancel point.
    bool SavePromptThenClosePages();
    // Closes every page; pages write their controls back while they close.
    void OnCloseAllWindows();
    // The active page writes its controls back and stays open. Every command that reads or replaces the whole
    // image calls it first, so that what the user typed is in the image it reads (a command that saves or
    // sends the image calls StoreOpenWindows).
    void WriteBackActivePage();

    // What the save prompt runs for Yes: the Save command unless a test installs another.
    void SetFileSave(std::function<void()> save) { m_fnFileSave = std::move(save); }
    // The model dialog New runs (true when the user confirmed a model); without one New is not available.
    void SetModelDialog(std::function<bool()> dialog) { m_fnModelDialog = std::move(dialog); }

    // File commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnTemplateCopy();
    void OnTemplatePaste();
    void OnImportCsv();
    void OnExportCsv();
    static bool IsRepeaterModel();
    // The repeater configuration file: Open, Save, template paste and text import of the repeater model.
    void OpenRepeaterFile(const QString& path);
    // Writes the configuration to the target; when it was not written (the configuration then keeps the file
    // name it had) the outcome tells why.
    static SafeWrite::Outcome SaveRepeaterFile(const QString& target);
    void PasteRepeaterTemplate(const QString& path);
    void ImportRepeaterText(const QString& path);

    // Which page classes the program can create (tests install pages of their own).
    using PageLookup = std::function<const PageFactories::Row*(const QString& pageClass)>;
    void SetPageLookup(PageLookup lookup) { m_pageLookup = std::move(lookup); }

    // The radio disk scan's result, shown in the title (" [USB OK]").
    void SetUsbDeviceFound(bool found);
    // The scan told the frame that the radios changed: the title follows the shared radio-disk list.
    void OnUsbListChanged();
    // Where the radio disk scans of frames created from now on look (tests use fake trees).
    static void SetUsbScanRoots(const DiskScanRoots& roots);
    CUsbWatch* UsbWatch() const { return m_pUsbWatch.get(); }
    // The repeater link's state, shown while the network is used.
    void SetLinkConnected(bool connected) { m_bLinkConnected = connected; }
    bool UseNetwork() const { return m_bUseNetwork != 0; }

    // The network use switch (command 33735): toggles it and refreshes address box, buttons and title.
    void OnUseNetwork();
    // The network button (33846): while it is down the repeater link is kept to the address box's address.
    void OnUseNetworkButton();
    RepeaterLink* Link() const { return m_pRepeaterLink.get(); }
    // The repeater's port (2301) for frames created from now on (tests serve a simulated repeater elsewhere).
    static void SetRepeaterPort(uint16_t port);
    void OnEnglishVersion() { SwitchLanguage(1); }
    void OnChineseVersion() { SwitchLanguage(0); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The title is always the one the frame composes: a maximised child window adds its caption to it
    // otherwise.
    void changeEvent(QEvent* event) override;

private:
    // Marks a command as running for its lifetime. A rebuild of the tree or the menu bar asked meanwhile (a
    // read, a model change, a file opened) waits until the outermost command has returned: the menu, action,
    // key or tree item that runs the command, and the modal dialog whose event loop runs inside it, must not
    // be deleted under it. A deferred deletion is not enough, since a dialog's own event loop carries it out.
    class CommandScope {
    public:
        explicit CommandScope(CMainFrame* frame);
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        CMainFrame* m_pFrame;
    };
    enum PendingRebuild : int { kTreePending = 1, kMenuPending = 2 };
    // What a menu item, tool bar button, key or tree item runs, as it is connected to them: the run inside a
    // CommandScope. Every such entry point is connected through it, so that none runs a command unguarded.
    template <class... Args, class Run>
    auto AsCommand(Run run) {
        return [this, run = std::move(run)](Args... args) {
            const CommandScope scope(this);
            run(args...);
        };
    }

    void RebuildRepeaterTree();
    QTreeWidgetItem* InsertChannelItem(int slot, const QString& name, int pictureKind);
    void OnRepeaterTreeMenu(const QPoint& pos);
    void OnRepeaterTreeCommand(int id);
    void OnRepeaterItemRenamed(QTreeWidgetItem* item);
    // Closes every repeater window: the configuration they show is about to be replaced or left.
    void CloseRepeaterWindows();
    // Closes the channel windows from slot on: their channels move when a channel is deleted.
    void CloseRepeaterChannelWindows(int fromSlot);
    // The open channel list shows the channel table again.
    void RefreshChannelList();
    void OnRepeaterGeneral() { OpenRepeaterView(2); }
    void OnRepeaterNetwork() { OpenRepeaterView(3); }
    void OnRepeaterFan() { OpenRepeaterView(4); }
    void OnRepeaterChannels() { OpenRepeaterView(5); }
    void CreateToolBar();
    void CreateStatusBar();
    void UpdateCommandUi();
    void UpdateFilePane();
    void ApplyMenu();
    void SwitchLanguage(int language);
    void OnAppAbout();
    void OnHelpContents();
    void OnListWindow();
    void OnNoCommand() {}
    void OnReadRadio();
    void OnWriteRadio();
    void OnRadioModel();
    void RunFileLoad(int mode);
    void OnFirmwareDownload();
    void OnLanguageDownload();
    void OnPowerOnImageDownload();
    void OnMptDownload();
    void OnCharacterStringDownload();
    void OnBatchFirmwareDownload();
    void OnVoiceTool();
    void OnTestMode();
    void OnTuneData();
    void OnTest1();
    void InstallLinkServices();
    void InstallPageCloseKeys();
    void StartRepeaterLink();
    void UpdateRepeaterLinkTarget();
    void OnAppExit() { close(); }
    bool OpenPageCommand(int id);
    QString LinkStateText() const;
    QString LinkPaneText() const;
    const PageFactories::Row* FindFactory(const QString& pageClass) const;

    struct ToolCommand {
        int id;
        void (CMainFrame::*handler)();
    };
    static const ToolCommand kToolCommands[];
    static const ToolCommand* FindToolCommand(int id);

    QMdiArea* m_pMdiArea = nullptr;
    CMulProgramDlg* m_pBatchDlg = nullptr; // while the batch download runs
    QDockWidget* m_pEditBar = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QLineEdit* m_pAddressBox = nullptr;
    QString m_strButtonAddress; // the address the network button was last pressed for
    QString m_strLanguageProblem;
    QLabel* m_pPanes[4] = {};
    QTimer* m_pTimer = nullptr;
    CPageRegistry* m_pPages = nullptr;
    MenuRebuild::ShownMenu m_shownMenu;
    QList<QShortcut*> m_menuShortcuts; // the keys the menu items show, bound to their commands
    TreeRebuild::ShownTree m_shownTree;
    std::function<void()> m_fnFileSave;
    std::function<bool()> m_fnModelDialog;
    CThreadMailbox m_usbMailbox; // the disk scan's news to the frame's thread
    std::unique_ptr<CUsbWatch> m_pUsbWatch;
    std::unique_ptr<RepeaterLink> m_pRepeaterLink;
    PageLookup m_pageLookup;
    // The open repeater windows and their view types.
    struct RepeaterWindow {
        QPointer<QMdiSubWindow> window;
        int type = 0;
    };
    std::array<RepeaterWindow, kRepeaterWindowMax> m_repeaterWindows{};
    int m_bUseNetwork = 0;
    bool m_bUsbDeviceFound = false;
    bool m_bLinkConnected = false;
    bool m_bClosingForRestart = false;
    int m_nCommandDepth = 0;
    int m_nPendingRebuild = 0; // PendingRebuild bits
};

extern CMainFrame* g_pMainFrame;

// 0 when the numbered texts are the Chinese set, else 1.
int GetLanguageIndex();
