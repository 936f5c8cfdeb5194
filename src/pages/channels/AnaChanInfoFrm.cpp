/*
 * Supplies the analog side of the channel grid: the column layout and the handling of the tone and
 * scan list columns. KindCellText shows a value, FillKindList and KindItemData provide the choices
 * and the current one, and the two Commit overrides write the user's input into the channel
 * record. ChannelCommitted then applies the decode tone rule to the record. RunEditDialog opens
 * the row in CAnaChanEditDlg instead.
 */
#include "pages/channels/AnaChanInfoFrm.h"

#include "pages/channels/AnaChanEditDlg.h"

#include "codeplug/areas/Channels.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "pages/channels/ChannelLists.h"
#include "pages/channels/ChannelTones.h"

#include <QComboBox>

#include <vector>

namespace {

using E = CRecordGridPage::Editor;

// CAnaChanEditDlg::BuildKind passes the same number to FillToneCombo; the two must stay equal for
// grid and dialog to offer the same tones.
constexpr int kToneListMode = 9;

std::vector<CRecordGridPage::Column> Columns() {
    const QString decimal = QStringLiteral("0123456789") + CBase::GetDecimalSeparator();
    // The entries stand in the order of the Column enum, since the overrides tell the columns
    // apart by that index.
    return {
        {4806_txt, 990, E::Text, 0, decimal},
        {4807_txt, 990, E::Text, 0, decimal},
        {4906_txt, 700, E::List, 0, {}},
        {4805_txt, 850, E::List, 0, {}},
        {4841_txt, 1700, E::TypedTone, 0, {}, kToneListMode},
        {4842_txt, 1700, E::TypedTone, 0, {}, kToneListMode},
        {4890_txt, 1600, E::List, 0, {}},
        {4800_txt, 1550, E::Text, 16, {}},
        {0, 350, E::None, 0, {}},
    };
}

} // namespace

CAnaChanInfoFrm::CAnaChanInfoFrm()
    : CChannelGridPage({.kind = tablerules::ChannelKind::Analog,
                        .titleText = 4868_txt,
                        .helpText = 92035_txt,
                        .nameColumn = kName,
                        .editColumn = kOpenDialog,
                        .greyColumns = {kTxFrequency, kPower, kTxTone},
                        .grey = 0xFF808080,
                        .menuBase = kCopyRows},
                       Columns()) {
    // The scan list column shows names kept in another table, so that table is registered with the
    // page too.
    AddShownArea(SCAN_LIST_TABLE);
}

QString CAnaChanInfoFrm::KindCellText(const CHANNEL_INFO& c, int column) const {
    switch (column) {
    case kRxTone:
        return channeltones::ShownTone(c.rxTone);
    case kTxTone:
        return channeltones::ShownTone(c.txTone);
    case kScanList:
        return channellists::NameOrNone(c.scanList, channellists::ScanListInUse, channellists::ScanListName);
    default:
        return {};
    }
}

void CAnaChanInfoFrm::FillKindList(const CHANNEL_INFO&, int column, QComboBox* list) const {
    if (column == kScanList) {
        channellists::AddNone(list);
        channellists::AddScanLists(list);
    }
}

int CAnaChanInfoFrm::KindItemData(const CHANNEL_INFO& c, int column) const {
    return column == kScanList ? c.scanList : -1;
}

void CAnaChanInfoFrm::CommitKindText(CHANNEL_INFO& c, int column, const QString& text) {
    if (column == kRxTone || column == kTxTone) {
        channeltones::StoreTone(column == kRxTone ? c.rxTone : c.txTone, text);
    }
}

void CAnaChanInfoFrm::CommitKindItem(CHANNEL_INFO& c, int column, int itemData) {
    // A scan list that is not in use is ignored and the channel keeps its old one; 0, for none, is
    // accepted without that check.
    if (column == kScanList && (itemData == 0 || channellists::ScanListInUse(itemData))) {
        c.scanList = static_cast<uint8_t>(itemData);
    }
}

void CAnaChanInfoFrm::ChannelCommitted(CHANNEL_INFO& c) {
    tablerules::ApplyDecodeToneRule(c);
}

bool CAnaChanInfoFrm::RunEditDialog(int, int row) {
    CAnaChanEditDlg dialog(row, this);
    bool stored = false;
    // The signal comes with each store, also when the user steps on to other rows. The result is
    // therefore true even if the last channel shown was left without storing.
    connect(&dialog, &CChanEditDlg::ChannelStored, this, [&stored] { stored = true; });
    dialog.exec();
    return stored;
}
