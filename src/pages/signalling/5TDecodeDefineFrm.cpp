/*
 * Edits five-tone decode definitions: up to three tone sequences with a group-call box per tone,
 * plus options and the acknowledge and system lists. Simple members go through the field list, but
 * sequences and their flags are handled by hand: ApplyRules reads them from the record and
 * SaveOwnFields writes them back. The chosen sequence count decides which rows are open, kept in
 * m_rowOn, and Editable combines that with the length of the text. ApplySequenceCount has to run
 * after the count, texts or boxes are loaded, since it brings rows and boxes into line with them.
 */
#include "pages/signalling/5TDecodeDefineFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/rules/FiveToneRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/DtmfEdit.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using D = FIVE_TONE_DECODE_INFO;

// One byte more than the longest sequence, which leaves room for a closing zero after 64
// characters.
constexpr int kSlotBytes = 65;
constexpr int kSequenceChars = 64;
constexpr int kMatchingTelegrams = 32;
const char kDefaultSequence[] = "12345";

// Condition for fields whose controls stay hidden while their bytes are still bound to the record.
bool Never() {
    return false;
}

template <class W>
W* Named(W* w, int id) {
    // The id is stored as the object name, which is what ties these hand-made widgets to the
    // numbers later passed to Ctrl and Control.
    w->setObjectName(QString::number(id));
    return w;
}

QString SlotText(const char* slot) {
    // The length is limited to the slot, so a slot without a closing zero does not run into the
    // next one.
    return QString::fromLatin1(slot, static_cast<qsizetype>(strnlen(slot, kSlotBytes)));
}

