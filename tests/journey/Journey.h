#pragma once

#include "UserScript.h"

#include "app/VorlApp.h"
#include "support/SimProcess.h"
#include "support/TempProgramFolder.h"
#include "support/WaitUntil.h"
#include "support/widgets/ScriptedPrompts.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

class CMainFrame;
class QTreeWidgetItem;

// The microphone page's internal gain, the field the journeys edit: shown -42..20, stored shown + 42.
inline constexpr int kMicGain = 1095;

// The whole program as a user runs it: the real application object and main window on a program folder
// with the program's resources, the radio disk scan over a disk tree of the folder (radios appear there as
// removable disks whose SCSI node is served by a radiosim process), message boxes and file choosers answered
// from a script, everything else real: the dialogs, their worker threads, the simulators' sockets. Every
// message box must be the one the script expects next (prompts.ExpectMessage): any other fails the journey at
// once with its text, and the journey ends by checking the exact list of messages shown.
class Journey : public ::testing::Test {
protected:
    Journey();
    ~Journey() override;

    // Starts the program with system.ini naming the model, sub-type and band (English texts); its window
    // shows and is active.
    CMainFrame* StartProgram(const QString& model = QStringLiteral("XR410"), int subType = 4, int band = 1);
    // Starts the program on the folder as it is (with whatever system.ini it holds, or none).
    CMainFrame* StartOnFolder();
    // File > Exit and the window closing, as the script's last steps.
    void Exit(UserScript& user);
    // The same when there is something to save: the program asks the question (its text number) and the
    // user declines.
    void ExitDecliningToSave(UserScript& user, int question);
    // The message boxes shown during the journey, exactly and in order, and none still expected.
    void ExpectMessagesShown(const QStringList& texts) const;
    // The texts of the numbers, in the language the program shows.
    static QStringList Texts(std::initializer_list<int> numbers);
    // After the window has closed: the application object ends as the program's main does.
    void EndProgram();
    bool ProgramClosed() const;

    // A radio attached by USB: its disk in the folder's disk tree and radiosim serving the disk's SCSI node
    // with the arguments (--model, --codeplug, ...). Radio n is the n-th disk (sdb, sdc, ...).
    bool PlugRadio(int n, const QStringList& simArguments);
    // The cable pulled: the simulator killed at once and the disk gone.
    void UnplugRadio(int n);
    // Ends the radio's simulator as Ctrl+C does; true when it ended cleanly.
    bool StopRadio(int n);
    QString RadioNode(int n) const;
    // The title shows a radio, or none.
    bool TitleShowsRadio() const;
    bool TitleShowsNoRadio() const;

    // The tree items that open a page in the program, in tree order, and the page class an item opens.
    QList<QTreeWidgetItem*> PageItems() const;
    static QString PageClassOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* TreeItemOfPage(const QString& pageClass) const;

    TempProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<CVorlApp> app;
    CMainFrame* frame = nullptr;
    std::map<int, std::unique_ptr<SimProcess>> radios;

private:
    static constexpr int kCloseLeftOpenMs = 10000;
    QString m_savedCurrent;
};
