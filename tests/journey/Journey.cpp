/*
 * Sets up, drives and tears down one complete run of the program inside a test folder, with
 * simulator processes standing in for radios. The constructor fills the folder and points
 * process-wide settings at it, so it must run before the program starts. StartProgram writes
 * system.ini and hands over to StartOnFolder. The exit helpers only append steps to a script,
 * which act once the test runs it. EndProgram then takes the application down, and the destructor
 * does so itself when a test stopped early, before it resets the shared settings.
 */
#include "Journey.h"

#include "User.h"

#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/TreeRebuild.h"
#include "app/TreeTable.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "repeater/loader/ConsolePasswordStore.h"
#include "support/CommandIds.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The program's resources, as the build puts them next to the executable.
void CopyResources(const QString& to) {
    const QString from = QStringLiteral(VORL_SOURCE_DIR "/res");
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(from).relativeFilePath(path);
        if (relative == QLatin1String("CMakeLists.txt")) {
            continue;
        }
        const QString target = to + u'/' + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so an existing target has to go first.
        QFile::remove(target);
        QFile::copy(path, target);
        // The copy takes over the source's permissions; a read-only source tree would otherwise
        // leave files the program cannot write.
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The radio kind of system.ini: 0 portable, 1 mobile, 2 repeater.
int KindOf(const QString& model) {
    if (model == QLatin1String("VTR2160")) {
        return 2;
    }
    // XM530L gives 1 by its prefix, XR410 matches nothing and gives 0, as does any unknown model.
    return model.startsWith(QLatin1String("XM")) || model.startsWith(QLatin1String("YM")) ||
                   model.endsWith(QLatin1String("M2160"))
               ? 1
               : 0;
}

// Radio 1 becomes sdb, since 0 stands for sda; one letter is used, so n stays within 0 to 25.
QString DiskName(int n) {
    return QStringLiteral("sd") + QChar(u'a' + n);
}

// A SCSI INQUIRY text as sysfs prints it: the field padded with blanks to its width, then a line end.
QByteArray Field(const char* text, int width) {
    QByteArray field(text);
    // The last argument also cuts a text that is too long: "BEXAMOR" with width 8 gets one blank,
    // and a ninth character would be dropped.
    field = field.leftJustified(width, ' ', true);
    return field + '\n';
}

} // namespace

Journey::Journey() : m_savedCurrent(QDir::currentPath()) {
    // What the program keeps for the user (loader logs, the console password) goes to a test location, never
    // into the user's own folders or desktop key store.
    QStandardPaths::setTestModeEnabled(true);
    ConsolePasswordStore::SetDesktopStoreAllowed(false);
    // A password a journey typed stays with that journey.
    ConsolePasswordStore::SetFileFolder(folder.FilePath(QStringLiteral("user")));
    CopyResources(folder.Path());
    QDir(folder.Path()).mkpath(QStringLiteral("sys/block"));
    QDir(folder.Path()).mkpath(QStringLiteral("dev"));
    CMainFrame::SetUsbScanRoots(
        {folder.FilePath(QStringLiteral("sys/block")), folder.FilePath(QStringLiteral("dev"))});
    // Reports success without starting anything, so a journey launches no outside process through
    // the program.
    CVorlApp::SetProcessStarter([](const QString&, const QStringList&) { return true; });
    // A value inherited from the environment must not name a radio; a test that wants this route
    // sets the variable itself afterwards.
    qunsetenv("RADIO_SIM_SOCKET");
    // Every message box of a journey is one its script expects.
    prompts.SetStrict(true);
    // These globals outlive a journey in the same test process, so each one starts from nothing
    // modified and no file open.
    g_bDataModified = 0;
    g_bReadNotSaved = 0;
    g_bRestartOnExit = 0;
    g_strCurrentFile.clear();
}