void SetSlot(char* slot, const QString& text) {
    // Cutting to 64 characters before the copy keeps the last of the 65 bytes zero.
    const QByteArray bytes = text.toLatin1().left(kSequenceChars);
    std::memset(slot, 0, kSlotBytes);
    std::memcpy(slot, bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

C5TDecodeDefineFrm::C5TDecodeDefineFrm()
    : CRecordPage(2821_txt, 92044_txt,
                  {.table = FIVE_TONE_DECODE_TABLE,
                   .inUseOffset = offsetof(D, inUse),
                   .tabCaptionFormat = QStringLiteral("Def %1"),
                   .tabsShown = 16}) {
    AddCombo(kDecodeType, kDecodeTypeLabel);
    AddCombo(kSequenceCount, kSequenceCountLabel);
    AddCombo(kSystem, kSystemLabel);

    // The sequences: per sequence its edit, then the tone positions and below them the group-call boxes.
    auto* sequences = Named(new QGroupBox(Group()), kSequenceGroup);
    auto* grid = new QGridLayout(sequences);
    grid->setHorizontalSpacing(4);
    for (int s = 0; s < kSequences; ++s) {
        // Three grid rows belong to a sequence: sequence 1 has its edit in row 3, the tone
        // positions in row 4 and the group-call boxes in row 5.
        const int row = 3 * s;
        grid->addWidget(Named(new QLabel(sequences), kSequenceLabel[s]), row, 0);
        m_sequence[s] = Named(new CDtmfEdit(sequences), kSequenceEdit[s]);
        m_sequence[s]->m_nMode = 1;
        m_sequence[s]->setMaxLength(kSequenceChars);
        grid->addWidget(m_sequence[s], row, 1, 1, kTones);
        grid->addWidget(Named(new QLabel(sequences), kGroupRowLabel[s]), row + 2, 0);
        for (int p = 0; p < kTones; ++p) {
            // Position labels and boxes take consecutive ids from the first one of their row, so a
            // tone's control is found by adding its index.
            auto* position = Named(new QLabel(QString::number(p + 1), sequences), kFirstPositionLabel[s] + p);
            position->setAlignment(Qt::AlignCenter);
            grid->addWidget(position, row + 1, p + 1, Qt::AlignCenter);
            m_groupBox[s][p] = Named(new QCheckBox(sequences), kFirstGroupBox[s] + p);
            grid->addWidget(m_groupBox[s][p], row + 2, p + 1, Qt::AlignCenter);
        }
        // This fires on changes made by code as well as by typing, so boxes follow clear and
        // setText unless signals are blocked.
        connect(m_sequence[s], &QLineEdit::textChanged, this, [this, s] { UpdateGroupBits(s); });
    }
    AddBlock(sequences);

    // The options: nine boxes (two of them never shown) and the lists of what is sent back.
    auto* options = Named(new QGroupBox(Group()), kOptionGroup);
    auto* form = new QGridLayout(options);
    const int boxes[] = {kIndividualAlert, kGroupAlert, kMissedAlert, kMissedIndicator, kDecodeIndicator,
                         kExternalAlarm,   kAutoReset,  kAnswerTimer, kCallBack};
    int shown = 0;
    for (int id : boxes) {
        auto* box = Named(new QCheckBox(options), id);
        const bool hidden = id == kDecodeIndicator || id == kExternalAlarm;
        // The two hidden boxes share a cell to the side and are not counted in shown, so the seven
        // visible ones fill two columns without a gap: the seventh lands in row 3, column 0.
        form->addWidget(box, hidden ? 5 : shown / 2, hidden ? 2 : shown % 2);
        shown += hidden ? 0 : 1;
    }
    const std::pair<int, int> lists[] = {{kAutoAck, kAutoAckLabel},
                                         {kForwardAck, kForwardAckLabel},
                                         {kMatchingTelegram, kMatchingTelegramLabel},
                                         {kOutputControl, kOutputControlLabel}};
    // The lists start below row 5, the one that holds the hidden boxes.
    int row = 6;
    for (const auto& [id, label] : lists) {
        form->addWidget(Named(new QLabel(options), label), row, 0);
        form->addWidget(Named(new QComboBox(options), id), row++, 1);
        // The field rows name just the lists, so their labels are added to the record's controls
        // separately.
        m_recordControls.push_back(label);
    }
    form->addWidget(Named(new QLabel(options), kFirstToneLabel), row, 0);
    form->addWidget(Named(new CSubEdit(options), kFirstTone), row, 1);
    form->addWidget(Named(new CSubSpin(options), kFirstToneSpin), row, 2);
    AddBlock(options);

    m_recordControls.insert(m_recordControls.end(), {kSequenceGroup, kOptionGroup});
    m_fields = {
        Bind::ItemRef(VORL_MEMBER(D, decodeType)).On(kDecodeType),
        Bind::ItemRef(VORL_MEMBER(D, sequenceCount)).On(kSequenceCount),
        Bind::Check(VORL_MEMBER(D, individualCallAlertTone)).On(kIndividualAlert),
        Bind::Check(VORL_MEMBER(D, groupCallAlertTone)).On(kGroupAlert),
        Bind::Check(VORL_MEMBER(D, missedCallAlertTone)).On(kMissedAlert),
        Bind::Check(VORL_MEMBER(D, missedCallIndicator)).On(kMissedIndicator),
        Bind::Check(VORL_MEMBER(D, decodeIndicator)).On(kDecodeIndicator).ShownWhen(Never),
        Bind::Check(VORL_MEMBER(D, externalAlarm)).On(kExternalAlarm).ShownWhen(Never),
        Bind::Check(VORL_MEMBER(D, autoResetStart)).On(kAutoReset),
        Bind::Check(VORL_MEMBER(D, callAnswerTimer)).On(kAnswerTimer),
        Bind::Check(VORL_MEMBER(D, callBack)).On(kCallBack),
        // The first-tone length is one byte shown and stored as it stands (never shown).
        Bind::Number(VORL_MEMBER(D, telegramFirstToneLength), 0, 255).On(kFirstTone).ShownWhen(Never),
        Bind::ItemRef(VORL_MEMBER(D, autoAnswer)).On(kAutoAck),
        Bind::ItemRef(VORL_MEMBER(D, callForwardAnswer)).On(kForwardAck),
        Bind::ItemRef(VORL_MEMBER(D, matchingEncodeTelegram)).On(kMatchingTelegram).ShownWhen(Never),
        Bind::Index(VORL_MEMBER(D, decodeOutputControl)).On(kOutputControl).ShownWhen(Never),
        Bind::ItemRef(VORL_MEMBER(D, fiveToneSystem)).On(kSystem),
    };
    // The activated signal comes from a choice by the user, not from code setting the list, so
    // loading a definition does not fill or empty its sequences.
    connect(Ctrl<QComboBox>(kSequenceCount), &QComboBox::activated, this,
            [this] { OnSequenceCountChanged(); });
}

void C5TDecodeDefineFrm::InitControls() {
    SetCaptions({{kDecodeTypeLabel, 2822_txt},
                 {kSequenceCountLabel, 2823_txt},
                 {kIndividualAlert, 2824_txt},
                 {kGroupAlert, 2825_txt},
                 {kMissedAlert, 2826_txt},
                 {kMissedIndicator, 2827_txt},
                 {kDecodeIndicator, 2828_txt},
                 {kExternalAlarm, 2829_txt},
                 {kAutoReset, 2830_txt},
                 {kAnswerTimer, 2831_txt},
                 {kCallBack, 2832_txt},
                 {kFirstToneLabel, 2833_txt},
                 {kAutoAckLabel, 2834_txt},
                 {kForwardAckLabel, 2835_txt},
                 {kMatchingTelegramLabel, 2836_txt},
                 {kOutputControlLabel, 2837_txt},
                 {kSystemLabel, 2838_txt},
                 {kSequenceGroup, 2847_txt},
                 {kOptionGroup, 2848_txt}});
    const int sequenceTexts[] = {2839_txt, 2840_txt, 2841_txt};
    for (int s = 0; s < kSequences; ++s) {
        Ctrl<QLabel>(kSequenceLabel[s])->setText(CUfApp::GetLangText(sequenceTexts[s]));
        Ctrl<QLabel>(kGroupRowLabel[s])->setText(CUfApp::GetLangText(2842_txt));
    }
    // The item data starts at 0: the value 0 stands for one open sequence, as ApplySequenceCount
    // compares row indexes with it.
    CUfAppUi::FillComboNumbers(Ctrl<QComboBox>(kSequenceCount), 0, false, kSequences, 0);
    CUfAppUi::FillComboNumberedNames(Ctrl<QComboBox>(kMatchingTelegram), 2844_txt, true, 2849_txt,
                                     kMatchingTelegrams, 0);
    auto* type = Ctrl<QComboBox>(kDecodeType);
    CUfAppUi::FillComboFromLangText(type, 2843_txt);
    // These items are taken out by their data rather than their position, so removing the first
    // does not affect finding the second.
    CUfAppUi::DeleteComboItemByData(type, 7);
    CUfAppUi::DeleteComboItemByData(type, 10);
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kOutputControl), 2846_txt);
    FillLists();
    CRecordPage::InitControls();
    // The hidden field rows cover the edit and the two lists; the labels and the spin beside them
    // are not named there and are hidden here.
    for (int id : {kFirstToneLabel, kFirstToneSpin, kMatchingTelegramLabel, kOutputControlLabel}) {
        Control(id)->setVisible(false);
    }
}

