#include "pages/pdt/PdtNetFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtNetworkRecords.h"
#include "codeplug/rules/PdtSystemCode.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UiHelpers.h"
#include "ui/FieldTable.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <span>

namespace {

using N = PDT_NETWORK_INFO;
using F = CPdtNetFrm;
using namespace tablerules;

// The text limits by network type: the network ID edit, the LA edit, the regional and local edits.
constexpr int kIdChars[kPdtNetworkTypes] = {3, 3, 2, 1};
constexpr int kAreaChars[kPdtNetworkTypes] = {1, 1, 1, 2};
constexpr int kSiteChars[kPdtNetworkTypes] = {1, 2, 3, 4};
// After a type change: LA 3, the regional and local text limits for it.
constexpr int kDefaultAreaBits = 3;
constexpr int kTypeRegionalChars[kPdtNetworkTypes] = {1, 2, 3, 4};
constexpr int kTypeLocalChars[kPdtNetworkTypes] = {1, 1, 2, 3};

constexpr uint8_t kControlA = 1;
constexpr uint8_t kControlB = 2;

const QString kDigits = QStringLiteral("0123456789");

// The acquisition authorisation grid: the row number and the code visible, eight more columns of no width.
constexpr int kAuthCodes = 10;
constexpr int kAuthColumns = 10;
constexpr int kAuthRowTwips = 320;

N& Network() {
    return *g_pMachineData->At<N>(PDT_NETWORK_SETTINGS.offset);
}

int Power2(int bits) {
    return bits >= 0 && bits < 16 ? 1 << bits : 1;
}

} // namespace

CPdtNetFrm::CPdtNetFrm() : CFieldPage(6528_txt, 0, {PDT_NETWORK_SETTINGS}) {
    CPageForm form(this);
    form.Group(15351, 6508_txt);
    form.Combo(kNetworkType, 15361, 6500_txt, Bind::Index(VORL_FIELD(N, networkType)));
    // The rows hold the widest ranges; the spins get the ranges of the network type and LA.
    form.SpinEdit(kNetworkId, kNetworkId + 1, 15362, 6501_txt, Bind::Number(VORL_FIELD(N, networkId), 1, 512))
        .Chars(kDigits, 3);
    form.SpinEdit(kProvincialId, kProvincialId + 1, 15363, 6502_txt,
                  Bind::Number(VORL_FIELD(N, provincialId), 1, 34))
        .Chars(kDigits, 2);
    form.SpinEdit(kAreaBits, kAreaBits + 1, 15364, 6503_txt, Bind::Number(VORL_FIELD(N, areaBits), 0, 10))
        .Chars(kDigits, 2);
    form.SpinEdit(kRegionalId, kRegionalId + 1, 15365, 6504_txt,
                  Bind::Number(VORL_FIELD(N, regionalId), 1, 1024))
        .Chars(kDigits, 4);
    form.SpinEdit(kLocalId, kLocalId + 1, 15366, 6505_txt, Bind::Number(VORL_FIELD(N, localId), 1, 1024))
        .Chars(kDigits, 4);
    form.Edit(kSystemCode, 15367, 6506_txt).Chars(QStringLiteral("01"), 14);
    form.Combo(kControlType, 15368, 6507_txt);
    form.Combo(kRoamingType, 15369, 6509_txt, Bind::Index(VORL_FIELD(N, roamingType)));
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kAuthGrid));
    m_pGrid->setMinimumHeight(200);
    qobject_cast<QVBoxLayout*>(layout())->addWidget(m_pGrid, 1);
    m_pEdit = new CSubEdit(m_pGrid->viewport());
    m_pEdit->setObjectName(QString::number(kAuthEdit));
    m_pEdit->SetAllowedChars(kDigits, true);
    m_pEdit->setMaxLength(4);
    m_pEdit->hide();
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CPdtNetFrm::OnGridClick);
    connect(m_pEdit, &CSubEdit::KillFocus, this, &CPdtNetFrm::CommitCode);
    m_pGrid->HandleEditorKeys(m_pEdit, [this] { CloseEdit(); });
    form.Buttons(kClose, 90008_txt);

    UiHelpers::ShowReadOnly(Ctrl<CSubEdit>(kSystemCode));
    for (int id : {kNetworkId, kRegionalId, kLocalId}) {
        connect(Ctrl<CSubEdit>(id), &QLineEdit::textChanged, this, [this] {
            if (!m_bLoading) {
                RebuildCode();
            }
        });
    }
    connect(Ctrl<CSubEdit>(kAreaBits), &QLineEdit::textChanged, this, &CPdtNetFrm::OnAreaBitsEdited);
    connect(Ctrl<QComboBox>(kControlType), &QComboBox::activated, this,
            [this] { m_bControlTypeChosen = true; });
    connect(Ctrl<QComboBox>(kNetworkType), &QComboBox::activated, this, &CPdtNetFrm::OnTypeChosen);
}

void CPdtNetFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        PageText::FillCombo(Ctrl<QComboBox>(kNetworkType), {6623_txt, 6624_txt, 6625_txt, 6527_txt});
        Ctrl<QComboBox>(kControlType)->addItems({QStringLiteral("A"), QStringLiteral("B")});
        PageText::FillCombo(Ctrl<QComboBox>(kRoamingType), {6524_txt, 6525_txt, 6526_txt});
        SetupGrid();
        break;
    case PageStep::Loaded:
        if (g_pMachineData) {
            const N& n = Network();
            if (n.networkType < kPdtNetworkTypes) {
                SetAreaRanges(n.networkType, n.areaBits);
                Ctrl<CSubSpin>(kNetworkId + 1)
                    ->SetNumericRange(1, Power2(PdtNetworkIdBits(n.networkType)), 1);
                Ctrl<CSubSpin>(kAreaBits + 1)->SetNumericRange(0, PdtSiteBits(n.networkType), 1);
            }
            m_strLoadedCode = CUfApp::FieldToHexText(std::span(n.systemCode));
            Ctrl<CSubEdit>(kSystemCode)->setText(m_strLoadedCode);
            Ctrl<QComboBox>(kControlType)->setCurrentIndex(Network().controlType == kControlA ? 0 : 1);
        }
        LoadGrid();
        m_bLoading = false;
        break;
    case PageStep::Saving:
        CommitCode();
        break;
    case PageStep::Saved:
        // Channel type A is 1, B is 2; a stored value of neither shows B and stays until the user chooses.
        if (g_pMachineData && (m_bControlTypeChosen || Ctrl<QComboBox>(kControlType)->currentIndex() == 0)) {
            Network().controlType =
                Ctrl<QComboBox>(kControlType)->currentIndex() == 0 ? kControlA : kControlB;
        }
        // The code goes back only when it was rebuilt: a stored code the page did not touch keeps its bytes.
        if (g_pMachineData && Ctrl<CSubEdit>(kSystemCode)->text() != m_strLoadedCode) {
            CUfApp::HexTextToField(Ctrl<CSubEdit>(kSystemCode)->text(), std::span(Network().systemCode));
        }
        break;
    }
}

// The regional and local spins and their text limits for the network type and LA.
void CPdtNetFrm::SetAreaRanges(int type, int areaBits) {
    const int site = PdtSiteBits(type);
    Ctrl<CSubSpin>(kRegionalId + 1)->SetNumericRange(1, Power2(areaBits), 1);
    Ctrl<CSubSpin>(kLocalId + 1)->SetNumericRange(1, Power2(site - areaBits), 1);
    // A stored identity longer than the limit stays whole, so that it is stored back unchanged.
    FieldBinding::SetLimitFitting(Ctrl<CSubEdit>(kRegionalId), kSiteChars[type]);
    FieldBinding::SetLimitFitting(Ctrl<CSubEdit>(kLocalId), kSiteChars[type]);
}

// A new network type starts with network ID 2, LA 3, regional ID 8 and local ID 1.
void CPdtNetFrm::OnTypeChosen() {
    const int t = Ctrl<QComboBox>(kNetworkType)->currentIndex();
    if (t < 0 || t >= kPdtNetworkTypes) {
        RebuildCode();
        return;
    }
    Ctrl<CSubSpin>(kNetworkId + 1)->SetNumericRange(1, Power2(PdtNetworkIdBits(t)), 1);
    Ctrl<CSubEdit>(kNetworkId)->setMaxLength(kIdChars[t]);
    Ctrl<CSubEdit>(kNetworkId)->setText(QStringLiteral("2"));
    Ctrl<CSubSpin>(kAreaBits + 1)->SetNumericRange(0, PdtSiteBits(t), 1);
    Ctrl<CSubEdit>(kAreaBits)->setMaxLength(kAreaChars[t]);
    Ctrl<CSubEdit>(kAreaBits)->setText(QString::number(kDefaultAreaBits));
    Ctrl<CSubSpin>(kRegionalId + 1)->SetNumericRange(1, Power2(kDefaultAreaBits), 1);
    Ctrl<CSubEdit>(kRegionalId)->setMaxLength(kTypeRegionalChars[t]);
    Ctrl<CSubEdit>(kRegionalId)->setText(QString::number(Power2(kDefaultAreaBits)));
    Ctrl<CSubSpin>(kLocalId + 1)->SetNumericRange(1, Power2(PdtSiteBits(t) - kDefaultAreaBits), 1);
    Ctrl<CSubEdit>(kLocalId)->setMaxLength(kTypeLocalChars[t]);
    Ctrl<CSubEdit>(kLocalId)->setText(QStringLiteral("1"));
    RebuildCode();
}

