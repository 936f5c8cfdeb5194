/*
 * Edits the user-defined alerts held in the codeplug image, one at a time, with m_nAlert naming
 * the alert whose values the controls show. LoadAlert turns its bytes into text, the floating
 * editor changes one grid cell at a time, and SaveAlert turns the texts back into bytes. SaveAlert
 * reads the grid and not the editor, so CommitEdit has to run before it wherever an edit may be
 * open. Changing the tab saves the old alert before m_nAlert moves on. Playing takes its melody
 * from the controls, so it needs no save.
 */
#include "pages/signalling/UserDefinedAlertFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/rules/UserAlertRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/NamedControl.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/SubTabCtrl.h"
#include "common/controls/UfAppUi.h"
#include "ui/AreaViewer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Byte k of an alert's 30 bytes: the loop count, the interval, the 14 frequencies, the 14 durations.
constexpr int kLoopsByte = 0;
// The interval byte counts seconds; Pattern hands the same number to the player as
// intervalSeconds.
constexpr int kIntervalByte = 1;
constexpr int kFirstFrequencyByte = 2;
// With 14 steps the durations start at byte 16 and end at byte 29, the last of the 30.
constexpr int kFirstDurationByte = 2 + AlertPattern::kSteps;

constexpr int kMinFrequency = 400; // Hz; below it a step is a pause
// Cells are stored in tens, so 2500 becomes 250 and still fits a byte.
constexpr int kMaxCell = 2500;     // Hz and ms
constexpr int kCellChars = 4;

// The melody a newly enabled alert starts with: three 2100 Hz beeps of 100 ms with 100 ms pauses.
constexpr int kDefaultSteps = 5;
constexpr int kDefaultFrequency[kDefaultSteps] = {2100, 0, 2100, 0, 2100};
constexpr int kDefaultDuration = 100;

const QString kHelpTopic = QStringLiteral("edit/Radio Configuration/Alerts/Alert Template.htm");

// A typed frequency: below 400 Hz (or empty) a pause, above 2500 Hz 2500, otherwise down to a multiple of 10.
// A typed duration: empty 0, above 2500 ms 2500, otherwise down to a multiple of 10.
QString NormalisedCell(int column, const QString& text) {
    // A frequency of 399 gives "0", 1239 gives "1230" and 9999 gives "2500". A duration of 9 also
    // comes out as "0", which CommitEdit takes as the end of the melody.
    const int value = text.toInt();
    if (text.isEmpty() || (column == CUserDefinedAlertFrm::kFrequencyColumn && value < kMinFrequency)) {
        return QStringLiteral("0");
    }
    return QString::number(std::min(value, kMaxCell) / 10 * 10);
}

// Returns a reference into the image, so assigning to it changes the codeplug at once.
// g_pMachineData must be set; LoadAlert and SaveAlert check that before their first call.
uint8_t& Byte(int alert, int k) {
    return UserAlertToneByte(*g_pMachineData, alert, k);
}

} // namespace

