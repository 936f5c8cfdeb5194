/*
 * Edits a table of channels whose frequencies are typed directly instead of being derived from
 * bases. The base class runs the grid and calls the overrides: text columns go through CellText
 * and CommitText, the state column through FillCellList, CellItemData and CommitItem. These work
 * directly on the record in the machine data. The plan checkbox stands apart from the grid and
 * writes its switch when clicked, and its state is also handed to each new record.
 */
#include "pages/pdt/PdtScanFlexChFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/rules/PdtChannelRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "pages/pdt/FrequencyCells.h"
#include "ui/PageForm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace {

using R = PDT_FLEX_CHANNEL_INFO;
using namespace tablerules;

constexpr uint8_t kStateBit = 0x01;

R& Record(int index) {
    return *g_pMachineData->At<R>(PDT_FLEX_CHANNEL_TABLE.Record(static_cast<size_t>(index)));
}

// A typed frequency brought into the radio's receive band (a text without a number counts as 0).
uint32_t BandHertz(const QString& text) {
    // Both limits pass through the same text conversion as a shown frequency, so they are rounded
    // alike. The upper limit is kept from falling below the lower one, because std::clamp is
    // undefined for reversed limits. With a band of 350 to 400 MHz, 500 becomes 400 and 12 becomes
    // 350.
    const uint32_t low = frequencycells::HertzOf(frequencycells::MhzText(g_dMinRxFreq));
    const uint32_t high = frequencycells::HertzOf(frequencycells::MhzText(g_dMaxRxFreq));
    return std::clamp(frequencycells::HertzOf(text), low, std::max(low, high));
}

std::vector<CRecordGridPage::Column> Columns() {
    using E = CRecordGridPage::Editor;
    const QString digits = QStringLiteral("0123456789");
    const QString frequency = QStringLiteral("0123456789.,");
    return {{4883_txt, 1000, E::Text, 4, digits},
            {6544_txt, 1400, E::Text, 10, frequency},
            {6545_txt, 1400, E::Text, 10, frequency},
            {6546_txt, 1400, E::List, 0, {}}};
}

} // namespace

CPdtScanFlexChFrm::CPdtScanFlexChFrm()
    : CRecordGridPage(6520_txt, 0,
                      {.table = PDT_FLEX_CHANNEL_TABLE,
                       .numberOffset = offsetof(R, slot),
                       // rows follow the slots: no display-order list is read or written
                       .order = areamap::Table("", PDT_FLEX_CHANNEL_TABLE.offset, kPdtFlexChannels, 2),
                       .orderWidth = 2,
                       .listFullText = 6552_txt,
                       .nameColumn = -1,
                       .orderMode = CDisplayOrder::Mode::Slots},
                      Columns()) {
    auto* main = static_cast<QBoxLayout*>(layout());
    auto* note = new QLabel(this);
    note->setObjectName(QString::number(kNote));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    main->insertWidget(0, note);
    m_pPlan = new QCheckBox(this);
    m_pPlan->setObjectName(QString::number(kPlan));
    main->insertWidget(1, m_pPlan);
    // clicked is emitted for the user's action but not for setChecked, so LoadControls can set the
    // box without writing the plan back.
    connect(m_pPlan, &QCheckBox::clicked, this, [this](bool on) {
        if (g_pMachineData) {
            Changed(SetPdtFlexPlan(*g_pMachineData, on));
        }
    });
}

void CPdtScanFlexChFrm::InitControls() {
    CRecordGridPage::InitControls();
    PageText::SetCaptions(this, {{kPlan, 6553_txt}, {kNote, 6699_txt}});
    Grid()->SetColWidth(0, 1000);
}

void CPdtScanFlexChFrm::LoadControls() {
    CRecordGridPage::LoadControls();
    if (g_pMachineData) {
        m_pPlan->setChecked(PdtFlexPlan(*g_pMachineData));
    }
}

bool CPdtScanFlexChFrm::RecordListed(int index) const {
    // The duplicate search in CommitText uses the same test, so a number left in an unlisted
    // record blocks nothing.
    return PdtFlexChannelListed(*g_pMachineData, index);
}

QString CPdtScanFlexChFrm::CellText(int index, int column) const {
    const R& r = Record(index);
    switch (column) {
    case kChannel:
        return QString::number(r.channel);
    case kReceive:
        return frequencycells::HertzText(r.receive);
    case kTransmit:
        // A stored 0 means no transmit frequency and is shown blank, the counterpart of the 0 that
        // CommitText stores for blank text.
        return r.transmit == 0 ? QString() : frequencycells::HertzText(r.transmit);
    case kState:
        return CUfApp::GetLangText(r.flags & kStateBit ? 90041_txt : 90009_txt);
    default:
        return {};
    }
}

void CPdtScanFlexChFrm::FillCellList(int, int column, QComboBox* list) const {
    if (column == kState) {
        // The text for the clear bit comes first and the one for the set bit second, in step with
        // the 0 and 1 of CellItemData.
        PageText::FillCombo(list, {90009_txt, 90041_txt});
    }
}

int CPdtScanFlexChFrm::CellItemData(int index, int column) const {
    return column == kState ? Record(index).flags & kStateBit : -1;
}

// The channel number: one another channel has gives way to the smallest free number; 0 or nothing keeps the
// old one. The receive frequency: nothing gives the band's lower edge. The transmit frequency: nothing
// leaves none (0). Frequencies are brought into the receive band.
void CPdtScanFlexChFrm::CommitText(int index, int column, const QString& text) {
    R& r = Record(index);
    switch (column) {
    case kChannel: {
        int n = text.toInt();
        if (n <= 0) {
            return;
        }
        // The record itself is left out, so retyping its own number is no duplicate. If record 0
        // has channel 5 and 5 is typed into record 2, record 2 gets a free number instead.
        for (int i = 0; i < kPdtFlexChannels; ++i) {
            if (i != index && PdtFlexChannelListed(*g_pMachineData, i) && Record(i).channel == n) {
                n = UnusedPdtFlexChannelNumber(*g_pMachineData, index);
                break;
            }
        }
        r.channel = static_cast<uint16_t>(n);
        break;
    }
    case kReceive:
        r.receive = BandHertz(text.trimmed().isEmpty() ? frequencycells::MhzText(g_dMinRxFreq) : text);
        break;
    case kTransmit:
        // Blank text alone stores 0; a typed 0 is raised to the lower band edge.
        r.transmit = text.trimmed().isEmpty() ? 0 : BandHertz(text);
        break;
    default:
        break;
    }
}

void CPdtScanFlexChFrm::CommitItem(int index, int column, int itemData) {
    if (column == kState) {
        uint8_t& flags = Record(index).flags;
        // Bit 0 changes and the others stay: 0x06 switched on becomes 0x07, and switched off again
        // 0x06.
        flags = static_cast<uint8_t>(itemData ? flags | kStateBit : flags & ~kStateBit);
    }
}

CAreaSet CPdtScanFlexChFrm::InitNewRecord(int index) {
    return InitPdtFlexChannel(*g_pMachineData, index, m_pPlan->isChecked());
}

bool CPdtScanFlexChFrm::CanDelete() const {
    return Order().Count() >= 2; // the last channel stays
}
