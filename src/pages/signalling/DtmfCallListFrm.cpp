/*
 * Edits the DTMF call records on top of CRecordPage. Name and system travel through the bindings
 * in m_fields, while the number is shown by ApplyRules and stored by SaveOwnFields, both through
 * DtmfDigits. The system list is built from the systems in use and is rebuilt before each load.
 */
#include "pages/signalling/DtmfCallListFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "pages/signalling/DtmfDigits.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstddef>

namespace {

using C = DTMF_CALL_INFO;

constexpr int kNumberChars = 16;

// Takes a zero-based index and needs g_pMachineData to be set, so callers check that first.
C* Call(int index) {
    return g_pMachineData->At<C>(DTMF_CALL_TABLE.Record(static_cast<size_t>(index)));
}

} // namespace

CDtmfCallListFrm::CDtmfCallListFrm()
    : CRecordPage(5401_txt, 92031_txt,
                  {.table = DTMF_CALL_TABLE,
                   .inUseOffset = offsetof(C, inUse),
                   .tabCaptionFormat = QStringLiteral("List %1")}) {
    FieldGroup(kGroup);
    AddEdit(kName, kNameLabel);
    AddEdit(kNumber, kNumberLabel);
    AddCombo(kSystem, kSystemLabel);
    // The number is an 8-bit digit text with a length byte of its own, the entry number a 16-bit word: both
    // are saved by SaveOwnFields.
    m_recordControls.push_back(kNumber);
    m_fields = {
        Bind::Text(VORL_MEMBER(C, alias), 16).On(kName),
        Bind::ItemRef(VORL_MEMBER(C, dtmfSystem)).On(kSystem),
    };
}

void CDtmfCallListFrm::InitControls() {
    SetCaptions(
        {{kGroup, 5401_txt}, {kNameLabel, 5434_txt}, {kNumberLabel, 5433_txt}, {kSystemLabel, 5400_txt}});
    FillSystemList();
    CRecordPage::InitControls();
    auto* number = Ctrl<CSubEdit>(kNumber);
    number->SetAllowedChars(QString::fromLatin1(DtmfDigits::kAllowed), true);
    number->setMaxLength(kNumberChars);
}

void CDtmfCallListFrm::FillSystemList() {
    auto* list = Ctrl<QComboBox>(kSystem);
    list->clear();
    if (!g_pMachineData) {
        return;
    }
    // The item data is the system's number, not its place in the list: with systems 1 and 3 in
    // use, the second item carries 3.
    for (int s = 1; s <= tablerules::kDtmfSystems; ++s) {
        if (tablerules::DtmfSystemInUse(*g_pMachineData, s)) {
            list->addItem(CUfApp::GetLangText(5430_txt) + QLatin1Char(' ') + QString::number(s), s);
        }
    }
}

bool CDtmfCallListFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // The system table counts too, because the system list is built from it.
    return areas.Overlaps(DTMF_CALL_TABLE.offset, DTMF_CALL_TABLE.size) ||
           areas.Overlaps(DTMF_SYSTEM_TABLE.offset, DTMF_SYSTEM_TABLE.size);
}

void CDtmfCallListFrm::LoadControls() {
    // The list is refilled before the base class loads the record, so the record meets the systems
    // in use now.
    FillSystemList();
    CRecordPage::LoadControls();
}

void CDtmfCallListFrm::DefaultRecord(int index, uint8_t* record) {
    auto* c = reinterpret_cast<C*>(record);
    const int system = g_pMachineData ? tablerules::LowestDtmfSystem(*g_pMachineData) : 0;
    // A result of 0 stands for no system in use, and the new call then refers to system 1; if the
    // lowest one in use is 3, it gets 3.
    c->dtmfSystem = static_cast<uint8_t>(system == 0 ? 1 : system);
    c->toneStrip = 0;
    c->transmitChannel = 0;
    DtmfDigits::Write(c->dtmfNumber, sizeof c->dtmfNumber, c->digitCount, QStringLiteral("12345"));
    recordnames::SetSlotText(c->alias, sizeof c->alias, QStringLiteral("Call List%1").arg(index + 1),
                             TextFiller(DTMF_CALL_TABLE));
    // Records are indexed from 0 but numbered from 1, so the first one is number 1 and is named
    // "Call List1".
    c->number = static_cast<uint16_t>(index + 1);
}

CAreaSet CDtmfCallListFrm::RecordRemoved(int number) {
    return tablerules::DtmfCallRemoved(*g_pMachineData, number);
}

void CDtmfCallListFrm::ApplyRules() {
    auto* number = Ctrl<QLineEdit>(kNumber);
    if (!g_pMachineData || !RecordInUse(Current())) {
        number->clear();
        return;
    }
    const C* c = Call(Current());
    // The limit is reset before the text is set; otherwise a limit widened for an earlier record
    // would carry over to this one.
    number->setMaxLength(kNumberChars); // a longer stored text widens it for its record only
    FieldBinding::SetTextFitting(number, DtmfDigits::Read(c->dtmfNumber, sizeof c->dtmfNumber));
}

void CDtmfCallListFrm::SaveOwnFields(int index, uint8_t* record) {
    auto* c = reinterpret_cast<C*>(record);
    // Write leaves the field and its length byte alone when the text is unchanged, whereas the
    // entry number below is rewritten on each save.
    DtmfDigits::Write(c->dtmfNumber, sizeof c->dtmfNumber, c->digitCount, Ctrl<QLineEdit>(kNumber)->text());
    c->number = static_cast<uint16_t>(index + 1);
}
