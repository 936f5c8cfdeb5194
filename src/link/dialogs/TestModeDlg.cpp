/*
 * Runs a radio through its test mode and its adjust mode from one dialog, over a command link.
 * Showing the dialog starts a chain of exchanges that enters test mode and reads the channels and
 * tones; when the last reply is in, the controls are filled and enabled. Handlers and timers hand
 * their requests to Transact and Post, which check them against the current phase, and the reply
 * comes back as a callback that updates the widgets. The phase, the stay counter and what is
 * believed of the radio (m_radio) are shared by these paths, so that late replies are ignored and
 * a way out sends what the radio still needs. Closing runs a leave sequence, and the radio disk is
 * closed after the link has stopped.
 */
#include "link/dialogs/TestModeDlg.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/WriteFailureText.h"
#include "common/controls/UfAppUi.h"
#include "link/RadioCommand.h"
#include "link/RadioDiskPath.h"
#include "link/RadioLink.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>

namespace {

// TakeChannels reads three fields of each record: two frequencies at bytes 0 and 4, and the
// channel number at byte 34.
constexpr int kChannelRecordBytes = 72;
constexpr int kChannelRecords = 16;
constexpr int kChannelBytes = kChannelRecords * kChannelRecordBytes;
// FillSignalling takes the codes it shows as R: from byte 0 on and those it shows as T: from byte
// 32 on.
constexpr int kToneBytes = 64;
// A reply is a status byte, a two-byte length field and the data: 3 + 16 * 72 = 1155. The length
// field counts the whole reply with these three bytes, which is why Start compares it with this
// total and not with kChannelBytes.
constexpr int kChannelsReply = 3 + kChannelBytes; // 1155
constexpr int kTonesReply = 3 + kToneBytes;       // 67

// Builds the one-byte body that most requests carry; only the low 8 bits of the value are kept.
QByteArray Byte(int value) {
    return QByteArray(1, static_cast<char>(value));
}

// Labels, measurement values and the normal test page's controls: (id, text; 0 for none).
const int kMeasureLabels[] = {1502, 1503, 1504, 1513, 1521};
// Runs parallel to kMeasureLabels and kBerTexts: entry i of all three makes up one row. The loops
// in BuildLayout and StartBerDisplay count to 5, so the arrays must keep the same length and
// order. The first row (1502, 1508) also serves the RSSI display.
const int kMeasureValues[] = {1508, 1510, 1511, 1514, 1522};
const int kBerTexts[] = {5241_txt, 5281_txt, 5282_txt, 5283_txt, 5284_txt};

// The controls that act on the radio in each mode.
const int kTestPageControls[] = {CTestModeDlg::kMode,  CTestModeDlg::kChannel,   CTestModeDlg::kSignalling,
                                 CTestModeDlg::kPower, CTestModeDlg::kBandwidth, CTestModeDlg::kSquelch,
                                 CTestModeDlg::kPtt,   CTestModeDlg::kBegin,     CTestModeDlg::kEnd};
// EnableModeControls switches this whole set off, then turns the list and its button on again in
// adjust mode.
const int kAdjustControls[] = {
    CTestModeDlg::kAdjustList, CTestModeDlg::kAdjust, CTestModeDlg::kTabs,     CTestModeDlg::kSlider,
    CTestModeDlg::kValueEdit,  CTestModeDlg::kSpin,   CTestModeDlg::kStart,    CTestModeDlg::kOk,
    CTestModeDlg::kCancel,     CTestModeDlg::kTarget, CTestModeDlg::kMeasured, CTestModeDlg::kDeviationAdjust,
    CTestModeDlg::kAutoStart};

// The requests a way out of a mode posts, in its order: the command and the body's one byte (-1: any).
struct LeaveRequest {
    uint16_t command;
    // A value from 0 to 255 asks for a body of exactly that one byte; -1 also admits an empty
    // body.
    int body;
};
// From the test page into adjust mode: PTT released, adjust mode entered, and left again when the entry
// failed.
const LeaveRequest kSwitchingToAdjust[] = {{CMD_TEST_PTT, 0}, {CMD_ADJUST_ENTER, -1}, {CMD_ADJUST_LEAVE, 1}};
// Out of adjust mode: its leave, and after a leave that failed the leave of a failure.
const LeaveRequest kLeavingAdjust[] = {{CMD_ADJUST_LEAVE, 0}, {CMD_ADJUST_LEAVE, 1}};
// Out of the dialog: PTT released, adjust mode left, test mode left.
const LeaveRequest kLeaving[] = {{CMD_TEST_PTT, 0}, {CMD_ADJUST_LEAVE, -1}, {CMD_TEST_EXIT, -1}};

} // namespace

// The timers are only configured here; the display or mode that needs one starts it.
CTestModeDlg::CTestModeDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("15000"));
    setWindowTitle(CBase::GetLangText(98770_txt));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    BuildLayout();
    m_pLink = std::make_unique<CLinkWorker>(this);
    m_berTimer.setInterval(360);
    m_rssiTimer.setInterval(400);
    m_pollTimer.setInterval(300);
    m_sendTimer.setInterval(400);
    // One timeout sends one value; the other timers repeat until they are stopped.
    m_sendTimer.setSingleShot(true);
    m_autoTimer.setInterval(300);
    connect(&m_berTimer, &QTimer::timeout, this, &CTestModeDlg::OnBerTimer);
    connect(&m_rssiTimer, &QTimer::timeout, this, &CTestModeDlg::OnRssiTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &CTestModeDlg::OnPollTimer);
    connect(&m_sendTimer, &QTimer::timeout, this, &CTestModeDlg::SendValue);
    connect(&m_autoTimer, &QTimer::timeout, this, &CTestModeDlg::OnAutoTimer);
    CUfAppUi::ApplyUiFont(this);
}

CTestModeDlg::~CTestModeDlg() {
    m_pLink.reset(); // the exchange under way ends, the rest is dropped
    // Still open only when the dialog is destroyed without Finish, which closes the disk and
    // clears the flag itself.
    if (m_bDiskOpen) {
        CloseRadioDisk();
    }
}

// Widgets are looked up by their number as object name. An id must therefore be unique in the
// dialog and named in BuildLayout before anyone asks for it, as callers use the result directly.
QWidget* CTestModeDlg::Control(int id) const {
    return findChild<QWidget*>(QString::number(id));
}

// Draws a 12 pixel dot on a transparent 16 x 16 pixmap. The icon id is also kept in the property
// iconId, so the state can be read back from the widget. A button takes the dot as its icon and a
// label as its pixmap; another kind of widget gets the property alone.
void CTestModeDlg::SetIcon(QWidget* w, int icon) {
    w->setProperty("iconId", icon);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keyed red, not known amber, idle grey.
    painter.setBrush(icon == kActiveIcon    ? QColor(220, 40, 40)
                     : icon == kUnknownIcon ? QColor(230, 160, 20)
                                            : QColor(150, 150, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 12, 12);
    // Painting ends before the pixmap is handed on, since a pixmap should not be copied while a
    // painter is active on it.
    painter.end();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setIcon(QIcon(pixmap));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setPixmap(pixmap);
    }
}

