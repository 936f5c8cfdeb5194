#pragma once

#include "repeater/RepeaterAlignment.h"
#include "repeater/RepeaterTestCodec.h"
#include "repeater/RepeaterTuningSeries.h"

#include <QDialog>
#include <QList>

#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabBar;
class QTimer;
class QWidget;
class RepeaterLink;

// The repeater's bench dialog. In test mode the technician checks one of the repeater's channels, runs one
// of its seven test modes, keys the transmitter and watches the bit-error report; in adjustment mode the
// repeater's alignment values are read, adjusted point by point (live on the repeater) and then saved or
// restored. Every line sent and every text received is shown in the console.
class CRepeaterTest : public QDialog {
    Q_OBJECT
public:
    enum : int {
        kChannelCombo = 15005,
        kCheck = 3352,
        kChannelInfo = 16022,
        kRxFrequency = 1446,
        kTxFrequency = 1447,
        kFirstTestMode = 3181, // .. 3187
        kTestPtt = 1497,
        kBer = 3326,
        kTotalFrames = 3328,
        kMissedFrames = 3327,
        kConsole = 1014,
        kClear = 1208,
        kAdjustMode = 15002,
        kClose = 15001,
        kHelp = 1043,
        kItemList = 15019,
        kAdjust = 15021,
        kPointTabs = 15020,
        kFirstRxEdit = 3102, // .. 3109
        kFirstTxEdit = 3118, // .. 3125
        kFirstRxSpin = 3191, // .. 3198, arrows "up" and "down"
        kFirstTxSpin = 3207, // .. 3214
        kPointRx = 15035,
        kPointTx = 15036,
        kRangeLow = 15037,
        kRangeHigh = 15038,
        kSlider = 15040,
        kBar = 15039,
        kValue = 15041,
        kProgrammed = 1509,
        kAdjustPtt = 15026,
        kDcOffset = 3341,
        kTargetDeviation = 1386,
        kMeasuredDeviation = 1880,
        kAdjustDeviation = 1883,
        kOk = 1048,
        kCancel = 1005,
    };
    // The PTT icons (the buttons' "iconId" property): released and keyed.
    static constexpr int kIconReleased = 1409;
    static constexpr int kIconKeyed = 1419;
    static constexpr int kConsoleLimit = 16777215;

    CRepeaterTest(RepeaterLink* link, QWidget* parent = nullptr);
    ~CRepeaterTest() override;

    void done(int result) override;

    bool InAdjustMode() const { return m_bAdjust; }
    const RepeaterAlignment::State& Alignment() const { return m_state; }
    const RepeaterAlignment::Band& Band() const { return m_band; }

    // Test mode.
    void OnCheckChannel();
    void OnTestMode(int mode);
    void OnTestPtt();
    void PollBer();
    // Adjustment mode.
    void ToggleAdjustMode();
    void SelectAdjustItem();
    void SelectPoint(int point);
    void SendCurrentValue();
    void OnAdjustPtt();
    void PollSql();
    void ApplyAdjustment();
    void RevertAdjustment();
    void AdjustDeviation();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildTestPanel(QWidget* panel);
    void BuildAdjustPanel(QWidget* panel);
    bool IsLinkConnected();
    // Tells that the link is down (once at a time, and not after closing).
    void TellLinkLost();
    // After a request that got no answer: whether the link is still up; when it went down, the user is told
    // so unless the link told why itself.
    bool ConnectedAfterRequest();
    int SendCommand(const QString& line);
    // The whole lines the repeater's streams brought within waitMs (none when nothing ended in time: the
    // unfinished rest waits for the next call); nothing without a link.
    std::optional<QList<QByteArray>> ReceiveLines(int waitMs);
    void AppendConsole(const QString& text);
    // Asks for a kind's values and stores them; a damaged reply is named at once. Without the link (also one
    // lost during the query) the "not connected" message has been shown.
    RepeaterTuningSeries::QueryResult QueryValues(int kind);
    // Names what the repeater's unreadable reply was for.
    void ReportBadReply(const QString& what);
    // The items of the adjust list whose own values the replies of a set of query kinds carry, in list
    // order, as the list shows them.
    static QString ItemNames(uint32_t kinds);
    void QueryChannel(int channel, bool quiet = false);
    void ShowChannelInfo(const std::optional<RepeaterTestCodec::ChannelCheck>& check);
    void SendMode(int mode);
    // false when the line did not go out (and that has been told).
    bool SendParam(int number, int value);
    void SetPttIcon(QPushButton* button, bool keyed);
    void ReleasePtt();
    void AddBerSample(uint16_t error);

