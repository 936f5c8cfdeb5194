/*
 * Edits a channel plan held in the global machine data: two base frequencies, an offset digit, a
 * list of fixed channels and a second grid of home stations. The base class drives the list and
 * calls the overrides for cell texts, commits and new records, while the header edits and the home
 * grid have their own load and commit paths here. Header edits write to the image when they lose
 * focus, and the modified flag keeps untouched ones from writing. The home grid shares one
 * floating editor, whose target cell is held in m_nHomeRow and m_nHomeCol. Saving flushes these
 * edits before the base class saves.
 */
#include "pages/pdt/PdtScanFixChFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/rules/PdtChannelRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/NamedControl.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "pages/pdt/FrequencyCells.h"
#include "ui/AreaViewer.h"
#include "ui/FieldTable.h"
#include "ui/PageForm.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

using F = CPdtScanFixChFrm;
using R = PDT_FIXED_CHANNEL_INFO;
using namespace tablerules;

constexpr int kRowTwips = 320;
constexpr int kHomeRows = kPdtHomeBaseStations;
constexpr int kNumberAMax = 4095;
constexpr double kBaseMarginMhz = 10.0;
constexpr int kBaseLabel = 15411; // the captions of the header edits follow
constexpr int kNameChars = 16;

const QString kDigits = QStringLiteral("0123456789");

// The accessors return references into the image, so an assignment through them changes the stored
// data at once. They dereference g_pMachineData unchecked, so it must be non-null before they are
// called.
PDT_FIXED_CHANNEL_HEADER& Header() {
    return *g_pMachineData->At<PDT_FIXED_CHANNEL_HEADER>(PDT_FIXED_CHANNEL_TABLE.offset);
}
R& Fixed(int index) {
    return *g_pMachineData->At<R>(PDT_FIXED_CHANNEL_RECORDS.Record(static_cast<size_t>(index)));
}
R& Home(int index) {
    return *g_pMachineData->At<R>(PDT_HOME_BASE_STATION_TABLE.Record(static_cast<size_t>(index)));
}

// The text of a column of a channel record (both grids show the same columns).
QString RecordCell(const R& r, int column) {
    // The kind column shows one fixed caption and reads nothing from the record. Number B is
    // padded to three digits, so 7 reads 007.
    switch (column) {
    case F::kChannel:
        return QString::number(r.channel);
    case F::kReceive:
        return frequencycells::HertzText(r.receive);
    case F::kTransmit:
        return frequencycells::HertzText(r.transmit);
    case F::kNumberA:
        return QString::number(r.numberA);
    case F::kKind:
        return CUfApp::GetLangText(6667_txt);
    case F::kNumberB:
        return QString::asprintf("%03d", r.numberB);
    case F::kName:
        return recordnames::SlotText(reinterpret_cast<const uint8_t*>(r.name), sizeof r.name);
    case F::kSlot:
        return QString::number(r.slot);
    default:
        return {};
    }
}

// A name of up to 16 characters; the terminator of a full-length name lies on the flags byte.
void SetName(R& r, const QString& name) {
    // The field is filled with 0xFF first, so that bytes SetSlotText leaves alone do not keep
    // parts of a longer old name. The size passed on is two bytes larger than the field, which
    // leaves room for the terminator after 16 characters.
    std::memset(r.name, 0xFF, sizeof r.name);
    recordnames::SetSlotText(reinterpret_cast<uint8_t*>(r.name), sizeof r.name + 2, name.left(kNameChars),
                             TextFiller(PDT_HOME_BASE_STATION_TABLE));
}

// A typed number column of an existing record: number A (above 4095 becomes 4095), number B (0 or nothing
// keeps the old one), the name. True when the record changed.
bool CommitNumberOrName(R& r, int column, const QString& text) {
    switch (column) {
    case F::kNumberA:
        // toUInt gives 0 for empty or unreadable text, so clearing number A stores 0, whereas
        // number B treats 0 as no entry. Typing 5000 here stores 4095.
        r.numberA = static_cast<uint16_t>(std::min<unsigned>(text.toUInt(), kNumberAMax));
        return true;
    case F::kNumberB:
        if (const unsigned n = text.toUInt(); n > 0) {
            r.numberB = static_cast<uint16_t>(n);
            return true;
        }
        return false;
    case F::kName:
        SetName(r, text);
        return true;
    default:
        return false;
    }
}