// All three conditions are needed: a value may be pending or the automatic item running while the
// link itself is quiet between two requests.
bool CTestModeDlg::Idle() const {
    return m_pLink->Outstanding() == 0 && !m_bPending && !m_bAutoRunning;
}

// Creates the widgets of both modes in one grid, each named with its id so that Control can find
// it, then connects them and leaves them disabled. A label made with text 0 starts empty and gets
// its text later.
void CTestModeDlg::BuildLayout() {
    auto named = [](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            // Push buttons in a dialog are auto-default, so Return in an edit field would click
            // one of them. keyPressEvent swallows the key as well.
            b->setAutoDefault(false);
        }
        return w;
    };
    auto label = [this, named](int id, int text) {
        auto* l = new QLabel(text ? CBase::GetLangText(text) : QString(), this);
        named(l, id);
        return l;
    };
    auto button = [this, named](int id, int text) {
        auto* b = new QPushButton(text ? CBase::GetLangText(text) : QString(), this);
        named(b, id);
        return b;
    };
    auto combo = [this, named](int id) {
        auto* c = new QComboBox(this);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        named(c, id);
        return c;
    };

    auto* outer = new QHBoxLayout(this);
    auto* page = new QGridLayout;
    outer->addLayout(page, 3);

    // The normal test page.
    m_pMode = combo(kMode);
    m_pChannel = combo(kChannel);
    m_pSignalling = combo(kSignalling);
    m_pPower = combo(kPower);
    m_pBandwidth = combo(kBandwidth);
    m_pSquelch = combo(kSquelch);
    const struct {
        int label;
        int text;
        QWidget* control;
    } rows[] = {
        {1499, 5251_txt, m_pMode},
        {15003, 5235_txt, m_pChannel},
        {15004, 5236_txt, m_pSignalling},
        {1494, 5237_txt, m_pPower},
        {1495, 5238_txt, m_pBandwidth},
        {1496, 5239_txt, m_pSquelch},
        {15009, 5247_txt, label(kRxFrequency, 0)},
        {15010, 5248_txt, label(kTxFrequency, 0)},
    };
    // The next free grid row. The eight rows above take 0 to 7, PTT takes 8, the measurements 9 to
    // 13 and the two buttons 14, so r ends at 15. That value is then the height of the adjust
    // panel, and the bottom buttons go to row 16.
    int r = 0;
    for (const auto& row : rows) {
        page->addWidget(label(row.label, row.text), r, 0);
        page->addWidget(row.control, r, 1);
        ++r;
    }
    auto* ptt = new QToolButton(this);
    named(ptt, kPtt);
    ptt->setIconSize(QSize(32, 32));
    SetIcon(ptt, kIdleIcon);
    page->addWidget(ptt, r++, 1);
    for (int i = 0; i < 5; ++i) {
        page->addWidget(label(kMeasureLabels[i], 0), r, 0);
        page->addWidget(label(kMeasureValues[i], 0), r, 1);
        ++r;
    }
    auto* begin = button(kBegin, 98771_txt);
    auto* end = button(kEnd, 98772_txt);
    page->addWidget(begin, r, 0);
    page->addWidget(end, r++, 1);

    // Adjust mode: the list, the value panel, the deviation calculator and the automatic group.
    m_pList = new QListWidget(this);
    named(m_pList, kAdjustList);
    page->addWidget(m_pList, 0, 2, 10, 1);
    page->addWidget(button(kAdjust, 5244_txt), 10, 2);
    auto* panel = new QGridLayout;
    page->addLayout(panel, 0, 3, r, 1);
    m_pTabs = new QTabBar(this);
    named(m_pTabs, kTabs);
    panel->addWidget(m_pTabs, 0, 0, 1, 4);
    panel->addWidget(label(1506, 5242_txt), 1, 0);
    panel->addWidget(label(kPointRx, 0), 1, 1);
    panel->addWidget(label(1507, 5243_txt), 1, 2);
    panel->addWidget(label(kPointTx, 0), 1, 3);
    panel->addWidget(label(1501, 5240_txt), 2, 0);
    panel->addWidget(label(kLastValue, 0), 2, 1);
    panel->addWidget(label(kMinLabel, 0), 3, 0);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    named(m_pSlider, kSlider);
    panel->addWidget(m_pSlider, 3, 1, 1, 2);
    panel->addWidget(label(kMaxLabel, 0), 3, 3);
    m_pProgress = new QProgressBar(this);
    named(m_pProgress, kProgress);
    m_pProgress->setTextVisible(false);
    panel->addWidget(m_pProgress, 4, 0, 1, 4);
    m_pValue = new QLineEdit(this);
    named(m_pValue, kValueEdit);
    panel->addWidget(m_pValue, 5, 0, 1, 2);
    m_pSpin = new QWidget(this);
    named(m_pSpin, kSpin);
    auto* spinLayout = new QVBoxLayout(m_pSpin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    // Each arrow captures its own step, so OnSpinDelta gets +1 from the upper and -1 from the
    // lower one.
    for (int delta : {1, -1}) {
        auto* arrow = new QToolButton(m_pSpin);
        arrow->setObjectName(delta > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedHeight(12);
        connect(arrow, &QToolButton::clicked, this, [this, delta] { OnSpinDelta(delta); });
        spinLayout->addWidget(arrow);
    }
    panel->addWidget(m_pSpin, 5, 2);
    auto* start = new QToolButton(this);
    named(start, kStart);
    start->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    start->setText(CBase::GetLangText(5245));
    SetIcon(start, kIdleIcon);
    panel->addWidget(start, 5, 3);
    panel->addWidget(button(kOk, 90000_txt), 6, 0);
    panel->addWidget(button(kCancel, 90001_txt), 6, 1);
    panel->addWidget(label(1881, 5274_txt), 7, 0);
    auto* target = new QLineEdit(this);
    named(target, kTarget);
    panel->addWidget(target, 7, 1);
    panel->addWidget(label(1882, 5275_txt), 8, 0);
    auto* measured = new QLineEdit(this);
    named(measured, kMeasured);
    panel->addWidget(measured, 8, 1);
    panel->addWidget(button(kDeviationAdjust, 5276_txt), 8, 2);
    auto* autoStart = new QToolButton(this);
    named(autoStart, kAutoStart);
    autoStart->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    autoStart->setText(CBase::GetLangText(5245));
    SetIcon(autoStart, kIdleIcon);
    panel->addWidget(autoStart, 9, 0);
    auto* busy = label(kBusy, 0);
    SetIcon(busy, kIdleIcon);
    panel->addWidget(busy, 9, 1);
    panel->addWidget(label(1517, 5258_txt), 10, 0);
    panel->addWidget(label(kMaxRx, 0), 10, 1);
    panel->addWidget(label(1519, 5257_txt), 10, 2);
    panel->addWidget(label(kMaxTx, 0), 10, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(kAdjustMode, 5234_txt));
    buttons->addWidget(button(kExit, 5232_txt));
    page->addLayout(buttons, r + 1, 0, 1, 4);

    // The command log, right of the test page.
    auto* logColumn = new QVBoxLayout;
    m_pLog = new QPlainTextEdit(this);
    named(m_pLog, kLog);
    m_pLog->setReadOnly(true);
    m_pLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    logColumn->addWidget(m_pLog);
    logColumn->addWidget(button(kClearLog, 5246_txt));
    outer->addLayout(logColumn, 1);

    // The activated signal comes for a choice made by the user, not for setCurrentIndex. The boxes
    // can therefore be filled or put back to defaults in code without a request going to the
    // radio; with currentIndexChanged each such reset would post one.
    connect(m_pMode, &QComboBox::activated, this, &CTestModeDlg::OnModeChanged);
    connect(m_pChannel, &QComboBox::activated, this, &CTestModeDlg::OnChannel);
    connect(m_pSignalling, &QComboBox::activated, this, &CTestModeDlg::OnSignalling);
    connect(m_pPower, &QComboBox::activated, this, &CTestModeDlg::OnPower);
    connect(m_pBandwidth, &QComboBox::activated, this, &CTestModeDlg::OnBandwidth);
    connect(m_pSquelch, &QComboBox::activated, this, &CTestModeDlg::OnSquelch);
    connect(ptt, &QToolButton::clicked, this, &CTestModeDlg::OnPtt);
    connect(begin, &QPushButton::clicked, this, &CTestModeDlg::OnBegin);
    connect(end, &QPushButton::clicked, this, &CTestModeDlg::OnEnd);
    connect(findChild<QPushButton*>(QString::number(kExit)), &QPushButton::clicked, this,
            &CTestModeDlg::OnExit);
    connect(findChild<QPushButton*>(QString::number(kClearLog)), &QPushButton::clicked, m_pLog,
            &QPlainTextEdit::clear);
    connect(findChild<QPushButton*>(QString::number(kAdjustMode)), &QPushButton::clicked, this,
            &CTestModeDlg::OnAdjustMode);
    connect(findChild<QPushButton*>(QString::number(kAdjust)), &QPushButton::clicked, this,
            &CTestModeDlg::OnAdjustItem);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CTestModeDlg::OnAdjustItem);
    // Unlike the boxes above, the tab bar and the slider also signal changes made in code, so
    // OnPointChanged and OnSlider have to expect calls that no user caused.
    connect(m_pTabs, &QTabBar::currentChanged, this, &CTestModeDlg::OnPointChanged);
    connect(m_pSlider, &QSlider::valueChanged, this, &CTestModeDlg::OnSlider);
    connect(start, &QToolButton::clicked, this, &CTestModeDlg::OnStartPolling);
    connect(autoStart, &QToolButton::clicked, this, &CTestModeDlg::OnAutoStart);
    connect(findChild<QPushButton*>(QString::number(kOk)), &QPushButton::clicked, this,
            [this] { OnConfirm(true); });
    connect(findChild<QPushButton*>(QString::number(kCancel)), &QPushButton::clicked, this,
            [this] { OnConfirm(false); });
    connect(findChild<QPushButton*>(QString::number(kDeviationAdjust)), &QPushButton::clicked, this,
            &CTestModeDlg::OnDeviationAdjust);
    m_pValue->installEventFilter(this);

    // Not entered yet: nothing to press until the radio has answered.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Only direct children are switched off. The arrows inside m_pSpin follow their parent,
        // whereas a child disabled by itself would stay off when just the parent is enabled again.
        // The log stays usable.
        if (w != m_pLog && w->parentWidget() == this) {
            w->setEnabled(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Exchanges

int CTestModeDlg::LeaveStep(uint16_t command, const QByteArray& data) const {
    // Finds the request's place in the way out of the current phase, or gives -1 if the phase has
    // no such list or the request comes too late. The search begins at m_nLeaveStep, so steps may
    // be skipped but not repeated or reversed. In kLeaving, for example, the adjust leave has
    // index 1; once it is posted the step is 2, and a PTT release at index 0 is refused.
    std::span<const LeaveRequest> leave;
    switch (m_phase) {
    case Phase::SwitchingToAdjust:
        leave = kSwitchingToAdjust;
        break;
    case Phase::LeavingAdjust:
        leave = kLeavingAdjust;
        break;
    case Phase::Leaving:
        leave = kLeaving;
        break;
    default:
        return -1;
    }
    for (int i = m_nLeaveStep; i < static_cast<int>(leave.size()); ++i) {
        const LeaveRequest& r = leave[static_cast<size_t>(i)];
        if (r.command == command &&
            (r.body < 0 || (data.size() == 1 && static_cast<uint8_t>(data[0]) == r.body))) {
            return i;
        }
    }
    return -1;
}

// Has to name the same phases as the cases of LeaveStep, because Post advances m_nLeaveStep only
// where this returns true.
bool CTestModeDlg::IsLeaving(Phase phase) {
    return phase == Phase::SwitchingToAdjust || phase == Phase::LeavingAdjust || phase == Phase::Leaving;
}

// Admits only the commands that belong to the current phase, so a late timer or callback can't
// send a measurement, say, once leaving has begun. In the three leaving phases the order and the
// body count too. In Opening and Ended nothing is admitted.
bool CTestModeDlg::MayPost(uint16_t command, const QByteArray& data) const {
    const auto among = [command](std::initializer_list<uint16_t> commands) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    switch (m_phase) {
    case Phase::Starting:
        return among({CMD_TEST_ENTER, CMD_TEST_READ_CHANNELS, CMD_TEST_READ_TONES});
    case Phase::TestPage:
        return among({CMD_TEST_SET_CHANNEL, CMD_TEST_SET_SIGNALLING, CMD_TEST_SET_MODE, CMD_TEST_PTT,
                      CMD_TEST_SET_BANDWIDTH, CMD_TEST_SET_SQUELCH, CMD_TEST_MEASURE, CMD_TEST_SET_POWER});
    case Phase::Adjust:
        return among({CMD_ADJUST_SELECT, CMD_ADJUST_SELECT_POINT, CMD_ADJUST_WRITE, CMD_ADJUST_READ,
                      CMD_ADJUST_CONFIRM, CMD_ADJUST_CANCEL, CMD_ADJUST_LEAVE});
    case Phase::SwitchingToAdjust:
    case Phase::LeavingAdjust:
    case Phase::Leaving:
        return LeaveStep(command, data) >= 0;
    case Phase::Opening:
    case Phase::Ended:
        break;
    }
    return false;
}

// Returns false when the phase does not admit the request. In that case done is never called, so a
// caller that must go on has to act on the result, as FailInAdjustMode does.
bool CTestModeDlg::Post(uint16_t command, const QByteArray& data, CLinkWorker::Done done) {
    if (!MayPost(command, data)) {
        return false;
    }
    if (IsLeaving(m_phase)) {
        // This step and the ones before it are used up, including those that were skipped.
        m_nLeaveStep = LeaveStep(command, data) + 1;
    }
    // Numbers the requests in the order they are posted. Transact works out its own number in
    // advance as m_nPosted + 1, and TellText uses it to tell old failures from new ones.
    ++m_nPosted;
    if (command == CMD_ADJUST_LEAVE) {
        m_radio.adjust = false; // told to leave; a leave is never dropped
    }
    if (command == CMD_TEST_PTT && !data.isEmpty() && data[0] != 0) {
        m_radio.ptt = Ptt::Unknown; // keyed once it has the request, until it says so
    }
    m_pLink->Post(command, data, std::move(done));
    return true;
}

// Each call begins a new stay, even in a phase that was visited before, so a reply that captured
// the old m_nStay can be told apart. The leave list starts again at its first step. Mode work is
// stopped and the controls are updated here only on a way out or at the end; for other phases the
// widgets stay as they are and the caller sees to them.
void CTestModeDlg::SetPhase(Phase next) {
    m_phase = next;
    ++m_nStay;
    m_nLeaveStep = 0;
    if (IsLeaving(next) || next == Phase::Ended) {
        StopModeWork();
        EnableModeControls();
    }
}

// Stops what could post a request without the user: the measuring timers, polling, a delayed value
// and the automatic item. The busy sign and the start button are reset only if an automatic run
// was on or its timer active.
void CTestModeDlg::StopModeWork() {
    m_berTimer.stop();
    m_rssiTimer.stop();
    StopPolling();
    m_sendTimer.stop();
    m_bPending = false;
    // Transact calls neither callback for a reply from an earlier stay, so nothing else would
    // clear this flag, and the measuring timers would then skip every later tick.
    m_bMeasuring = false; // a measurement on its way belongs to the stay that ended
    if (m_bAutoRunning || m_autoTimer.isActive()) {
        m_bAutoRunning = false;
        m_autoTimer.stop();
        Control(kBusy)->hide();
        auto* start = static_cast<QToolButton*>(Control(kAutoStart));
        SetIcon(start, kIdleIcon);
        start->setText(CBase::GetLangText(5245));
    }
}

// Works from m_phase, so it must run after the phase is set. During LeavingAdjust and Leaving
// everything handled here is off, Exit included; during SwitchingToAdjust only Exit is on.
void CTestModeDlg::EnableModeControls() {
    const bool testPage = m_phase == Phase::TestPage;
    const bool adjust = m_phase == Phase::Adjust;
    for (int id : kTestPageControls) {
        Control(id)->setEnabled(testPage);
    }
    if (testPage) {
        // Bandwidth and squelch belong to the analog mode.
        m_pBandwidth->setEnabled(m_pMode->currentIndex() == 1);
        m_pSquelch->setEnabled(m_pMode->currentIndex() == 1);
    }
    for (int id : kAdjustControls) {
        Control(id)->setEnabled(false); // an item opened enables its own
    }
    if (adjust) {
        m_pList->setEnabled(true);
        Control(kAdjust)->setEnabled(true);
    }
    // Exit stays a way out while the adjust-mode button takes the radio into adjust mode (in adjust mode it
    // is hidden: the close box and Escape are the ways out there).
    Control(kAdjustMode)->setEnabled(testPage || adjust);
    Control(kExit)->setEnabled(testPage || m_phase == Phase::SwitchingToAdjust);
}

// Posts a request and sorts its outcome: ok gets a reply that Good accepts, otherwise the user may
// be told and failed runs. Requests made in the test page or adjust mode lose both callbacks if
// the phase changes before the answer, though a failure can still be shown. Requests of the
// starting and leaving phases are not tied to a stay. A result of false means that nothing was
// posted and neither callback will run.
bool CTestModeDlg::Transact(uint16_t command, const QByteArray& data, int minReply, bool showError,
                            OnReply ok, std::function<void()> failed) {
    // The number Post is about to give this request; m_nPosted grows only if the request is
    // admitted.
    const int posted = m_nPosted + 1;
    // A request of a mode's stay: its reply acts on the dialog only while the dialog is still there.
    const bool ofMode = m_phase == Phase::TestPage || m_phase == Phase::Adjust;
    const int stay = m_nStay;
    return Post(command, data,
                [this, posted, minReply, showError, ofMode, stay, ok = std::move(ok),
                 failed = std::move(failed)](const CLinkWorker::Exchange& x) {
                    // Comes first because it clears m_strTold when the radio was reached, and
                    // TellText below compares with that text.
                    LogExchange(x);
                    // Taken before the check of the stay: whether the radio is keyed matters to
                    // the leave sequence even when the page that asked is gone.
                    if (x.command == CMD_TEST_PTT) {
                        TakePttOutcome(x);
                    }
                    const bool left = ofMode && stay != m_nStay;
                    if (Good(x, minReply)) {
                        if (ok && !left) {
                            ok(x.reply);
                        }
                        return;
                    }
                    // TellText records a failure as told, so it is asked only when this caller
                    // wants an error shown. Otherwise a silent failure would suppress a later
                    // message.
                    const QString text = showError ? TellText(x, posted) : QString();
                    if (left) {
                        if (!text.isEmpty()) {
                            CUfAppUi::ShowMessage(text);
                        }
                        return;
                    }
                    // A failure in adjust mode ends that mode. The message and the failed callback
                    // are passed along, to run once the outcome of the leave request is in.
                    if (AdjustMode()) {
                        FailInAdjustMode(text, failed);
                        return;
                    }
                    if (!text.isEmpty()) {
                        CUfAppUi::ShowMessage(text);
                    }
                    if (failed) {
                        failed();
                    }
                });
}

// Settles what Post had marked as unknown: a good reply makes the state On or Off according to the
// request's byte, and a failed exchange leaves it Unknown, so that LeaveTestMode will still
// release PTT. A release that never went out changes nothing, as the radio stays as it was.
void CTestModeDlg::TakePttOutcome(const CLinkWorker::Exchange& x) {
    const bool on = !x.request.isEmpty() && x.request[0] != 0;
    if (CLinkWorker::NothingSent(x)) {
        if (on && m_radio.ptt == Ptt::Unknown) {
            m_radio.ptt = Ptt::Off; // a key that never went out: released as it was
        }
        return;
    }
    m_radio.ptt = !Good(x, 1) ? Ptt::Unknown : on ? Ptt::On : Ptt::Off;
    ShowPtt();
}

void CTestModeDlg::ShowPtt() {
    SetIcon(Control(kPtt), m_radio.ptt == Ptt::On    ? kActiveIcon
                           : m_radio.ptt == Ptt::Off ? kIdleIcon
                                                     : kUnknownIcon);
}

// With minReply 0 an empty reply passes, as for CMD_TEST_EXIT, but a body that does come must
// still begin with 0. With minReply 1 or more the status byte is certain to be there.
bool CTestModeDlg::Good(const CLinkWorker::Exchange& x, int minReply) {
    // Every field the caller reads lies within minReply bytes: a shorter reply is a failed exchange. A reply
    // with a body begins with its status.
    return x.sent && x.received && x.replyCode == RadioReplyCode(x.command) && x.reply.size() >= minReply &&
           (x.reply.isEmpty() || x.reply[0] == 0);
}

// Returns an empty text when the user need not hear of this failure. A text returned counts as
// told, so the caller has to show it.
QString CTestModeDlg::TellText(const CLinkWorker::Exchange& x, int posted) {
    // The user hears of the first failure only: the requests made before it was told (dropped behind it, or
    // refused as the radio still owed its answer) failed for the same reason, and so did those that fail
    // with the same words while nothing went through (a radio unplugged).
    if (x.dropped || posted <= m_nToldUpTo) {
        return {};
    }
    const QString text = FailedText(x);
    // The same words are held back only while nothing has reached the radio: LogExchange empties
    // m_strTold when an exchange was sent or answered, this one included.
    if (text == m_strTold) {
        return {};
    }
    // Covers all requests posted so far, not just this one. If requests 5, 6 and 7 are posted and
    // 5 fails, the mark becomes 7: failures of 6 and 7 stay silent, and one of request 8 is looked
    // at afresh.
    m_nToldUpTo = m_nPosted;
    m_strTold = text;
    return text;
}

QString CTestModeDlg::FailedText(const CLinkWorker::Exchange& x) {
    QString text = CBase::GetLangText(kFailedText);
    if (x.failure == RadioLinkFailure::OutOfStep) {
        text += u'\n' + CBase::GetLangText(99060_txt);
    }
    return text;
}

// Leaves adjust mode after a failure. The radio is asked to leave with body 1, and the message and
// then wait for the outcome of that request, good or bad. The dialog itself returns to the test
// page at once, without waiting.
void CTestModeDlg::FailInAdjustMode(const QString& text, const std::function<void()>& then) {
    // The radio is told to leave adjust mode before the user hears of the failure.
    auto tell = [text, then] {
        if (!text.isEmpty()) {
            CUfAppUi::ShowMessage(text);
        }
        if (then) {
            then();
        }
    };
    // The leave has to be posted from LeavingAdjust and not from Adjust: a request of Adjust is
    // tied to its stay, and the change to TestPage below would make Transact drop its callbacks,
    // so the user would hear nothing.
    if (m_phase != Phase::LeavingAdjust) {
        SetPhase(Phase::LeavingAdjust); // polling, a value due and the automatic item end with adjust mode
    }
    // Body 1 is the second step of kLeavingAdjust, so it is admitted both as the first request and
    // after a leave with body 0 that failed. If it is refused no callback will come, and the user
    // is told right away.
    if (!Transact(
            CMD_ADJUST_LEAVE, Byte(1), 1, false, [tell](const QByteArray&) { tell(); }, tell)) {
        tell();
    }
    SetPhase(Phase::TestPage);
    findChild<QPushButton*>(QString::number(kAdjustMode))->setText(CBase::GetLangText(5234));
    LayOut();
}

// Adds an S: line with command, size and bytes in hex, and an R: line if a reply body came. A
// one-byte request with body 1 ends in "0x01  01". An exchange without an answer leaves its S:
// line alone.
void CTestModeDlg::LogExchange(const CLinkWorker::Exchange& x) {
    if (x.sent || x.received) {
        m_strTold.clear(); // the radio was reached: a failure after this is news
    }
    if (CLinkWorker::NothingSent(x)) {
        return; // never sent
    }
    QString text =
        QString::asprintf("S:0x%04X  0x%02X  ", x.command, static_cast<unsigned>(x.request.size()));
    for (char c : x.request) {
        text += QString::asprintf("%02X", static_cast<uint8_t>(c));
    }
    text += QStringLiteral("\r\n");
    if (!x.reply.isEmpty()) {
        const auto n = static_cast<unsigned>(x.reply.size());
        // Sizes below 256 are printed with two hex digits, larger ones with four: the tones reply
        // of 67 bytes as 0x43, the channels reply of 1155 bytes as 0x0483.
        text += QString::asprintf(n < 256 ? "R:0x%04X  0x%02X  " : "R:0x%04X  0x%04X  ", x.replyCode, n);
        for (char c : x.reply) {
            text += QString::asprintf("%02X", static_cast<uint8_t>(c));
        }
        text += QStringLiteral("\r\n");
    }
    // An entry that does not fit is left out whole, never cut; a shorter one may still fit after
    // it.
    if (m_pLog->document()->characterCount() + text.size() > kLogLimit) {
        return; // the log is full until it is cleared
    }
    // A cursor of its own puts the text at the end, wherever the user has clicked in the log.
    QTextCursor cursor(m_pLog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// ---------------------------------------------------------------------------------------------------------
// Starting and ending

void CTestModeDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events can come more than once, but the start must run once. It is queued so that the
    // show event is finished before the disk is opened and messages may appear. The user can close
    // the dialog in between, which Start checks first.
    if (!m_bShown) {
        m_bShown = true;
        QMetaObject::invokeMethod(this, &CTestModeDlg::Start, Qt::QueuedConnection);
    }
}

// Opens the radio disk and then chains three exchanges, each posted from the callback of the one
// before: enter test mode, read the channels, read the tones. The phase is checked again after
// each reply, because the user may have closed the dialog while it was on its way.
void CTestModeDlg::Start() {
    if (m_phase != Phase::Opening) {
        return; // closed before the radio was told anything
    }
    const QString path = FirstRadioDiskPath();
    if (path.isEmpty() || !OpenRadioDisk(path)) {
        CUfAppUi::ShowMessage(CBase::GetLangText(80016_txt));
        Finish(QDialog::Rejected);
        return;
    }
    m_bDiskOpen = true;
    SetPhase(Phase::Starting);
    // A start that fails, or that the user closes, takes the radio out of test mode again once it may be in.
    auto fail = [this] {
        // The phase has to be set first, as the requests of LeaveTestMode are admitted only in
        // Leaving. If the user closed the dialog, OnExit has set it already and left the rest to
        // this callback.
        SetPhase(Phase::Leaving);
        LeaveTestMode();
    };
    const int posted = m_nPosted + 1;
    // Posted directly instead of through Transact, because the callback needs the whole exchange
    // to judge what state the radio may be in.
    Post(CMD_TEST_ENTER, {}, [this, fail, posted](const CLinkWorker::Exchange& x) {
        LogExchange(x);
        // The radio may be in test mode unless nothing went out or the radio answered it refused.
        m_radio.test =
            !CLinkWorker::NothingSent(x) && !(x.received && x.replyCode == RadioReplyCode(x.command) &&
                                              !x.reply.isEmpty() && x.reply[0] != 0);
        if (!Good(x, 1)) {
            if (const QString text = TellText(x, posted); !text.isEmpty()) {
                CUfAppUi::ShowMessage(text);
            }
            fail();
            return;
        }
        if (m_phase != Phase::Starting) {
            fail(); // closed meanwhile
            return;
        }
        // A read of the start answered: the start goes on unless the user closed the dialog meanwhile or the
        // reply's length field is not the one expected (text 427).
        const auto goesOn = [this, fail](const QByteArray& reply, int length) {
            // When this gives false it has already called fail, so the caller just returns;
            // calling fail again would start the leave sequence twice.
            const bool closed = m_phase != Phase::Starting;
            const bool whole = U16(reply, 1) == static_cast<uint32_t>(length);
            if (!closed && !whole) {
                CUfAppUi::ShowMessage(CBase::GetLangText(kFailedText));
            }
            if (closed || !whole) {
                fail();
                return false;
            }
            return true;
        };
        // Starting is not the stay of a mode, so these callbacks run even after the user has
        // closed the dialog; goesOn then turns the start into a leave.
        Transact(
            CMD_TEST_READ_CHANNELS, {}, kChannelsReply, true,
            [this, fail, goesOn](const QByteArray& channels) {
                if (!goesOn(channels, kChannelsReply)) {
                    return;
                }
                // Skips the status byte and the two-byte length field, so offsets into m_channels
                // count from the first record.
                m_channels = channels.mid(3, kChannelBytes);
                Transact(
                    CMD_TEST_READ_TONES, {}, kTonesReply, true,
                    [this, goesOn](const QByteArray& tones) {
                        if (!goesOn(tones, kTonesReply)) {
                            return;
                        }
                        m_tones = tones.mid(3, kToneBytes);
                        TakeChannels(m_channels);
                        SetPhase(Phase::TestPage);
                        // Without this the dialog ends as rejected even when the radio confirms
                        // that it left test mode.
                        m_bEntered = true;
                        // SetPhase enables nothing for the test page, so everything is switched on
                        // here, nested widgets too. This must come before FillNormalControls,
                        // which switches bandwidth and squelch off again for the digital mode.
                        for (QWidget* w : findChildren<QWidget*>()) {
                            w->setEnabled(true);
                        }
                        FillNormalControls();
                        BuildAdjustList();
                        HideMeasurements();
                        LayOut();
                    },
                    fail);
            },
            fail);
    });
}

// The common end of the dialog. Ended is set first, so that Post refuses further requests and
// closeEvent lets the dialog close.
void CTestModeDlg::Finish(int result) {
    SetPhase(Phase::Ended);
    m_pLink->Stop(); // nothing more reaches the radio disk before it closes
    if (m_bDiskOpen) {
        CloseRadioDisk();
        m_bDiskOpen = false;
    }
    done(result);
}

// The number field decides the slot, not the position: a record with number 16 fills index 15
// wherever it stands. The first number outside 1 to 16 ends the table, and slots not reached keep
// their values. If a number is repeated, the later record wins.
void CTestModeDlg::TakeChannels(const QByteArray& records) {
    for (int k = 0; k < kChannelRecords; ++k) {
        const int at = k * kChannelRecordBytes;
        const int number = static_cast<int>(U16(records, at + 34));
        if (number < 1 || number > kChannelRecords) {
            break;
        }
        // Scales the stored integer down by a million: 435125000 becomes 435.125 and is shown with
        // six decimals as 435.125000.
        m_rx[static_cast<size_t>(number - 1)] = U32(records, at) / 1000000.0;
        m_tx[static_cast<size_t>(number - 1)] = U32(records, at + 4) / 1000000.0;
    }
}

// Reached from the Exit button and, through closeEvent, from the close box and Escape. A second
// call while the dialog is already leaving does nothing, so the leave requests are not posted
// twice.
void CTestModeDlg::OnExit() {
    if (m_phase == Phase::Leaving || m_phase == Phase::Ended) {
        return;
    }
    const Phase was = m_phase;
    SetPhase(Phase::Leaving);
    // Whether the radio entered test mode is known only when the enter request has its outcome;
    // leaving now could skip the exit request. The pending callback sees the changed phase and
    // calls LeaveTestMode itself.
    if (was == Phase::Starting) {
        return; // the start's exchange under way ends it
    }
    LeaveTestMode();
}

// Needs the phase Leaving. Posts up to three requests without waiting in between, in the order of
// kLeaving; LeaveStep would refuse them in another order. Only the outcome of the last one ends
// the dialog.
void CTestModeDlg::LeaveTestMode() {
    // PTT is released when the radio may be keyed, and adjust mode left first, as the adjust-mode button
    // leaves it (an open item is abandoned), also when the radio's answer to either is still to come. The
    // exchanges still queued are not sent.
    if (m_radio.ptt != Ptt::Off) {
        Transact(CMD_TEST_PTT, Byte(0), 1, false, {});
    }
    if (m_radio.adjust) {
        Transact(CMD_ADJUST_LEAVE, Byte(0), 1, false, {});
    }
    // There is no test mode to leave, for example when the dialog was closed before Start ran or
    // the radio refused to enter.
    if (!m_radio.test) {
        Finish(QDialog::Rejected);
        return;
    }
    // The dialog ends whether or not the radio answers (its answer has no body); accepted when the radio
    // confirmed it left the test mode it had entered. When the request could not go out (the radio was
    // unplugged), the user is told that the radio may still be in test mode, and keyed unless it is known to
    // have released PTT.
    Post(CMD_TEST_EXIT, {}, [this](const CLinkWorker::Exchange& x) {
        LogExchange(x);
        if (!x.sent) {
            CUfAppUi::ShowMessage(CBase::GetLangText(m_radio.ptt == Ptt::Off ? 98773_txt : 98774_txt));
        }
        // A start that was broken off gives Rejected even if the radio confirms the exit.
        Finish(m_bEntered && Good(x, 0) ? QDialog::Accepted : QDialog::Rejected);
    });
}

// Escape is taken here because QDialog would answer it with reject, which ends the dialog without
// telling the radio.
void CTestModeDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        close(); // as the close box
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // no default button
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CTestModeDlg::closeEvent(QCloseEvent* event) {
    // Finish has run: the link is stopped and the disk closed, so nothing holds the dialog open.
    if (m_phase == Phase::Ended) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore(); // the radio leaves test mode through Exit, which ends the dialog
    OnExit();
}

// ---------------------------------------------------------------------------------------------------------
// The normal test page

void CTestModeDlg::FillNormalControls() {
    // Shows the page's starting values: digital mode, channel 1, the second power item and squelch
    // 3. Only widgets change; nothing is sent to the radio.
    m_pPower->clear();
    m_pPower->addItem(CBase::GetLangText(4855), 0);
    // The item data, not the index, is what OnPower sends. The value 2 is also the one the BER
    // display asks for.
    m_pPower->addItem(CBase::GetLangText(4857), 2);
    m_pPower->setCurrentIndex(1);
    m_pBandwidth->clear();
    m_pBandwidth->addItem(CBase::GetLangText(5252));
    m_pBandwidth->addItem(CBase::GetLangText(5253));
    m_pBandwidth->setCurrentIndex(0);
    m_pChannel->clear();
    for (int i = 1; i <= 8; ++i) {
        m_pChannel->addItem(QString::number(i));
    }
    m_pChannel->setCurrentIndex(0);
    m_pMode->clear();
    m_pMode->addItem(CBase::GetLangText(1012)); // digital
    m_pMode->addItem(CBase::GetLangText(1013)); // analog
    m_pMode->setCurrentIndex(0);
    m_pSquelch->clear();
    for (int i = 0; i <= 9; ++i) {
        m_pSquelch->addItem(QString::number(i));
    }
    m_pSquelch->setCurrentIndex(3);
    static_cast<QLabel*>(Control(kRxFrequency))->setText(QString::asprintf("%.6f", m_rx[0]));
    static_cast<QLabel*>(Control(kTxFrequency))->setText(QString::asprintf("%.6f", m_tx[0]));
    m_pBandwidth->setEnabled(false);
    m_pSquelch->setEnabled(false);
    // Comes after the mode box is set, because the mode decides which list is built.
    FillSignalling();
}

void CTestModeDlg::FillSignalling() {
    // The index in this list is what OnSignalling sends and tests, so the order of the entries is
    // fixed: index 2 of the digital list allows the BER display, and index 7 of the analog list,
    // after seven tone pairs, is RSSI.
    m_pSignalling->clear();
    if (m_pMode->currentIndex() == 0) {
        for (const char* p :
             {"R:Silence  T:Silence", "R:1031Hz T:1031Hz", "R:o.153 T:o.153", "R:None T:FSK sin"}) {
            m_pSignalling->addItem(QString::fromLatin1(p));
        }
    } else {
        // Reads a code from the tone block and falls back to text 90025 when the code has no text
        // of its own.
        auto tone = [this](int at) {
            const QString text = CUfApp::ToneCodeToText(static_cast<uint16_t>(U16(m_tones, at)));
            return text.isEmpty() ? CBase::GetLangText(90025) : text;
        };
        for (int i = 0; i < 7; ++i) {
            // Codes are two bytes wide, so the fourth entry (i = 3) takes bytes 6 and 38.
            m_pSignalling->addItem(QStringLiteral("R:") + tone(2 * i) + QStringLiteral("   ") +
                                   QStringLiteral("T:") + tone(32 + 2 * i));
        }
        m_pSignalling->addItem(QStringLiteral("RSSI"));
    }
    m_pSignalling->setCurrentIndex(0);
}

// The list counts from 0 and the radio's channels from 1, so index 0 sends 1. The frequencies
// change only once the radio has accepted. The channel is captured, so this reply shows what it
// was asked for even if the user has already picked another.
void CTestModeDlg::OnChannel() {
    const int channel = m_pChannel->currentIndex() + 1;
    Transact(CMD_TEST_SET_CHANNEL, Byte(channel), 1, true, [this, channel](const QByteArray&) {
        static_cast<QLabel*>(Control(kRxFrequency))->setText(QString::asprintf("%.6f", TestRxMhz(channel)));
        static_cast<QLabel*>(Control(kTxFrequency))->setText(QString::asprintf("%.6f", TestTxMhz(channel)));
    });
}

void CTestModeDlg::OnModeChanged() {
    // The displays stop before the request goes out, so the timers add no measurement of the old
    // mode behind it. If the request fails they stay stopped.
    StopRssiDisplay();
    StopBerDisplay();
    const int mode = m_pMode->currentIndex();
    Transact(CMD_TEST_SET_MODE, Byte(mode), 1, true, [this, mode](const QByteArray&) {
        m_pBandwidth->setEnabled(mode == 1);
        m_pSquelch->setEnabled(mode == 1);
        m_pChannel->setCurrentIndex(0);
        CUfAppUi::SetComboByItemData(m_pPower, 2);
        m_pBandwidth->setCurrentIndex(0);
        m_pSquelch->setCurrentIndex(3);
        FillSignalling();
    });
}

// Chooses the display after the radio has accepted: RSSI for analog entry 7, BER for digital entry
// 2 with power value 2, otherwise none. Nothing is changed while PTT is not known to be released.
void CTestModeDlg::OnSignalling() {
    const int index = m_pSignalling->currentIndex();
    Transact(CMD_TEST_SET_SIGNALLING, Byte(index), 1, true, [this](const QByteArray&) {
        if (m_radio.ptt != Ptt::Off) {
            return;
        }
        if (m_pMode->currentIndex() == 1) {
            StopBerDisplay();
            if (m_pSignalling->currentIndex() == 7) {
                StartRssiDisplay();
            } else {
                StopRssiDisplay();
                Control(1508)->hide();
                Control(1502)->hide();
            }
            return;
        }
        StopRssiDisplay();
        if (m_pSignalling->currentIndex() == 2 && CUfAppUi::GetComboItemData(m_pPower) == 2) {
            // A new choice starts the statistic afresh; OnPower starts the same display without
            // this.
            m_ber.Reset();
            StartBerDisplay();
        } else {
            StopBerDisplay();
            HideMeasurements();
        }
    });
}

void CTestModeDlg::OnPower() {
    const int power = CUfAppUi::GetComboItemData(m_pPower);
    Transact(CMD_TEST_SET_POWER, Byte(power), 1, true, [this, power](const QByteArray&) {
        if (m_radio.ptt != Ptt::Off) {
            return;
        }
        if (m_pMode->currentIndex() == 1) {
            StopBerDisplay();
            // In analog mode a running RSSI display stays up when the power changes.
            if (!m_rssiTimer.isActive()) {
                HideMeasurements();
            }
            return;
        }
        if (power == 2 && m_pSignalling->currentIndex() == 2) {
            StartBerDisplay();
        } else {
            StopBerDisplay();
            HideMeasurements();
        }
    });
}

void CTestModeDlg::OnBandwidth() {
    Transact(CMD_TEST_SET_BANDWIDTH, Byte(m_pBandwidth->currentIndex()), 1, true, {});
}

void CTestModeDlg::OnSquelch() {
    Transact(CMD_TEST_SET_SQUELCH, Byte(m_pSquelch->currentIndex()), 1, true, {});
}

// No callbacks are needed: Transact hands the outcome to TakePttOutcome, which updates the state
// and the icon.
void CTestModeDlg::OnPtt() {
    // Keyed, or not known to be released: the press releases it.
    Transact(CMD_TEST_PTT, Byte(m_radio.ptt == Ptt::Off ? 1 : 0), 1, true, {});
}

// ---------------------------------------------------------------------------------------------------------
// Measurements

void CTestModeDlg::HideMeasurements() {
    // Only hides widgets. A timer still running would go on measuring, so a display is stopped
    // before this is called.
    for (int id : kMeasureLabels) {
        Control(id)->hide();
    }
    for (int id : kMeasureValues) {
        Control(id)->hide();
    }
    Control(kBegin)->hide();
    Control(kEnd)->hide();
}

// Uses the first measurement row, which the BER display needs too; OnSignalling therefore stops
// one before it starts the other.
void CTestModeDlg::StartRssiDisplay() {
    static_cast<QLabel*>(Control(1508))->clear();
    static_cast<QLabel*>(Control(1502))->setText(CBase::GetLangText(5277));
    Control(1508)->show();
    Control(1502)->show();
    m_rssiTimer.start();
}

void CTestModeDlg::StartBerDisplay() {
    for (int i = 0; i < 5; ++i) {
        auto* value = static_cast<QLabel*>(Control(kMeasureValues[i]));
        auto* caption = static_cast<QLabel*>(Control(kMeasureLabels[i]));
        value->clear();
        caption->setText(CBase::GetLangText(kBerTexts[i]));
        value->show();
        caption->show();
    }
    Control(kBegin)->show();
    Control(kEnd)->show();
    m_berTimer.start();
}

// Stops only the timer. A reply still on its way finds the timer inactive and is ignored, and
// hiding the row is left to the caller.
void CTestModeDlg::StopRssiDisplay() {
    m_rssiTimer.stop();
}

void CTestModeDlg::StopBerDisplay() {
    m_berTimer.stop();
}

// Ticks that find the link busy are skipped, so a slow radio slows the display down instead of
// filling the queue.
void CTestModeDlg::OnBerTimer() {
    if (m_bMeasuring || m_pLink->Outstanding() > 0) {
        return; // the radio is still busy with the last request
    }
    // Takes the result of Transact: if the phase refuses the request no callback will come, and
    // the flag must stay false. The 5 bytes asked for are the status and the four-byte value
    // behind it.
    m_bMeasuring = Transact(
        CMD_TEST_MEASURE, Byte(2), 5, true,
        [this](const QByteArray& body) {
            m_bMeasuring = false;
            if (!m_berTimer.isActive()) {
                return; // the display was stopped meanwhile
            }
            // Counts hundredths of a percent: 125 is shown as 1.25%.
            const uint32_t ber = U32(body, 1);
            static_cast<QLabel*>(Control(1508))
                ->setText(QString::asprintf("%.2f", ber / 100.0) + QLatin1Char('%'));
            TakeSample(ber);
        },
        [this] {
            // A failure ends the display, otherwise each further tick would send a request that is
            // likely to fail again.
            m_bMeasuring = false;
            StopBerDisplay();
            HideMeasurements();
        });
}

// Follows the pattern of OnBerTimer with another measurement code; the reply here is a status byte
// and a single value byte.
void CTestModeDlg::OnRssiTimer() {
    if (m_bMeasuring || m_pLink->Outstanding() > 0) {
        return;
    }
    m_bMeasuring = Transact(
        CMD_TEST_MEASURE, Byte(7), 2, true,
        [this](const QByteArray& body) {
            m_bMeasuring = false;
            if (!m_rssiTimer.isActive()) {
                return;
            }
            // Goes through uint8_t because char may be signed: a reading of 200 would otherwise
            // show as -56.
            const int rssi = static_cast<uint8_t>(body[1]);
            static_cast<QLabel*>(Control(1508))->setText(QString::asprintf("%d", rssi));
            TakeSample(static_cast<uint32_t>(rssi));
        },
        [this] {
            m_bMeasuring = false;
            StopRssiDisplay();
            Control(1508)->hide();
            Control(1502)->hide();
        });
}

// A sample that the statistic did not count leaves the labels alone. From kLostFrom up, the
// average keeps its last text, while the lost rate, the lost count and the total are still
// updated.
void CTestModeDlg::TakeSample(uint32_t sample) {
    const CBerStatistic::Added added = m_ber.Add(sample);
    if (!added.counted) {
        return;
    }
    if (sample < CBerStatistic::kLostFrom) {
        static_cast<QLabel*>(Control(kAverage))
            ->setText(QString::asprintf("%.2f", static_cast<double>(m_ber.Average()) / 100.0) +
                      QLatin1Char('%'));
    }
    static_cast<QLabel*>(Control(kLostRate))
        ->setText(QString::asprintf("%.2f", m_ber.LostPercent()) + QLatin1Char('%'));
    static_cast<QLabel*>(Control(kLost))->setText(QString::number(m_ber.Lost()));
    static_cast<QLabel*>(Control(kTotal))->setText(QString::number(m_ber.Total()));
    if (!added.log) {
        // Told once: the log is closed, the count on screen goes on.
        CUfAppUi::ShowMessage(WriteFailureMessage(98302_txt, added.log));
    }
}

// Clears the old results before the statistic begins. The average reads -1 until a counted sample
// below kLostFrom replaces it.
void CTestModeDlg::OnBegin() {
    for (int id : {1508, 1511, 1514}) {
        static_cast<QLabel*>(Control(id))->clear();
    }
    static_cast<QLabel*>(Control(kAverage))->setText(QStringLiteral("-1"));
    if (const SafeWrite::Outcome log = m_ber.Begin(g_strAppDir); !log) {
        CUfAppUi::ShowMessage(WriteFailureMessage(98301_txt, log));
    }
}

void CTestModeDlg::OnEnd() {
    // Ends the statistic only; the timer keeps running, so the current value is still refreshed.
    m_ber.End();
}
