/*
 * Edits the five-tone encode sequence records, whose digits sit in one of two text slots chosen by
 * signallingType. The other fields run through the bindings set up in the constructor, while
 * ApplyRules shows the digits and SaveOwnFields stores them. The system list offers only systems
 * in use, so it is rebuilt ahead of each load. OnKindChanged and SaveOwnFields share m_bRetyped,
 * which forces the digits to be written after a change of kind until ApplyRules clears it.
 */
#include "pages/signalling/5TEncodeSeqFrm.h"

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

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using S = FIVE_TONE_ENCODE_SEQ_INFO;

constexpr int kStep = 10;                // ms per stored unit
constexpr int kMaxTime = 2550;           // ms
constexpr int kCodeChars = 64;           // sixteen tones of at most four characters
constexpr int kTelephoneDigits = 20;     // the field holds them without a terminator
constexpr uint8_t kPreCarrierUnits = 14; // 140 ms
const char kDefaultSequence[] = "12345";

bool Never() {
    return false;
}

// The text of an 8-bit slot up to its terminator (or its end).
QString SlotText(const char* slot, size_t size) {
    // strnlen stops at the slot's size, so a slot filled to its last byte without a terminator is
    // read whole and not beyond.
    return QString::fromLatin1(slot, static_cast<qsizetype>(strnlen(slot, size)));
}

// Text longer than the slot is cut and the remainder is zeroed: "12345" sets five bytes and clears
// the others. Text that fills the slot leaves no terminator, which SlotText allows for.
void SetSlot(char* slot, size_t size, const QString& text) {
    const QByteArray bytes = text.toLatin1().left(static_cast<qsizetype>(size));
    std::memset(slot, 0, size);
    std::memcpy(slot, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Dereferences g_pMachineData, so callers test it first, as ApplyRules does.
const S* Sequence(int index) {
    return g_pMachineData->At<S>(FIVE_TONE_ENCODE_SEQ_TABLE.Record(static_cast<size_t>(index)));
}

} // namespace

C5TEncodeSeqFrm::C5TEncodeSeqFrm()
    : CRecordPage(2806_txt, 92042_txt,
                  {.table = FIVE_TONE_ENCODE_SEQ_TABLE,
                   .inUseOffset = offsetof(S, inUse),
                   .tabCaptionFormat = QStringLiteral("Seq %1")}) {
    FieldGroup(kGroup);
    AddCombo(kSystem, kSystemLabel);
    AddControl<CDtmfEdit>(kSequence, kSequenceLabel);
    AddSpinEdit(kPreCarrier, kPreCarrierSpin, kPreCarrierLabel);
    AddSpinEdit(kExtension, kExtensionSpin, kExtensionLabel);
    AddCombo(kKind, kKindLabel);
    // The digits are 8-bit text in one of two slots, chosen by the kind: the page loads and saves them.
    m_recordControls.push_back(kSequence);
    // The extension's binding names only its edit, so the spin is registered here by hand.
    m_recordControls.push_back(kExtensionSpin);
    m_fields = {
        Bind::ItemRef(VORL_MEMBER(S, fiveToneSystem)).On(kSystem),
        Bind::SecondsInSteps(VORL_MEMBER(S, preCarrierTime), 0, kMaxTime, kStep)
            .On(kPreCarrier, kPreCarrierSpin),
        // The extension's spin steps through a list of values (its first one the "off" text).
        Bind::SecondsInSteps(VORL_MEMBER(S, firstToneExtension), 0, kMaxTime, kStep).On(kExtension),
        Bind::Index(VORL_MEMBER(S, signallingType)).On(kKind).ShownWhen(Never),
    };
    // The activated signal comes from a user's choice and not from setting the index in code, so
    // loading a record does not reset its digits.
    connect(Ctrl<QComboBox>(kKind), &QComboBox::activated, this, [this] { OnKindChanged(); });
}

void C5TEncodeSeqFrm::InitControls() {
    SetCaptions({{kGroup, 2806_txt},
                 {kSystemLabel, 2801_txt},
                 {kSequenceLabel, 2802_txt},
                 {kPreCarrierLabel, 2803_txt},
                 {kExtensionLabel, 2804_txt},
                 {kKindLabel, 2800_txt}});
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kKind), 2805_txt);
    FillSystemList();
    CRecordPage::InitControls();
    // The binding with the Never condition names the kind list alone; its label is hidden
    // separately.
    Control(kKindLabel)->setVisible(false);
    auto* spin = Ctrl<CSubSpin>(kExtensionSpin);
    auto* edit = Ctrl<CSubEdit>(kExtension);
    spin->SetBuddy(edit);
    spin->ClearValues();
    // The off text takes position 0 and the loop adds 10 to 2550 after it, so a value's position
    // equals its stored units: 140 ms is at position 14.
    spin->AddValue(CUfApp::GetLangText(2808_txt));
    for (int ms = kStep; ms <= kMaxTime; ms += kStep) {
        spin->AddValue(QString::number(ms));
    }
    edit->setMaxLength(4);
    BindSpinValidation(edit, spin, 1);
    Ctrl<CSubEdit>(kPreCarrier)->setMaxLength(4);
    SetGrammar(false);
}

// Called again on each load, hence the clear. Without machine data the list stays empty.
void C5TEncodeSeqFrm::FillSystemList() {
    auto* list = Ctrl<QComboBox>(kSystem);
    list->clear();
    if (!g_pMachineData) {
        return;
    }
    const QString prefix = CUfApp::GetLangText(2807_txt);
    for (int s = 1; s <= tablerules::kFiveToneSystems; ++s) {
        if (tablerules::FiveToneSystemInUse(*g_pMachineData, s)) {
            // The text shows the number counted from 1, but the item carries the zero-based index
            // that the record stores: system 3 carries 2.
            list->addItem(prefix + QString::number(s), s - 1);
        }
    }
}