CUserDefinedAlertFrm::CUserDefinedAlertFrm()
    : CSettingsPage(1016_txt, 0), m_pPlayer(std::make_unique<CAlertPlayer>()) {
    // The baseline covers the alert tone settings in front of the table too.
    AddBaselineRange(ALERT_TONE_SETTINGS.offset, ALERT_TONE_SETTINGS.size + USER_ALERT_TONE_TABLE.size);

    auto* main = new QVBoxLayout(this);
    // The ids given through Named are how Ctrl and Control find the widgets again, since most of
    // them are not kept in members.
    m_pTabs = Named(new CSubTabCtrl(this), kTabs);
    main->addWidget(m_pTabs);
    auto* top = new QHBoxLayout;
    m_pEnable = Named(new QCheckBox(this), kEnable);
    top->addWidget(m_pEnable);
    top->addStretch();
    main->addLayout(top);

    auto* fields = new QGridLayout;
    fields->addWidget(Named(new QLabel(this), kLoopsLabel), 0, 0);
    fields->addWidget(Named(new CSubEdit(this), kLoops), 0, 1);
    fields->addWidget(Named(new CSubSpin(this), kLoopsSpin), 0, 2);
    fields->addWidget(Named(new QLabel(this), kIntervalLabel), 1, 0);
    fields->addWidget(Named(new CSubEdit(this), kInterval), 1, 1);
    fields->addWidget(Named(new CSubSpin(this), kIntervalSpin), 1, 2);
    fields->setColumnStretch(3, 1);
    for (int id : {kLoopsSpin, kIntervalSpin}) {
        Control(id)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    main->addLayout(fields);

    // The grid takes the size of its 14 steps; the page keeps the rest.
    auto* steps = new QHBoxLayout;
    m_pGrid = Named(new CMSHFlexGrid(this), kGrid);
    m_pGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pGrid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    steps->addWidget(m_pGrid);
    steps->addStretch();
    main->addLayout(steps);
    // The editor is a child of the grid's viewport, so its position is in viewport coordinates and
    // it is clipped to the visible cells.
    m_pEdit = Named(new CSubEdit(m_pGrid->viewport()), kEdit);
    m_pEdit->hide();
    // Both widgets are watched because Tab may arrive at the grid or at the open editor;
    // eventFilter handles either before Qt moves the focus.
    m_pGrid->installEventFilter(this);
    m_pEdit->installEventFilter(this);

    auto* play = new QHBoxLayout;
    for (int id : {kPlay, kStop}) {
        auto* b = Named(new QPushButton(this), id);
        b->setAutoDefault(false);
        play->addWidget(b);
    }
    m_pIcon = Named(new QLabel(this), kIcon);
    play->addWidget(m_pIcon);
    play->addStretch();
    main->addLayout(play);
    main->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (int id : {int(kOk), int(kCancel), kHelpButton}) {
        auto* b = Named(new QPushButton(this), id);
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    main->addLayout(bottom);

    // The clicked signal comes from the user's action and not from setChecked, so LoadAlert can
    // set the box without running OnEnableClicked.
    connect(m_pEnable, &QCheckBox::clicked, this, &CUserDefinedAlertFrm::OnEnableClicked);
    // SelChanging saves the alert being left while m_nAlert still names it; currentChanged then
    // loads the new one.
    connect(m_pTabs, &CSubTabCtrl::SelChanging, this, &CUserDefinedAlertFrm::OnTabChanging);
    connect(m_pTabs, &QTabBar::currentChanged, this, &CUserDefinedAlertFrm::OnTabChanged);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CUserDefinedAlertFrm::OnGridClick);
    // The editor is placed over its cell once, in OnGridClick, so a scroll ends the edit instead
    // of leaving it over some other cell.
    connect(m_pGrid, &CMSHFlexGrid::Scroll, this, &CUserDefinedAlertFrm::CommitEdit);
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CUserDefinedAlertFrm::CommitEdit);
    // HideEditor drops the typed text without writing it to the grid, unlike CommitEdit.
    m_pGrid->HandleEditorKeys(m_pEdit, [this] { HideEditor(); });
    connect(Ctrl<QPushButton>(kPlay), &QPushButton::clicked, this, &CUserDefinedAlertFrm::OnPlay);
    connect(Ctrl<QPushButton>(kStop), &QPushButton::clicked, this, &CUserDefinedAlertFrm::OnStop);
    connect(m_pPlayer.get(), &CAlertPlayer::Finished, this, &CUserDefinedAlertFrm::OnPlayerFinished);
    connect(Ctrl<QPushButton>(kHelpButton), &QPushButton::clicked, this,
            [] { CUfAppUi::ShowHelpTopic(kHelpTopic); });
    BindCloseButton(kOk);
    BindCancelButton(kCancel);
}

