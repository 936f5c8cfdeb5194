/*
 * Provides the common page for a table of MDC1200 messages, laid out by the Message description
 * that a derived page hands to the constructor. The description supplies the field offsets,
 * control ids and texts, and the bindings in m_fields connect them to the controls. The system
 * list depends on another table, so it is rebuilt before the base class loads the controls, and
 * the page reports an interest in changes to that table too.
 */
#include "pages/signalling/MdcMessageFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/MdcRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"

#include <QComboBox>
#include <QPushButton>

namespace {

constexpr int kTextChars = 16;

} // namespace

// The base class and the controls are set up from the parameter; m_message keeps a copy because
// derived pages pass a temporary, while later methods still need the description.
CMdcMessageFrm::CMdcMessageFrm(const Message& message)
    : CRecordPage(message.titleText, message.helpText,
                  {.table = message.table,
                   .inUseOffset = message.inUse,
                   .numberOffset = static_cast<int>(message.number),
                   .tabCaptionFormat = QStringLiteral("MDC %1")}),
      m_message(message) {
    Control(kCancel)->hide();
    FieldGroup(message.group);
    AddEdit(message.edit, message.editLabel);
    AddCombo(kSystem, kSystemLabel);
    AddCheck(kExpectAnswer);
    AddCheck(kNoSubAudio);
    // The system is bound by item data, since its position in the list says nothing about its
    // number: with systems 2 and 5 in use, position 1 is system 5.
    m_fields = {
        Bind::Text(message.text, kTextChars).On(message.edit),
        Bind::ItemRef(message.system).On(kSystem),
        Bind::Check(message.expectAnswer).On(kExpectAnswer),
        Bind::Check(message.noSubAudio).On(kNoSubAudio),
    };
}

void CMdcMessageFrm::InitControls() {
    SetCaptions({{m_message.group, m_message.groupText},
                 {m_message.editLabel, m_message.editLabelText},
                 {kSystemLabel, 2262_txt},
                 {kExpectAnswer, 2263_txt},
                 {kNoSubAudio, 2264_txt}});
    FillSystemList();
    CRecordPage::InitControls();
}

void CMdcMessageFrm::LoadControls() {
    // The items must be there before the base class selects the stored system among them.
    FillSystemList();
    CRecordPage::LoadControls();
}

bool CMdcMessageFrm::ShowsAnyOf(const CAreaSet& areas) const {
    return areas.Overlaps(m_message.table.offset, m_message.table.size) ||
           areas.Overlaps(MDC_SYSTEM_TABLE.offset, MDC_SYSTEM_TABLE.size);
}

// Clearing the list also drops its selection. Without machine data it stays empty.
void CMdcMessageFrm::FillSystemList() {
    auto* list = Ctrl<QComboBox>(kSystem);
    list->clear();
    if (!g_pMachineData) {
        return;
    }
    for (int s = 1; s <= tablerules::kMdcSystems; ++s) {
        if (tablerules::MdcSystemInUse(*g_pMachineData, s)) {
            list->addItem(QStringLiteral("%1 %2").arg(CUfApp::GetLangText(2850_txt)).arg(s), s);
        }
    }
}

void CMdcMessageFrm::DefaultRecord(int index, uint8_t* record) {
    // The index counts from 0 and the names from 1, so the first record gets number 1 in its text.
    recordnames::SetSlotText(record + m_message.text.offset, static_cast<size_t>(m_message.text.width),
                             QString::fromLatin1(m_message.defaultText).arg(index + 1),
                             TextFiller(m_message.table));
    // The first system listed: the lowest in use.
    const int first = g_pMachineData ? tablerules::LowestMdcSystem(*g_pMachineData) : 0;
    // With no system in use the byte becomes 0xFF, which matches no item of the list.
    record[m_message.system.offset] = static_cast<uint8_t>(first == 0 ? 0xFF : first);
    record[m_message.expectAnswer.offset] = 0;
    record[m_message.noSubAudio.offset] = 0;
}