// The system table counts too, because the system list is built from it.
bool C5TEncodeSeqFrm::ShowsAnyOf(const CAreaSet& areas) const {
    return areas.Overlaps(FIVE_TONE_ENCODE_SEQ_TABLE.offset, FIVE_TONE_ENCODE_SEQ_TABLE.size) ||
           areas.Overlaps(FIVE_TONE_SYSTEM_TABLE.offset, FIVE_TONE_SYSTEM_TABLE.size);
}

void C5TEncodeSeqFrm::LoadControls() {
    // Refilled before the base class loads the fields, so that the stored system is looked up
    // among the systems now in use.
    FillSystemList();
    CRecordPage::LoadControls();
}

// Switches the digit edit between telephone digits (mode 0, 20 characters) and tone codes (mode 1,
// 64 characters). The system list can be used only for tone codes in a record that is in use.
void C5TEncodeSeqFrm::SetGrammar(bool telephoneDigits) {
    auto* edit = Ctrl<CDtmfEdit>(kSequence);
    edit->m_nMode = telephoneDigits ? 0 : 1;
    edit->setMaxLength(telephoneDigits ? kTelephoneDigits : kCodeChars);
    // Telephone digits are sent without a five-tone system: the list stays as stored.
    Ctrl<QComboBox>(kSystem)->setEnabled(!telephoneDigits && RecordInUse(Current()));
}

void C5TEncodeSeqFrm::DefaultRecord(int, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    SetSlot(s->codeSequence, sizeof s->codeSequence, QString::fromLatin1(kDefaultSequence));
    std::memset(s->telephoneDigits, 0, sizeof s->telephoneDigits);
    s->telephoneDigitCount = 0;
    // With no system to offer the index is negative; raising it to 0 keeps the cast from turning
    // -1 into 255.
    const int system = g_pMachineData ? tablerules::LowestFiveToneSystemIndex(*g_pMachineData) : -1;
    s->fiveToneSystem = static_cast<uint8_t>(std::max(system, 0));
    s->preCarrierTime = kPreCarrierUnits;
    s->firstToneExtension = 0;
    s->signallingType = 0;
}

CAreaSet C5TEncodeSeqFrm::RecordRemoved(int number) {
    return tablerules::FiveToneSequenceRemoved(*g_pMachineData, number);
}

void C5TEncodeSeqFrm::ApplyRules() {
    // The digits about to be shown come from the record, so an earlier change of kind no longer
    // counts.
    m_bRetyped = false;
    auto* edit = Ctrl<CDtmfEdit>(kSequence);
    if (!g_pMachineData || !RecordInUse(Current())) {
        edit->clear();
        SetGrammar(false);
        return;
    }
    const S* s = Sequence(Current());
    const bool telephone = s->signallingType != 0;
    // Comes before the text because it sets the length limit and the key grammar under which the
    // digits are shown.
    SetGrammar(telephone);
    FieldBinding::SetTextFitting(edit, telephone ? SlotText(s->telephoneDigits, kTelephoneDigits)
                                                 : SlotText(s->codeSequence, sizeof s->codeSequence));
    // A stored 0 means no extension and must appear as the spin's first value, the off text,
    // rather than as a time.
    if (s->firstToneExtension == 0) {
        FieldBinding::SetTextFitting(Ctrl<QLineEdit>(kExtension), CUfApp::GetLangText(2808_txt));
    }
}

void C5TEncodeSeqFrm::OnKindChanged() {
    if (!RecordInUse(Current())) {
        return;
    }
    const bool telephone = Ctrl<QComboBox>(kKind)->currentIndex() > 0;
    SetGrammar(telephone);
    Ctrl<CDtmfEdit>(kSequence)->setText(QString::fromLatin1(kDefaultSequence));
    // Without this flag, a target slot that already held "12345" would look unchanged, and the
    // save would return before emptying the other slot.
    m_bRetyped = true;
}

// The digits go into the slot of the record's kind. A slot whose text is unchanged keeps every byte; a
// written slot empties the other one.
void C5TEncodeSeqFrm::SaveOwnFields(int, uint8_t* record) {
    // The kind is read from the record and not from the list, so the bound kind field has to be
    // stored before this runs.
    auto* s = reinterpret_cast<S*>(record);
    // Compared in upper case with the raw stored text, so a stored "12a4" counts as changed and is
    // rewritten as "12A4".
    const QString shown = Ctrl<CDtmfEdit>(kSequence)->text().toUpper();
    if (s->signallingType == 0) {
        if (!m_bRetyped && shown == SlotText(s->codeSequence, sizeof s->codeSequence)) {
            return;
        }
        SetSlot(s->codeSequence, sizeof s->codeSequence, shown.left(kCodeChars));
        // One zero byte is enough, since SlotText stops at the first terminator.
        s->telephoneDigits[0] = '\0';
        s->telephoneDigitCount = 0;
        return;
    }
    if (!m_bRetyped && shown == SlotText(s->telephoneDigits, kTelephoneDigits)) {
        return;
    }
    const QString digits = shown.left(kTelephoneDigits);
    SetSlot(s->telephoneDigits, sizeof s->telephoneDigits, digits);
    // The count is kept beside the digits because twenty of them fill the field without a
    // terminator.
    s->telephoneDigitCount = static_cast<uint8_t>(digits.size());
    s->codeSequence[0] = '\0';
}
