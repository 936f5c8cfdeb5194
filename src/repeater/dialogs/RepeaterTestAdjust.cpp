/*
 * Builds the adjustment half of the bench dialog and moves repeater values between widgets, memory
 * and the link. Entering the mode queries the value kinds into m_state, which holds a current and
 * a programmed set; choosing an item and a point loads m_nValue from the current set. Edits pass
 * through SetValue and, after a delay, SendCurrentValue, which stores them in the current set and
 * sends them. Squelch items instead run a measurement whose readings PollSql collects. OK copies
 * current to programmed and sends the save, while Cancel copies back. m_nItem, m_nPoint and
 * m_nValue must describe the same point whenever something is sent.
 */
#include "repeater/dialogs/RepeaterTest.h"
#include "repeater/dialogs/TestControls.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "repeater/BaseSock.h"
#include "repeater/RepeaterLink.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace codec = RepeaterTestCodec;
namespace ra = RepeaterAlignment;

using TestControls::Button;
using TestControls::Label;

namespace {

// Delay after a point is chosen. Each choice restarts the timer, so flicking through the tabs
// sends the point finally reached and not the ones passed on the way.
constexpr int kPointSendMs = 100;
// Delay after an edit of the value or the DC offset. Dragging the slider restarts it at each step,
// so the repeater gets one command once the value has rested for half a second.
constexpr int kValueSendMs = 500;
// Longest wait of one squelch poll for whole lines. When nothing ended in time, the poll leaves
// the threshold alone and the next one goes on.
constexpr int kSqlReadWaitMs = 1000;
// The kinds EnterAdjustMode asks for, in this order. The read mask is cleared on entering, so an
// item that depends on a kind left out of this list could not be opened for adjustment.
constexpr int kQueryOrder[] = {codec::kClock, codec::kBpf,    codec::kPowLow, codec::kPowHigh,
                               codec::kSql,   codec::kDevLow, codec::kDevHigh};

// Captions come from one of two text sources: an item with a key uses the key's text, and one
// without falls back to its numbered text.
QString ItemCaption(const ra::Item& item) {
    return item.key ? LangText(item.key) : CBase::GetLangText(item.text);
}

// Four decimals resolve 100 Hz, enough to show a 12.5 kHz step exactly: 430012500 Hz becomes
// 430.0125.
QString Mhz(uint32_t hz) {
    return QString::asprintf("%3.04f", hz / 1000000.0);
}

// Reads a frequency in MHz, with a decimal point whatever the locale. On failure it returns 0 and
// clears ok, so a caller that ignores ok goes on with 0 Hz. The limit of 4000 MHz keeps the
// result, at most 4000000000, within 32 bits.
uint32_t HzOf(const QString& mhz, bool* ok) {
    const double value = mhz.trimmed().toDouble(ok);
    if (!*ok || value < 0 || value > 4000) {
        *ok = false;
        return 0;
    }
    // Adding a half rounds to the nearest hertz. Without it a product that lands just under the
    // whole number, as 430.0125 times a million may in binary floating point, would lose one
    // hertz.
    return static_cast<uint32_t>(value * 1000000.0 + 0.5);
}

} // namespace

// Kinds is a bit mask, and an item is named when the bit of its own query is set. The squelch bit
// names all squelch items at once, and bits that belong to no item are ignored, which lets a
// caller pass an inverted mask.
QString CRepeaterTest::ItemNames(uint32_t kinds) {
    // An item's own values are those of the query of its code; the squelch items share the squelch table.
    QStringList names;
    for (const ra::Item& item : ra::kItems) {
        const int own = ra::IsSquelch(item.code) ? codec::kSql : item.code;
        if (kinds & ra::Kinds({own})) {
            names.append(ItemCaption(item));
        }
    }
    return names.join(QStringLiteral(", "));
}

