/*
 * Adds the analog part to the channel dialog: builds its fields, fills their lists and moves
 * values between the controls and m_record. The base class drives it through BuildKind once,
 * LoadKind when a row is shown and SaveKind before a store. Changes run down a chain: decode tone
 * and personality decide the squelch modes, and the squelch mode decides the admit list. Apart
 * from that, frequencies, tones and signalling systems decide the talkaround boxes.
 * m_bLoadingRecord tells that last rule that a record is being shown, so it does not take the new
 * values for an edit.
 */
#include "pages/channels/AnaChanEditDlg.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/ScanLists.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/controls/QtCombox.h"
#include "common/controls/UfAppUi.h"
#include "pages/channels/ChannelTones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>

namespace {

QString Text(int id) {
    return CBase::GetLangText(id);
}

// A marker file of the program folder (never a path outside it).
bool MarkerExists(const QString& name) {
    // An empty program folder answers no, because QDir would take an empty path as the working
    // directory.
    return !g_strAppDir.isEmpty() && CBase::FileExists(QDir(g_strAppDir).filePath(name));
}

// The caption id is firstText plus the value, so the texts must follow each other in value order:
// {0, 1, 2} from 4852 gives 4852, 4853 and 4854. The value itself becomes the item data.
void FillValues(QComboBox* list, const std::vector<int>& values, int firstText, int gapText = 0) {
    list->clear();
    for (int v : values) {
        list->addItem(Text(gapText && v == 2 ? gapText : firstText + v), v);
    }
}

} // namespace

CAnaChanEditDlg::CAnaChanEditDlg(int row, QWidget* parent)
    : CChanEditDlg({tablerules::ChannelKind::Analog, 4871, 92035}, row, parent) {
    // Start belongs here and not in the base constructor: it reaches BuildKind and LoadKind, which
    // are virtual and resolve to this class only once its own constructor runs.
    Start();
}

void CAnaChanEditDlg::BuildKind(QGridLayout* grid) {
    for (int id : {kRxTone, kTxTone}) {
        auto* tone = new CQtCombox(this);
        AddControl(grid, tone, id, id == kRxTone ? 1464 : 1465, id == kRxTone ? 4841 : 4842);
        CUfAppUi::FillToneCombo(tone, 9);
    }
    AddCombo(grid, kRxSquelchMode, 1466, 4843);
    AddCombo(grid, kPersonality, 1463,
             g_strRadioModel == QLatin1String("XR620") ? (g_nSubTypeLow == 2 ? 3426 : 3425) : 4840);
    AddCombo(grid, kRxSignalSystem, 1470, 4829);
    AddCombo(grid, kTxSignalSystem, 1471, 4830);
    AddCombo(grid, kAutoResetType, 1462, 4836);
    AddCombo(grid, kTailPhase, 1461, 4835);
    AddCombo(grid, kMonitorSquelch, 1467, 4849);
    AddCombo(grid, kSwitchSquelch, 1468, 4850);
    AddCombo(grid, kForcedMonitor, 1469, 4851);
    for (auto [id, caption] : {std::pair{kEmphasis, 4832}, std::pair{kCompander, 4833},
                               std::pair{kScrambler, 4834}, std::pair{kTailElimination, 4903}}) {
        AddCheck(grid, id, caption);
    }
    // A label is hidden by its own id next to its field, such as 1467 for kMonitorSquelch. The
    // hidden fields still exist and go through loading and saving.
    Show({kMonitorSquelch, kSwitchSquelch, kForcedMonitor, 1467, 1468, 1469, kGpsReply, 1455, kLoneWorker},
         false);
    // Sub type 2 trades the two signalling system lists for the auto reset type, so one of the two
    // groups is visible at a time.
    const bool fiveTone = g_nSubTypeLow == 2;
    Show({kRxSignalSystem, kTxSignalSystem, 1470, 1471}, !fiveTone);
    Show({kAutoResetType, 1462}, fiveTone);
    static const char* const kMobiles[] = {"XM530", "YM520",   "XM530H", "YM520H",
                                           "XM560", "VKM2160", "VLM2160"};
    for (const char* model : kMobiles) {
        if (g_strRadioModel == QLatin1String(model)) {
            // Hidden and not left out, since the shared rules go on calling EnableBox for kVox,
            // which needs the box to exist.
            Show({kVox}, false);
        }
    }
    // These lists must be filled before the first load can select from them. Personality, squelch
    // mode and admit are left to LoadKind, which rebuilds them with each channel.
    FillLists();

    // The clicked and activated signals come from the user, not from setChecked or
    // setCurrentIndex. Loading a record therefore does not set these rules off, and LoadKind calls
    // them itself in the order it needs.
    connect(Box(kRxOnly), &QCheckBox::clicked, this, &CAnaChanEditDlg::OnRxOnly);
    for (int id : {kRxSignalSystem, kTxSignalSystem}) {
        connect(List(id), &QComboBox::activated, this, &CAnaChanEditDlg::UpdateTalkaroundChecks);
    }
    connect(ToneBox(kTxTone), &CQtCombox::KillFocus, this, &CAnaChanEditDlg::UpdateTalkaroundChecks);
    connect(List(kRxTone), &QComboBox::activated, this, [this] { FillRxSquelchModeList(true); });
    // A tone can also be typed instead of picked, so leaving the box runs the rules too.
    connect(ToneBox(kRxTone), &CQtCombox::KillFocus, this, [this] {
        FillRxSquelchModeList(true);
        UpdateTalkaroundChecks();
    });
    connect(List(kRxSquelchMode), &QComboBox::activated, this, [this] { FillTxAdmitList(true); });
    connect(List(kPersonality), &QComboBox::activated, this, [this] { FillRxSquelchModeList(true); });
}

