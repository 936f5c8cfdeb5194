/*
 * Holds what the channel dialogs share: the common fields, the way from row to channel record and
 * back, and storing or giving up. A derived constructor calls Start, which builds the controls and
 * shows the first row. LoadChannel copies the record into m_record and the controls; Store reads
 * the controls back into m_record and copies that into the codeplug image when it differs. Derived
 * classes join in through BuildKind, LoadKind, SaveKind and FrequencyRule. Image areas changed by
 * rules are collected in m_unstored, so that reject can restore them from m_shownImage.
 */
#include "pages/channels/ChanEditDlg.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "common/controls/UiHelpers.h"
#include "ui/PageTabOrder.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include <algorithm>
#include <cmath>

namespace {

QString Text(int id) {
    return CBase::GetLangText(id);
}

// Places a control with its label in the next free place of a two-pair grid.
void Place(QGridLayout* grid, QWidget* label, QWidget* control) {
    // The grid counts its own controls in a property, which reads as 0 while unset. With two pairs
    // per row, slot 3 lands in row 3 / 2 = 1 and column (3 % 2) * 2 = 2. A control without a label
    // takes both columns of its pair.
    const int slot = grid->property("slots").toInt();
    const int perRow = grid->property("perRow").isValid() ? grid->property("perRow").toInt() : 2;
    grid->setProperty("slots", slot + 1);
    const int row = slot / perRow;
    const int col = (slot % perRow) * 2;
    if (label) {
        grid->addWidget(label, row, col);
        grid->addWidget(control, row, col + 1);
    } else {
        grid->addWidget(control, row, col, 1, 2);
    }
}

} // namespace

// One offset for the whole run of the program, kept as the text shown. It outlives the dialog, so
// the next channel or the next dialog starts with the offset entered last.
QString& CChanEditDlg::FreqOffset() {
    static QString offset = QStringLiteral("0.000000");
    return offset;
}

CChanEditDlg::CChanEditDlg(const Kind& kind, int row, QWidget* parent)
    : QDialog(parent), m_kind(kind.kind), m_kindInfo(kind), m_nRow(row) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(Text(kind.caption));
    // The order is taken once, so a row keeps meaning the same channel while the dialog is open.
    // Building the controls waits for Start, as the virtual functions it needs are not reachable
    // from this constructor.
    m_channels = tablerules::ChannelsInRowOrder(*g_pMachineData, kind.kind);
}

// Qt deletes the child widgets in the QWidget destructor, after the dialog's own parts are gone. A
// focus handler running then would work on members that no longer exist.
CChanEditDlg::~CChanEditDlg() {
    // The controls lose the focus while they are destroyed: their rules no longer run.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->disconnect(this);
    }
}

// Look and font are applied before the size is measured, as both can change what the fields need.
// The tab order comes last, when the controls are built and the kind has hidden its unused ones.
void CChanEditDlg::Start() {
    BuildCommon();
    UiHelpers::ApplyPageLook(this);
    CUfAppUi::ApplyUiFont(this);
    // As large as the fields need, within the screen.
    UiHelpers::FitToScreen(this, findChild<QScrollArea*>()->widget()->sizeHint() + QSize(40, 80));
    const int rows = static_cast<int>(m_channels.size());
    // A row outside the grid opens the first one.
    ShowRow(m_nRow >= 1 && m_nRow <= rows ? m_nRow : 1);
    // Tab goes through the controls as they are read, group by group; the first one to type into has the
    // focus.
    PageTabOrder::Apply(this);
    PageTabOrder::FocusFirst(this);
}

// ---- layout -----------------------------------------------------------------------------------------------

QCheckBox* CChanEditDlg::AddCheck(QGridLayout*, int id, int caption) {
    // The boxes go into m_pChecks, three to a row, whichever grid the caller passes, so common and
    // kind-specific boxes form one block.
    auto* box = new QCheckBox(Text(caption), this);
    // The id as object name is what ties a control to its number, so an id must not be given twice
    // in one dialog, labels included.
    box->setObjectName(QString::number(id));
    Place(m_pChecks, nullptr, box);
    return box;
}