// The acknowledge entries in use (after none) and the five-tone systems in use.
void C5TDecodeDefineFrm::FillLists() {
    auto* system = Ctrl<QComboBox>(kSystem);
    system->clear();
    const QString none = CUfApp::GetLangText(2844_txt);
    const QString entry = CUfApp::GetLangText(2845_txt);
    for (int id : {kAutoAck, kForwardAck}) {
        auto* list = Ctrl<QComboBox>(id);
        list->clear();
        // Data 0 stands for no acknowledge, which is why the entries below count from 1.
        list->addItem(none, 0);
        // The pointer is tested in the loop condition, so without machine data the list still
        // offers its none entry.
        for (int n = 1; g_pMachineData && n <= tablerules::kFiveToneAutoAcks; ++n) {
            if (g_pMachineData
                    ->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(static_cast<size_t>(n - 1)))
                    ->inUse == 0) {
                list->addItem(entry + QString::number(n), n);
            }
        }
    }
    const QString prefix = CUfApp::GetLangText(2807_txt);
    for (int s = 1; g_pMachineData && s <= tablerules::kFiveToneSystems; ++s) {
        if (tablerules::FiveToneSystemInUse(*g_pMachineData, s)) {
            // Systems are stored from 0 although their captions count from 1: the entry for system
            // 1 carries 0. This differs from the acknowledge lists, which have no spare value to
            // offer here.
            system->addItem(prefix + QString::number(s), s - 1);
        }
    }
}