// The item data is the stored number, with 0 for none, and the position in the list has no
// meaning: scan lists numbered 1 and 4 give items with data 0, 1 and 4. Scan lists and emergency
// systems are offered when their inUse field is 0.
void CAnaChanEditDlg::FillLists() {
    const CMachineData& data = *g_pMachineData;
    QComboBox* scan = List(kScanList);
    scan->clear();
    scan->addItem(Text(90025), 0);
    for (int s = 1; s <= kScanListCount; ++s) {
        const SCAN_LIST_INFO* list = ScanListRecord(data, s);
        if (list->inUse == 0) {
            scan->addItem(list->Name(), list->number);
        }
    }
    QComboBox* gps = List(kGpsReply);
    gps->clear();
    gps->addItem(Text(4874), 0);
    for (int n : tablerules::ChannelsInRowOrder(data, tablerules::ChannelKind::Analog)) {
        gps->addItem(ChannelRecord(data, n)->Name(), n);
    }
    QComboBox* emergency = List(kEmergencySystem);
    emergency->clear();
    emergency->addItem(Text(90025), 0);
    const bool fiveTone = g_nSubTypeLow == 2;
    // Records count from 0 and stored system numbers from 1, so record 0 is offered as system 1
    // and the value 0 stays free for none.
    const ImageArea& table = fiveTone ? FIVE_TONE_EMERGENCY_TABLE : MDC_EMERGENCY_TABLE;
    for (int i = 0; i < 32; ++i) {
        if (data.At<EMERGENCY_SYSTEM_INFO>(table.Record(static_cast<size_t>(i)))->inUse == 0) {
            emergency->addItem(Text(fiveTone ? 1690 : 1688) + QStringLiteral(" %1").arg(i + 1), i + 1);
        }
    }
    QComboBox* spacing = List(kSpacing);
    spacing->clear();
    spacing->addItem(QStringLiteral("12.5"), 0);
    spacing->addItem(QStringLiteral("20"), 1);
    spacing->addItem(QStringLiteral("25"), 2);
    const bool twoTone = MarkerExists(QStringLiteral("Tone2.txt"));
    for (int id : {kTxSignalSystem, kRxSignalSystem}) {
        QComboBox* list = List(id);
        list->clear();
        for (int code : tablerules::SignallingSystemCodes(data, g_nSubTypeLow, twoTone)) {
            // Codes come in blocks of eight per family, after 0 for none. Code 10 gives (10 - 1) /
            // 8 = 1, the second caption, and (10 - 1) % 8 + 1 = 2, the second system of that
            // family. Four captions cover the codes up to 32, so a further family needs its
            // caption here first.
            static const int kFamilyText[] = {3000, 1688, 2611, 4880};
            list->addItem(code == 0 ? Text(90025)
                                    : Text(kFamilyText[(code - 1) / 8]) +
                                          QStringLiteral(" %1").arg((code - 1) % 8 + 1),
                          code);
        }
    }
    FillValues(List(kMonitorSquelch), {0, 1}, 4844);
    List(kSwitchSquelch)->clear();
    List(kSwitchSquelch)->addItem(Text(4843), 0);
    List(kSwitchSquelch)->addItem(Text(4849), 1);
    FillValues(List(kForcedMonitor), {0, 1, 2}, 4852);
    List(kTailPhase)->clear();
    List(kTailPhase)->addItem(QStringLiteral("120"), 0);
    List(kTailPhase)->addItem(QStringLiteral("180"), 1);
    List(kAutoResetType)->clear();
    List(kAutoResetType)->addItem(Text(90025), 0);
    for (int i = 1; i <= 3; ++i) {
        List(kAutoResetType)->addItem(Text(4836 + i), i);
    }
}