// Lays out three parts side by side: the item list, the point frequencies and the tuning panel.
// Widgets get their number as object name. m_band must be set before, since the box titles are
// made from it.
void CRepeaterTest::BuildAdjustPanel(QWidget* panel) {
    auto* row = new QHBoxLayout(panel);
    auto* left = new QVBoxLayout;
    m_pItems = new QListWidget(panel);
    m_pItems->setObjectName(QString::number(kItemList));
    for (const ra::Item& item : ra::kItems) {
        auto* entry = new QListWidgetItem(ItemCaption(item), m_pItems);
        // The code travels with the row, so EnterAdjustMode and SelectAdjustItem get it from the
        // entry and do not depend on the order of the list.
        entry->setData(Qt::UserRole, item.code);
    }
    // Wide enough for the longest caption, so that no item name is cut.
    m_pItems->setMinimumWidth(m_pItems->sizeHintForColumn(0) + 2 * m_pItems->frameWidth() +
                              m_pItems->verticalScrollBar()->sizeHint().width());
    connect(m_pItems, &QListWidget::itemDoubleClicked, this, &CRepeaterTest::SelectAdjustItem);
    left->addWidget(m_pItems);
    m_pAdjust = Button(panel, kAdjust, CBase::GetLangText(5244_txt));
    connect(m_pAdjust, &QPushButton::clicked, this, &CRepeaterTest::SelectAdjustItem);
    left->addWidget(m_pAdjust);
    row->addLayout(left);

    // The point frequencies: receive column and transmit column, each split into the band's two halves.
    m_pFrequencyBox = new QWidget(panel);
    auto* columns = new QHBoxLayout(m_pFrequencyBox);
    const double low = m_band.low / 1e6;
    const double mid = m_band.Middle() / 1e6;
    const double high = m_band.high / 1e6;
    for (int side = 0; side < 2; ++side) {
        auto* column =
            new QGroupBox(LangText(side == 0 ? "recv_freq"_key : "send_freq"_key), m_pFrequencyBox);
        column->setObjectName(QString::number(side == 0 ? 3178 : 3387));
        auto* halves = new QVBoxLayout(column);
        for (int half = 0; half < 2; ++half) {
            // The brackets show who owns the middle frequency: it is part of the first half and
            // excluded from the second. StepFrequency keeps to the same split.
            auto* box = new QGroupBox(half == 0 ? QString::asprintf("VCO1 [%.1fMHz~%.1fMHz]", low, mid)
                                                : QString::asprintf("VCO2 (%.1fMHz~%.1fMHz]", mid, high),
                                      column);
            // Gives 3500 and 3501 to the receive halves, 3502 and 3503 to the transmit halves.
            box->setObjectName(QString::number(3500 + half + 2 * side));
            auto* grid = new QGridLayout(box);
            // k is the point's index over both halves, 0 to 3 in the first and 4 to 7 in the
            // second. Names, arrays and handlers use k, while k % 4 is the row within the box, so
            // F6 (k = 5) stands in row 1 of the second box.
            for (int k = 4 * half; k < 4 * half + 4; ++k) {
                const int id = (side == 0 ? kFirstRxEdit : kFirstTxEdit) + k;
                grid->addWidget(Label(box, (side == 0 ? 3363 : 3371) + k, QStringLiteral("F%1").arg(k + 1)),
                                k % 4, 0);
                auto* edit = new QLineEdit(box);
                edit->setObjectName(QString::number(id));
                grid->addWidget(edit, k % 4, 1);
                (side == 0 ? m_pRxEdits : m_pTxEdits)[k] = edit;
                // Runs when editing ends and not at each key, so a half-typed frequency is not
                // replaced by the default while the user is still typing.
                connect(edit, &QLineEdit::editingFinished, this,
                        [this, side, k] { ValidateFrequency(side == 1, k); });
                // The edit's spin: two arrows stepping the frequency by one channel.
                auto* spin = new QWidget(box);
                spin->setObjectName(QString::number((side == 0 ? kFirstRxSpin : kFirstTxSpin) + k));
                auto* arrows = new QVBoxLayout(spin);
                arrows->setContentsMargins(0, 0, 0, 0);
                arrows->setSpacing(0);
                for (const bool up : {true, false}) {
                    auto* arrow = new QToolButton(spin);
                    arrow->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
                    arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
                    arrow->setFixedSize(16, 10);
                    connect(arrow, &QToolButton::clicked, this,
                            [this, side, k, up] { StepFrequency(side == 1, k, up); });
                    arrows->addWidget(arrow);
                }
                grid->addWidget(spin, k % 4, 2);
                (side == 0 ? m_pRxSpins : m_pTxSpins)[k] = spin;
            }
            halves->addWidget(box);
        }
        columns->addWidget(column);
    }
    row->addWidget(m_pFrequencyBox);

    m_pTunePanel = new QGroupBox(LangText("tune"_key), panel);
    m_pTunePanel->setObjectName(QStringLiteral("3180"));
    auto* tune = new QGridLayout(m_pTunePanel);
    m_pTabs = new QTabBar(m_pTunePanel);
    m_pTabs->setObjectName(QString::number(kPointTabs));
    for (int k = 1; k <= 8; ++k) {
        m_pTabs->addTab(QStringLiteral("%1%2").arg(QStringLiteral("F")).arg(k));
    }
    // Connected after the tabs were added, because adding the first one already changes the
    // current index. The mode check keeps a tab change outside adjustment mode from loading and
    // sending a point.
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int k) {
        if (k >= 0 && m_bAdjust) {
            SelectPoint(k);
        }
    });
    tune->addWidget(m_pTabs, 0, 0, 1, 4);
    tune->addWidget(Label(m_pTunePanel, 1506, CBase::GetLangText(5242_txt)), 1, 0);
    m_pPointRx = Label(m_pTunePanel, kPointRx, QString());
    tune->addWidget(m_pPointRx, 1, 1);
    tune->addWidget(Label(m_pTunePanel, 1507, CBase::GetLangText(5243_txt)), 1, 2);
    m_pPointTx = Label(m_pTunePanel, kPointTx, QString());
    tune->addWidget(m_pPointTx, 1, 3);
    m_pRangeLow = Label(m_pTunePanel, kRangeLow, QStringLiteral("0"));
    m_pRangeHigh = Label(m_pTunePanel, kRangeHigh, QString());
    m_pSlider = new QSlider(Qt::Horizontal, m_pTunePanel);
    m_pSlider->setObjectName(QString::number(kSlider));
    // A click beside the handle or a page key then moves by a single unit instead of the default
    // ten, which suits values that act on a live transmitter.
    m_pSlider->setPageStep(1);
    tune->addWidget(m_pRangeLow, 2, 0);
    tune->addWidget(m_pSlider, 2, 1, 1, 2);
    tune->addWidget(m_pRangeHigh, 2, 3);
    m_pBar = new QProgressBar(m_pTunePanel);
    m_pBar->setObjectName(QString::number(kBar));
    m_pBar->setTextVisible(false);
    tune->addWidget(m_pBar, 3, 0, 1, 4);
    tune->addWidget(Label(m_pTunePanel, 3262, LangText("curprg"_key)), 4, 0);
    m_pValue = new QSpinBox(m_pTunePanel);
    m_pValue->setObjectName(QString::number(kValue));
    tune->addWidget(m_pValue, 4, 1);
    tune->addWidget(Label(m_pTunePanel, 1501, CBase::GetLangText(5240_txt)), 4, 2);
    m_pProgrammed = Label(m_pTunePanel, kProgrammed, QString());
    tune->addWidget(m_pProgrammed, 4, 3);
    // Slider and spin box share one handler. ShowValue updates both with their signals blocked, so
    // a change in one does not come back as a change from the other.
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) { SetValue(value, true); });
    connect(m_pValue, &QSpinBox::valueChanged, this, [this](int value) { SetValue(value, true); });

    m_pAdjustPtt = Button(m_pTunePanel, kAdjustPtt, QStringLiteral("PTT"));
    SetPttIcon(m_pAdjustPtt, false);
    connect(m_pAdjustPtt, &QPushButton::clicked, this, &CRepeaterTest::OnAdjustPtt);
    tune->addWidget(m_pAdjustPtt, 5, 0);
    m_pDcRow = new QWidget(m_pTunePanel);
    auto* dc = new QHBoxLayout(m_pDcRow);
    dc->setContentsMargins(0, 0, 0, 0);
    dc->addWidget(Label(m_pDcRow, 3340, LangText("dcoffset"_key)));
    m_pDcOffset = new QSpinBox(m_pDcRow);
    m_pDcOffset->setObjectName(QString::number(kDcOffset));
    m_pDcOffset->setRange(0, 4095);
    // The offset has no field of its own beside m_nValue: SendCurrentValue reads it from this box.
    // A change therefore only starts the send timer, and only while the row is on screen, that is
    // for the low deviation item.
    connect(m_pDcOffset, &QSpinBox::valueChanged, this, [this] {
        if (m_pDcRow->isVisible()) {
            m_pSendTimer->start(kValueSendMs);
        }
    });
    dc->addWidget(m_pDcOffset);
    tune->addWidget(m_pDcRow, 5, 1, 1, 3);

    m_pDeviationRow = new QWidget(m_pTunePanel);
    auto* dev = new QHBoxLayout(m_pDeviationRow);
    dev->setContentsMargins(0, 0, 0, 0);
    dev->addWidget(Label(m_pDeviationRow, 1881, CBase::GetLangText(5274_txt)));
    m_pTarget = new QLineEdit(QStringLiteral("5000"), m_pDeviationRow);
    m_pTarget->setObjectName(QString::number(kTargetDeviation));
    dev->addWidget(m_pTarget);
    dev->addWidget(Label(m_pDeviationRow, 1882, CBase::GetLangText(5275_txt)));
    m_pMeasured = new QLineEdit(m_pDeviationRow);
    m_pMeasured->setObjectName(QString::number(kMeasuredDeviation));
    dev->addWidget(m_pMeasured);
    QPushButton* adjustDev = Button(m_pDeviationRow, kAdjustDeviation, CBase::GetLangText(5276_txt));
    connect(adjustDev, &QPushButton::clicked, this, &CRepeaterTest::AdjustDeviation);
    dev->addWidget(adjustDev);
    tune->addWidget(m_pDeviationRow, 6, 0, 1, 4);

    QPushButton* ok = Button(m_pTunePanel, kOk, CBase::GetLangText(90000_txt));
    connect(ok, &QPushButton::clicked, this, &CRepeaterTest::ApplyAdjustment);
    QPushButton* cancel = Button(m_pTunePanel, kCancel, CBase::GetLangText(90001_txt));
    connect(cancel, &QPushButton::clicked, this, &CRepeaterTest::RevertAdjustment);
    tune->addWidget(ok, 7, 2);
    tune->addWidget(cancel, 7, 3);
    row->addWidget(m_pTunePanel);
    m_pTunePanel->hide();
}