// The player ends (at once) before the page's controls go away.
CUserDefinedAlertFrm::~CUserDefinedAlertFrm() {
    m_pPlayer.reset();
}

void CUserDefinedAlertFrm::InitControls() {
    const std::pair<int, int> captions[] = {
        {kOk, 90008_txt},        {kCancel, 90001_txt},       {kHelpButton, 90040_txt}, {kEnable, 90041_txt},
        {kLoopsLabel, 2046_txt}, {kIntervalLabel, 2047_txt}, {kPlay, 1018_txt},        {kStop, 1019_txt}};
    // Ctrl gives null when the control is of another type, so labels are tried first and
    // QAbstractButton then covers both the push buttons and the check box.
    for (const auto& [id, text] : captions) {
        if (auto* label = Ctrl<QLabel>(id)) {
            label->setText(CUfApp::GetLangText(text));
        } else if (auto* button = Ctrl<QAbstractButton>(id)) {
            button->setText(CUfApp::GetLangText(text));
        }
    }
    // Rebuilding the tabs emits tab signals. Without this flag OnTabChanging would save the
    // controls' present texts into the image, and OnTabChanged would load an alert in the middle
    // of the set-up.
    m_bLoading = true;
    m_pTabs->RemoveAllTabs();
    for (int k = 0; k < kAlerts; ++k) {
        m_pTabs->InsertTab(k, QStringLiteral("Def %1").arg(k + 1), true);
    }
    m_pTabs->setCurrentIndex(0);
    m_bLoading = false;
    m_nAlert = 0;

    auto* loops = Ctrl<CSubEdit>(kLoops);
    loops->SetAllowedChars(QStringLiteral("0123456789"), true);
    // Three digits, or the text of repeating until stopped.
    loops->setMaxLength(std::max<int>(3, static_cast<int>(CUfApp::GetLangText(1017_txt).size())));
    auto* loopsSpin = Ctrl<CSubSpin>(kLoopsSpin);
    loopsSpin->SetBuddy(loops);
    loopsSpin->ClearValues();
    // The text for repeating until stopped is entry 0 and the counts 1 to 255 follow, so an
    // entry's position equals the loop count byte it stands for.
    loopsSpin->AddValue(CUfApp::GetLangText(1017_txt));
    for (int n = 1; n <= 255; ++n) {
        loopsSpin->AddValue(QString::number(n));
    }
    BindSpinValidation(loops, loopsSpin, 0); // a count not in the list plays until stopped
    auto* interval = Ctrl<CSubEdit>(kInterval);
    interval->SetAllowedChars(QStringLiteral("0123456789"), true);
    interval->setMaxLength(3);
    auto* intervalSpin = Ctrl<CSubSpin>(kIntervalSpin);
    intervalSpin->SetBuddy(interval);
    intervalSpin->SetNumericRange(0, 255, 1);
    BindSpinValidation(interval, intervalSpin, 0);

    m_pEdit->SetAllowedChars(QStringLiteral("0123456789"), true);
    m_pEdit->setMaxLength(kCellChars);
    // Row 0 holds the headings and column 0 the step numbers, so step s sits in row s while its
    // bytes are at index s - 1.
    m_pGrid->SetCols(3);
    m_pGrid->SetRows(kSteps + 1);
    const int widths[] = {800, 1600, 1600};
    for (int c = 0; c < 3; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    m_pGrid->SetTextMatrix(0, 0, CUfApp::GetLangText(90030_txt));
    m_pGrid->SetTextMatrix(0, kFrequencyColumn, CUfApp::GetLangText(1009_txt));
    m_pGrid->SetTextMatrix(0, kDurationColumn, CUfApp::GetLangText(1010_txt));
    for (int s = 1; s <= kSteps; ++s) {
        m_pGrid->SetRowHeight(s, 320);
        m_pGrid->SetTextMatrix(s, 0, QString::number(s));
    }
    ShowPlaying(false);
}

void CUserDefinedAlertFrm::LoadControls() {
    LoadAlert(m_nAlert);
    for (int k = 0; k < kAlerts; ++k) {
        // The flag is inverted: 0 means the alert is on. LoadAlert has marked just the current
        // tab, so this loop brings the others in line with the image.
        m_pTabs->EnableTab(k, g_pMachineData && UserAlertToneInUse(*g_pMachineData, k) == 0);
    }
}

// Writing the shown alert back (leaving the page, a command that needs the image) stops a play under way.
void CUserDefinedAlertFrm::SaveControls() {
    // The open cell must reach the grid first, or SaveAlert would store the cell's old text.
    CommitEdit();
    m_pPlayer->Stop();
    SaveAlert(m_nAlert);
    // Comes after the save, so that the reloaded pages read the new bytes.
    AreaRefresh::ReloadPagesShowing(CAreaSet{USER_ALERT_TONE_TABLE}, this);
}

bool CUserDefinedAlertFrm::AlertShownOn() const {
    // Tells what the box shows, not what the image holds. SaveAlert compares the two to notice an
    // alert that was just switched off.
    return m_pEnable->isChecked();
}

void CUserDefinedAlertFrm::LoadAlert(int alert) {
    // Drops an open edit, so that text typed for one alert cannot be committed into the cells of
    // the next.
    HideEditor();
    const bool on = g_pMachineData && UserAlertToneInUse(*g_pMachineData, alert) == 0;
    m_pEnable->setChecked(on);
    // This also fills the controls with the default melody or empties them, so it has to come
    // before the stored values are shown; for an alert that is on, the lines below replace every
    // default.
    EnableAlertControls(on);
    if (!on) {
        return;
    }
    const int loops = Byte(alert, kLoopsByte);
    Ctrl<CSubSpin>(kLoopsSpin)
        ->SetValueText(loops == 0 ? CUfApp::GetLangText(1017_txt) : QString::number(loops));
    Ctrl<QLineEdit>(kInterval)->setText(QString::number(Byte(alert, kIntervalByte)));
    for (int s = 1; s <= kSteps; ++s) {
        // A stored 210 is shown as 2100 Hz; the durations are scaled the same way, so 10 is shown
        // as 100 ms.
        m_pGrid->SetTextMatrix(s, kFrequencyColumn,
                               QString::number(Byte(alert, kFirstFrequencyByte + s - 1) * 10));
        m_pGrid->SetTextMatrix(s, kDurationColumn,
                               QString::number(Byte(alert, kFirstDurationByte + s - 1) * 10));
    }
    // Puts the grid's current cell on the first frequency, which is where Tab starts from when no
    // editor is open.
    m_pGrid->SetRow(1);
    m_pGrid->SetCol(kFrequencyColumn);
}

void CUserDefinedAlertFrm::SaveAlert(int alert) {
    if (!g_pMachineData) {
        return;
    }
    // A reference to the in-use flag in the image, 0 for on; the assignments below write straight
    // to it.
    uint8_t& disabled = UserAlertToneInUse(*g_pMachineData, alert);
    if (!AlertShownOn()) {
        // An alert already off keeps its bytes; one just switched off is cleared.
        if (disabled == 0) {
            disabled = 1;
            // The filler is not shown as a melody: LoadAlert returns before reading the bytes of
            // an alert that is off, and switching it on again writes the defaults over them.
            for (int k = 0; k < kUserAlertToneBytes; ++k) {
                Byte(alert, k) = 0xFF;
            }
        }
        return;
    }
    const QString loops = Ctrl<QLineEdit>(kLoops)->text();
    // The repeat text is stored as 0, and so is an empty field, because toInt gives 0 for it. A
    // typed 999 is stored as 255.
    Byte(alert, kLoopsByte) =
        loops == CUfApp::GetLangText(1017_txt) ? 0 : static_cast<uint8_t>(std::clamp(loops.toInt(), 0, 255));
    Byte(alert, kIntervalByte) =
        static_cast<uint8_t>(std::clamp(Ctrl<QLineEdit>(kInterval)->text().toInt(), 0, 255));
    disabled = 0;
    for (int s = 1; s <= kSteps; ++s) {
        // An empty cell reads as 0. The cells hold multiples of 10 up to 2500, so 2100 Hz is
        // stored as 210 without loss.
        const int hz = m_pGrid->GetTextMatrix(s, kFrequencyColumn).toInt();
        const int ms = m_pGrid->GetTextMatrix(s, kDurationColumn).toInt();
        Byte(alert, kFirstFrequencyByte + s - 1) = static_cast<uint8_t>(std::clamp(hz / 10, 0, 255));
        Byte(alert, kFirstDurationByte + s - 1) = static_cast<uint8_t>(std::clamp(ms / 10, 0, 255));
    }
}

// Overwrites the loop count, the interval and all grid cells as well as enabling the controls. A
// caller that wants stored values shown must load them afterwards, as LoadAlert does.
void CUserDefinedAlertFrm::EnableAlertControls(bool on) {
    for (int id : {kLoops, kLoopsSpin, kLoopsLabel, kInterval, kIntervalSpin, kIntervalLabel, kGrid, kStop}) {
        Control(id)->setEnabled(on);
    }
    // Play stays disabled while a sound is still under way, even when the alert is on.
    Control(kPlay)->setEnabled(on && !m_pPlayer->Busy());
    // The current tab belongs to m_nAlert here, because OnTabChanged sets the member before it
    // loads.
    m_pTabs->EnableTab(m_pTabs->currentIndex(), on);
    if (on) {
        ShowDefaults();
    } else {
        ClearControls();
    }
}

void CUserDefinedAlertFrm::ShowDefaults() {
    Ctrl<QLineEdit>(kLoops)->setText(QStringLiteral("1"));
    Ctrl<QLineEdit>(kInterval)->setText(QStringLiteral("3"));
    for (int s = 1; s <= kSteps; ++s) {
        // Steps 1 to 5 alternate 2100 Hz and 0 Hz, each with 100 ms; step 6 and the later ones get
        // 0 for both, and the zero duration of step 6 ends the melody.
        const bool melody = s <= kDefaultSteps;
        m_pGrid->SetTextMatrix(s, kFrequencyColumn, QString::number(melody ? kDefaultFrequency[s - 1] : 0));
        m_pGrid->SetTextMatrix(s, kDurationColumn, QString::number(melody ? kDefaultDuration : 0));
    }
}

void CUserDefinedAlertFrm::ClearControls() {
    HideEditor();
    Ctrl<QLineEdit>(kLoops)->clear();
    Ctrl<QLineEdit>(kInterval)->clear();
    for (int s = 1; s <= kSteps; ++s) {
        // The cells become empty and not "0", so a switched-off alert shows no values at all.
        m_pGrid->SetTextMatrix(s, kFrequencyColumn, QString());
        m_pGrid->SetTextMatrix(s, kDurationColumn, QString());
    }
}

// Switching an alert on starts it from the default melody; switching it off (never the last one on) stops a
// play and clears the alarm clocks and decode entries that name it.
void CUserDefinedAlertFrm::OnEnableClicked() {
    if (!g_pMachineData) {
        return;
    }
    // The box has already changed when clicked arrives, so this is the new state; the image still
    // holds the old one.
    const bool on = m_pEnable->isChecked();
    if (!on) {
        bool another = false;
        for (int k = 0; k < kAlerts && !another; ++k) {
            // Looks for a second alert that is on in the image, leaving out the shown one.
            another = k != m_nAlert && UserAlertToneInUse(*g_pMachineData, k) == 0;
        }
        if (!another) {
            // Puts the tick back and leaves before anything is written, so the alert and the
            // entries that name it stay as they were.
            m_pEnable->setChecked(true);
            CUfAppUi::ShowMessage(CUfApp::GetLangText(940_txt));
            return;
        }
    }
    m_pPlayer->Stop();
    // SaveAlert stores what the controls show, so the default melody has to be in them first. When
    // switching off, SaveAlert fills the alert's bytes instead.
    EnableAlertControls(on);
    SaveAlert(m_nAlert);
    CAreaSet changed{USER_ALERT_TONE_TABLE};
    if (!on) {
        // The rule takes alert numbers counted from 1, so the first tab passes 1. The areas it
        // reports as changed join the set, and pages showing them are reloaded too.
        changed.Add(tablerules::UserAlertRemoved(*g_pMachineData, m_nAlert + 1));
    }
    AreaRefresh::ReloadPagesShowing(changed, this);
}

void CUserDefinedAlertFrm::OnTabChanging(int, bool* allow) {
    if (!m_bLoading) {
        // The order matters: the open cell goes to the grid, then the grid to the image, all while
        // m_nAlert is still the alert being left.
        CommitEdit();
        m_pPlayer->Stop();
        SaveAlert(m_nAlert);
    }
    *allow = true;
}

void CUserDefinedAlertFrm::OnTabChanged(int index) {
    // QTabBar reports index -1 when its last tab is removed, which is no alert.
    if (m_bLoading || index < 0) {
        return;
    }
    m_nAlert = index;
    LoadAlert(m_nAlert);
}

// A click on a step opens the editor on it; a step after the first zero duration opens it on that duration
// instead, so that the melody is written from its start.
void CUserDefinedAlertFrm::OnGridClick() {
    int row = m_pGrid->GetRow();
    int col = m_pGrid->GetCol();
    if (row == 0 || col == 0 || !AlertShownOn()) {
        HideEditor();
        return;
    }
    // The clicked row is included in the search. With durations 100, 100, 0 a click on step 9
    // opens the duration of step 3, and so does a click on the frequency of step 3: a step needs a
    // duration before its frequency can be edited.
    for (int s = 1; s <= row; ++s) {
        if (m_pGrid->GetTextMatrix(s, kDurationColumn) == QLatin1String("0")) {
            row = s;
            col = kDurationColumn;
            break;
        }
    }
    // CellRect takes no cell but uses the grid's current one, so the row and column must be set
    // before the editor is placed.
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    m_nEditRow = row;
    m_nEditCol = col;
    // setText also clears the line edit's modified mark, which CommitEdit relies on to tell typed
    // text from a cell that was just opened.
    m_pEdit->setText(m_pGrid->GetTextMatrix(row, col));
    m_pEdit->setGeometry(m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos()).adjusted(1, 1, -1, -1));
    m_pEdit->show();
    m_pEdit->setFocus();
    m_pEdit->selectAll();
}

