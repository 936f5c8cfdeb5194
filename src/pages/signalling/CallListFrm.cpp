/*
 * Lists the calls in use in a three-column grid: running number, kind and name. LoadControls goes
 * through ReloadCallList, which first has SetupCallListGrid size and blank the grid and then
 * writes the calls from row 1 down. SourcesOf picks the tables from g_nSubTypeLow, and CallOf
 * decides for each record whether it is in use and reads its name. The code only reads the
 * codeplug data.
 */
#include "pages/signalling/CallListFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCalls = 512; // records of each call table
constexpr int kRowTwips = 320;

// The call tables a signalling set lists, in their order.
enum Source { kMdc, kTwoTone, kDtmf };
std::vector<Source> SourcesOf(int subTypeLow) {
    switch (subTypeLow) {
    case 1:
        return {kMdc};
    case 3:
        return {kMdc, kTwoTone};
    case 4:
        return {kMdc, kTwoTone, kDtmf};
    default:
        return {};
    }
}

// The call of record i of a source, or an empty name when the record is free.
bool CallOf(Source source, size_t i, QString* kind, QString* name) {
    const CMachineData& d = *g_pMachineData;
    switch (source) {
    case kMdc: {
        const auto* c = d.At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(i));
        // The record's own number tells whether it is used: 1 to 512 counts as a call, while 0 or
        // 513 counts as free. The two-tone contacts follow the same rule.
        if (c->number < 1 || c->number > kCalls) {
            return false;
        }
        *kind = QStringLiteral("MDC Call");
        *name = recordnames::SlotText(c->name, sizeof c->name);
        return true;
    }
    case kTwoTone: {
        const auto* c = d.At<TWO_TONE_CONTACT_INFO>(TWO_TONE_CONTACT_TABLE.Record(i));
        if (c->number < 1 || c->number > kCalls) {
            return false;
        }
        *kind = QStringLiteral("2Tone Call");
        *name = recordnames::SlotText(c->name, sizeof c->name);
        return true;
    }
    case kDtmf: {
        const auto* c = d.At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(i));
        // Here 0 means in use and any other value means free, the reverse of a usual flag.
        if (c->inUse != 0) {
            return false;
        }
        *kind = QStringLiteral("DTMF Call");
        *name = recordnames::SlotText(c->alias, sizeof c->alias);
        return true;
    }
    }
    return false;
}

} // namespace

CCallListFrm::CCallListFrm() : CSettingsPage(1696_txt, 0) {
    auto* main = new QVBoxLayout(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    main->addWidget(m_pGrid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* ok = new QPushButton(this);
    ok->setObjectName(QString::number(kOk));
    ok->setAutoDefault(false);
    bottom->addWidget(ok);
    main->addLayout(bottom);
    BindCloseButton(kOk);
}

bool CCallListFrm::ShowsAnyOf(const CAreaSet& areas) const {
    // The test covers all three tables whatever the signalling set, so a change in a table that is
    // not listed also counts.
    for (const ImageArea& a : {MDC_CALL_TABLE, TWO_TONE_CONTACT_TABLE, DTMF_CALL_TABLE}) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

void CCallListFrm::InitControls() {
    Ctrl<QPushButton>(kOk)->setText(CUfApp::GetLangText(90008_txt));
    m_pGrid->SetCols(3);
    m_pGrid->SetRows(1);
}

void CCallListFrm::LoadControls() {
    ReloadCallList();
}

void CCallListFrm::SetupCallListGrid() {
    m_pGrid->SetCols(3);
    const size_t sources = SourcesOf(g_nSubTypeLow).size();
    if (sources > 0) { // another signalling set keeps the rows it has
        // One row for each possible record plus the header: two tables need 2 * 512 + 1 = 1025
        // rows.
        m_pGrid->SetRows(static_cast<int>(sources) * kCalls + 1);
    }
    const int widths[] = {800, 1200, 2200};
    const int headers[] = {90030_txt, 1434_txt, 2261_txt};
    for (int c = 0; c < 3; ++c) {
        m_pGrid->SetColWidth(c, widths[c]);
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetTextMatrix(0, c, CUfApp::GetLangText(headers[c]));
    }
    // Blanking each row removes the calls of an earlier load, because a reload writes only as many
    // rows as it finds calls. Rows beyond the last call stay numbered but empty.
    for (int row = 1; row < m_pGrid->GetRows(); ++row) {
        m_pGrid->SetRowHeight(row, kRowTwips);
        m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        m_pGrid->SetTextMatrix(row, 1, QString());
        m_pGrid->SetTextMatrix(row, 2, QString());
    }
}

void CCallListFrm::ReloadCallList() {
    // Painting is off while up to 1536 rows are rewritten. Nothing may return before it is
    // switched on again at the end.
    m_pGrid->SetRedraw(false);
    SetupCallListGrid();
    if (g_pMachineData) {
        // The row runs on across the tables, so free records leave no gaps: with MDC calls in
        // records 0 and 5 only, these take rows 1 and 2 and the first two-tone contact takes row
        // 3.
        int row = 1;
        for (Source source : SourcesOf(g_nSubTypeLow)) {
            for (size_t i = 0; i < kCalls && row < m_pGrid->GetRows(); ++i) {
                QString kind;
                QString name;
                if (CallOf(source, i, &kind, &name)) {
                    m_pGrid->SetTextMatrix(row, 1, kind);
                    m_pGrid->SetTextMatrix(row, 2, name);
                    ++row;
                }
            }
        }
    }
    m_pGrid->SetRedraw(true);
}
