// Adjust mode of the test dialog: the adjust list, the value panel with its frequency points, the value sent
// from slider, spin, edit or deviation calculator, the polled live value and the automatic item.
#include "common/Base.h"
#include "common/Globals.h"
#include "common/controls/UfAppUi.h"
#include "link/RadioCommand.h"
#include "link/TuningTable.h"
#include "link/dialogs/TestModeDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The value panel and everything that goes with it.
const int kValuePanel[] = {15020, 1516, 1048,  1005,  15057, 15040, 15037, 15038, 15039, 15041, 15042,
                           1506,  1507, 15035, 15036, 1501,  1509,  1517,  1518,  1519,  1520,  1515};
// Shown in addition to kShownPanel when the item's deviation flag is set.
const int kDeviation[] = {1881, 1882, 1386, 1880, 1883};
// Shown for each item that is not automatic; kAutomatic is the set for one that is. OnAdjustItem
// hides the whole panel first, so a control left out of the chosen set stays hidden unless it is
// shown separately.
const int kShownPanel[] = {15020, 1048,  1005, 15057, 15040, 15037, 15038, 15039,
                           15041, 15042, 1506, 1507,  15035, 15036, 1501,  1509};
const int kAutomatic[] = {15020, 1048, 1005, 1516, 1506, 1507, 15035, 15036, 1517, 1518, 1519, 1520};

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647, so a large typed number cannot
// turn negative.
int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

void CTestModeDlg::BuildAdjustList() {
    m_pList->clear();
    for (int item : AdjustItems::ListFor(g_strRadioModel)) {
        auto* entry = new QListWidgetItem(CBase::GetLangText(AdjustItems::CaptionText(item)), m_pList);
        // The item number travels with the entry, because the row depends on the model's list and
        // the caption on the language; OnAdjustItem reads it back.
        entry->setData(Qt::UserRole, item);
    }
}

void CTestModeDlg::ShowNormalControls(bool show) {
    for (int id : {15001, 1499, 1500, 15003, 15005, 15004, 15006, 1494, 1498, 1495, 1493, 1496, 1069, 15009,
                   1446, 15010, 1447, 1497}) {
        Control(id)->setVisible(show);
    }
}

void CTestModeDlg::HideValuePanel() {
    for (int id : kValuePanel) {
        Control(id)->hide();
    }
    for (int id : kDeviation) {
        Control(id)->hide();
    }
}

// Decides what is visible from m_phase alone, so callers set the phase first. Outside adjust mode
// no item is chosen, and m_nItem at -1 makes the value handlers return early.
void CTestModeDlg::LayOut() {
    EnableModeControls();
    if (m_phase == Phase::Adjust) {
        m_pList->show();
        Control(kAdjust)->show();
        ShowNormalControls(false);
        HideMeasurements();
        return;
    }
    ShowNormalControls(true);
    m_pList->hide();
    Control(kAdjust)->hide();
    HideValuePanel();
    m_nItem = -1;
}

// Returns at once when no polling runs, so callers need not ask first. Clearing m_bPolling also
// makes a read that is still under way drop its reply.
void CTestModeDlg::StopPolling() {
    if (!m_bPolling) {
        return;
    }
    m_bPolling = false;
    auto* start = static_cast<QToolButton*>(Control(kStart));
    SetIcon(start, kIdleIcon);
    start->setText(CBase::GetLangText(5245));
    Control(kOk)->setEnabled(true);
    Control(kCancel)->setEnabled(true);
    m_pollTimer.stop();
}

// Switches between the test page and adjust mode by way of two in-between phases, during which a
// further press changes no phase and sends nothing. The callbacks test the phase again, because it
// may have changed while the command was on its way.
void CTestModeDlg::OnAdjustMode() {
    StopBerDisplay();
    StopRssiDisplay();
    auto* button = static_cast<QPushButton*>(Control(kAdjustMode));
    if (m_phase == Phase::Adjust) {
        SetPhase(Phase::LeavingAdjust);
        Transact(CMD_ADJUST_LEAVE, QByteArray(1, '\0'), 1, true, [this, button](const QByteArray&) {
            if (m_phase != Phase::LeavingAdjust) {
                return; // a way out has begun meanwhile
            }
            SetPhase(Phase::TestPage);
            FillNormalControls();
            button->setText(CBase::GetLangText(5234));
            LayOut();
        }); // a leave that failed is a failure in adjust mode: the leave of a failure follows it
        return;
    }
    if (m_phase != Phase::TestPage) {
        return;
    }
    SetPhase(Phase::SwitchingToAdjust);
    if (m_radio.ptt == Ptt::Off) {
        EnterAdjustMode();
        return;
    }
    // PTT is released first: keyed, or not known to be released.
    Transact(
        CMD_TEST_PTT, QByteArray(1, '\0'), 1, true,
        [this](const QByteArray&) {
            if (m_phase == Phase::SwitchingToAdjust) {
                EnterAdjustMode();
            }
        },
        [this] {
            // Without a released PTT adjust mode is not entered; the page goes back to where it
            // was, unless another phase has taken over meanwhile.
            if (m_phase == Phase::SwitchingToAdjust) {
                SetPhase(Phase::TestPage);
                LayOut();
            }
        });
}