// Blocks the calling thread, so the dialog neither repaints nor handles timers meanwhile. Keep the
// times short; the callers use 50 ms to space out commands to the repeater.
void CRepeaterTest::Pause(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

void CRepeaterTest::ToggleAdjustMode() {
    if (m_bAdjust) {
        LeaveAdjustMode(false);
    } else {
        EnterAdjustMode();
    }
}

// Queries the kinds one after the other and switches the mode only if at least one item came
// complete. The early returns all happen before m_bAdjust is set, so a failed entry leaves the
// dialog in test mode.
void CRepeaterTest::EnterAdjustMode() {
    using Result = RepeaterTuningSeries::QueryResult;
    // Without the link nothing can be read: that is said once, and the dialog stays in test mode.
    if (!IsLinkConnected()) {
        return;
    }
    m_state.read = 0; // only what this entering reads whole may be adjusted
    uint32_t unanswered = 0;
    for (int kind : kQueryOrder) {
        // A query that fails leaves its values as they were; a damaged reply has been named.
        const Result result = QueryValues(kind);
        if (result == Result::NoLink) {
            return; // the link went down meanwhile, which has been said
        }
        if (result == Result::NoReply) {
            unanswered |= ra::Kinds({kind});
        }
    }
    // The items whose values did not all come, and whether any item can be adjusted at all.
    QStringList locked;
    bool adjustable = false;
    for (int row = 0; row < m_pItems->count(); ++row) {
        // Unread gives the mask of kinds this item still lacks; 0 means it can be adjusted. The
        // item is listed as locked only when a missing kind got no answer, since damaged replies
        // were already reported one by one.
        const uint32_t unread = m_state.Unread(m_pItems->item(row)->data(Qt::UserRole).toInt());
        adjustable = adjustable || unread == 0;
        if (unread & unanswered) {
            locked.append(m_pItems->item(row)->text());
        }
    }
    if (!adjustable) {
        // Nothing to adjust: the dialog stays in test mode and has sent nothing but the queries.
        Prompt::MessageBox(this, unanswered ? CBase::GetLangText(98151_txt).arg(ItemNames(unanswered))
                                            : CBase::GetLangText(98152_txt).arg(ItemNames(~m_state.read)));
        return;
    }
    // Done once the replies are in and before anything is shown or sent, so the later steps work
    // on the repaired values.
    ra::Repair(m_band, m_state);
    // Must come before the calls below: ShowModeControls picks the panels and ShowFrequencies
    // picks the source of the frequencies by this flag.
    m_bAdjust = true;
    ShowModeControls();
    m_pItems->setCurrentRow(0);
    SetupItem(0);
    ShowAdjustPanel(false);
    m_pModeButton->setText(CBase::GetLangText(5250_txt));
    ShowFrequencies();
    SendCommand(codec::Mode(0));
    if (unanswered) {
        Prompt::MessageBox(this, CBase::GetLangText(98150_txt).arg(ItemNames(unanswered),
                                                                   locked.join(QStringLiteral(", "))));
    }
}

// Stops a running measurement while m_nItem and m_nPoint still name its point, then returns to the
// first item. When closing, it ends there: the repeater has been told to stop, and the test panel
// need not be rebuilt.
void CRepeaterTest::LeaveAdjustMode(bool closing) {
    StopMeasurement(true);
    m_pItems->setCurrentRow(0);
    // Besides resetting the widgets, this takes the repeater out of the receive mode that was set
    // for the band-pass item, as m_nPreviousItem still remembers it.
    SetupItem(0);
    ShowAdjustPanel(false);
    if (closing) {
        return;
    }
    m_bAdjust = false;
    ShowModeControls();
    ShowChannelInfo(std::nullopt);
    m_pModeButton->setText(CBase::GetLangText(5234_txt));
    ShowFrequencies();
    SendCommand(codec::Mode(0));
}

void CRepeaterTest::ShowModeControls() {
    m_pTestPanel->setVisible(!m_bAdjust);
    m_pClose->setVisible(!m_bAdjust);
    m_pAdjustBox->setVisible(m_bAdjust);
    FitToScreen();
}

// While an item is being tuned, the list, its button and the mode button are locked, so the item
// can't change under a running adjustment. OK and Cancel both release them by calling this with
// false.
void CRepeaterTest::ShowAdjustPanel(bool shown) {
    m_pTunePanel->setVisible(shown);
    m_pItems->setEnabled(!shown);
    m_pAdjust->setEnabled(!shown);
    m_pModeButton->setEnabled(!shown);
    FitToScreen();
}

void CRepeaterTest::SelectAdjustItem() {
    QListWidgetItem* entry = m_pItems->currentItem();
    if (!entry || !m_bAdjust) {
        return;
    }
    const int code = entry->data(Qt::UserRole).toInt();
    // An item opens only if the kinds it needs were read. Otherwise old or initial values would be
    // shown as the repeater's own and could be sent back to it.
    if (const uint32_t unread = m_state.Unread(code)) {
        Prompt::MessageBox(this, CBase::GetLangText(97640_txt).arg(entry->text(), ItemNames(unread)));
        return;
    }
    SetupItem(code);
    ShowAdjustPanel(true);
}

// Switches everything to another item: timers, repeater mode, ranges, enabled columns and the
// first point. The order matters, as the clean-up of the old item has to precede the change of
// m_nItem.
void CRepeaterTest::SetupItem(int code) {
    m_pBerTimer->stop();
    m_pSendTimer->stop();
    // Runs before m_nItem changes, because the stop command takes its bandwidth, flag and level
    // from m_nItem.
    StopMeasurement(true); // of the item before: the repeater measures until it is told to stop
    m_pSqlTimer->stop();
    // The entry is used without a null check, so the code passed in must be one from the item
    // table.
    const ra::Item* item = ra::FindItem(code);
    m_nItem = code;
    // Leaving the band-pass item undoes its receive mode first. Reopening the same item also
    // passes here, so mode 0 is followed by mode 1 again.
    if (m_nPreviousItem == codec::kBpf) {
        SendCommand(codec::Mode(0));
        Pause(50);
    }
    const bool squelch = ra::IsSquelch(code);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pSlider, m_pBar, m_pValue}) {
        w->setEnabled(!squelch);
    }
    m_pAdjustPtt->setVisible(item->ptt != ra::Ptt::Hidden);
    m_pAdjustPtt->setText(squelch ? CBase::GetLangText(857_txt) : QStringLiteral("PTT"));
    // A keyed transmitter stays keyed across an item change and the icon shows that. For squelch
    // the same button starts a measurement, and none runs at this point, so it is drawn released.
    SetPttIcon(m_pAdjustPtt, m_bPttKeyed && !squelch);
    if (code == codec::kBpf) {
        SendCommand(codec::Mode(1)); // the repeater receives while its band-pass filter is aligned
    }
    // The range has to be in place before SelectPoint shows a value, or the slider and spin box
    // would cut it to the maximum of the item before.
    SetValueRange(item->maximum);
    for (int k = 0; k < 8; ++k) {
        m_pRxEdits[k]->setEnabled(item->editable == ra::Column::Receive);
        m_pRxSpins[k]->setEnabled(item->editable == ra::Column::Receive);
        m_pTxEdits[k]->setEnabled(item->editable == ra::Column::Transmit);
        m_pTxSpins[k]->setEnabled(item->editable == ra::Column::Transmit);
    }
    m_pTabs->setVisible(code != codec::kClock);
    m_pPointRx->setVisible(code != codec::kClock);
    m_pPointTx->setVisible(code != codec::kClock);
    m_pDcRow->setVisible(code == codec::kDevLow);
    m_pDeviationRow->setVisible(code == codec::kDevLow || code == codec::kDevHigh);
    {
        // Blocked because the tab may or may not change here. The explicit call to SelectPoint
        // then loads the point exactly once, also when tab 0 was already current.
        const QSignalBlocker block(m_pTabs);
        m_pTabs->setCurrentIndex(0);
    }
    SelectPoint(0);
    m_nPreviousItem = code;
}

