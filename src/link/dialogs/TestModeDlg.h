#pragma once

#include "common/Globals.h"
#include "link/AdjustItems.h"
#include "link/BerStatistic.h"
#include "link/LinkWorker.h"

#include <QByteArray>
#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabBar;
class QToolButton;

// The radio's test mode on the bench: the test channel, signalling or bit error pattern, mode, power,
// bandwidth and squelch are set from the PC, the transmitter keyed, and the received signal strength and
// bit error rate shown (with a running statistic logged to a text file). Adjust mode reads and writes the
// radio's alignment values one adjust item at a time. Every exchange runs on the dialog's one link worker,
// in the order the user asked for them; the dialog never waits for the radio.
class CTestModeDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        kPtt = 1497,
        kStart = 15057,
        kAutoStart = 1516,
        kBusy = 1515,
        kValueEdit = 15041,
        kSpin = 15042,
        kSlider = 15040,
        kProgress = 15039,
        kPointRx = 15035,
        kPointTx = 15036,
        kTabs = 15020,
        kAdjustList = 15019,
        kMode = 1500,
        kChannel = 15005,
        kSignalling = 15006,
        kPower = 1498,
        kBandwidth = 1493,
        kSquelch = 1069,
        kLog = 1014,
        kClearLog = 1208,
        kExit = 15001,
        kAdjustMode = 15002,
        kAdjust = 15021,
        kOk = 1048,
        kCancel = 1005,
        kRxFrequency = 1446,
        kTxFrequency = 1447,
        kBegin = 1505,
        kEnd = 1512,
        kMeasure = 1508,
        kAverage = 1510,
        kLostRate = 1511,
        kLost = 1514,
        kTotal = 1522,
        kLastValue = 1509,
        kTarget = 1386,
        kMeasured = 1880,
        kDeviationAdjust = 1883,
        kMaxRx = 1518,
        kMaxTx = 1520,
        kMinLabel = 15037,
        kMaxLabel = 15038,
    };
    static constexpr int kIdleIcon = 1409;
    static constexpr int kActiveIcon = 1419;
    // PTT whose state is not known: a PTT request went out and got no good answer.
    static constexpr int kUnknownIcon = 0;
    static constexpr int kLogLimit = 9999999;

    explicit CTestModeDlg(QWidget* parent = nullptr);
    ~CTestModeDlg() override;

    // True once the radio has answered the start commands.
    bool Entered() const { return m_bEntered; }
    bool AdjustMode() const { return m_phase == Phase::Adjust || m_phase == Phase::LeavingAdjust; }
    bool Polling() const { return m_bPolling; }
    // No exchange is waiting or under way, and nothing is due to be sent.
    bool Idle() const;
    const CBerStatistic& Statistic() const { return m_ber; }
    double TestRxMhz(int channel) const { return m_rx[static_cast<size_t>(channel - 1)]; }
    double TestTxMhz(int channel) const { return m_tx[static_cast<size_t>(channel - 1)]; }
    // The spin's arrows: +1 up, -1 down.
    void OnSpinDelta(int delta);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the dialog is with the radio. Each phase sends only its own requests (MayPost): once the dialog
    // has begun to take the radio out of a mode, nothing of that mode goes out after the leave, whatever
    // reply, timer or control asks for it.
    enum class Phase : uint8_t {
        Opening,           // shown; the radio has been told nothing yet
        Starting,          // test mode being entered, the test channels and tones read
        TestPage,          // in test mode: the test page's settings, PTT and measurements
        SwitchingToAdjust, // the adjust-mode button: PTT released when it may be keyed, then adjust mode
                           // entered
        Adjust,            // in adjust mode: the adjust items
        LeavingAdjust,     // the adjust-mode button takes the radio out of adjust mode
        Leaving,           // a way out: PTT released, adjust and test mode left, then the dialog ends
        Ended,
    };
    // What the radio may be in, as far as the dialog can know: what it was told and did not refuse.
    enum class Ptt : uint8_t { Off, On, Unknown };
    struct RadioModes {
        bool test = false;   // told to enter test mode
        bool adjust = false; // told to enter adjust mode, and not yet to leave it
        Ptt ptt = Ptt::Off;  // Unknown: a PTT request went out and got no good answer
    };
    static constexpr int kFailedText = 427_txt;

    // Little-endian words of the radio's replies.
    static uint32_t U16(const QByteArray& b, int at) {
        return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
    }
    static uint32_t U32(const QByteArray& b, int at) { return U16(b, at) | U16(b, at + 2) << 16; }
    using OnReply = std::function<void(const QByteArray& body)>;

    // The requests the present phase may send: in a phase that takes the radio out of a mode, only the ones
    // that leave does, each once and in its order.
    bool MayPost(uint16_t command, const QByteArray& data) const;
    // In a leaving phase: the request's place among the requests of that leave not posted yet; -1 when the
    // leave does not post it (any more).
    int LeaveStep(uint16_t command, const QByteArray& data) const;
    // The dialog moves on: a stay in a phase ends. A way out of a mode that begins (a leaving phase) first
    // ends what the mode had under way (StopModeWork) and disables its controls; replies to the mode's
    // requests that come after it do nothing but tell what the radio did (Transact).
    void SetPhase(Phase next);
    static bool IsLeaving(Phase phase);
    void StopModeWork();
    // The controls of the test page and of adjust mode: enabled as the present phase has them (LayOut).
    void EnableModeControls();
    // Every request goes through here: false (nothing posted, done never runs) when the phase may not send
    // it.
    bool Post(uint16_t command, const QByteArray& data, CLinkWorker::Done done);
    // One request through the link worker. It succeeds when both messages went through, the reply code
    // answers the command, the reply holds at least minReply bytes (the status byte included; 0 for a reply
    // without a body) and its status is 0; then ok runs with the reply body. Otherwise, in adjust mode,
    // adjust mode is left first; then text 427 when showError (once for the requests made before the user
    // was told), then failed. False when the phase may not send it. A request of the test page or of adjust
    // mode whose reply comes once the dialog has begun to leave that stay runs neither ok nor failed: the
    // mode it was made for is no longer shown.
    bool Transact(uint16_t command, const QByteArray& data, int minReply, bool showError, OnReply ok,
                  std::function<void()> failed = {});
    static bool Good(const CLinkWorker::Exchange& x, int minReply);
    // What the user is told of a failed exchange that was posted as the posted-th request: FailedText, or
    // nothing when an earlier failure told of it already (the requests posted before the user was told, and
    // the same words again with no exchange gone through since).
    QString TellText(const CLinkWorker::Exchange& x, int posted);
    // What the radio may have done with a PTT request that went out: keyed or released as asked when it
    // answered so, else not known.
    void TakePttOutcome(const CLinkWorker::Exchange& x);
    void ShowPtt();
    void LogExchange(const CLinkWorker::Exchange& x);
    // Leaves adjust mode after a failed exchange, then shows text (none when empty) and runs then.
    void FailInAdjustMode(const QString& text, const std::function<void()>& then);
    // What the user is told of a failed exchange: text 427, and why when the radio still owed an earlier
    // reply (the request did not go out).
    static QString FailedText(const CLinkWorker::Exchange& x);

    void BuildLayout();
    void Start();
    void Finish(int result);
    void TakeChannels(const QByteArray& records);
    void FillNormalControls();
    void FillSignalling();
    void LayOut();
    void ShowNormalControls(bool show);

    void OnChannel();
    void OnModeChanged();
    void OnSignalling();
    void OnPower();
    void OnBandwidth();
    void OnSquelch();
    void OnPtt();
    // Exit, the close box and Escape: the radio is taken out of adjust and test mode, then the dialog ends.
    void OnExit();
    // Releases PTT when it may be keyed, leaves adjust mode when it is or may be on, then test mode when the
    // radio may be in it, and ends the dialog once the radio was told.
    void LeaveTestMode();
    void OnBegin();
    void OnEnd();

    void StartRssiDisplay();
    void StartBerDisplay();
    void StopRssiDisplay();
    void StopBerDisplay();
    void HideMeasurements();
    void OnBerTimer();
    void OnRssiTimer();
    void TakeSample(uint32_t sample);

    // Adjust mode.
    void OnAdjustMode();
    void EnterAdjustMode();
    void StopPolling();
    void BuildAdjustList();
    void HideValuePanel();
    void OnAdjustItem();
    void ShowSelected(const QByteArray& body);
    void OnPointChanged(int index);
    void ShowValue(int64_t value);
    int64_t EditValue() const;
    void ClampEdit();
    void OnSlider(int position);
    void OnValueEditDone();
    void SendValue();
    void OnDeviationAdjust();
    void OnStartPolling();
    void OnPollTimer();
    void OnAutoStart();
    void OnAutoTimer();
    void OnConfirm(bool ok);
    void ShowPointFrequencies(int channel);

    QWidget* Control(int id) const;
    void SetIcon(QWidget* w, int icon);

    std::unique_ptr<CLinkWorker> m_pLink;
    Phase m_phase = Phase::Opening;
    int m_nStay = 0;      // counts the phases the dialog has been in
    int m_nLeaveStep = 0; // in a leaving phase: the leave's requests posted so far, by their place in it
    RadioModes m_radio;
    bool m_bShown = false;
    bool m_bEntered = false; // the start went through
    bool m_bDiskOpen = false;
    int m_nPosted = 0;       // requests posted so far
    int m_nToldUpTo = 0;     // the user was told of a failure when this many requests were posted
    QString m_strTold;       // the failure last told, until an exchange goes through
    bool m_bPending = false; // timer 2 armed
    bool m_bPolling = false;
    bool m_bAutoRunning = false;
    bool m_bMeasuring = false; // a measurement is on its way
    bool m_bFillingTabs = false;
    bool m_bSettingSlider = false;
    std::array<double, 16> m_rx{};
    std::array<double, 16> m_tx{};
    QByteArray m_channels;
    QByteArray m_tones;
    std::array<int64_t, 8> m_lastValues{};
    AdjustItems::Item m_item;
    int m_nItem = -1;

    CBerStatistic m_ber;
    QTimer m_berTimer;  // timer 4
    QTimer m_rssiTimer; // timer 5
    QTimer m_pollTimer; // timer 1
    QTimer m_sendTimer; // timer 2
    QTimer m_autoTimer; // timer 3
    bool m_bBlink = false;

    QComboBox* m_pMode = nullptr;
    QComboBox* m_pChannel = nullptr;
    QComboBox* m_pSignalling = nullptr;
    QComboBox* m_pPower = nullptr;
    QComboBox* m_pBandwidth = nullptr;
    QComboBox* m_pSquelch = nullptr;
    QPlainTextEdit* m_pLog = nullptr;
    QListWidget* m_pList = nullptr;
    QTabBar* m_pTabs = nullptr;
    QSlider* m_pSlider = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLineEdit* m_pValue = nullptr;
    QWidget* m_pSpin = nullptr;
};