// A new LA sets the regional and local ranges and starts both IDs at 1.
void CPdtNetFrm::OnAreaBitsEdited() {
    if (m_bLoading) {
        return;
    }
    const int t = Ctrl<QComboBox>(kNetworkType)->currentIndex();
    if (t >= 0 && t < kPdtNetworkTypes) {
        SetAreaRanges(t, Ctrl<CSubEdit>(kAreaBits)->text().toInt());
        Ctrl<CSubEdit>(kRegionalId)->setText(QStringLiteral("1"));
        Ctrl<CSubEdit>(kLocalId)->setText(QStringLiteral("1"));
    }
    RebuildCode();
}

void CPdtNetFrm::RebuildCode() {
    const auto number = [this](int id) { return Ctrl<CSubEdit>(id)->text().toInt(); };
    Ctrl<CSubEdit>(kSystemCode)
        ->setText(PdtSystemCode(Ctrl<QComboBox>(kNetworkType)->currentIndex(), number(kNetworkId),
                                number(kAreaBits), number(kRegionalId), number(kLocalId)));
}

// ---- acquisition authorisation codes ----------------------------------------------------------------------

void CPdtNetFrm::SetupGrid() {
    m_pGrid->setVisible(CBase::FileExists(g_strAppDir + QStringLiteral("/TT3.txt")));
    m_pGrid->SetCols(kAuthColumns);
    m_pGrid->SetRows(kAuthCodes + 1);
    for (int c = 0; c < kAuthColumns; ++c) {
        m_pGrid->SetColWidth(c, c == 0 ? 600 : c == 1 ? 2500 : 0);
    }
    m_pGrid->SetColAlignment(1, CMSHFlexGrid::kCentred);
    m_pGrid->SetTextMatrix(0, 0, QStringLiteral("NO."));
    m_pGrid->SetTextMatrix(0, 1, QStringLiteral("Aquisition Authorisation"));
    for (int row = 0; row <= kAuthCodes; ++row) {
        m_pGrid->SetRowHeight(row, kAuthRowTwips);
        if (row > 0) {
            m_pGrid->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

void CPdtNetFrm::CloseEdit() {
    m_pEdit->hide();
    m_nEditRow = 0;
}

void CPdtNetFrm::LoadGrid() {
    CloseEdit();
    if (!g_pMachineData) {
        return;
    }
    for (int k = 0; k < kAuthCodes; ++k) {
        m_pGrid->SetTextMatrix(k + 1, 1, QString::asprintf("%04d", Network().authorisation[k]));
    }
    m_pGrid->SetRow(1);
}

// A click on a code opens the editor over it; the header row and column close it.
void CPdtNetFrm::OnGridClick() {
    const int row = m_pGrid->GetRow();
    const int col = m_pGrid->GetCol();
    CommitCode();
    if (row < 1 || col < 1 || (col != 1 && !m_pGrid->GetTextMatrix(row, 1).isEmpty())) {
        return;
    }
    m_pGrid->SetCol(1);
    m_nEditRow = row;
    const QRect cell = m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos());
    m_pEdit->setMaxLength(4);
    FieldBinding::SetTextFitting(m_pEdit, m_pGrid->GetTextMatrix(row, 1)); // a longer stored code whole
    m_pEdit->setGeometry(cell.adjusted(0, 2, -2, -4));
    m_pEdit->show();
    m_pEdit->setFocus();
    m_pEdit->selectAll();
}

// The editor left after the user typed in it: its number (0 when it is empty) is shown with four digits and
// stored; a code only passed through keeps its bytes.
void CPdtNetFrm::CommitCode() {
    const int row = m_nEditRow;
    if (row == 0 || !m_pEdit->isVisible() || !g_pMachineData) {
        return;
    }
    m_nEditRow = 0;
    m_pEdit->hide();
    if (!m_pEdit->isModified()) {
        return;
    }
    const uint16_t code = static_cast<uint16_t>(m_pEdit->text().toUInt());
    m_pGrid->SetTextMatrix(row, 1, QString::asprintf("%04d", code));
    Network().authorisation[row - 1] = code;
}