void CRepeaterTest::SetValueRange(int maximum) {
    // A smaller range makes the widgets cut their value and report it. With slider at 3000 and a
    // new maximum of 255, the report of 255 would reach SetValue, overwrite m_nValue and start a
    // send.
    const QSignalBlocker a(m_pSlider), b(m_pValue);
    m_pSlider->setRange(0, maximum);
    m_pBar->setRange(0, maximum);
    m_pValue->setRange(0, maximum);
    m_pRangeLow->setText(QStringLiteral("0"));
    m_pRangeHigh->setText(QString::number(maximum));
}

// Looks up the stored value for m_nItem and m_nPoint. The clock is a single value without points,
// and whatever is not listed is taken as a squelch item.
uint32_t CRepeaterTest::CurrentProgrammed() const {
    const ra::Values& p = m_state.programmed;
    const int k = m_nPoint;
    switch (m_nItem) {
    case codec::kClock:
        return p.clock;
    case codec::kBpf:
        return p.bpf[k].value;
    case codec::kPowLow:
        return p.powLow[k].value;
    case codec::kPowHigh:
        return p.powHigh[k].value;
    case codec::kDevLow:
        return p.devLow[k];
    case codec::kDevHigh:
        return p.devHigh[k];
    default:
        return p.sql[ra::SqlSlot(m_nItem)][k];
    }
}