// Runs at each load, unlike FillLists. The entry with data 0 exists for sub type 2 alone, so only
// there can the user pick no personality.
void CAnaChanEditDlg::FillPersonalityList() {
    int prefix = 4877;
    if (g_strRadioModel == QLatin1String("XR620")) {
        prefix = g_nSubTypeLow == 2 ? 3426 : 3425;
    }
    QComboBox* list = List(kPersonality);
    list->clear();
    if (g_nSubTypeLow == 2) {
        list->addItem(Text(90025), 0);
    }
    for (int k = 1; k <= 64; ++k) {
        const auto* p =
            g_pMachineData->At<PERSONALITY_INFO>(PERSONALITY_TABLE.Record(static_cast<size_t>(k - 1)));
        if (p->inUse == 0) {
            list->addItem(Text(prefix) + QString::number(k), k);
        }
    }
}

CQtCombox* CAnaChanEditDlg::ToneBox(int id) const {
    return Ctl<CQtCombox>(id);
}

QString CAnaChanEditDlg::ToneText(int id) const {
    // The list's first item is the no-tone entry.
    const QString text = List(id)->currentText().trimmed();
    // Blank text and the no-tone entry both come out empty, so the talkaround rule takes two boxes
    // without a tone as equal.
    return text.isEmpty() || text == List(id)->itemText(0) ? QString() : text;
}

bool CAnaChanEditDlg::DecodeToneSet() const {
    return !ToneText(kRxTone).isEmpty();
}