Journey::~Journey() {
    if (app) {
        // A journey that failed half-way: whatever is open goes, and the program ends. A window that refuses
        // to close (a dialog whose transfer is still under way) is given a little time, not for ever.
        prompts.SetStrict(false);
        // One deadline covers all the windows together, not each of them.
        const QDeadlineTimer deadline(kCloseLeftOpenMs);
        // Asked anew on each turn, because closing one modal window can uncover another beneath
        // it.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (deadline.hasExpired()) {
                ADD_FAILURE() << "window " << modal->metaObject()->className() << " did not close";
                break;
            }
            modal->close();
            // Runs the event loop, without which a worker's end or a pending close would never be
            // handled.
            QTest::qWait(5);
        }
        // The main window is closed only once no modal window is left; the No is queued first, for
        // a question about saving.
        if (frame && frame->isVisible() && !QApplication::activeModalWidget()) {
            prompts.AnswerMessage(Prompt::kIdNo);
            frame->close();
        }
        EndProgram();
    }
    for (auto& [n, radio] : radios) {
        radio->Kill();
    }
    radios.clear();
    // These settings are static and would outlast this object, while the scan roots point into its
    // folder.
    CMainFrame::SetUsbScanRoots(DiskScanRoots{});
    CVorlApp::SetProcessStarter({});
    qunsetenv("RADIO_SIM_SOCKET");
    g_bDataModified = 0;
    g_bReadNotSaved = 0;
    g_strCurrentFile.clear();
    ConsolePasswordStore::SetFileFolder({});
    QDir::setCurrent(m_savedCurrent);
}

CMainFrame* Journey::StartProgram(const QString& model, int subType, int band) {
    // Indexed by band, which must be 0 to 3; band 1 gives 400 to 470.
    static const int kBandEdges[][2] = {{136, 174}, {400, 470}, {450, 520}, {350, 400}};
    // Each arg fills the lowest marker left, so the calls must keep the order of the keys. The
    // defaults write kind 0, XR410, 4, 1, 400 and 470.
    folder.WriteText(
        QStringLiteral("system.ini"),
        QStringLiteral("[language]\nlanguage=1\n[default]\nradio_kind=%1\nradio_model=%2\n"
                       "radio_SubType=%3\nradio_FreqNo=%4\nradio_MinRxFreq=%5\nradio_MaxRxFreq=%6\n")
            .arg(KindOf(model))
            .arg(model)
            .arg(subType)
            .arg(band)
            .arg(kBandEdges[band][0])
            .arg(kBandEdges[band][1]));
    return StartOnFolder();
}

CMainFrame* Journey::StartOnFolder() {
    // Stored before InitInstance, so that after a failed start the destructor still ends the
    // application.
    app = std::make_unique<CVorlApp>();
    if (!app->InitInstance(folder.Path())) {
        ADD_FAILURE() << "the program did not start";
        return nullptr;
    }
    frame = app->MainFrame();
    QApplication::setActiveWindow(frame);
    if (!QTest::qWaitForWindowActive(frame)) {
        // Recorded as a failure, yet the window is still returned and the journey goes on.
        ADD_FAILURE() << "the main window did not become active";
    }
    return frame;
}

void Journey::Exit(UserScript& user) {
    ExitDecliningToSave(user, 0);
}

// A question of 0 means no message box is expected, and strict prompts then fail the journey if
// one appears. The step captures by value because it runs after this function has returned.
void Journey::ExitDecliningToSave(UserScript& user, int question) {
    user.Then(
            question ? "File > Exit, without saving" : "File > Exit", [] { return User::NothingModal(); },
            [this, question] {
                if (question) {
                    // Queued before the menu choice, since the question comes up while that
                    // command runs.
                    prompts.ExpectMessage(question, Prompt::kIdNo);
                }
                EXPECT_TRUE(User::ChooseMenu(frame, kExit));
            })
        .WaitFor("the program closed", [this] { return ProgramClosed(); });
}

void Journey::ExpectMessagesShown(const QStringList& texts) const {
    EXPECT_EQ(prompts.MessageTexts(), texts) << "the message boxes shown, in order";
    EXPECT_TRUE(prompts.StillExpected().isEmpty())
        << "expected but not shown: " << prompts.StillExpected().join(u'|').toStdString();
}

QStringList Journey::Texts(std::initializer_list<int> numbers) {
    QStringList texts;
    for (int n : numbers) {
        texts << CBase::GetLangText(n);
    }
    return texts;
}

bool Journey::ProgramClosed() const {
    // The window is only hidden at this point; frame stays set until EndProgram clears it.
    return frame && !frame->isVisible() && User::NothingModal();
}

void Journey::EndProgram() {
    // Makes a second call harmless.
    if (!app) {
        return;
    }
    app->ExitInstance();
    app.reset();
    frame = nullptr;
    // What the windows left for the event loop (deferred deletions) goes now, before the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without a running event loop, processEvents leaves deferred deletions alone, hence the
    // separate call before it.
    QApplication::processEvents();
}