// Loads a point of the current item into m_nValue and the widgets. The measurement and the power
// items' transmission end first, while m_nPoint still names the old point; otherwise the old
// threshold would be sent for the new one.
void CRepeaterTest::SelectPoint(int point) {
    if (ra::IsSquelch(m_nItem) && m_bMeasuring) {
        StopMeasurement(true);
    }
    if ((m_nItem == codec::kPowLow || m_nItem == codec::kPowHigh) && m_bPttKeyed) {
        ReleasePtt();
    }
    m_nPoint = point;
    const ra::Values& c = m_state.current;
    switch (m_nItem) {
    case codec::kClock:
        m_nValue = static_cast<int>(c.clock);
        break;
    case codec::kBpf:
        m_nValue = c.bpf[point].value;
        break;
    case codec::kPowLow:
        m_nValue = c.powLow[point].value;
        break;
    case codec::kPowHigh:
        m_nValue = c.powHigh[point].value;
        break;
    case codec::kDevLow: {
        m_nValue = c.devLow[point];
        // Loading the stored offset is no edit by the user, so it must not start the longer send
        // delay.
        const QSignalBlocker block(m_pDcOffset);
        m_pDcOffset->setValue(c.dcOffset[point]);
        break;
    }
    case codec::kDevHigh:
        m_nValue = c.devHigh[point];
        break;
    default:
        m_nValue = c.sql[ra::SqlSlot(m_nItem)][point];
        break;
    }
    ShowValue();
    m_pProgrammed->setText(QString::number(CurrentProgrammed()));
    // The clock has no point frequencies and is not sent just for being opened. For the other
    // items the timer starts here; with squelch it leads to nothing, since SendCurrentValue sends
    // no thresholds.
    if (m_nItem != codec::kClock) {
        m_pPointRx->setText(Mhz(c.bpf[point].frequency));
        m_pPointTx->setText(Mhz(c.powLow[point].frequency));
        m_pSendTimer->start(kPointSendMs);
    }
}

void CRepeaterTest::ShowValue() {
    const QSignalBlocker a(m_pSlider), b(m_pValue);
    m_pSlider->setValue(m_nValue);
    // The slider and spin box cut a value that is too large, but a progress bar ignores it and
    // keeps its old position. With a maximum of 255, a value of 300 fills the bar instead of
    // leaving it unchanged.
    m_pBar->setValue(std::min(m_nValue, m_pBar->maximum()));
    m_pValue->setValue(m_nValue);
}

void CRepeaterTest::SetValue(int value, bool restartSend) {
    // An unchanged value neither redraws nor restarts the timer, so it can't put off a send that
    // is already waiting.
    if (value == m_nValue) {
        return;
    }
    m_nValue = value;
    ShowValue();
    if (restartSend) {
        m_pSendTimer->start(kValueSendMs);
    }
}