// The channel number a cell takes: 1..3360; 0 when the text is refused.
int TypedChannel(const QString& text) {
    // 0 can serve as the refusal because it lies outside the valid range, which lets callers test
    // the result directly in an if. 3360 is returned as it is; 3361, 0 and empty text give 0.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 && n <= kPdtMaxChannel ? n : 0;
}

std::vector<CRecordGridPage::Column> Columns() {
    using E = CRecordGridPage::Editor;
    // The entries follow the Column enum from kChannel on, so a change of order must be made in
    // both places. The two frequencies have no editor because they are derived from the bases and
    // the channel number. The kind column has zero width, and kSlot has no entry.
    return {{4883_txt, 1000, E::Text, 4, kDigits},
            {6544_txt, 1400, E::None, 0, {}},
            {6545_txt, 1400, E::None, 0, {}},
            {7015_txt, 1400, E::Text, 4, kDigits},
            {6666_txt, 0, E::None, 0, {}},
            {6664_txt, 1400, E::Text, 3, kDigits},
            {6665_txt, 2000, E::Text, kNameChars, {}}};
}

} // namespace

CPdtScanFixChFrm::CPdtScanFixChFrm()
    : CRecordGridPage(4205_txt, 0,
                      {.table = PDT_FIXED_CHANNEL_RECORDS,
                       .numberOffset = offsetof(R, slot),
                       .order = PDT_FIXED_CHANNEL_ORDER,
                       .orderWidth = 2,
                       .listFullText = 6552_txt,
                       .nameColumn = -1,
                       .orderMode = CDisplayOrder::Mode::Slots},
                      Columns()) {
    // The constructor argument above names the fixed channel records; the header and the home
    // stations are not part of it and are registered separately.
    AddBaselineRange(PDT_FIXED_CHANNEL_TABLE.offset, sizeof(PDT_FIXED_CHANNEL_HEADER));
    AddBaselineRange(PDT_HOME_BASE_STATION_TABLE.offset, PDT_HOME_BASE_STATION_TABLE.size);
    AddShownArea(PDT_FIXED_CHANNEL_TABLE);
    AddShownArea(PDT_HOME_BASE_STATION_TABLE);
    auto* main = static_cast<QBoxLayout*>(layout());

    // The bases and the channel offset above the grids.
    auto* header = new QHBoxLayout;
    // The labels take the ids 15411 to 15413, which InitControls relies on for the captions. The
    // third pass makes a label alone, because the offset edit after the loop needs a spin and
    // other limits.
    for (int i = 0; i < 3; ++i) {
        header->addWidget(Named(new QLabel(this), kBaseLabel + i));
        if (i < 2) {
            auto* edit = Named(new CSubEdit(this), i == 0 ? kReceiveBase : kTransmitBase);
            edit->SetAllowedChars(QStringLiteral("0123456789.,"), true);
            edit->setMaxLength(10);
            header->addWidget(edit);
            const int id = i == 0 ? kReceiveBase : kTransmitBase;
            // The id is captured by value because it is local to this pass of the loop, while the
            // handler runs much later.
            connect(edit, &CSubEdit::KillFocus, this, [this, id] { ApplyBase(id); });
        }
    }
    auto* offset = Named(new CSubEdit(this), kChannelOffset);
    offset->SetAllowedChars(kDigits, true);
    offset->setMaxLength(1);
    auto* spin = Named(new CSubSpin(this), kChannelOffset + 1);
    spin->SetBuddy(offset);
    spin->SetNumericRange(0, 1, 1);
    BindSpinValidation(offset, spin);
    connect(offset, &CSubEdit::KillFocus, this, &CPdtScanFixChFrm::ApplyChannelOffset);
    header->addWidget(offset);
    header->addWidget(spin);
    header->addStretch();
    main->insertLayout(0, header);
    // The grid's position is looked up at each insertion, because the header inserted at 0 has
    // already moved it down.
    main->insertWidget(main->indexOf(Grid()) - 1,
                       Named(new QLabel(this), kFixedCaption)); // above the search row

    // The home base stations below the fixed channels.
    auto* group = Named(new QGroupBox(this), kHomeGroup);
    auto* groupLayout = new QVBoxLayout(group);
    m_pHome = Named(new CMSHFlexGrid(group), kHomeGrid);
    m_pHome->setMinimumHeight(120);
    groupLayout->addWidget(m_pHome);
    main->insertWidget(main->indexOf(Grid()) + 1, group);
    // The editor is a child of the viewport and not of the grid itself, so its geometry is in
    // viewport coordinates; OnHomeClick converts the cell rectangle to match.
    m_pHomeEdit = Named(new CSubEdit(m_pHome->viewport()), kHomeEdit);
    m_pHomeEdit->hide();
    connect(m_pHome, &CMSHFlexGrid::Click, this, &CPdtScanFixChFrm::OnHomeClick);
    connect(m_pHomeEdit, &CSubEdit::KillFocus, this, &CPdtScanFixChFrm::CommitHome);
    m_pHome->HandleEditorKeys(m_pHomeEdit, [this] { CloseHomeEdit(); });

    // Up and Down beside Add and Delete.
    auto* bottom = static_cast<QBoxLayout*>(main->itemAt(main->count() - 1)->layout());
    const int afterDelete = bottom->indexOf(Control(kDelete)) + 1;
    int at = afterDelete;
    for (const auto& [id, step] : {std::pair{kUp, -1}, std::pair{kDown, 1}}) {
        auto* b = Named(new QPushButton(this), id);
        b->setAutoDefault(false);
        bottom->insertWidget(at++, b);
        // The step is copied by an init-capture because C++17 does not let a lambda capture a
        // structured binding by name.
        connect(b, &QPushButton::clicked, this, [this, s = step] { Move(s); });
    }
}