// Uses Post with a callback that sorts the outcomes itself: a good reply enters the mode, a
// command that was never sent just returns to the test page, and a refusal or silence first sends
// a leave.
void CTestModeDlg::EnterAdjustMode() {
    auto* button = static_cast<QPushButton*>(Control(kAdjustMode));
    const int posted = m_nPosted + 1;
    const bool posting = Post(CMD_ADJUST_ENTER, {}, [this, button, posted](const CLinkWorker::Exchange& x) {
        LogExchange(x);
        if (CLinkWorker::NothingSent(x)) {
            m_radio.adjust = false; // the radio was told nothing
        }
        if (m_phase != Phase::SwitchingToAdjust) {
            return; // a way out has begun: it takes the radio out of adjust mode
        }
        if (Good(x, 1)) {
            SetPhase(Phase::Adjust);
            button->setText(CBase::GetLangText(5250));
            LayOut();
            return;
        }
        const QString text = TellText(x, posted);
        // Holds its own copy of the text, since it may run long after this callback has returned.
        // It runs at once when nothing was sent or the leave was not accepted, otherwise on the
        // leave's reply or failure.
        const auto tell = [text] {
            if (!text.isEmpty()) {
                CUfAppUi::ShowMessage(text);
            }
        };
        if (CLinkWorker::NothingSent(x)) {
            SetPhase(Phase::TestPage);
            LayOut();
            tell();
            return;
        }
        // The radio may have begun, refused or unanswered: it is told once to leave, then the user hears.
        if (!Transact(
                CMD_ADJUST_LEAVE, QByteArray(1, '\1'), 1, false, [tell](const QByteArray&) { tell(); },
                tell)) {
            tell();
        }
        SetPhase(Phase::TestPage);
        LayOut();
    });
    // The radio counts as in adjust mode from the posting on, since it may act on the command
    // before its reply arrives. The callback takes this back when nothing was sent.
    if (posting) {
        m_radio.adjust = true;
    }
}

void CTestModeDlg::ShowPointFrequencies(int channel) {
    static_cast<QLabel*>(Control(kPointRx))->setText(QString::asprintf("%.6f", TestRxMhz(channel)));
    static_cast<QLabel*>(Control(kPointTx))->setText(QString::asprintf("%.6f", TestTxMhz(channel)));
}