void CUserDefinedAlertFrm::CommitEdit() {
    // Copied before HideEditor sets both members to 0; the position is still needed to store the
    // value.
    const int row = m_nEditRow;
    const int col = m_nEditCol;
    if (row == 0 || !m_pEdit->isVisible() || !m_pEdit->isModified()) {
        HideEditor(); // a cell only passed through keeps what it shows
        return;
    }
    // The text is taken before the editor is hidden, and it is brought into range here, so every
    // value this method writes is a multiple of 10 from 0 to 2500.
    const QString value = NormalisedCell(col, m_pEdit->text());
    HideEditor();
    if (col == kDurationColumn && value == QLatin1String("0")) {
        // A zero duration ends the melody: this step and every later one become empty.
        for (int s = row; s <= kSteps; ++s) {
            m_pGrid->SetTextMatrix(s, kFrequencyColumn, value);
            m_pGrid->SetTextMatrix(s, kDurationColumn, value);
        }
    } else {
        m_pGrid->SetTextMatrix(row, col, value);
    }
}

void CUserDefinedAlertFrm::HideEditor() {
    // Cleared before hiding on purpose: hiding an edit that has the focus makes it lose the focus,
    // which can call CommitEdit again. With the row at 0 that second call finds nothing to commit.
    m_nEditRow = 0;
    m_nEditCol = 0;
    m_pEdit->hide();
}