void CPdtScanFixChFrm::InitControls() {
    CRecordGridPage::InitControls();
    PageText::SetCaptions(this, {{kBaseLabel, 6549_txt},
                                 {kBaseLabel + 1, 6550_txt},
                                 {kBaseLabel + 2, 6551_txt},
                                 {kHomeGroup, 6670_txt},
                                 {kFixedCaption, 6671_txt},
                                 {kUp, 4602_txt},
                                 {kDown, 4603_txt}});
    // Set after the base class has prepared its grid, so that this width is the one that stays.
    Grid()->SetColWidth(0, 1000);
    m_pHome->SetCols(kSlot + 1);
    m_pHome->SetRows(kHomeRows + 1);
    const int headers[] = {90030_txt, 4883_txt, 6544_txt, 6545_txt, 7015_txt,
                           6666_txt,  6664_txt, 6665_txt, 0};
    const int widths[] = {1000, 1000, 1400, 1400, 1400, 0, 1400, 2000, 0};
    // A header id of 0 leaves the caption empty without asking for a text. Both arrays need one
    // entry for each column up to kSlot, nine in all, as the loop indexes them unchecked.
    for (int c = 0; c <= kSlot; ++c) {
        m_pHome->SetColWidth(c, widths[c]);
        m_pHome->SetTextMatrix(0, c, headers[c] ? CUfApp::GetLangText(headers[c]) : QString());
        m_pHome->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pHome->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    for (int row = 0; row <= kHomeRows; ++row) {
        m_pHome->SetRowHeight(row, kRowTwips);
        if (row > 0) {
            m_pHome->SetTextMatrix(row, 0, QString::number(row));
        }
    }
}

void CPdtScanFixChFrm::LoadControls() {
    CRecordGridPage::LoadControls();
    LoadHeader();
    LoadHome();
}

void CPdtScanFixChFrm::RefreshFromImage(int topic) {
    CRecordGridPage::RefreshFromImage(topic);
    LoadHeader();
    LoadHome();
}

void CPdtScanFixChFrm::SaveControls() {
    // An edit that still has the focus is applied here as well, and its cleared modified flag
    // turns the later KillFocus into a no-op. The base class saves last so that it finds these
    // values in the image.
    ValidatePendingEdits(this);
    ApplyBase(kReceiveBase);
    ApplyBase(kTransmitBase);
    ApplyChannelOffset();
    CommitHome();
    CRecordGridPage::SaveControls();
}

void CPdtScanFixChFrm::LoadHeader() {
    if (!g_pMachineData) {
        return;
    }
    const PDT_FIXED_CHANNEL_HEADER& h = Header();
    // Bases are stored in hertz and shown in megahertz, so 350000000 becomes 350 before
    // formatting.
    Ctrl<CSubEdit>(kReceiveBase)->setText(frequencycells::MhzText(h.receiveBase / 1e6));
    Ctrl<CSubEdit>(kTransmitBase)->setText(frequencycells::MhzText(h.transmitBase / 1e6));
    Ctrl<CSubEdit>(kChannelOffset)->setText(QString::number(h.channelOffset));
    // Texts set by the program must not count as typed, or the next loss of focus would run the
    // apply handlers on them.
    for (int id : {kReceiveBase, kTransmitBase, kChannelOffset}) {
        Ctrl<CSubEdit>(id)->setModified(false);
    }
}

void CPdtScanFixChFrm::CloseHomeEdit() {
    m_pHomeEdit->hide();
    m_nHomeRow = 0;
    m_nHomeCol = 0;
}

void CPdtScanFixChFrm::LoadHome() {
    // The editor is closed before the texts change, so it does not stay open over a cell with
    // other contents.
    CloseHomeEdit();
    if (!g_pMachineData) {
        return;
    }
    for (int i = 0; i < kHomeRows; ++i) {
        // A station not in use is blank in every column, and OnHomeClick reads an empty channel
        // cell as a free station.
        const bool inUse = PdtHomeBaseStationInUse(*g_pMachineData, i);
        for (int c = kChannel; c <= kSlot; ++c) {
            m_pHome->SetTextMatrix(i + 1, c, inUse ? RecordCell(Home(i), c) : QString());
        }
    }
}

// A base edit left: brought within 10 MHz of the radio's receive band (beyond that, to the band edge) and
// shown with six decimals; a new value moves every fixed channel.
void CPdtScanFixChFrm::ApplyBase(int id) {
    auto* edit = Ctrl<CSubEdit>(id);
    if (!g_pMachineData || !edit->isModified()) {
        return;
    }
    // Both the loss of focus and SaveControls come here; clearing the flag first means the second
    // call finds nothing to do.
    edit->setModified(false);
    QString text = edit->text();
    text.replace(CBase::GetDecimalSeparator(), QLatin1Char('.'));
    double mhz = text.toDouble();
    // With a band of 350 to 400 MHz, 405 is kept, 411 becomes 400 and 339 becomes 350.
    if (mhz > g_dMaxRxFreq + kBaseMarginMhz) {
        mhz = g_dMaxRxFreq;
    } else if (mhz < g_dMinRxFreq - kBaseMarginMhz) {
        mhz = g_dMinRxFreq;
    }
    edit->setText(frequencycells::MhzText(mhz));
    uint32_t& base = id == kReceiveBase ? Header().receiveBase : Header().transmitBase;
    const uint32_t hertz = PdtBaseHertz(mhz);
    // The comparison is made in hertz, the stored unit, so retyping the same value in another form
    // recomputes nothing. A new base has to be stored before the recalculation, which is given
    // nothing but the machine data.
    if (hertz == base) {
        return;
    }
    base = hertz;
    CAreaSet changed = RecomputePdtFixedChannelFrequencies(*g_pMachineData);
    FillGrid();
    Changed(changed);
}

void CPdtScanFixChFrm::ApplyChannelOffset() {
    auto* edit = Ctrl<CSubEdit>(kChannelOffset);
    if (!g_pMachineData || !edit->isModified()) {
        return;
    }
    edit->setModified(false);
    // Empty text counts as 0, and 7 becomes 1. The edit is rewritten even if the stored value
    // stays, so that it shows what was accepted.
    const uint8_t value = static_cast<uint8_t>(std::clamp(edit->text().toInt(), 0, 1));
    edit->setText(QString::number(value));
    if (Header().channelOffset != value) {
        Header().channelOffset = value;
        Changed({PDT_FIXED_CHANNEL_TABLE});
    }
}

// ---- fixed channels ---------------------------------------------------------------------------------------

QString CPdtScanFixChFrm::CellText(int index, int column) const {
    return RecordCell(Fixed(index), column);
}

void CPdtScanFixChFrm::CommitText(int index, int column, const QString& text) {
    // A channel number goes through the rule function instead of a plain field write, because the
    // record's frequencies depend on it. Refused text leaves the record as it was.
    if (column == kChannel) {
        if (const int n = TypedChannel(text)) {
            SetPdtFixedChannelNumber(*g_pMachineData, index, n);
        }
        return;
    }
    CommitNumberOrName(Fixed(index), column, text);
}

CAreaSet CPdtScanFixChFrm::InitNewRecord(int index) {
    return InitPdtFixedChannel(*g_pMachineData, index);
}

bool CPdtScanFixChFrm::CanDelete() const {
    return Order().Count() >= 2; // the last fixed channel stays
}

// Up (-1) or Down (+1): the page is written back, the two channels exchange their contents and the selection
// moves with the moved channel.
void CPdtScanFixChFrm::Move(int step) {
    if (!g_pMachineData) {
        return;
    }
    const int row = Grid()->GetRow();
    // A negative index means a row without a record, and the move ends there before anything is
    // written.
    const int a = RecordOfRow(row);
    const int b = RecordOfRow(row + step);
    if (a < 0 || b < 0) {
        return;
    }
    // A cell still being edited must reach its own record before the contents change places, or
    // its text would land in the other channel.
    SaveControls();
    const CAreaSet changed = SwapPdtFixedChannels(*g_pMachineData, a, b);
    FillGrid();
    // The selection is stretched from column 0 to the last column to mark the whole row, and
    // pressing the button again moves the same channel on.
    Grid()->SetRow(row + step);
    Grid()->SetCol(0);
    Grid()->SetColSel(Grid()->GetCols() - 1);
    Changed(changed);
}

// ---- home base stations -----------------------------------------------------------------------------------

void CPdtScanFixChFrm::OnHomeClick() {
    // The clicked cell is read before the commit, which can refill the grid, but its text is
    // tested afterwards. If the commit has just erased the station, a click on its name opens the
    // channel column instead.
    const int row = m_pHome->GetRow();
    int col = m_pHome->GetCol();
    CommitHome();
    if (row < 1 || col < 1 || !g_pMachineData) {
        return;
    }
    if (m_pHome->GetTextMatrix(row, kChannel).isEmpty()) {
        col = kChannel; // a free station starts with its channel number
    }
    if (col != kChannel && col != kNumberA && col != kNumberB && col != kName) {
        return;
    }
    // CommitHome finds its target through these two fields; with row 0 it ignores the editor.
    m_nHomeRow = row;
    m_nHomeCol = col;
    m_pHome->SetCol(col);
    const QRect cell = m_pHome->CellRect().translated(-m_pHome->viewport()->pos());
    m_pHomeEdit->SetAllowedChars(col == kName ? QString() : kDigits, true);
    // A name takes 16 characters, number B three digits, and the channel and number A four, as
    // their limits are 3360 and 4095.
    m_pHomeEdit->setMaxLength(col == kName ? kNameChars : col == kNumberB ? 3 : 4);
    FieldBinding::SetTextFitting(m_pHomeEdit,
                                 m_pHome->GetTextMatrix(row, col)); // a longer stored value whole
    m_pHomeEdit->setGeometry(cell.adjusted(1, 1, -1, -1));
    m_pHomeEdit->show();
    m_pHomeEdit->setFocus();
    m_pHomeEdit->selectAll();
}

// The home editor left after the user typed in it: an empty channel number erases the station, a channel
// number 1..3360 makes or moves it, anything else is refused; an empty name keeps the old one. A cell only
// passed through keeps its bytes.
void CPdtScanFixChFrm::CommitHome() {
    const int row = m_nHomeRow;
    const int col = m_nHomeCol;
    if (row == 0 || !m_pHomeEdit->isVisible() || !g_pMachineData) {
        return;
    }
    // The target is cleared before the editor is hidden: if hiding raises KillFocus, the nested
    // call sees row 0 and returns instead of committing twice.
    m_nHomeRow = 0;
    m_nHomeCol = 0;
    m_pHomeEdit->hide();
    if (!m_pHomeEdit->isModified()) {
        return;
    }
    const int index = row - 1;
    const QString text = m_pHomeEdit->text();
    CAreaSet changed;
    if (col == kChannel) {
        if (text.isEmpty()) {
            // A station that is already free is skipped, so clearing it again reports no change.
            if (PdtHomeBaseStationInUse(*g_pMachineData, index)) {
                changed = ErasePdtHomeBaseStation(*g_pMachineData, index);
            }
        } else if (const int n = TypedChannel(text)) {
            changed = SetPdtHomeBaseStationChannel(*g_pMachineData, index, n);
        }
    } else if (PdtHomeBaseStationInUse(*g_pMachineData, index) && !(col == kName && text.isEmpty()) &&
               CommitNumberOrName(Home(index), col, text)) {
        changed = {PDT_HOME_BASE_STATION_TABLE};
    }
    // The whole grid is reloaded because a channel number also fills or blanks the other cells of
    // its row.
    LoadHome();
    if (!changed.Empty()) {
        Changed(changed);
    }
}