// The personality and the decode tone must be selected before FillRxSquelchModeList reads them;
// called earlier, it would list the modes for the channel shown before.
void CAnaChanEditDlg::LoadKind() {
    FillPersonalityList();
    SetBox(Box(kRxOnly), m_record.rxOnly);
    // For a receive-only channel OnRxOnly also clears the talkaround boxes. Their stored state is
    // put back further down, so the opened channel shows what it holds, though greyed.
    m_bLoadingRecord = true;
    OnRxOnly();
    m_bLoadingRecord = false;
    SelectData(List(kScanList), m_record.scanList);
    // LoadChannel has already ticked auto scan from the record. The rule clears it when there is
    // no scan list, which is why the list is selected first.
    UpdateAutoScanCheck();
    SelectData(List(kSpacing), m_record.spacing);
    // With this marker file the field is fixed to its first entry, 12.5, whatever the record
    // holds.
    if (MarkerExists(QStringLiteral("NAmerica.txt"))) {
        List(kSpacing)->setEnabled(false);
        List(kSpacing)->setCurrentIndex(0);
    } else {
        List(kSpacing)->setEnabled(true);
    }
    SelectData(List(kTxSignalSystem), m_record.txSignalSystem);
    SelectData(List(kRxSignalSystem), m_record.rxSignalSystem);
    SelectData(List(kSwitchSquelch), m_record.switchSquelchMode);
    SelectData(List(kForcedMonitor), m_record.forcedMonitorMode);
    List(kTailPhase)->setCurrentIndex(m_record.tailPhase != 0 ? 1 : 0);
    SelectData(List(kAutoResetType), m_record.autoResetType);
    SelectData(List(kPersonality), m_record.personality);
    channeltones::ShowTone(ToneBox(kTxTone), m_record.txTone);
    channeltones::ShowTone(ToneBox(kRxTone), m_record.rxTone);
    FillRxSquelchModeList(false);
    SelectData(List(kRxSquelchMode), m_record.rxSquelchMode);
    FillTxAdmitList(false);
    SelectData(List(kAdmit), m_record.txAdmit);
    SelectData(List(kMonitorSquelch), m_record.monitorSquelchMode);
    SetBox(Box(kTalkaround), m_record.talkaround);
    SetBox(Box(kTalkaroundLock), m_record.talkaroundLock);
    SetBox(Box(kCompander), m_record.compander);
    SetBox(Box(kScrambler), m_record.scrambler);
    SetBox(Box(kEmphasis), m_record.emphasis);
    SetBox(Box(kTailElimination), m_record.tailElimination);
    // These rules come after the boxes are set, because a box they disable is cleared as well.
    UpdateAlarmAckCheck();
    UpdateVoxCheck(m_record.rxOnly != 0);
    UpdateLoneWorkerCheck();
    // Notes the loaded frequencies, tones and systems as the state later edits are compared with,
    // and leaves the ticks of a simplex channel alone.
    m_bLoadingRecord = true;
    UpdateTalkaroundChecks();
    m_bLoadingRecord = false;
}

// Writes to m_record only; StoreChannel carries it into the codeplug. Receive only and the two
// talkaround boxes are loaded by LoadKind but saved by the base class in SaveChannel.
void CAnaChanEditDlg::SaveKind() {
    StoreData(List(kScanList), m_record.scanList);
    StoreData(List(kSpacing), m_record.spacing);
    StoreData(List(kAdmit), m_record.txAdmit);
    StoreData(List(kRxSignalSystem), m_record.rxSignalSystem);
    StoreData(List(kTxSignalSystem), m_record.txSignalSystem);
    StoreData(List(kRxSquelchMode), m_record.rxSquelchMode);
    StoreData(List(kMonitorSquelch), m_record.monitorSquelchMode);
    StoreData(List(kSwitchSquelch), m_record.switchSquelchMode);
    StoreData(List(kForcedMonitor), m_record.forcedMonitorMode);
    StoreData(List(kAutoResetType), m_record.autoResetType);
    m_record.tailPhase = List(kTailPhase)->currentIndex() > 0 ? 1 : 0;
    StoreData(List(kPersonality), m_record.personality);
    channeltones::StoreTone(m_record.txTone, ToneBox(kTxTone));
    channeltones::StoreTone(m_record.rxTone, ToneBox(kRxTone));
    StoreBox(Box(kCompander), m_record.compander);
    StoreBox(Box(kScrambler), m_record.scrambler);
    StoreBox(Box(kEmphasis), m_record.emphasis);
    StoreBox(Box(kTailElimination), m_record.tailElimination);
}

void CAnaChanEditDlg::OnRxOnly() {
    const bool rxOnly = Box(kRxOnly)->isChecked();
    Enable({kTxFrequency, kAdmit, kTxTone, kPower, kTot, kTotSpin, kPreAlert, kPreAlertSpin, kRekey,
            kRekeySpin, kReset, kResetSpin, kGpsReply, kTxSignalSystem},
           !rxOnly);
    if (rxOnly) {
        // EnableBox clears as well as greys, so VOX and talkaround do not stay ticked without a
        // transmit side. The fields greyed by Enable above keep their values.
        EnableBox(kVox, false);
        EnableBox(kTalkaround, false);
        EnableBox(kTalkaroundLock, false);
        return;
    }
    // Enabling a box does not tick it again: what receive only has cleared stays clear when the
    // user takes it back.
    UpdateVoxCheck(m_bLoadingRecord ? m_record.rxOnly != 0 : rxOnly);
    FrequencyRule(); // the frequencies, tones and systems decide the talkaround boxes again
}