// Writes m_nValue into the current set and sends it for the point shown. Without a link it returns
// before storing, so the current set keeps its former value.
void CRepeaterTest::SendCurrentValue() {
    m_pSendTimer->stop();
    if (!m_pLink || !m_pLink->IsConnected()) {
        // Called for the message it shows; the answer is already known.
        IsLinkConnected();
        return;
    }
    ra::Values& c = m_state.current;
    const int k = m_nPoint;
    const auto value = static_cast<uint16_t>(m_nValue);
    switch (m_nItem) {
    case codec::kClock:
        c.clock = static_cast<uint32_t>(m_nValue);
        SendCommand(codec::Clock(c.clock));
        break;
    case codec::kBpf:
    case codec::kPowLow:
    case codec::kPowHigh: {
        // A reference, so the new value lands in the item's own block. The record to send is
        // copied afterwards, and its index and frequency can be replaced without touching the
        // stored one.
        codec::Triples& block = m_nItem == codec::kBpf      ? c.bpf
                                : m_nItem == codec::kPowLow ? c.powLow
                                                            : c.powHigh;
        block[k].value = value;
        // The power blocks travel with the transmit frequencies of the POWLOW records.
        codec::ValueTriple point = block[k];
        point.index = static_cast<uint16_t>(k);
        if (m_nItem != codec::kBpf) {
            point.frequency = c.powLow[k].frequency;
        }
        SendCommand(codec::Group(m_nItem, point));
        break;
    }
    case codec::kDevLow:
        c.devLow[k] = value;
        // Value and offset go out in one command, so the offset is taken from the box here even if
        // only the value was changed.
        c.dcOffset[k] = static_cast<uint16_t>(m_pDcOffset->value());
        SendCommand(codec::Deviation(false, k, c.powLow[k].frequency, value, c.dcOffset[k]));
        break;
    case codec::kDevHigh:
        c.devHigh[k] = value;
        SendCommand(codec::Deviation(true, k, c.powLow[k].frequency, value, 65535));
        break;
    default:
        break; // squelch thresholds change only by measurement
    }
}

// Sends one squelch command for a point: run 1 starts a measurement, run 0 ends it with the given
// threshold. Without a value the point's current threshold is used. The frequency is the point's
// receive frequency.
bool CRepeaterTest::SendSqlForPoint(int run, std::optional<uint32_t> value, int point) {
    if (run == 0) {
        // The measurement ends with this command. The window goes on with its events while it goes out, so
        // the polls end first: none takes a reading meanwhile, and the value sent is the one kept and shown.
        m_pSqlTimer->stop();
    }
    const ra::SqlParameters p = ra::SqlOf(m_nItem);
    const uint32_t threshold = value ? *value : m_state.current.sql[ra::SqlSlot(m_nItem)][point];
    const bool sent = SendCommand(codec::Sql(static_cast<uint32_t>(run), p.bandwidth, p.flag, p.level,
                                             static_cast<uint32_t>(point),
                                             m_state.current.bpf[point].frequency, threshold)) > 0;
    // Polling begins only after the start command has gone out; if it failed, there is no
    // measurement to read from.
    if (run == 1 && sent) {
        m_pSqlTimer->start();
    } else {
        m_pSqlTimer->stop();
    }
    return sent;
}

// Does nothing when no measurement runs, so callers need not check. With send set, the last value
// shown goes to the repeater as the threshold of the point. The local state is reset even if that
// command fails.
void CRepeaterTest::StopMeasurement(bool send) {
    if (!m_bMeasuring) {
        return;
    }
    SetPttIcon(m_pAdjustPtt, false);
    m_pAdjustPtt->setText(CBase::GetLangText(857_txt));
    if (send) {
        SendSqlForPoint(0, static_cast<uint32_t>(m_nValue), m_nPoint);
    }
    m_pSqlTimer->stop();
    m_bMeasuring = false;
}

// The button has two roles. For squelch items it starts and stops a measurement, for the others it
// keys and releases the transmitter. Flags and icons change only after the command went out, so
// they don't claim a state the repeater never got.
void CRepeaterTest::OnAdjustPtt() {
    if (ra::IsSquelch(m_nItem)) {
        if (m_bMeasuring) {
            StopMeasurement(true);
            return;
        }
        if (!SendSqlForPoint(1, std::nullopt, m_nPoint)) {
            return; // no measurement runs: the button stays as it was
        }
        SetPttIcon(m_pAdjustPtt, true);
        m_pAdjustPtt->setText(CBase::GetLangText(858_txt));
        m_bMeasuring = true;
        return;
    }
    if (m_bPttKeyed) {
        ReleasePtt();
        return;
    }
    if (!SendParam(1, 1)) {
        return; // the repeater was not keyed: the icon stays released
    }
    SetPttIcon(m_pAdjustPtt, true);
    m_bPttKeyed = true;
}

void CRepeaterTest::PollSql() {
    // Readings are taken from whole lines only: a reading cut by the network waits for its end.
    const std::optional<QList<QByteArray>> lines = ReceiveLines(kSqlReadWaitMs);
    if (!lines) {
        m_pSqlTimer->stop();
        return;
    }
    if (lines->isEmpty() || !ra::IsSquelch(m_nItem)) {
        return;
    }
    const QList<uint32_t> readings = codec::SqlReadings(lines->join("\r\n"));
    if (readings.isEmpty()) {
        return;
    }
    const bool lowest = ra::SqlOf(m_nItem).flag == 1;
    const uint32_t start = lowest ? ra::kLowestStart : ra::kHighestStart;
    // Each poll starts again from the same start value, so the result covers the readings of this
    // poll and not the best of the whole measurement.
    const uint32_t best = ra::TakeReadings(m_nItem, start, readings);
    // Readings that were all left out (65535) leave the threshold as it was.
    const bool taken = std::any_of(readings.begin(), readings.end(),
                                   [&](uint32_t r) { return lowest ? r < ra::kLowestStart : r < 65535; });
    if (!taken) {
        return;
    }
    m_nValue = static_cast<int>(best);
    ShowValue();
    // Stored at once in the current set. OK finds the changed points by comparing it with the
    // programmed set, and Cancel does the same to restore them.
    m_state.current.sql[ra::SqlSlot(m_nItem)][m_nPoint] = static_cast<uint16_t>(best);
}

