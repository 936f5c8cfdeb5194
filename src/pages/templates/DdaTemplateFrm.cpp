/*
 * Lists the DDA templates named in the codeplug image and lets the user add, delete and choose
 * among them. Templates fill the slots from 0 up to the stored count without gaps, and slot r - 1
 * is shown in grid row r. Add and Del change the slots, then the count, and then call Refresh,
 * which redraws the grid, the buttons and the list of the current template from the image. No
 * template data is kept in the page itself.
 */
#include "pages/templates/DdaTemplateFrm.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DdaTemplates.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/WriteFailureText.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "platform/RegularFile.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// One row more than there are templates, for the headings in row 0.
constexpr int kGridRows = kDdaTemplateMax + 1;
constexpr int kRowTwips = 320;

// The number of templates in the image, never more than the directory holds.
int Count() {
    // The clamp keeps the loops over slots and rows within the directory even when the stored
    // count is negative or too large. An image must be loaded, as g_pMachineData is used without a
    // test.
    return std::clamp(DdaTemplateCount(*g_pMachineData), 0, kDdaTemplateMax);
}

} // namespace

CDdaTemplateFrm::CDdaTemplateFrm(QWidget* parent) : CSettingsPage(7500_txt, 0, parent) {
    // The modified check compares the number of templates and their heads and lengths; the paths and the
    // current template are not compared.
    AddBaselineRange(DDA_TEMPLATE_DIRECTORY.offset, 2);
    // Each template has a head and a length of four bytes, so ten templates make 80 bytes from
    // offset 4. Bytes 2 and 3 are in neither range.
    AddBaselineRange(DDA_TEMPLATE_DIRECTORY.offset + 4, 4 * 2 * kDdaTemplateMax);

    auto* layout = new QVBoxLayout(this);
    m_pGrid = new CMSHFlexGrid(this);
    m_pGrid->setObjectName(QString::number(kGrid));
    layout->addWidget(m_pGrid);
    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    auto* label = new QLabel(CUfApp::GetLangText(7502_txt), this);
    label->setObjectName(QString::number(kCurrentLabel));
    row->addWidget(label);
    m_pCurrent = new QComboBox(this);
    m_pCurrent->setObjectName(QString::number(kCurrent));
    row->addWidget(m_pCurrent);
    row->addStretch();
    // Buttons join the row in the order of the calls: Add, Del, OK.
    auto button = [&](int id, int text) {
        auto* b = new QPushButton(CUfApp::GetLangText(text), this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    connect(button(kAdd, 4241_txt), &QPushButton::clicked, this, &CDdaTemplateFrm::OnAdd);
    connect(button(kDel, 4242_txt), &QPushButton::clicked, this, &CDdaTemplateFrm::OnDel);
    button(kOk, 90008_txt);
    BindCloseButton(kOk);

    // Shows a path in full over its cell; nothing typed into it reaches the image.
    m_pPathView = new CSubEdit(this);
    m_pPathView->setObjectName(QString::number(kPathView));
    m_pPathView->setReadOnly(true);
    m_pPathView->setAlignment(Qt::AlignCenter);
    m_pPathView->hide();

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the list does not write to the image.
    connect(m_pCurrent, &QComboBox::activated, this, &CDdaTemplateFrm::OnCurrentChosen);
    connect(m_pGrid, &CMSHFlexGrid::Click, this, &CDdaTemplateFrm::OnGridClick);
}

void CDdaTemplateFrm::InitControls() {
    m_pGrid->SetRedraw(false);
    m_pGrid->SetCols(2);
    m_pGrid->SetRows(kGridRows);
    m_pGrid->SetColWidth(0, 500);
    m_pGrid->SetColWidth(1, 6000);
    m_pGrid->SetTextMatrix(0, 0, CUfApp::GetLangText(90030_txt));
    m_pGrid->SetTextMatrix(0, 1, CUfApp::GetLangText(7500_txt));
    for (int r = 0; r < kGridRows; ++r) {
        m_pGrid->SetRowHeight(r, kRowTwips);
        if (r >= 1) {
            m_pGrid->SetTextMatrix(r, 0, QString::number(r));
        }
    }
    for (int c = 0; c < 2; ++c) {
        m_pGrid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        m_pGrid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
    }
    m_pGrid->SetRedraw(true);
}

void CDdaTemplateFrm::LoadControls() {
    Refresh();
}

void CDdaTemplateFrm::Refresh() {
    const int count = Count();
    // Add is closed when every slot is taken and Del when there is nothing to delete.
    Ctrl<QPushButton>(kAdd)->setEnabled(count != kDdaTemplateMax);
    Ctrl<QPushButton>(kDel)->setEnabled(count != 0);
    for (int r = 1; r < kGridRows; ++r) {
        // Rows past the count are emptied, which removes the path a deleted template leaves in the
        // last used row.
        m_pGrid->SetTextMatrix(r, 1, r <= count ? GetDdaTemplate(*g_pMachineData, r - 1).path : QString());
    }
    // A path shown over its cell may belong to a row that changed.
    m_pPathView->hide();
    FillCurrentList();
}

void CDdaTemplateFrm::FillCurrentList() {
    const int count = Count();
    CUfAppUi::FillComboNumbers(m_pCurrent, 90025_txt, true, count, 0);
    int current = DdaCurrentTemplate(*g_pMachineData);
    // The list has count + 1 entries, with 0 for no numbered template. With three templates a
    // stored 3 is kept, while a 4 falls back to 0, in the image as well as in the list.
    if (current >= count + 1) {
        current = 0;
        SetDdaCurrentTemplate(*g_pMachineData, 0);
    }
    m_pCurrent->setCurrentIndex(current);
}

void CDdaTemplateFrm::OnCurrentChosen(int index) {
    if (index >= 0 && index <= Count()) {
        SetDdaCurrentTemplate(*g_pMachineData, index);
    }
}

void CDdaTemplateFrm::OnAdd() {
    const int count = Count();
    // Tested again although the button is disabled at the limit, because this method is public and
    // can be called without the button.
    if (count >= kDdaTemplateMax) {
        return;
    }
    const QString path =
        Prompt::OpenFile(this, QStringLiteral("dda"), QStringLiteral("Template File (*.dda)|*.dda|"));
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    // A file that cannot be read, is no regular file, or is longer than the codeplug can name, is not added,
    // and the user is told why.
    constexpr qint64 kLongest = std::numeric_limits<uint32_t>::max();
    QFile file;
    // The size is asked for after the open has succeeded. The length is stored in 32 bits, so a
    // longer file could not be recorded correctly.
    if (!RegularFile::Open(file, path) || file.size() > kLongest) {
        Prompt::MessageBox(this, ReadFailureMessage(207_txt, path, kLongest));
        return;
    }
    // Nor is a file that is empty or does not name itself as a template does.
    const QByteArray start = file.read(24);
    // A shorter file gives fewer than 24 bytes, and an empty one none. Both cases use one message
    // box, and the file size picks its text.
    if (start.isEmpty() || !DdaTemplateNamed({reinterpret_cast<const uint8_t*>(start.constData()),
                                              static_cast<size_t>(start.size())})) {
        Prompt::MessageBox(this,
                           ContentFailureMessage(207_txt, path, file.size() == 0 ? 98957_txt : 98954_txt));
        return;
    }
    // The first four bytes form the head, lowest byte first: 01 02 03 04 gives 0x04030201. Going
    // through uint8_t keeps a byte above 0x7F from being sign-extended into the higher ones.
    uint32_t head = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(start.size(), 4); ++i) {
        head |= static_cast<uint32_t>(static_cast<uint8_t>(start[i])) << (8 * i);
    }
    // The first free slot has the index count. It is filled before the count takes it in, and it
    // receives the head, length and path, not the file's contents.
    SetDdaTemplate(*g_pMachineData, count, {head, static_cast<uint32_t>(file.size()), path});
    SetDdaTemplateCount(*g_pMachineData, count + 1);
    Refresh();
}

void CDdaTemplateFrm::OnDel() {
    const int count = Count();
    const int r = m_pGrid->GetRow();
    // Row 0 is the heading and rows past the count are empty, so neither names a template.
    if (r < 1 || r > count) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(7501_txt));
        return;
    }
    // Each later template moves down one slot to keep the list without gaps. Deleting row 2 of
    // four copies slot 2 to 1 and slot 3 to 2, then blanks slot 3 and sets the count to 3.
    for (int i = r - 1; i < count - 1; ++i) {
        SetDdaTemplate(*g_pMachineData, i, GetDdaTemplate(*g_pMachineData, i + 1));
    }
    SetDdaTemplate(*g_pMachineData, count - 1, {});
    SetDdaTemplateCount(*g_pMachineData, count - 1);
    Refresh();
}

