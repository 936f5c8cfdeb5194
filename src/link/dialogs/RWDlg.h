#pragma once

#include "link/BlockTransfer.h"

#include <QByteArray>
#include <QDialog>

class RepeaterLink;

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CRepeaterConfigRun;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTimer;

// Reads the codeplug of a radio into the image, or writes the image to the radio. The start button runs the
// whole exchange: programming mode, the identity checks, the password, the blocks (on a worker thread, the
// dialog stays responsive and Stop works) and the end of programming mode. The codeplug travels as a
// record-tree file kept in a private temporary folder for the exchange.
class CRWDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRWDlg(QWidget* parent = nullptr, bool writeMode = false);
    ~CRWDlg() override;

    uint8_t m_bWriteMode = 0; // 0 read, 1 write
    int m_nEnterStatus = 0;   // status byte of the last enter-programming reply
    uint8_t m_bDebugLogShown = 0;

    void OnStartUsb();
    // The repeater model: the configuration travels over the repeater link (RWDlgNetwork.cpp).
    void OnStartNetwork();
    void OnStop();
    void OnAutoCloseClicked(bool checked);
    bool IsTransferRunning() const;

    // The image edits of a write and a read (public for their tests).
    void ApplyRadioOptions(const std::array<uint8_t, 16>& flags, bool showNotice);
    static bool CheckBand(int bandIndex);
    static void StampProgrammingTime();

protected:
    void reject() override;

private:
    void LayoutDebugLog();
    void NetworkRead(RepeaterLink* link);
    void NetworkWrite(RepeaterLink* link);
    // Runs a configuration read with the piece time-out; the run stays for its outcome.
    void RunNetworkRead(RepeaterLink* link, int pieceTimeoutMs, bool showProgress);
    void AppendLog(const QString& line);
    bool Transact(uint16_t command, int length, const uint8_t* body, uint16_t expected, bool showError,
                  QByteArray* reply, bool hidePassword = false);
    bool TransactStatus(uint16_t command, int length, const uint8_t* body, uint16_t expected, bool showError,
                        QByteArray* reply, bool hidePassword = false);
    void SendAbort();
    void EnableButtons();
    void Refuse(int text);
    bool EnterProgramming(uint8_t mode);
    bool PasswordLoop(uint8_t requestCode);
    void WritePath();
    void ReadPath();
    void StartLoop(bool write, const QByteArray& file);
    void OnTransferFinished(CBlockTransfer::Outcome outcome);
    void FinishRead(CBlockTransfer::Outcome outcome);
    void FinishWrite(CBlockTransfer::Outcome outcome);
    void EndRun();
    void OnWaitAnimation();
    std::span<const uint8_t> Identity() const;
    // A failure message: the language text, then on a line of its own the reason (a language text).
    static QString FailureText(int text, int reason);
    static int ReasonText(CBlockTransfer::Failure failure);
    // The reason text of a block loop's outcome (0 for Done).
    int OutcomeReason(CBlockTransfer::Outcome outcome) const;
    // While a request of the dialog itself waits for the radio, the status shows that it waits.
    void ShowWaiting(bool waiting);
    // Once a radio exchange the user asked to close the dialog during has ended (the radio let go): the
    // dialog closes.
    void CloseIfAsked();
    // A repeater exchange the user stopped: the text in the status line, and in a box too when it must be
    // told and the dialog is about to close.
    void TellStoppedNetworkRun(int text, bool mustBeTold);

    QLabel* m_pStatus = nullptr;
    QPlainTextEdit* m_pLog = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pStartUsb = nullptr;
    QPushButton* m_pStartNetwork = nullptr;
    QPushButton* m_pStop = nullptr;
    QCheckBox* m_pAutoClose = nullptr;
    QLabel* m_pNotice = nullptr;
    QTimer* m_pWaitTimer = nullptr;
    int m_nWaitStep = 0;
    // A block request that has waited this long for its reply shows the waiting state until the reply comes.
    QTimer* m_pSlowRequestTimer = nullptr;
    bool m_bWaitingShown = false;
    bool m_bCloseAsked = false; // Esc or the close box during an exchange
    QString m_strStatusBeforeWait;

    std::unique_ptr<CBlockTransfer> m_pTransfer;
    std::unique_ptr<CRepeaterConfigRun> m_pConfigRun;
    std::unique_ptr<QTemporaryDir> m_pTempDir;
    QByteArray m_enterReply; // the reply that carried the identity
    std::array<uint8_t, 16> m_optionFlags{};
    QString m_strRadioVersion; // the radio's version text, kept for the image after a read
};