bool C5TDecodeDefineFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // Besides its own table the page depends on the two that feed its lists.
    for (const ImageArea& a : {FIVE_TONE_DECODE_TABLE, FIVE_TONE_SYSTEM_TABLE, FIVE_TONE_AUTO_ACK_TABLE}) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

void C5TDecodeDefineFrm::LoadControls() {
    // The lists are rebuilt before the base page loads the fields, so a stored number can be
    // matched with the entries now in use.
    FillLists();
    CRecordPage::LoadControls();
}

void C5TDecodeDefineFrm::DefaultRecord(int, uint8_t* record) {
    auto* d = reinterpret_cast<D*>(record);
    d->decodeType = 0;
    d->sequenceCount = 0;
    // The two options without a visible box are switched on as well, so their bytes do not keep an
    // old value.
    for (uint8_t* option : {&d->individualCallAlertTone, &d->groupCallAlertTone, &d->missedCallAlertTone,
                            &d->missedCallIndicator, &d->decodeIndicator, &d->externalAlarm,
                            &d->autoResetStart, &d->callAnswerTimer, &d->callBack}) {
        *option = 1;
    }
    d->telegramFirstToneLength = 0;
    d->autoAnswer = 0;
    d->callForwardAnswer = 0;
    d->matchingEncodeTelegram = 0;
    d->decodeOutputControl = 0;
    const int system = g_pMachineData ? tablerules::LowestFiveToneSystemIndex(*g_pMachineData) : -1;
    // No system in use gives -1, which would become 255 in the byte; it is raised to 0 instead.
    d->fiveToneSystem = static_cast<uint8_t>(std::max(system, 0));
    SetSlot(d->sequence[0], QString::fromLatin1(kDefaultSequence));
    SetSlot(d->sequence[1], QString());
    SetSlot(d->sequence[2], QString());
    std::memset(d->groupDigits, 0, sizeof d->groupDigits);
}

bool C5TDecodeDefineFrm::Editable(int sequence, int tone) const {
    // A tone's box is open if its row is open and the sequence reaches that tone: with 12345 in an
    // open row, indexes 0 to 4 are editable.
    return m_rowOn[sequence] && tone < m_sequence[sequence]->GetDigitCount();
}

void C5TDecodeDefineFrm::ApplyRules() {
    const bool on = g_pMachineData && RecordInUse(Current());
    if (!on) {
        for (int s = 0; s < kSequences; ++s) {
            // The row is closed before its text is cleared, because clearing triggers
            // UpdateGroupBits, which reads m_rowOn.
            m_rowOn[s] = false;
            m_sequence[s]->clear();
        }
        ApplySequenceCount();
        return;
    }
    const D* d = g_pMachineData->At<D>(FIVE_TONE_DECODE_TABLE.Record(static_cast<size_t>(Current())));
    for (int s = 0; s < kSequences; ++s) {
        {
            // With signals held back, the boxes are not adjusted while the row states still belong
            // to the definition shown before; ApplySequenceCount does it once at the end.
            const QSignalBlocker quiet(m_sequence[s]);
            FieldBinding::SetTextFitting(m_sequence[s], SlotText(d->sequence[s]));
        }
        for (int p = 0; p < kTones; ++p) {
            m_groupBox[s][p]->setChecked(d->groupDigits[s][p] != 0);
        }
    }
    // Flags stored beyond a sequence's length lose their tick on screen here, but the bytes stay
    // as they are until the text changes.
    ApplySequenceCount();
}