// Opens the value panel for the chosen item and asks the radio for its values. The list is locked
// here and unlocked by the reply to OnConfirm's command, so no second item is picked while this
// one is open.
void CTestModeDlg::OnAdjustItem() {
    QListWidgetItem* selected = m_pList->currentItem();
    if (m_phase != Phase::Adjust || selected == nullptr || !m_pList->isEnabled()) {
        return;
    }
    m_nItem = selected->data(Qt::UserRole).toInt();
    m_item = AdjustItems::Of(m_nItem);
    m_pList->setEnabled(false);
    Control(kAdjust)->setEnabled(false);
    // Removing and adding tabs changes the current index; with this flag set OnPointChanged
    // ignores those changes instead of sending a point selection for each.
    m_bFillingTabs = true;
    while (m_pTabs->count() > 0) {
        m_pTabs->removeTab(0);
    }
    if (m_item.points == 8) {
        for (int i = 1; i <= 8; ++i) {
            m_pTabs->addTab(QString::asprintf("%s%d", "F", i));
        }
    } else {
        // An item without eight points still gets one untitled tab, so that index 0 exists.
        m_pTabs->addTab(QString());
    }
    m_pTabs->setCurrentIndex(0);
    m_bFillingTabs = false;
    ShowPointFrequencies(1);

    HideValuePanel();
    if (m_item.kind == AdjustItems::Kind::Automatic) {
        for (int id : kAutomatic) {
            Control(id)->show();
        }
        static_cast<QLabel*>(Control(1506))->setText(CBase::GetLangText(5255));
        static_cast<QLabel*>(Control(1507))->setText(CBase::GetLangText(5256));
    } else {
        if (m_item.deviation) {
            for (int id : kDeviation) {
                Control(id)->show();
            }
            static_cast<QLineEdit*>(Control(kTarget))->setText(QStringLiteral("5000"));
        }
        for (int id : kShownPanel) {
            Control(id)->show();
        }
        static_cast<QLabel*>(Control(1506))->setText(CBase::GetLangText(5242));
        static_cast<QLabel*>(Control(1507))->setText(CBase::GetLangText(5243));
        // A new range can move the slider's position, which OnSlider would otherwise take for a
        // move by the user and queue for sending.
        m_bSettingSlider = true;
        m_pSlider->setRange(m_item.minimum, m_item.maximum);
        m_bSettingSlider = false;
        m_pProgress->setRange(m_item.minimum, m_item.maximum);
        static_cast<QLabel*>(Control(kMinLabel))->setText(QString::number(m_item.minimum));
        static_cast<QLabel*>(Control(kMaxLabel))
            ->setText(m_item.width == 4 ? QStringLiteral("2^17-1") : QString::number(m_item.maximum));
    }
    // The panel's controls, as the item's kind has them (a way out disabled them all).
    for (int id : {kTabs, kOk, kCancel, kSpin, kStart, kAutoStart, kTarget, kMeasured, kDeviationAdjust}) {
        Control(id)->setEnabled(true);
    }
    // The kind decides how a value comes about: an editable item takes it from the user, a polled
    // one shows the start button for repeated reads, and an automatic one shows its own start
    // button.
    const bool editable = m_item.kind == AdjustItems::Kind::Editable;
    m_pValue->setEnabled(editable);
    m_pSlider->setEnabled(editable);
    m_pProgress->setEnabled(editable);
    Control(kStart)->setVisible(m_item.kind == AdjustItems::Kind::Polled);
    Control(kAutoStart)->setVisible(m_item.kind == AdjustItems::Kind::Automatic);

    // Copied for the callback, which compares it with byte 1 of the reply: an answer that names
    // another item must not fill this item's panel. Four bytes are the least ShowSelected can
    // read, a 16-bit value from offset 2.
    const int item = m_nItem;
    Transact(CMD_ADJUST_SELECT, QByteArray(1, static_cast<char>(item)), 4, true,
             [this, item](const QByteArray& body) {
                 if (static_cast<uint8_t>(body[1]) != item) {
                     CUfAppUi::ShowMessage(CBase::GetLangText(kFailedText));
                     return;
                 }
                 ShowSelected(body);
             });
}

// The length tells the layout after the two leading bytes: 18 is eight 16-bit values, 6 is one
// 32-bit value, and other lengths are read as one 16-bit value. In the long form the third point
// (i = 2) is at offset 6. m_lastValues keeps these values, so the last-value label can still show
// them for each point after edits.
void CTestModeDlg::ShowSelected(const QByteArray& body) {
    m_lastValues.fill(0);
    if (body.size() == 18) {
        for (int i = 0; i < 8; ++i) {
            m_lastValues[static_cast<size_t>(i)] = static_cast<int32_t>(U16(body, 2 + 2 * i));
        }
    } else if (body.size() == 6) {
        m_lastValues[0] = static_cast<int32_t>(U32(body, 2));
    } else {
        m_lastValues[0] = static_cast<int32_t>(U16(body, 2));
    }
    static_cast<QLabel*>(Control(kLastValue))->setText(QString::number(m_lastValues[0]));
    ShowValue(m_lastValues[0]);
    if (m_item.kind == AdjustItems::Kind::Automatic) {
        static_cast<QLabel*>(Control(kMaxRx))->setText(QString::asprintf("%.6f", TestRxMhz(8)));
        static_cast<QLabel*>(Control(kMaxTx))->setText(QString::asprintf("%.6f", TestTxMhz(8)));
    }
}

// Brings edit, slider and bar to one value. The edit shows it as it is, while slider and bar are
// held within their ranges, so an out-of-range value from the radio stays readable. The flag keeps
// OnSlider from sending the value back.
void CTestModeDlg::ShowValue(int64_t value) {
    m_pValue->setText(QString::number(value));
    m_bSettingSlider = true;
    m_pSlider->setValue(
        static_cast<int>(std::clamp<int64_t>(value, m_pSlider->minimum(), m_pSlider->maximum())));
    m_bSettingSlider = false;
    m_pProgress->setValue(
        static_cast<int>(std::clamp<int64_t>(value, m_pProgress->minimum(), m_pProgress->maximum())));
}

