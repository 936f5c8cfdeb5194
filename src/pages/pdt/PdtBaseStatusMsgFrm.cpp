/*
 * Edits PDT status messages in a record grid, checking each typed value before it is stored.
 * ClampCellText decides whether a value is taken, and CommitText writes the record. A refused
 * duplicate code links the two: ClampCellText leaves a row and a free code in m_nOfferRow and
 * m_nOfferCode, and CommitText picks them up and schedules OfferFreeCode, which reopens the cell.
 */
#include "pages/pdt/PdtBaseStatusMsgFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"

#include <QTimer>

namespace {

using S = PDT_STATUS_MESSAGE_INFO;

constexpr int kNumberTwips = 1200; // the row number column

// The order follows the Column enum, which starts at 1 because grid column 0 holds the row number:
// the first entry is kCode, the second kText.
const std::vector<CRecordGridPage::Column> kColumns = {
    {2021_txt, 1600, CRecordGridPage::Editor::Text, 3, QStringLiteral("0123456789")},
    {6311_txt, 3260, CRecordGridPage::Editor::Text, S::kTextChars, {}},
};

} // namespace

CPdtBaseStatusMsgFrm::CPdtBaseStatusMsgFrm()
    : CRecordGridPage(6310_txt, 0,
                      {.table = PDT_STATUS_MESSAGE_TABLE,
                       .numberOffset = offsetof(S, number),
                       .order = PDT_STATUS_MESSAGE_ORDER,
                       .orderWidth = 2,
                       .listFullText = 6552_txt,
                       .nameColumn = kSlot, // texts need not be unique: the never-edited column
                       .numberWidth = 1,
                       .orderMode = CDisplayOrder::Mode::Slots},
                      kColumns) {}

void CPdtBaseStatusMsgFrm::InitControls() {
    CRecordGridPage::InitControls();
    Grid()->SetColWidth(0, kNumberTwips);
}

QString CPdtBaseStatusMsgFrm::CellText(int index, int column) const {
    const int slot = index + 1;
    if (column == kCode) {
        const int code = tablerules::PdtStatusCode(*g_pMachineData, slot);
        // A stored code outside the valid range shows as an empty cell, not as a number.
        return tablerules::PdtStatusCodeValid(code) ? QString::number(code) : QString();
    }
    return column == kText ? tablerules::PdtStatusText(*g_pMachineData, slot) : QString();
}

void CPdtBaseStatusMsgFrm::CommitText(int index, int column, const QString& text) {
    if (m_nOfferRow != 0) {
        // The cell keeps its code; once this commit is done the edit comes back with a free one.
        const int row = m_nOfferRow;
        const int code = m_nOfferCode;
        // Cleared before the timer is set, so one refusal brings one offer and the next ordinary
        // commit finds none.
        m_nOfferRow = 0;
        if (IsActive() && code > 0) {
            // A zero timer runs from the event loop, after this commit has returned, so the editor
            // is not reopened while it is still being closed.
            QTimer::singleShot(0, this, [this, row, code] { OfferFreeCode(row, code); });
        }
    }
    const int slot = index + 1;
    // The rule stores code and text together, so the part that was not edited is read back from
    // the record and written again unchanged.
    const int code = column == kCode ? text.toInt() : tablerules::PdtStatusCode(*g_pMachineData, slot);
    const QString message = column == kText ? text : tablerules::PdtStatusText(*g_pMachineData, slot);
    tablerules::SetPdtStatusMessage(*g_pMachineData, slot, message, code);
}

// A refused code or text leaves the cell as it was; the messages say why.
QString CPdtBaseStatusMsgFrm::ClampCellText(int column, const QString& text) const {
    const int row = Grid()->GetRow();
    const int index = RecordOfRow(row);
    if (index < 0) {
        return text;
    }
    int refusal = 0;
    if (text.isEmpty()) {
        refusal = 80052_txt;
    } else if (column == kCode) {
        const int code = text.toInt();
        if (!tablerules::PdtStatusCodeValid(code)) {
            refusal = 80069_txt;
        } else if (tablerules::PdtStatusCodeTaken(*g_pMachineData, code, index + 1)) {
            refusal = 80053_txt;
            m_nOfferRow = row;
            // Kept in mutable members because this method is const; a result of 0 or less makes
            // CommitText drop the offer.
            m_nOfferCode = tablerules::SmallestFreePdtStatusCode(*g_pMachineData, index + 1);
        }
    }
    if (refusal == 0) {
        // Rewrites the code without leading zeros: "040" becomes "40".
        return column == kCode ? QString::number(text.toInt()) : text;
    }
    if (IsActive()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(refusal));
    }
    return Grid()->GetTextMatrix(row, column);
}

CAreaSet CPdtBaseStatusMsgFrm::InitNewRecord(int index) {
    const int slot = index + 1;
    const int code = tablerules::SmallestFreePdtStatusCode(*g_pMachineData, slot);
    const QString text = QStringLiteral("%1 %2").arg(CUfApp::GetLangText(6311_txt)).arg(slot);
    return tablerules::SetPdtStatusMessage(*g_pMachineData, slot, text, code);
}

void CPdtBaseStatusMsgFrm::OfferFreeCode(int row, int code) {
    // The page may have lost focus or the row may be gone by the time the timer fires.
    if (!IsActive() || RecordOfRow(row) < 0) {
        return;
    }
    Grid()->SetRow(row);
    Grid()->SetCol(kCode);
    Grid()->SetTopRow(row);
    // Opens the editor the way a click on the cell does, so the visibility test below tells
    // whether it really opened.
    emit Grid()->Click();
    if (Edit()->isVisible()) {
        // Setting the text of a line edit resets its modified flag, so setModified has to come
        // after it.
        Edit()->setText(QString::number(code));
        Edit()->setModified(true); // the offer answers what the user typed: leaving the edit stores it
        Edit()->selectAll();
    }
}

CAreaSet CPdtBaseStatusMsgFrm::RecordRemoved(int number) {
    return tablerules::PdtStatusMessageRemoved(*g_pMachineData, number);
}

bool CPdtBaseStatusMsgFrm::CanDelete() const {
    return Order().Count() >= 2; // the last message stays
}