void CRepeaterTest::AdjustDeviation() {
    // Both deviations must be numbers above zero: the value is scaled by target over measured.
    uint32_t deviations[2] = {};
    QLineEdit* edits[2] = {m_pTarget, m_pMeasured};
    for (int n = 0; n < 2; ++n) {
        bool ok = false;
        deviations[n] = edits[n]->text().trimmed().toUInt(&ok);
        if (!ok || deviations[n] == 0) {
            Prompt::MessageBox(this, LangText("inputerr"_key));
            edits[n]->setFocus();
            edits[n]->selectAll();
            return;
        }
    }
    // With target 5000 and measured 4000, a value of 100 is scaled to 125. When no value results,
    // nothing is changed or sent.
    const auto value = codec::AdjustDeviation(static_cast<uint32_t>(m_nValue), deviations[0], deviations[1]);
    if (!value) {
        return;
    }
    m_nValue = static_cast<int>(*value);
    ShowValue();
    // Sent directly instead of through the timer: pressing the button is a finished step, not a
    // drag in progress.
    SendCurrentValue();
}

// Takes the current values over as programmed and sends the item's save command. The copy is made
// first and rolled back as a whole if a needed line does not go out, so the programmed set matches
// what the repeater has saved.
void CRepeaterTest::ApplyAdjustment() {
    ShowAdjustPanel(false);
    ra::Values& c = m_state.current;
    ra::Values& p = m_state.programmed;
    // What the repeater keeps until its save has gone out; a line that does not go out leaves it so.
    const ra::Values kept = p;
    bool sent = true;
    bool stopped = false; // a squelch point's command with run 0 ends a running measurement
    if (m_nItem == codec::kClock) {
        p.clock = c.clock;
    } else if (m_nItem == codec::kBpf || m_nItem == codec::kPowLow || m_nItem == codec::kPowHigh) {
        codec::Triples& cur = m_nItem == codec::kBpf      ? c.bpf
                              : m_nItem == codec::kPowLow ? c.powLow
                                                          : c.powHigh;
        codec::Triples& prog = m_nItem == codec::kBpf      ? p.bpf
                               : m_nItem == codec::kPowLow ? p.powLow
                                                           : p.powHigh;
        for (int k = 0; k < 8; ++k) {
            // Only the value is taken over. The frequencies in these records are edited separately
            // and are not part of what OK and Cancel decide.
            prog[k].value = cur[k].value;
        }
        if (m_bPttKeyed) {
            ReleasePtt();
        }
    } else if (ra::IsSquelch(m_nItem)) {
        const int slot = ra::SqlSlot(m_nItem);
        for (int k = 0; k < 8; ++k) {
            // Only changed points are sent. After the first failure the remaining ones are
            // skipped: if points 2 and 5 changed and point 2 fails, point 5 is not tried and no
            // save follows.
            if (sent && c.sql[slot][k] != p.sql[slot][k]) {
                sent = SendSqlForPoint(0, c.sql[slot][k], k);
                p.sql[slot][k] = c.sql[slot][k];
                stopped = true;
                Pause(50);
            }
        }
        if (sent && m_bMeasuring && !stopped) {
            // Nothing changed, but the repeater still measures: its stop command keeps the point as it is.
            sent = SendSqlForPoint(0, c.sql[slot][m_nPoint], m_nPoint);
        }
        SetPttIcon(m_pAdjustPtt, false);
        m_pAdjustPtt->setText(CBase::GetLangText(857_txt));
        m_bMeasuring = false;
        m_pSqlTimer->stop();
    } else {
        if (m_bPttKeyed) {
            ReleasePtt();
        }
        // Both deviation items share this branch, so the low values, their offsets and the high
        // values are taken over together, whichever of the two is open.
        p.devLow = c.devLow;
        p.dcOffset = c.dcOffset;
        p.devHigh = c.devHigh;
    }
    // The short circuit keeps the save back when a threshold before it failed, so the repeater is
    // not told to save a partly sent set.
    sent = sent && SendCommand(codec::Save(ra::FindItem(m_nItem)->save)) > 0;
    if (!sent) {
        p = kept; // not saved on the repeater: the programmed value stays the one it keeps
    }
    if (ra::IsSquelch(m_nItem) && m_pLink) {
        m_pLink->Exclusive([](BaseSock& sock) { sock.DrainInput(); });
    }
    // Read after a possible rollback, so a failed save shows the former programmed value again.
    m_pProgrammed->setText(QString::number(CurrentProgrammed()));
}