int64_t CTestModeDlg::EditValue() const {
    return CTuningTable::ParseInteger(m_pValue->text());
}

void CTestModeDlg::ClampEdit() {
    ShowValue(std::clamp<int64_t>(EditValue(), m_item.minimum, m_item.maximum));
}

void CTestModeDlg::OnPointChanged(int index) {
    if (m_bFillingTabs || index < 0 || m_nItem < 0) {
        return;
    }
    // Polling ends before the point changes, so a read answered late is not shown as the new
    // point's value.
    StopPolling();
    // Tabs count from 0 and points from 1: the tab F3 has index 2 and sends 3.
    Transact(CMD_ADJUST_SELECT_POINT, QByteArray(1, static_cast<char>(index + 1)), 3, true,
             [this, index](const QByteArray& body) {
                 // One leading byte, then a 32-bit value in a body of five bytes, otherwise a
                 // 16-bit one.
                 const int64_t value = body.size() == 5 ? U32(body, 1) : U16(body, 1);
                 static_cast<QLabel*>(Control(kLastValue))
                     ->setText(QString::number(m_lastValues[static_cast<size_t>(index)]));
                 ShowValue(value);
                 ShowPointFrequencies(index + 1);
             });
}

// A step past either end wraps round: with a range of 0 to 255, one up from 255 gives 0 and one
// down from 0 gives 255. The value is not sent here; each step restarts m_sendTimer, so quick
// steps keep putting the sending off.
void CTestModeDlg::OnSpinDelta(int delta) {
    if (m_nItem < 0 || (delta != 1 && delta != -1)) {
        return;
    }
    int64_t value = EditValue() + delta;
    if (value > m_item.maximum) {
        value = m_item.minimum;
    } else if (value < m_item.minimum) {
        value = m_item.maximum;
    }
    ShowValue(value);
    m_bPending = true;
    m_sendTimer.start();
}

void CTestModeDlg::OnSlider(int position) {
    // Positions set by the program and those the edit already shows are no input from the user and
    // must not be sent.
    if (m_bSettingSlider || m_nItem < 0 || position == EditValue()) {
        return;
    }
    m_pValue->setText(QString::number(position));
    m_pProgress->setValue(position);
    m_bPending = true;
    m_sendTimer.start();
}