    void EnterAdjustMode();
    void LeaveAdjustMode(bool closing);
    void SetupItem(int code);
    void ShowAdjustPanel(bool shown);
    void ShowModeControls();
    // Sizes the dialog to the panels shown, within the screen.
    void FitToScreen();
    void SetValueRange(int maximum);
    void ShowValue();
    void SetValue(int value, bool restartSend);
    // false when the line did not go out (and that has been told).
    bool SendSqlForPoint(int run, std::optional<uint32_t> value, int point);
    void StopMeasurement(bool send);
    void ShowFrequencies();
    void StepFrequency(bool transmit, int point, bool up);
    void ValidateFrequency(bool transmit, int point);
    uint32_t CurrentProgrammed() const;
    void Pause(int ms);

    RepeaterLink* m_pLink;
    RepeaterAlignment::Band m_band;
    RepeaterAlignment::State m_state;
    std::array<int, 8> m_checkRx{};
    std::array<int, 8> m_checkTx{};
    bool m_bAdjust = false;
    bool m_bPttKeyed = false;
    bool m_bMeasuring = false;
    bool m_bInCheckconBox = false;
    bool m_bClosed = false;
    QList<uint16_t> m_berWindow;
    int m_nItem = 0;
    int m_nPreviousItem = -1;
    int m_nPoint = 0;
    int m_nValue = 0;

    QScrollArea* m_pScroll = nullptr;
    QWidget* m_pTestPanel = nullptr;
    QWidget* m_pAdjustBox = nullptr;
    QWidget* m_pTunePanel = nullptr;
    QComboBox* m_pChannel = nullptr;
    QListWidget* m_pInfo = nullptr;
    QLabel* m_pRxLabel = nullptr;
    QLabel* m_pTxLabel = nullptr;
    QButtonGroup* m_pModes = nullptr;
    QPushButton* m_pTestPtt = nullptr;
    QLineEdit* m_pBer = nullptr;
    QLineEdit* m_pTotal = nullptr;
    QLineEdit* m_pMissed = nullptr;
    QPlainTextEdit* m_pConsole = nullptr;
    QPushButton* m_pModeButton = nullptr;
    QPushButton* m_pClose = nullptr;
    QListWidget* m_pItems = nullptr;
    QPushButton* m_pAdjust = nullptr;
    QTabBar* m_pTabs = nullptr;
    std::array<QLineEdit*, 8> m_pRxEdits{};
    std::array<QLineEdit*, 8> m_pTxEdits{};
    std::array<QWidget*, 8> m_pRxSpins{};
    std::array<QWidget*, 8> m_pTxSpins{};
    QWidget* m_pFrequencyBox = nullptr;
    QLabel* m_pPointRx = nullptr;
    QLabel* m_pPointTx = nullptr;
    QLabel* m_pRangeLow = nullptr;
    QLabel* m_pRangeHigh = nullptr;
    QSlider* m_pSlider = nullptr;
    QProgressBar* m_pBar = nullptr;
    QSpinBox* m_pValue = nullptr;
    QLabel* m_pProgrammed = nullptr;
    QPushButton* m_pAdjustPtt = nullptr;
    QWidget* m_pDcRow = nullptr;
    QSpinBox* m_pDcOffset = nullptr;
    QWidget* m_pDeviationRow = nullptr;
    QLineEdit* m_pTarget = nullptr;
    QLineEdit* m_pMeasured = nullptr;
    QTimer* m_pBerTimer = nullptr;
    QTimer* m_pSendTimer = nullptr;
    QTimer* m_pSqlTimer = nullptr;
};