QString Journey::RadioNode(int n) const {
    return folder.FilePath(QStringLiteral("dev/sg%1").arg(n));
}

// Starts the simulator before creating the disk entries, so the scan finds no disk whose simulator
// was not started. If the start fails, no disk appears.
bool Journey::PlugRadio(int n, const QStringList& simArguments) {
    auto radio = std::make_unique<SimProcess>(QStringLiteral("radiosim"));
    if (!radio->Start(QStringList{QStringLiteral("--socket"), RadioNode(n)} + simArguments)) {
        ADD_FAILURE() << "radiosim " << n << " did not start";
        return false;
    }
    radios[n] = std::move(radio);
    // The disk as the kernel shows it once the radio's USB disk has been attached.
    const QString block = QStringLiteral("sys/block/") + DiskName(n);
    folder.WriteFile(block + QStringLiteral("/device/vendor"), Field("BEXAMOR", 8));
    folder.WriteFile(block + QStringLiteral("/device/model"), Field("Radio Disk", 16));
    folder.WriteFile(block + QStringLiteral("/device/rev"), Field("1.00", 4));
    // The directory's name ties the disk to its node: for radio 1, sdb leads to dev/sg1.
    QDir(folder.Path()).mkpath(block + QStringLiteral("/device/scsi_generic/sg%1").arg(n));
    folder.WriteFile(block + QStringLiteral("/removable"), "1\n");
    return true;
}

// Takes the disk away before killing the simulator, and does nothing harmful when radio n is not
// plugged in. A killed process cannot tidy up its socket, so the node is removed here.
void Journey::UnplugRadio(int n) {
    QDir(folder.FilePath(QStringLiteral("sys/block/") + DiskName(n))).removeRecursively();
    if (auto it = radios.find(n); it != radios.end()) {
        it->second->Kill();
        radios.erase(it);
    }
    QFile::remove(RadioNode(n));
}

bool Journey::StopRadio(int n) {
    auto it = radios.find(n);
    if (it == radios.end()) {
        return false;
    }
    // Kept before the erase, which destroys the process object. False also comes back above for a
    // radio that was never plugged in or is already gone.
    const bool clean = it->second->Stop();
    radios.erase(it);
    QDir(folder.FilePath(QStringLiteral("sys/block/") + DiskName(n))).removeRecursively();
    return clean;
}

bool Journey::TitleShowsRadio() const {
    return frame && frame->windowTitle().endsWith(QLatin1String(" [USB OK]"));
}

// Not the opposite of TitleShowsRadio: before the program starts, both are false.
bool Journey::TitleShowsNoRadio() const {
    return frame && frame->windowTitle().endsWith(QLatin1String(" [USB XX]"));
}

namespace {

// The command stored in an item is translated for the current tree state, so one item can stand
// for different commands at different times.
int PressCommandOf(const QTreeWidgetItem* item) {
    return TreeTable::PressCommand(item->data(0, CMainFrame::kTreeCommandRole).toInt(),
                                   TreeRebuild::CurrentState());
}

} // namespace

// Needs a started program. The list holds plain pointers into the tree, so fetch it again after
// anything that rebuilds the tree, such as reading another model.
QList<QTreeWidgetItem*> Journey::PageItems() const {
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(frame->SettingsTree()); *it; ++it) {
        const int command = PressCommandOf(*it);
        if (CommandTable::FindPageCommand(command) && frame->IsCommandEnabled(command)) {
            items << *it;
        }
    }
    return items;
}

// The class depends on the current variant as well as the item; an item that opens no page gives
// an empty string.
QString Journey::PageClassOf(const QTreeWidgetItem* item) {
    const CommandTable::PageCommand* command = CommandTable::FindPageCommand(PressCommandOf(item));
    return command
               ? QLatin1String(CommandTable::ResolvePageClass(*command, CommandTable::CurrentVariantState()))
               : QString();
}

// The first match in tree order wins; a page whose command is disabled counts as absent and gives
// null.
QTreeWidgetItem* Journey::TreeItemOfPage(const QString& pageClass) const {
    for (QTreeWidgetItem* item : PageItems()) {
        if (PageClassOf(item) == pageClass) {
            return item;
        }
    }
    return nullptr;
}