// Copies the programmed values back into the current set and sends the restored value. Squelch
// thresholds are sent point by point in their own branch, which returns early because
// SendCurrentValue does not handle them.
void CRepeaterTest::RevertAdjustment() {
    ShowAdjustPanel(false);
    ra::Values& c = m_state.current;
    const ra::Values& p = m_state.programmed;
    const int k = m_nPoint;
    if (m_nItem == codec::kClock) {
        c.clock = p.clock;
        m_nValue = static_cast<int>(c.clock);
    } else if (m_nItem == codec::kBpf || m_nItem == codec::kPowLow || m_nItem == codec::kPowHigh) {
        codec::Triples& cur = m_nItem == codec::kBpf      ? c.bpf
                              : m_nItem == codec::kPowLow ? c.powLow
                                                          : c.powHigh;
        const codec::Triples& prog = m_nItem == codec::kBpf      ? p.bpf
                                     : m_nItem == codec::kPowLow ? p.powLow
                                                                 : p.powHigh;
        for (int n = 0; n < 8; ++n) {
            // As with OK, only the value is restored; a frequency edited for the point stays.
            cur[n].value = prog[n].value;
        }
        m_nValue = cur[k].value;
        if (m_bPttKeyed) {
            ReleasePtt();
        }
    } else if (ra::IsSquelch(m_nItem)) {
        const int slot = ra::SqlSlot(m_nItem);
        bool stopped = false; // a squelch point's command with run 0 ends a running measurement
        for (int n = 0; n < 8; ++n) {
            // Run 0 with the programmed threshold overwrites what was measured. Points that did
            // not change need no command.
            if (c.sql[slot][n] != p.sql[slot][n]) {
                SendSqlForPoint(0, p.sql[slot][n], n);
                c.sql[slot][n] = p.sql[slot][n];
                stopped = true;
                Pause(50);
            }
        }
        if (m_bMeasuring && !stopped) {
            // Nothing to restore, but the repeater still measures: its stop command keeps the point as it is.
            SendSqlForPoint(0, p.sql[slot][k], k);
        }
        m_nValue = c.sql[slot][k];
        ShowValue();
        SetPttIcon(m_pAdjustPtt, false);
        m_pAdjustPtt->setText(CBase::GetLangText(857_txt));
        m_bMeasuring = false;
        m_pSqlTimer->stop();
        return;
    } else {
        if (m_bPttKeyed) {
            ReleasePtt();
        }
        c.devLow = p.devLow;
        c.dcOffset = p.dcOffset;
        c.devHigh = p.devHigh;
        m_nValue = m_nItem == codec::kDevLow ? c.devLow[k] : c.devHigh[k];
        if (m_nItem == codec::kDevLow) {
            const QSignalBlocker block(m_pDcOffset);
            // Has to be set before SendCurrentValue below, which reads the offset from this box
            // and would otherwise store and send the rejected one. The blocker keeps the change
            // from starting another send.
            m_pDcOffset->setValue(c.dcOffset[k]);
        }
    }
    ShowValue();
    SendCurrentValue();
}

// In adjustment mode the columns show the current receive and low power frequencies, in test mode
// the separate check frequencies. Each mode thus keeps its own set while they share the same
// edits.
void CRepeaterTest::ShowFrequencies() {
    for (int k = 0; k < 8; ++k) {
        const uint32_t rx =
            m_bAdjust ? m_state.current.bpf[k].frequency : static_cast<uint32_t>(m_checkRx[k]);
        const uint32_t tx =
            m_bAdjust ? m_state.current.powLow[k].frequency : static_cast<uint32_t>(m_checkTx[k]);
        m_pRxEdits[k]->setText(Mhz(rx));
        m_pTxEdits[k]->setText(Mhz(tx));
    }
}

// Moves the text by one channel and keeps it inside the point's half of the band. It only changes
// the edit; the frequency is stored by ValidateFrequency when editing ends, which is why the edit
// gets the focus.
void CRepeaterTest::StepFrequency(bool transmit, int point, bool up) {
    constexpr int64_t kChannel = 12500;
    QLineEdit* edit = (transmit ? m_pTxEdits : m_pRxEdits)[point];
    bool ok = false;
    const int64_t middle = m_band.Middle();
    // Signed 64 bits, so stepping down from a small number goes below zero instead of wrapping
    // round. Unreadable text counts as 0 and is brought to the lower band edge by the clamp.
    int64_t hz = HzOf(edit->text(), &ok);
    hz += up ? kChannel : -kChannel;
    hz = std::clamp<int64_t>(hz, m_band.low, m_band.high);
    // F1 to F4 may reach the middle, F5 to F8 must stay above it. With the middle at 435 MHz,
    // stepping F5 down from 435.0125 gives 435.0000, which is raised to 435.0125 again.
    if (point < 4) {
        hz = std::min(hz, middle);
    } else if (hz <= middle) {
        hz = middle + kChannel;
    }
    edit->setText(Mhz(static_cast<uint32_t>(hz)));
    edit->setFocus();
}

// Stores an edited frequency. Text that can't be read or does not fit the point is replaced by the
// point's default, so the stored value and the edit agree and lie in the allowed range.
void CRepeaterTest::ValidateFrequency(bool transmit, int point) {
    QLineEdit* edit = (transmit ? m_pTxEdits : m_pRxEdits)[point];
    bool ok = false;
    uint32_t hz = HzOf(edit->text(), &ok);
    if (!ok || !ra::FitsPoint(m_band, point, hz)) {
        hz = ra::DefaultFrequency(m_band, point);
        edit->setText(Mhz(hz));
    }
    if (!m_bAdjust) {
        (transmit ? m_checkTx : m_checkRx)[point] = static_cast<int>(hz);
        return;
    }
    if (transmit) {
        // Both power levels get the same transmit frequency. SendCurrentValue relies on the low
        // power record for the high power and deviation commands too.
        m_state.current.powLow[point].frequency = m_state.current.powHigh[point].frequency = hz;
    } else {
        m_state.current.bpf[point].frequency = hz;
    }
    // The tuning panel repeats the frequencies of the selected point, so its labels need a refresh
    // only when that point was edited.
    if (point == m_nPoint) {
        m_pPointRx->setText(Mhz(m_state.current.bpf[point].frequency));
        m_pPointTx->setText(Mhz(m_state.current.powLow[point].frequency));
    }
}