// Leaving the value field only clamps its number, while Enter clamps and sends it. Enter is
// consumed here, because a dialog that receives it may press its default button.
bool CTestModeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pValue && m_nItem >= 0) {
        if (event->type() == QEvent::FocusOut) {
            ClampEdit();
        } else if (event->type() == QEvent::KeyPress && m_phase == Phase::Adjust) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                OnValueEditDone();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CTestModeDlg::OnValueEditDone() {
    ClampEdit();
    m_pValue->end(false);
    SendValue();
}

void CTestModeDlg::SendValue() {
    // A value still waiting from slider or spin is covered by this one, so the timer must not send
    // it a second time.
    m_sendTimer.stop();
    m_bPending = false;
    if (m_nItem < 0) {
        return;
    }
    const auto value = static_cast<uint32_t>(EditValue());
    const int width = m_item.width == 4 ? 4 : 2;
    QByteArray data;
    for (int i = 0; i < width; ++i) {
        // The low byte goes first: 300, hex 012C, is sent as 2C 01.
        data.append(static_cast<char>(value >> (8 * i) & 0xFF));
    }
    Transact(CMD_ADJUST_WRITE, data, 1 + width, true, [this, value, width](const QByteArray& body) {
        const uint32_t echo = width == 4 ? U32(body, 1) : U16(body, 1);
        // For a two-byte item only the low 16 bits went out, so only they can come back; a value
        // of -1 is held as FFFFFFFF but sent and compared as FFFF.
        const uint32_t sent = width == 4 ? value : value & 0xFFFF;
        if (echo != sent) {
            // The reply answers another value: nothing queued goes out until the link is back in step.
            m_pLink->Resync();
            CUfAppUi::ShowMessage(CBase::GetLangText(kFailedText));
        }
    });
}

void CTestModeDlg::OnDeviationAdjust() {
    if (m_nItem < 0) {
        return;
    }
    auto* targetEdit = static_cast<QLineEdit*>(Control(kTarget));
    auto* measuredEdit = static_cast<QLineEdit*>(Control(kMeasured));
    const int32_t target = ToInt32(CTuningTable::ParseInteger(targetEdit->text()));
    const int32_t measured = ToInt32(CTuningTable::ParseInteger(measuredEdit->text()));
    // An empty, zero, negative or unreadable deviation gives no value to send: the user is told which.
    if (target <= 0 || measured <= 0) {
        // The target is tested first, so when both are wrong the focus goes there.
        QLineEdit* wrong = target <= 0 ? targetEdit : measuredEdit;
        CUfAppUi::ShowMessage(CBase::GetLangText(98752_txt));
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    const auto result = AdjustItems::Deviation(ToInt32(EditValue()), target, measured, m_item);
    // With no result from the calculation, the shown value stays and nothing is sent.
    if (!result) {
        return;
    }
    ShowValue(*result);
    SendValue();
}

// The same button starts and stops the polling. OK and Cancel stay disabled in between, so the
// item is not confirmed or cancelled from them while its value is still being read.
void CTestModeDlg::OnStartPolling() {
    if (m_bPolling) {
        StopPolling();
        return;
    }
    m_bPolling = true;
    auto* start = static_cast<QToolButton*>(Control(kStart));
    SetIcon(start, kActiveIcon);
    start->setText(CBase::GetLangText(80014));
    Control(kOk)->setEnabled(false);
    Control(kCancel)->setEnabled(false);
    m_pollTimer.start();
}

void CTestModeDlg::OnPollTimer() {
    // This tick is skipped while the link still has a command outstanding, so reads do not pile up
    // when replies take longer than the timer's interval.
    if (m_pLink->Outstanding() > 0) {
        return;
    }
    const int item = m_nItem;
    Transact(
        CMD_ADJUST_READ, QByteArray(1, static_cast<char>(item)), 4, true,
        [this, item](const QByteArray& body) {
            if (!m_bPolling) {
                return;
            }
            if (static_cast<uint8_t>(body[1]) != item) {
                StopPolling();
                CUfAppUi::ShowMessage(CBase::GetLangText(kFailedText));
                return;
            }
            ShowValue(U16(body, 2));
        },
        [this] { StopPolling(); });
}

// Sends one command and leaves the rest to OnAutoTimer: its reply or failure clears
// m_bAutoRunning, and the next tick then restores the buttons. The mode button is disabled too, so
// adjust mode is not left through it meanwhile.
void CTestModeDlg::OnAutoStart() {
    auto* start = static_cast<QToolButton*>(Control(kAutoStart));
    SetIcon(start, kActiveIcon);
    start->setText(CBase::GetLangText(80014));
    for (int id : {kAutoStart, kOk, kCancel, kAdjustMode}) {
        Control(id)->setEnabled(false);
    }
    auto over = [this] { m_bAutoRunning = false; };
    // A command that Transact does not accept leaves the flag false, so the first tick already
    // restores the controls.
    m_bAutoRunning = Transact(
        CMD_ADJUST_READ, QByteArray(1, static_cast<char>(20)), 1, true, [over](const QByteArray&) { over(); },
        over);
    QTimer::singleShot(10, this, [this] {
        if (m_phase != Phase::Adjust) {
            return; // a way out began meanwhile and stopped the item's work
        }
        m_autoTimer.start();
        Control(kBusy)->show();
    });
}

// Blinks the busy icon while the command runs. On the first tick after its end the timer stops,
// whatever the phase, but the buttons are enabled again only if adjust mode is still on.
void CTestModeDlg::OnAutoTimer() {
    if (m_bAutoRunning) {
        m_bBlink = !m_bBlink;
        SetIcon(Control(kBusy), m_bBlink ? kActiveIcon : kIdleIcon);
        return;
    }
    m_autoTimer.stop();
    if (m_phase != Phase::Adjust) {
        return; // the way out has put the controls as they stay
    }
    Control(kBusy)->hide();
    auto* start = static_cast<QToolButton*>(Control(kAutoStart));
    SetIcon(start, kIdleIcon);
    start->setText(CBase::GetLangText(5245));
    for (int id : {kAutoStart, kOk, kCancel, kAdjustMode}) {
        Control(id)->setEnabled(true);
    }
}

// Confirm and cancel differ only in the command sent. The panel closes and the list unlocks in the
// reply's callback, so until then the item stays selected.
void CTestModeDlg::OnConfirm(bool ok) {
    if (m_nItem < 0) {
        return;
    }
    Transact(ok ? CMD_ADJUST_CONFIRM : CMD_ADJUST_CANCEL, QByteArray(1, static_cast<char>(m_nItem)), 1, true,
             [this](const QByteArray&) {
                 m_pList->setEnabled(true);
                 Control(kAdjust)->setEnabled(true);
                 HideValuePanel();
                 m_nItem = -1;
             });
}
