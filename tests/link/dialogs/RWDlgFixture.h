#pragma once

#include "codeplug/MachineData.h"
#include "radiosim/RadioSimServer.h"
#include "radiosim/RadioSimulator.h"
#include "support/CodeplugModelScope.h"
#include "support/ScratchRadioPath.h"
#include "widgets/PageFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class CRWDlg;

// A read/write dialog test: a program folder and image for a model, the radio simulator attached as the
// first radio, the real password dialog answered from a script, and the shell's steps recorded.
class RWDlgFixture {
public:
    RWDlgFixture(const QString& model, uint8_t subType, int band = 1);
    ~RWDlgFixture();

    PageFixture fix;
    CodeplugModelScope scope;
    RadioSimulator sim;

    // Passwords typed into the password dialog in turn; nullopt presses its Cancel button.
    std::deque<std::optional<QString>> passwords;
    QStringList passwordPrompts;
    QStringList results;                                              // texts of the result dialog
    int rebuilds = 0;                                                 // tree, menu and title rebuilt
    int closeAllPages = 0;                                            // pages closed before the exchange
    QString radioPath = ScratchRadioPath(QStringLiteral("sg-radio")); // empty: no radio attached

    // The defaults of the current model, changed by change when given, saved as the radio would hold them
    // (length at bytes 24 to 27).
    QByteArray DefaultCodeplug(const std::function<void(CMachineData&)>& change = {});
    // Runs the dialog: presses the start button and waits until the exchange has ended.
    void Run(CRWDlg& dlg);
    // How many reads a reply that comes after its operation ended lets pass: more than the wait for it,
    // fewer than that wait again.
    static constexpr int kAfterItsOperationReads = 320;
    // How many reads a reply that comes only with the next request lets pass: more than the operation's wait
    // for it and the next operation's wait for it once more together (the radio hands over what it still
    // holds before the reply to a request that comes meanwhile).
    static constexpr int kWithTheNextRequestReads = 5000;
    // A read (or a write) whose programming end the radio answers only after the dialog stopped waiting for
    // it, after lateReads reads: the exchange fails, and the answer comes while the next operation gets
    // going. The radio holds the defaults when it holds no codeplug yet. The results and messages are
    // cleared afterwards.
    void EndWithTheLastReplyLate(bool write = false, int lateReads = kAfterItsOperationReads);
    // The texts of the message boxes shown so far.
    QStringList Messages() const { return const_cast<PageFixture&>(fix).Prompts().MessageTexts(); }
    QByteArray ImageBytes() const;
    // Serves the simulator on a local socket named by RADIO_SIM_SOCKET, as the radiosim tool does, and lets
    // the program find the radio there by itself.
    void ServeOnSocket();
    // Lets the program find a radio served by someone else (the radiosim tool) at the socket path, named by
    // RADIO_SIM_SOCKET; the fixture's own simulator is no longer attached.
    void UseRadioSimSocket(const QString& path);

private:
    std::unique_ptr<ScopedRadioSimulatorOpener> m_opener;
    std::unique_ptr<QTemporaryDir> m_socketDir;
    std::unique_ptr<RadioSimServer> m_server;
    bool m_socketNamed = false;
};