bool CUserDefinedAlertFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == m_pGrid || watched == m_pEdit)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Takes Tab without modifiers; Shift+Tab and the other keys go on to the base class.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            TabToNextCell();
            return true;
        }
    }
    return CSettingsPage::eventFilter(watched, event);
}

// Tab edits the next cell to the right, else the frequency of the next step (step 1 after the last).
void CUserDefinedAlertFrm::TabToNextCell() {
    // Read before CommitEdit, which forgets the edited cell. Without an open editor the grid's
    // current cell is the start, moved off the heading row and the number column if need be.
    int row = m_nEditRow ? m_nEditRow : std::max(1, m_pGrid->GetRow());
    int col = m_nEditRow ? m_nEditCol : std::max(1, m_pGrid->GetCol());
    CommitEdit();
    if (col == kFrequencyColumn) {
        col = kDurationColumn;
    } else {
        col = kFrequencyColumn;
        // Step 3 goes on to 4, and step 14 wraps round to 1.
        row = row % kSteps + 1;
    }
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    // Goes through the same checks as a click. Past the end of the melody, Tab therefore lands on
    // the first zero duration and returns there until a duration is entered.
    OnGridClick();
}

AlertPattern CUserDefinedAlertFrm::Pattern() const {
    AlertPattern pattern;
    pattern.passes =
        std::clamp(Ctrl<QLineEdit>(kLoops)->text().toInt(), 0, 255); // the "until stopped" text: 0
    pattern.intervalSeconds = std::clamp(Ctrl<QLineEdit>(kInterval)->text().toInt(), 0, 255);
    // Steps are passed in Hz and ms as shown, without the division by ten that the image needs.
    // Those after a zero duration are passed too.
    for (int s = 1; s <= kSteps; ++s) {
        pattern.steps[static_cast<size_t>(s - 1)] = {m_pGrid->GetTextMatrix(s, kFrequencyColumn).toInt(),
                                                     m_pGrid->GetTextMatrix(s, kDurationColumn).toInt()};
    }
    return pattern;
}