// Sequence rows up to the chosen number can be edited; a number the list does not offer leaves every row
// open, as loaded.
void C5TDecodeDefineFrm::ApplySequenceCount() {
    const bool on = RecordInUse(Current());
    const int count = on ? CUfAppUi::GetComboItemData(Ctrl<QComboBox>(kSequenceCount)) : -1;
    for (int s = 0; s < kSequences; ++s) {
        // Row indexes and the count both start at 0, so a count of 1 opens rows 0 and 1 and closes
        // row 2.
        m_rowOn[s] = on && (count < 0 || s <= count);
        for (int id : {kSequenceEdit[s], kSequenceLabel[s], kGroupRowLabel[s]}) {
            Control(id)->setEnabled(m_rowOn[s]);
        }
        for (int p = 0; p < kTones; ++p) {
            Control(kFirstPositionLabel[s] + p)->setEnabled(m_rowOn[s]);
        }
        // This comes after m_rowOn has its new value, since Editable depends on it.
        UpdateGroupBits(s);
    }
}

// A group-call box exists only for a tone of the sequence: the boxes beyond its length are cleared.
void C5TDecodeDefineFrm::UpdateGroupBits(int sequence) {
    for (int p = 0; p < kTones; ++p) {
        QCheckBox* box = m_groupBox[sequence][p];
        const bool editable = Editable(sequence, p);
        box->setEnabled(editable);
        // A closed row that still holds text has its boxes disabled but not cleared; just those
        // past the end of the text lose their tick.
        if (!editable && p >= m_sequence[sequence]->GetDigitCount()) {
            box->setChecked(false);
        }
    }
}

// A sequence that holds text keeps it; a newly opened empty row starts from the default sequence; rows beyond
// the number are emptied.
void C5TDecodeDefineFrm::OnSequenceCountChanged() {
    if (!RecordInUse(Current())) {
        return;
    }
    const int count = CUfAppUi::GetComboItemData(Ctrl<QComboBox>(kSequenceCount));
    for (int s = 0; s < kSequences; ++s) {
        // With a count of 0, rows 1 and 2 are emptied; row 0 keeps its text, or gets the default
        // if it has none.
        if (s > count) {
            m_sequence[s]->clear();
        } else if (m_sequence[s]->text().isEmpty()) {
            m_sequence[s]->setText(QString::fromLatin1(kDefaultSequence));
        }
    }
    // The text changes above updated the boxes with the old row states. This call opens the new
    // rows, so a row just given 12345 ends with five usable boxes.
    ApplySequenceCount();
}

// A sequence whose text is unchanged keeps every byte of its slot and the flags beyond its length; a changed
// one is written anew and loses the flags beyond its new length.
void C5TDecodeDefineFrm::SaveOwnFields(int, uint8_t* record) {
    auto* d = reinterpret_cast<D*>(record);
    for (int s = 0; s < kSequences; ++s) {
        // Compared in upper case, so letters typed in lower case do not count as a change to a
        // slot that holds them in upper case.
        const QString shown = m_sequence[s]->text().toUpper();
        const bool changed = shown != SlotText(d->sequence[s]);
        if (changed) {
            SetSlot(d->sequence[s], shown);
        }
        for (int p = 0; p < kTones; ++p) {
            uint8_t& flag = d->groupDigits[s][p];
            if (Editable(s, p)) {
                // The byte is written just when the tick differs from its meaning, so a flag
                // stored as some other non-zero value is not turned into 1 by a mere save.
                if (m_groupBox[s][p]->isChecked() != (flag != 0)) {
                    flag = m_groupBox[s][p]->isChecked() ? 1 : 0;
                }
            } else if (changed) {
                // Shortening 12345 to 123 clears the flags at indexes 3 and 4. A row emptied by a
                // lower count loses all its flags, as none of its tones is editable any more.
                flag = 0;
            }
        }
    }
}