void CDdaTemplateFrm::OnGridClick() {
    const int r = m_pGrid->GetRow();
    const int c = m_pGrid->GetCol();
    if (r < 1 || c < 1) {
        m_pPathView->hide();
        return;
    }
    const int left = CUfAppUi::GetGridCellLeft(m_pGrid, c, 1);
    const int top = CUfAppUi::GetGridCellTop(m_pGrid, r, 1) + 2;
    // Column widths and row heights are converted to pixels and reduced a little to stay inside
    // the cell: a width of 6000 gives 401 - 2 = 399, a height of 320 gives 21 - 4 = 17. A very
    // small cell would go negative, hence the lower bound of 0 below.
    const int width = static_cast<int>(m_pGrid->GetColWidth(c) / 14.936575) - 2;
    const int height = static_cast<int>(m_pGrid->GetRowHeight(r) / 14.919355) - 4;
    m_pPathView->setGeometry(left, top, std::max(0, width), std::max(0, height));
    m_pPathView->setText(m_pGrid->GetTextMatrix(r, c));
    m_pPathView->show();
    // The view is a sibling of the grid, so it has to be on top to be seen. Selecting the text and
    // taking the focus makes the path ready to copy.
    m_pPathView->raise();
    m_pPathView->selectAll();
    m_pPathView->setFocus();
}