QComboBox* CChanEditDlg::AddCombo(QGridLayout* grid, int id, int labelId, int caption) {
    auto* label = new QLabel(Text(caption), this);
    label->setObjectName(QString::number(labelId));
    auto* list = new QComboBox(this);
    list->setObjectName(QString::number(id));
    Place(grid, label, list);
    return list;
}

void CChanEditDlg::AddControl(QGridLayout* grid, QWidget* control, int id, int labelId, int caption) {
    auto* label = new QLabel(Text(caption), this);
    label->setObjectName(QString::number(labelId));
    control->setObjectName(QString::number(id));
    Place(grid, label, control);
}

QLineEdit* CChanEditDlg::AddEdit(QGridLayout* grid, int id, int labelId, int caption) {
    auto* label = new QLabel(Text(caption), this);
    label->setObjectName(QString::number(labelId));
    // The edit is a CSubEdit although the return type is QLineEdit; the casts in BuildCommon rely
    // on that.
    auto* edit = new CSubEdit(this);
    edit->setObjectName(QString::number(id));
    Place(grid, label, edit);
    return edit;
}

// Builds the dialog from top to bottom: row and name, the receive and transmit groups, the common
// settings, the kind's own fields and the buttons. Nothing is loaded here; Start shows a row
// afterwards.
void CChanEditDlg::BuildCommon() {
    // The fields scroll when the screen is too small for them; the buttons stay below.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // the focus goes to the fields, which the pane scrolls into view
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    auto* top = new QGridLayout;
    main->addLayout(top);

    // The row of the channel and the up-down control that steps through the grid.
    auto* rowLabel = new QLabel(Text(4883), this);
    rowLabel->setObjectName(QStringLiteral("1439"));
    auto* rowEdit = new QLineEdit(this);
    rowEdit->setObjectName(QString::number(kRow));
    UiHelpers::ShowReadOnly(rowEdit);
    rowEdit->setMaxLength(4);
    // The filter catches Up and Down in this read-only field and turns them into Step.
    rowEdit->installEventFilter(this);
    auto* spin = new QWidget(this);
    spin->setObjectName(QString::number(kRowSpin));
    auto* spinLayout = new QHBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    auto* up = new QToolButton(spin);
    up->setObjectName(QStringLiteral("up"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(spin);
    down->setObjectName(QStringLiteral("down"));
    down->setArrowType(Qt::DownArrow);
    // The arrows are pressed with the mouse; the row's own Up and Down keys step it from the keyboard.
    for (QToolButton* arrow : {up, down}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        spinLayout->addWidget(arrow);
    }
    // Up means the next higher row number, the same as the Up key in eventFilter.
    connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    auto* rowBox = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(rowBox);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(rowEdit);
    rowLayout->addWidget(spin);
    Place(top, rowLabel, rowBox);
    QLineEdit* name = AddEdit(top, kName, 1391, 4800);
    name->setMaxLength(16);
    connect(static_cast<CSubEdit*>(name), &CSubEdit::KillFocus, this, [this] {
        // The field also loses the focus when the dialog is hidden, and no message should appear
        // then. After a clash the user is sent back to the name.
        if (Edit(kName)->isVisible() && IsNameDuplicate()) {
            Edit(kName)->setFocus();
        }
    });

    // Receive and transmit sides.
    auto* sides = new QHBoxLayout;
    main->addLayout(sides);
    auto* rxGroup = new QGroupBox(Text(5242), this);
    rxGroup->setObjectName(QString::number(kRxGroup));
    auto* txGroup = new QGroupBox(Text(5243), this);
    txGroup->setObjectName(QString::number(kTxGroup));
    sides->addWidget(rxGroup);
    sides->addWidget(txGroup);
    auto* rx = new QGridLayout(rxGroup);
    auto* tx = new QGridLayout(txGroup);
    const QString frequencyChars = QStringLiteral("0123456789") + CBase::GetDecimalSeparator();
    for (auto [id, labelId, caption, grid] :
         {std::tuple{kRxFrequency, 1446, 4904, rx}, std::tuple{kTxFrequency, 1447, 4905, tx}}) {
        auto* edit = static_cast<CSubEdit*>(AddEdit(grid, id, labelId, caption));
        edit->SetAllowedChars(frequencyChars, false);
        // A frequency the user worked in is put into the band; one only passed through keeps its value, also
        // one outside the band.
        const bool receive = id == kRxFrequency;
        // OnKillFocusRxFreq and OnKillFocusTxFreq rewrite the text and then call FrequencyRule, so
        // the kind's rule sees the corrected value.
        BindFocusLossCheck(edit, [this, receive] { receive ? OnKillFocusRxFreq() : OnKillFocusTxFreq(); });
    }
    auto* offset = static_cast<CSubEdit*>(AddEdit(rx, kOffset, 1472, 4908));
    // Unlike a frequency, the offset may be negative.
    offset->SetAllowedChars(frequencyChars + QStringLiteral("-"), false);
    connect(offset, &CSubEdit::KillFocus, this, &CChanEditDlg::OnKillFocusOffset);
    struct CopyButton {
        int id, caption, from, to;
    };
    for (const CopyButton& c : {CopyButton{kCopyRxToTx, 90054, kRxFrequency, kTxFrequency},
                                CopyButton{kCopyTxToRx, 90063, kTxFrequency, kRxFrequency}}) {
        // Copied out of c, which refers to the loop's temporary list and is gone by the time the
        // button is clicked.
        const int from = c.from;
        const int to = c.to;
        auto* button = new QPushButton(Text(c.caption), this);
        button->setObjectName(QString::number(c.id));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
        // then press one.
        button->setAutoDefault(false);
        Place(rx, nullptr, button);
        connect(button, &QPushButton::clicked, this, [this, from, to] { CopyFrequency(from, to); });
    }

    // Time-out fields: the time in a list of values (snapped on focus loss), the seconds in ranges.
    struct TimeField {
        // A max of 0 marks the time-out time, which has a list of values instead of a range.
        int edit, spin, label, caption, max;
    };
    for (const TimeField& f :
         {TimeField{kTot, kTotSpin, 1448, 4808, 0}, TimeField{kPreAlert, kPreAlertSpin, 1449, 4809, 10},
          TimeField{kRekey, kRekeySpin, 1450, 4810, 60}, TimeField{kReset, kResetSpin, 1451, 4811, 255}}) {
        auto* label = new QLabel(Text(f.caption), this);
        label->setObjectName(QString::number(f.label));
        auto* edit = new CSubEdit(this);
        edit->setObjectName(QString::number(f.edit));
        // Three places for values up to 255, two for 10 and 60. The time-out field must hold 495
        // and also the word for its zero entry, whichever is longer.
        edit->setMaxLength(f.max == 255 ? 3 : f.max == 0 ? std::max<int>(3, Text(4882).size()) : 2);
        auto* spinBox = new CSubSpin(this);
        spinBox->setObjectName(QString::number(f.spin));
        spinBox->SetBuddy(edit);
        if (f.max == 0) {
            // The first value stands for a stored 0. The others go in steps of 5 because the
            // record holds the time in units of five seconds, 495 being stored as 99.
            spinBox->AddValue(Text(4882));
            for (int s = 15; s <= 495; s += 5) {
                spinBox->AddValue(QString::number(s));
            }
        } else {
            spinBox->SetNumericRange(0, f.max, 1);
        }
        auto* box = new QWidget(this);
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(edit);
        boxLayout->addWidget(spinBox);
        Place(tx, label, box);
        BindSpinValidation(edit, spinBox, f.max == 0 ? 1 : 0);
    }

    // The settings both kinds have.
    auto* grid = new QGridLayout;
    main->addLayout(grid);
    // Needed before the first AddCheck, both the ones below and those of BuildKind.
    m_pChecks = new QGridLayout;
    m_pChecks->setProperty("perRow", 3);
    main->addLayout(m_pChecks);
    QComboBox* power = AddCombo(tx, kPower, 1444, 4802);
    // The stored values are 0 and 2, not the positions in the list, so this field goes by its item
    // data.
    power->addItem(Text(4855), 0);
    power->addItem(Text(4857), 2);
    // Left empty here: which admit values, spacings, scan lists, emergency systems and reply
    // channels exist is filled in by the kind.
    AddCombo(tx, kAdmit, 1445, 4804);
    AddCombo(grid, kSpacing, 1441, 4803);
    AddCombo(grid, kScanList, 1453, 4831);
    AddCombo(grid, kEmergencySystem, 1457, 4816);
    AddCombo(grid, kGpsReply, 1455, 4878);
    struct BoxCaption {
        int id, caption;
    };
    for (const BoxCaption& b :
         {BoxCaption{kRxOnly, 4805}, BoxCaption{kVox, 4907}, BoxCaption{kTalkaround, 4821},
          BoxCaption{kTalkaroundLock, 4822}, BoxCaption{kAutoScan, 4820}, BoxCaption{kCallIndication, 4819},
          BoxCaption{kAlarmIndication, 4817}, BoxCaption{kAlarmAck, 4818}, BoxCaption{kLoneWorker, 4823},
          BoxCaption{kWhisper, 4824}, BoxCaption{kBeatShift, 4825}}) {
        AddCheck(grid, b.id, b.caption);
    }
    // Out of sight, but still loaded from the record and saved to it.
    Show({kWhisper, kBeatShift}, false);
    connect(Box(kAlarmIndication), &QCheckBox::clicked, this, &CChanEditDlg::UpdateAlarmAckCheck);
    connect(List(kEmergencySystem), &QComboBox::activated, this, &CChanEditDlg::UpdateLoneWorkerCheck);
    connect(List(kScanList), &QComboBox::activated, this, [this] { UpdateAutoScanCheck(); });

    // The kind hides, fills and connects common controls as well as its own, so they must exist by
    // now.
    BuildKind(grid);
    // The layout has to be on the content widget before setWidget, or the scroll area does not
    // show it properly.
    scroll->setWidget(content);
    outer->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch();
    for (auto [id, caption] :
         {std::pair{kClose, 90008}, std::pair{kCancel, 90001}, std::pair{kHelp, 90040}}) {
        auto* button = new QPushButton(Text(caption), this);
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    Ctl<QPushButton>(kCancel)->hide();
    connect(Ctl<QPushButton>(kClose), &QPushButton::clicked, this, &CChanEditDlg::OnOK);
    // The function is virtual, so this runs the dialog's own reject, the same one Escape calls.
    connect(Ctl<QPushButton>(kCancel), &QPushButton::clicked, this, &QDialog::reject);
    connect(Ctl<QPushButton>(kHelp), &QPushButton::clicked, this,
            [this] { CUfAppUi::ShowHelpTopic(Text(m_kindInfo.helpText)); });
}

// ---- controls ---------------------------------------------------------------------------------------------

QCheckBox* CChanEditDlg::Box(int id) const {
    return Ctl<QCheckBox>(id);
}
QComboBox* CChanEditDlg::List(int id) const {
    return Ctl<QComboBox>(id);
}
QLineEdit* CChanEditDlg::Edit(int id) const {
    return Ctl<QLineEdit>(id);
}

// Ids without a control are skipped. The tick or text of a disabled control stays as it is, in
// contrast to EnableBox.
void CChanEditDlg::Enable(std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) {
        if (QWidget* w = Ctl<QWidget>(id)) {
            w->setEnabled(enabled);
        }
    }
}

void CChanEditDlg::Show(std::initializer_list<int> ids, bool shown) {
    for (int id : ids) {
        if (QWidget* w = Ctl<QWidget>(id)) {
            w->setVisible(shown);
        }
    }
}

// A disabled box is also cleared, and SaveChannel will store it as 0. When loading, the value must
// therefore be set before the rule that calls this. Enabling leaves the tick as it is.
void CChanEditDlg::EnableBox(int id, bool enabled) {
    QCheckBox* box = Box(id);
    box->setEnabled(enabled);
    if (!enabled) {
        box->setChecked(false);
    }
}

void CChanEditDlg::ShowFitting(int id, const QString& text) {
    QLineEdit* edit = Edit(id);
    const auto limit = m_editLimits.find(id);
    if (limit == m_editLimits.end()) {
        // The first call notes the limit set in BuildCommon, 16 for the name, so that later calls
        // can return to it.
        m_editLimits.emplace(id, edit->maxLength());
    } else {
        edit->setMaxLength(limit->second); // the limit the previous channel's value may have widened
    }
    FieldBinding::SetTextFitting(edit, text);
}

void CChanEditDlg::SetBox(QCheckBox* box, int value) {
    // Any value but 0 shows as ticked, while StoreBox writes 1 for a tick.
    box->setChecked(value != 0);
}

void CChanEditDlg::StoreBox(QCheckBox* box, uint8_t& field) {
    field = box->isChecked() ? 1 : 0;
}

double CChanEditDlg::FrequencyValue(const QString& text) {
    QString t = text.trimmed();
    t.replace(CBase::GetDecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString CChanEditDlg::FrequencyText(double mhz) {
    // Six decimals show a megahertz value down to one hertz: 145.5 becomes 145.500000, with the
    // point then replaced by the user's separator.
    QString text = QString::asprintf("%.6f", mhz);
    text.replace(QLatin1Char('.'), CBase::GetDecimalSeparator());
    return text;
}

uint32_t CChanEditDlg::Hertz(double mhz) {
    // Cuts off fractions of a hertz, so 145.5 gives 145500000. The step through 64 bits keeps the
    // conversion of a negative value defined.
    return static_cast<uint32_t>(static_cast<int64_t>(mhz * 1000000.0));
}

// ---- shared enable rules ----------------------------------------------------------------------------------

void CChanEditDlg::UpdateVoxCheck(bool rxOnly) {
    // VOX needs the radio-wide setting as well as a transmit side; if either is missing, the box
    // is greyed and cleared.
    const bool radioVox = *g_pMachineData->Area(GENERAL_VOX_SETTINGS) != 0;
    EnableBox(kVox, radioVox && !rxOnly);
}

void CChanEditDlg::UpdateAlarmAckCheck() {
    EnableBox(kAlarmAck, Box(kAlarmIndication)->isChecked());
}

void CChanEditDlg::UpdateLoneWorkerCheck() {
    // Goes by position, so the kind has to put the entry for no system first in the list.
    EnableBox(kLoneWorker, List(kEmergencySystem)->currentIndex() > 0);
}

void CChanEditDlg::UpdateAutoScanCheck() {
    // An empty list and the entry with data 0 both count as no scan list.
    EnableBox(kAutoScan, List(kScanList)->currentIndex() >= 0 && List(kScanList)->currentData().toInt() != 0);
}

// ---- frequencies ------------------------------------------------------------------------------------------

void CChanEditDlg::OnKillFocusRxFreq() {
    // An empty field gets the lowest receive frequency, other text is read and put into the band.
    // Text that cannot be read counts as 0 before it is put into the band.
    QLineEdit* edit = Edit(kRxFrequency);
    const QString text = edit->text().trimmed();
    edit->setText(
        FrequencyText(text.isEmpty() ? g_dMinRxFreq : tablerules::ClampToBand(FrequencyValue(text))));
    FrequencyRule();
}

void CChanEditDlg::OnKillFocusTxFreq() {
    QLineEdit* edit = Edit(kTxFrequency);
    const QString text = edit->text().trimmed();
    edit->setText(
        FrequencyText(text.isEmpty() ? g_dMinRxFreq : tablerules::ClampToBand(FrequencyValue(text))));
    FrequencyRule();
}

// The sign is taken from a leading minus, and the number is read with the minus signs removed: -5
// gives 5 * -1. CheckedOffset has the last word on the value.
void CChanEditDlg::OnKillFocusOffset() {
    QString t = Edit(kOffset)->text().trimmed();
    const double value =
        tablerules::CheckedOffset(FrequencyValue(t.remove(QLatin1Char('-'))) *
                                  (Edit(kOffset)->text().trimmed().startsWith('-') ? -1 : 1));
    Edit(kOffset)->setText(FrequencyText(value));
    // Kept for the channels shown after this one; LoadChannel puts it back into the field.
    FreqOffset() = Edit(kOffset)->text();
}

// Adds the offset to the source frequency and puts the sum into the band: 440 with an offset of -5
// asks for 435. Both copy buttons add it with the same sign, so copying there and back moves the
// frequency twice.
void CChanEditDlg::CopyFrequency(int from, int to) {
    QString offset = Edit(kOffset)->text().trimmed();
    const bool negative = offset.startsWith('-');
    const double shift = FrequencyValue(offset.remove(QLatin1Char('-'))) * (negative ? -1 : 1);
    Edit(to)->setText(FrequencyText(tablerules::ClampToBand(FrequencyValue(Edit(from)->text()) + shift)));
    // Setting the text from code does not leave the field, so the kind's rule is called directly.
    FrequencyRule();
}

// ---- channels ---------------------------------------------------------------------------------------------

void CChanEditDlg::ShowRow(int row) {
    // Remembers the image as it was when the row appeared. From here on m_unstored gathers the
    // areas that reject has to restore.
    m_shownImage.assign(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    m_unstored = {};
    m_nRow = row;
    Edit(kRow)->setText(QString::number(row));
    // Rows count from 1 and the vector from 0; a row outside it gives channel 0.
    m_nChannel = row >= 1 && row <= static_cast<int>(m_channels.size()) ? m_channels[row - 1] : 0;
    LoadChannel();
}

// Works on a copy: until StoreChannel runs, edits of the channel's fields live in the controls and
// m_record. Without a record the controls are left as they are.
void CChanEditDlg::LoadChannel() {
    const CHANNEL_INFO* record = ChannelRecord(*g_pMachineData, m_nChannel);
    if (!record) {
        return;
    }
    m_record = *record;
    Edit(kRxFrequency)->setText(FrequencyText(m_record.rxFrequency));
    Edit(kTxFrequency)->setText(FrequencyText(m_record.txFrequency));
    ShowFitting(kName, m_record.Name());
    Edit(kOffset)->setText(FreqOffset());
    // Stored in units of five seconds: 3 shows as 15, and 0 shows as its word.
    ShowFitting(kTot, m_record.tot == 0 ? Text(4882) : QString::number(m_record.tot * 5));
    ShowFitting(kPreAlert, QString::number(m_record.totPreAlert));
    ShowFitting(kRekey, QString::number(m_record.totRekey));
    ShowFitting(kReset, QString::number(m_record.totReset));
    SelectData(List(kPower), m_record.power);
    SelectData(List(kEmergencySystem), m_record.emergencySystem);
    SelectData(List(kGpsReply), m_record.gpsReplyChannel);
    SetBox(Box(kCallIndication), m_record.emergencyCallIndication);
    SetBox(Box(kAlarmIndication), m_record.emergencyAlarmIndication);
    SetBox(Box(kAlarmAck), m_record.emergencyAlarmAck);
    SetBox(Box(kLoneWorker), m_record.loneWorker);
    SetBox(Box(kWhisper), m_record.whisper);
    SetBox(Box(kBeatShift), m_record.beatShift);
    SetBox(Box(kAutoScan), m_record.autoScan);
    SetBox(Box(kVox), m_record.vox);
    // Comes last, since the kind's enable rules clear boxes according to the values set above.
    LoadKind();
}

void CChanEditDlg::SaveChannel() {
    const QString tot = Edit(kTot)->text().trimmed();
    // The reverse of LoadChannel: 15 is stored as 3, while the word for zero and text that is no
    // number are stored as 0.
    m_record.tot = static_cast<uint8_t>(tot == Text(4882) ? 0 : tot.toUInt() / 5);
    m_record.totPreAlert = static_cast<uint8_t>(Edit(kPreAlert)->text().toInt());
    m_record.totRekey = static_cast<uint8_t>(Edit(kRekey)->text().toInt());
    m_record.totReset = static_cast<uint8_t>(Edit(kReset)->text().toInt());
    // A frequency shown as it was loaded keeps its stored bits.
    if (Edit(kRxFrequency)->text() != FrequencyText(m_record.rxFrequency)) {
        // The shown text has six decimals and may not give back the exact stored number. Writing
        // it regardless would make StoreChannel see a change nobody made.
        m_record.rxFrequency = FrequencyValue(Edit(kRxFrequency)->text());
    }
    if (Edit(kTxFrequency)->text() != FrequencyText(m_record.txFrequency)) {
        m_record.txFrequency = FrequencyValue(Edit(kTxFrequency)->text());
    }
    // A name shown as it was loaded keeps its bytes.
    if (Edit(kName)->text() != m_record.Name()) {
        m_record.SetName(Edit(kName)->text());
    }
    StoreData(List(kPower), m_record.power);
    StoreData(List(kEmergencySystem), m_record.emergencySystem);
    m_record.gpsReplyChannel = PickedWord(List(kGpsReply), m_record.gpsReplyChannel);
    // Receive only and the talkaround boxes are saved here, though it is the kind's LoadKind that
    // sets them.
    StoreBox(Box(kRxOnly), m_record.rxOnly);
    StoreBox(Box(kCallIndication), m_record.emergencyCallIndication);
    StoreBox(Box(kAlarmIndication), m_record.emergencyAlarmIndication);
    StoreBox(Box(kAlarmAck), m_record.emergencyAlarmAck);
    StoreBox(Box(kLoneWorker), m_record.loneWorker);
    StoreBox(Box(kWhisper), m_record.whisper);
    StoreBox(Box(kBeatShift), m_record.beatShift);
    StoreBox(Box(kAutoScan), m_record.autoScan);
    StoreBox(Box(kVox), m_record.vox);
    StoreBox(Box(kTalkaround), m_record.talkaround);
    StoreBox(Box(kTalkaroundLock), m_record.talkaroundLock);
    SaveKind();
}

void CChanEditDlg::StoreChannel() {
    ValidatePendingEdits(this); // an edit typed into and not yet left is corrected as leaving it would
    SaveChannel();
    if (CHANNEL_INFO* record = ChannelRecord(*g_pMachineData, m_nChannel)) {
        // What the dialog writes into the image is a change of the codeplug from now on.
        if (std::memcmp(record, &m_record, sizeof m_record) != 0) {
            *record = m_record;
            // Set only when the record differs, so stepping through channels without edits does
            // not mark the codeplug as changed.
            g_bDataModified = 1;
        }
        // Sent also when nothing differed; listeners learn that the channel was stored, not that
        // it changed.
        emit ChannelStored(m_nChannel);
    }
}

bool CChanEditDlg::Store() {
    // Checked before anything is written, so a name clash leaves the channel record in the image
    // untouched.
    if (IsNameDuplicate()) {
        return false;
    }
    StoreChannel();
    // What rules changed up to now belongs to the stored state. The fresh snapshot makes a later
    // reject go back to here and not to the state before the store.
    m_unstored = {};
    m_shownImage.assign(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    return true;
}

bool CChanEditDlg::IsNameDuplicate() {
    // The channel's own number goes along with the name, and a result of 0 means there is no
    // clash. The message is shown here, so callers only have to stop.
    if (tablerules::ChannelNameClashOfKind(*g_pMachineData, m_nChannel, Edit(kName)->text(), m_kind) == 0) {
        return false;
    }
    Prompt::MessageBox(this, Text(80020));
    return true;
}

// Stores the shown channel before moving on, and stays on it when its name is refused. The rows
// form a ring: with 10 rows, a step up from 10 shows 1 and a step down from 1 shows 10.
void CChanEditDlg::Step(int delta) {
    if (!Store()) {
        return;
    }
    const int rows = static_cast<int>(m_channels.size());
    int r = m_nRow + delta;
    if (r > rows) {
        r = 1;
    } else if (r < 1) {
        r = rows;
    }
    ShowRow(r);
    // Keeps the focus on the row field, so Up and Down can be pressed again at once.
    Edit(kRow)->setFocus();
    Edit(kRow)->selectAll();
}

void CChanEditDlg::OnOK() {
    // A refused name keeps the dialog open.
    if (Store()) {
        accept();
    }
}

// Gives up the shown channel: areas changed by rules since the last store or row change are copied
// back from the snapshot. Other parts of the image are not touched, and channels stored by
// stepping stay stored.
void CChanEditDlg::reject() {
    for (const ImageArea& area : m_unstored.Areas()) {
        std::memcpy(g_pMachineData->Data() + area.offset, m_shownImage.data() + area.offset, area.size);
    }
    m_unstored = {};
    QDialog::reject();
}

// Takes the image areas a rule has written. m_unstored starts anew with each row and store, while
// m_changed keeps growing as long as the dialog lives.
void CChanEditDlg::RuleRan(const CAreaSet& areas) {
    m_changed.Add(areas);
    m_unstored.Add(areas);
}

bool CChanEditDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == Edit(kRow)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            // Reports the key as handled, so the edit field does not see it too.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CChanEditDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        reject(); // as Cancel: the shown channel is not stored
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter closes the dialog from the Close button alone. Elsewhere it ends here, as QDialog
        // would otherwise look for a default button to press.
        if (focusWidget() == Ctl<QPushButton>(kClose)) {
            OnOK();
        }
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