void CAnaChanEditDlg::FrequencyRule() {
    UpdateTalkaroundChecks();
}

// A simplex channel (equal frequencies, tones and signalling systems) has no talkaround: the boxes are
// greyed, and cleared when the user's change made the channel simplex. A loaded channel keeps what it stored.
void CAnaChanEditDlg::UpdateTalkaroundChecks() {
    // Frequencies are compared in whole hertz and not as typed, so 446.5 and 446.500000 match. A
    // list without a selection yields 0, the same as none.
    const QStringList inputs{QString::number(Hertz(FrequencyValue(Edit(kRxFrequency)->text()))),
                             QString::number(Hertz(FrequencyValue(Edit(kTxFrequency)->text()))),
                             ToneText(kRxTone),
                             ToneText(kTxTone),
                             QString::number(List(kRxSignalSystem)->currentData().toInt()),
                             QString::number(List(kTxSignalSystem)->currentData().toInt())};
    // Leaving a field without altering it gives the same inputs as before and clears nothing.
    // Receive only is not among the inputs, so toggling it does not count as a change either.
    const bool changed = !m_bLoadingRecord && inputs != m_talkaroundInputs;
    m_talkaroundInputs = inputs;
    const bool simplex = inputs[0] == inputs[1] && inputs[2] == inputs[3] && inputs[4] == inputs[5];
    if (simplex) {
        Enable({kTalkaround, kTalkaroundLock}, false);
        if (changed) {
            Box(kTalkaround)->setChecked(false);
            Box(kTalkaroundLock)->setChecked(false);
        }
    } else if (!Box(kRxOnly)->isChecked()) {
        // Under receive only this is skipped, and the boxes stay greyed as OnRxOnly left them.
        Enable({kTalkaround, kTalkaroundLock}, true);
    }
}

void CAnaChanEditDlg::FillRxSquelchModeList(bool keepSelection) {
    QComboBox* list = List(kRxSquelchMode);
    // Remembered by value, since the same mode may stand at another position in the rebuilt list;
    // -1 means nothing was selected.
    const int previous = list->currentIndex() >= 0 ? list->currentData().toInt() : -1;
    const bool tone = DecodeToneSet();
    const bool personality =
        List(kPersonality)->currentIndex() >= 0 && List(kPersonality)->currentData().toInt() != 0;
    list->clear();
    for (int mode : tablerules::RxSquelchModes(tone, personality)) {
        list->addItem(Text(4844 + mode), mode);
    }
    if (!keepSelection) {
        // While loading, LoadKind selects the record's mode and fills the admit list itself.
        return;
    }
    const int at = list->findData(previous);
    list->setCurrentIndex(at >= 0 ? at : 0);
    // Modes 1, 3 and 4 do not outlive the decode tone: with mode 3 selected and the tone box
    // emptied, the first entry is taken.
    if (at < 0 || (!tone && (previous == 1 || previous == 3 || previous == 4))) {
        list->setCurrentIndex(0);
    }
    // Selecting from code raises no activated signal, so the admit list has to be brought along
    // here.
    FillTxAdmitList(true);
}

void CAnaChanEditDlg::FillTxAdmitList(bool keepSelection) {
    QComboBox* list = List(kAdmit);
    const int previous = list->currentIndex() >= 0 ? list->currentData().toInt() : -1;
    QComboBox* squelch = List(kRxSquelchMode);
    // After a user's change the mode now selected counts, while loading the record's own.
    const int mode = keepSelection ? (squelch->currentIndex() >= 0 ? squelch->currentData().toInt() : 0)
                                   : m_record.rxSquelchMode;
    list->clear();
    for (int v : tablerules::TxAdmitValues(mode)) {
        list->addItem(Text(v == 2 ? 4860 : 4858 + v), v);
    }
    if (keepSelection) {
        const int at = list->findData(previous);
        // An admit value the new mode does not offer gives way to the first entry.
        list->setCurrentIndex(at >= 0 ? at : 0);
    }
}
