/*
 * Shows and edits the DMR status messages, whose numbers, texts and codes lie in three tables
 * joined by the message number. The grid manages the number table, and the rule functions read and
 * write the other two. Typed text passes ClampCellText, which can replace it, before CommitText
 * stores it without further checks. Record indices count from 0 and message numbers from 1, hence
 * the index + 1 in the calls.
 */
#include "pages/digital/DigitalDmrStatusMsgFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"

namespace {

// The entry numbers are the records of the grid; texts and codes lie in parallel tables.
const std::vector<CRecordGridPage::Column> kColumns = {
    {3901_txt, 7000, CRecordGridPage::Editor::Text, 35, {}},
    {2051_txt, 1700, CRecordGridPage::Editor::Text, 4, QStringLiteral("0123456789")},
};

} // namespace

CDigitalDmrStatusMsgFrm::CDigitalDmrStatusMsgFrm()
    : CRecordGridPage(3900_txt, 92015_txt,
                      {.table = DMR_STATUS_MESSAGE_NUMBER,
                       .numberOffset = 0,
                       .order = DMR_STATUS_MESSAGE_ORDER,
                       .orderWidth = 2,
                       .listFullText = 3605_txt,
                       .nameColumn = kNumber}, // texts need not be unique: the never-edited column
                      kColumns) {
    // The base class is given only the number table, so the tables that hold the visible contents
    // have to be named as shown too.
    AddShownArea(DMR_STATUS_MESSAGE_TABLE);
    AddShownArea(DMR_STATUS_MESSAGE_CODE);
}

QString CDigitalDmrStatusMsgFrm::CellText(int index, int column) const {
    if (column == kText) {
        return tablerules::StatusText(*g_pMachineData, index + 1);
    }
    if (column == kCode) {
        return QString::number(tablerules::StatusCode(*g_pMachineData, index + 1));
    }
    return {};
}

void CDigitalDmrStatusMsgFrm::CommitText(int index, int column, const QString& text) {
    const int message = index + 1;
    if (column == kText) {
        // A message is written as a pair of text and code, so the half that was not edited is read
        // back and stored again unchanged.
        tablerules::SetStatusMessage(*g_pMachineData, message, text,
                                     tablerules::StatusCode(*g_pMachineData, message));
    } else if (column == kCode) {
        tablerules::SetStatusMessage(*g_pMachineData, message,
                                     tablerules::StatusText(*g_pMachineData, message), text.toInt());
    }
}

// Returns the text to keep. An empty entry brings back the text in the cell; a refused code is
// replaced by a free one where possible. The replacement applies even when the page is not active
// and no message is shown.
QString CDigitalDmrStatusMsgFrm::ClampCellText(int column, const QString& text) const {
    const int row = Grid()->GetRow();
    const int index = RecordOfRow(row);
    if (index < 0) {
        return text;
    }
    int refusal = 0;
    QString kept = text;
    if (text.isEmpty()) {
        refusal = 80052_txt;
        kept = Grid()->GetTextMatrix(row, column);
    } else if (column == kCode) {
        const int code = text.toInt();
        const bool taken = tablerules::StatusCodeTaken(*g_pMachineData, code, index + 1);
        // Four digits allow entries up to 9999, so the upper limit has to be checked here. A code
        // that is both taken and too high is reported as taken.
        if (taken || code > tablerules::kStatusCodeMax) {
            refusal = taken ? 80053_txt : 80071_txt;
            const int above = RecordOfRow(row - 1);
            // The search for a free code starts from the code of the row above, or from -1 when no
            // record stands there. If nothing is found, the result is negative and the old cell
            // text stays.
            const int proposal = tablerules::ProposeStatusCode(
                *g_pMachineData, above >= 0 ? tablerules::StatusCode(*g_pMachineData, above + 1) : -1,
                index + 1);
            kept = proposal >= 0 ? QString::number(proposal) : Grid()->GetTextMatrix(row, column);
        }
    }
    if (refusal != 0 && IsActive()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(refusal));
    }
    return kept;
}

int CDigitalDmrStatusMsgFrm::LastRowCode() const {
    const int index = RecordOfRow(Grid()->GetRows() - 1);
    return index >= 0 ? tablerules::StatusCode(*g_pMachineData, index + 1) : -1;
}

CAreaSet CDigitalDmrStatusMsgFrm::InitNewRecord(int index) {
    // The proposal follows the code on the last row. Message numbers start at 1, so the 0 passed
    // as the message stands for no existing one.
    const int code = tablerules::ProposeStatusCode(*g_pMachineData, LastRowCode(), 0);
    const QString text = QStringLiteral("%1 %2").arg(CUfApp::GetLangText(3909_txt)).arg(index);
    return tablerules::InitStatusMessage(*g_pMachineData, index + 1, text, code < 0 ? 0 : code);
}

bool CDigitalDmrStatusMsgFrm::CanDelete() const {
    return Order().Count() >= 2; // the last message stays
}

CAreaSet CDigitalDmrStatusMsgFrm::RecordRemoved(int number) {
    return tablerules::StatusMessageRemoved(*g_pMachineData, number);
}