void CUserDefinedAlertFrm::OnPlay() {
    if (!AlertShownOn() || m_pPlayer->Busy()) {
        return;
    }
    // Both this and CommitEdit must run before Pattern, which reads the texts of the controls and
    // would miss a value still being typed.
    ValidatePendingEdits(this);
    CommitEdit();
    if (m_pPlayer->Play(Pattern())) {
        ShowPlaying(true);
    }
}

void CUserDefinedAlertFrm::OnStop() {
    // The button and icon are left alone here; OnPlayerFinished resets them when the player
    // reports its end.
    m_pPlayer->Stop();
}

void CUserDefinedAlertFrm::OnPlayerFinished(const QString& error) {
    // Runs for a normal end as well as a failed one, so Play becomes usable again in both cases;
    // an empty error text means there is nothing to report.
    ShowPlaying(false);
    if (!error.isEmpty()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(1020_txt) + QLatin1Char(' ') + error);
    }
}

void CUserDefinedAlertFrm::ShowPlaying(bool playing) {
    // The same rule as in EnableAlertControls: Play needs an alert that is on and no sound under
    // way.
    Control(kPlay)->setEnabled(!playing && AlertShownOn());
    const QStyle::StandardPixmap icon = playing ? QStyle::SP_MediaVolume : QStyle::SP_MediaVolumeMuted;
    m_pIcon->setPixmap(style()->standardIcon(icon).pixmap(16, 16));
}
