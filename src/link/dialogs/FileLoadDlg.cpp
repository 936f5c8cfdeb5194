/*
 * Loads one file of five kinds into the radio; m_nMode picks the title, the file filter, the
 * preparation and the worker's options. OnDownload runs the mode's Prepare method, which checks
 * the choice, gets the radio's consent through Transact and leaves the bytes in m_buffer, and
 * StartWorker moves them into the download job. m_nBusy steers this: 0 is idle, 1 is preparing or
 * sending, -1 is a stop asked for. The job's signals drive the bar and the text, and
 * OnWorkerFinished joins the worker, reports the outcome and sets m_nBusy back to 0.
 */
#include "link/dialogs/FileLoadDlg.h"

#include "common/Base.h"
#include "common/DibImage.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"
#include "common/controls/UfAppUi.h"
#include "link/DownloadFile.h"
#include "link/DownloadPackets.h"
#include "link/RadioCommand.h"
#include "link/RadioDiskPath.h"
#include "link/RadioLink.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Waited before the firmware load command and the language clear command; the other commands go
// out without it.
constexpr int kPreparePauseMs = 150;
constexpr int kPathMinWidth = 160;
// The width the dialog opens with, so that a usual path shows whole.
constexpr int kStartWidth = 480;
// Room the window frame takes beside the title text: the icon and the title bar's buttons.
constexpr int kTitleFrameRoom = 160;

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on each early return of a method that holds this object.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Lowest byte first: 0x12345 in 4 bytes gives 45 23 01 00. Bits above the asked width are dropped,
// so with 2 bytes the value must not exceed 65535.
QByteArray LittleEndian(uint32_t value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

void ShowError(QWidget* parent, int text, const QString& tail = QString()) {
    Prompt::MessageBox(parent, CBase::GetLangText(text) + tail, QStringLiteral("Error"), Prompt::kOk,
                       Prompt::kInformation);
}

void ShowText(QWidget* parent, const QString& text) {
    Prompt::MessageBox(parent, text);
}

// Why a picture file was refused: the format it must have, or the file named with why it cannot be read, is
// empty or ends before its picture does.
QString PictureRefusal(const QString& path, bool wrongFormat) {
    if (wrongFormat) {
        return CBase::GetLangText(CDibImage::LoadErrorText(true));
    }
    if (!ReadFailureReason(path).isEmpty()) {
        return ReadFailureMessage(207_txt, path);
    }
    return ContentFailureMessage(207_txt, path, QFileInfo(path).size() == 0 ? 98957_txt : 99089_txt);
}

} // namespace

CFileLoadDlg::CFileLoadDlg(int mode, QWidget* parent) : QDialog(parent), m_nMode(mode) {
    setObjectName(QStringLiteral("205"));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QStringLiteral("1002"));
    m_pPath->setReadOnly(true);
    m_pPath->setEnabled(false);
    m_pBrowse = new QPushButton(this);
    m_pBrowse->setObjectName(QStringLiteral("1003"));
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("1481"));
    m_pProgress->setTextVisible(false);
    m_pDownload = new QPushButton(this);
    m_pDownload->setObjectName(QStringLiteral("1757"));
    m_pClose = new QPushButton(this);
    m_pClose->setObjectName(QStringLiteral("1005"));
    m_pClear = new QPushButton(this);
    m_pClear->setObjectName(QStringLiteral("1010"));
    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("3507"));
    m_pNote->setWordWrap(true);
    m_pPreview = new QLabel(this);
    m_pPreview->setObjectName(QStringLiteral("3463"));
    m_pPreview->setFixedSize(160, 128);
    m_pPreview->setFrameShape(QFrame::Box);
    m_pProgressText = new QLabel(this);
    m_pProgressText->setObjectName(QStringLiteral("1283"));
    m_pProgressText->setAlignment(Qt::AlignCenter);
    m_pProgressText->setFixedHeight(40);
    // Without this, Enter in the dialog could press a button and start a download.
    for (QPushButton* button : {m_pBrowse, m_pDownload, m_pClose, m_pClear}) {
        button->setAutoDefault(false);
    }

    m_pPath->setMinimumWidth(kPathMinWidth);
    auto* fileLabel = new QLabel(CBase::GetLangText(80983_txt), this);
    fileLabel->setBuddy(m_pBrowse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_pPath, 1);
    fileRow->addWidget(m_pBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pClear);
    buttons->addStretch();
    buttons->addWidget(m_pDownload);
    buttons->addWidget(m_pClose);
    auto* left = new QVBoxLayout;
    left->addLayout(fileRow);
    left->addWidget(m_pProgress);
    left->addWidget(m_pProgressText);
    left->addStretch();
    left->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pPreview);
    right->addWidget(m_pNote);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(300);
    connect(m_pTimer, &QTimer::timeout, this, &CFileLoadDlg::OnTimer);
    connect(m_pBrowse, &QPushButton::clicked, this, &CFileLoadDlg::OnBrowse);
    connect(m_pDownload, &QPushButton::clicked, this, &CFileLoadDlg::OnDownload);
    connect(m_pClose, &QPushButton::clicked, this, &CFileLoadDlg::OnClose);
    connect(m_pClear, &QPushButton::clicked, this, &CFileLoadDlg::OnClearLanguage);

    m_pJob = std::make_unique<CDownloadJob>();
    // The progress bar as context makes Qt run the lambda on the bar's thread even when the signal
    // comes from the worker.
    connect(m_pJob.get(), &CDownloadJob::RangeChanged, m_pProgress,
            [this](int maximum) { m_pProgress->setRange(0, maximum); });
    connect(m_pJob.get(), &CDownloadJob::Progress, m_pProgress, &QProgressBar::setValue);
    connect(m_pJob.get(), &CDownloadJob::TextStateChanged, this, [this](int state) {
        m_nTextState = state;
        DrawProgressText();
    });
    // The slot joins the worker and a thread cannot join itself, so the call has to come through
    // the dialog's event loop.
    connect(m_pJob.get(), &CDownloadJob::Finished, this, &CFileLoadDlg::OnWorkerFinished,
            Qt::QueuedConnection);

    // Initialisation.
    m_pBrowse->setText(CBase::GetLangText(80041_txt));
    m_pDownload->setText(CBase::GetLangText(80040_txt));
    m_pClose->setText(CBase::GetLangText(90001_txt));
    m_pClear->setText(CBase::GetLangText(80075_txt));
    m_pNote->setText(CBase::GetLangText(1023_txt));
    m_pDownload->setEnabled(true);
    m_pProgress->setValue(0);
    m_pNote->setVisible(m_nMode == kPicture);
    m_pPreview->setVisible(m_nMode == kPicture);
    m_pClear->hide();
    ClearProgressText();
    SetMode();
    CUfAppUi::ApplyUiFont(this);
    // Comes last, because the size hint depends on the texts, the visible parts and the font set
    // above.
    resize(std::max(kStartWidth, sizeHint().width()), sizeHint().height());
}

CFileLoadDlg::~CFileLoadDlg() {
    m_pJob.reset(); // stops and joins a running worker
}

// Sets the title and the minimum width that goes with it, and shows Clear for the string mode
// only. An unknown mode leaves the caption without its first part.
void CFileLoadDlg::SetMode() {
    QString caption;
    switch (m_nMode) {
    case kFirmware:
        caption = CBase::GetLangText(24_txt);
        break;
    case kLanguage:
        caption = CBase::GetLangText(25_txt);
        break;
    case kPicture:
        caption = CBase::GetLangText(27_txt);
        break;
    case kMptData:
        caption = QStringLiteral("MPT1327");
        break;
    case kStrings:
        caption = CBase::GetLangText(31_txt);
        break;
    default:
        break;
    }
    if (g_nLangTextBase == kLangBaseEnglish) {
        caption += u' ' + CBase::GetLangText(28_txt);
    }
    setWindowTitle(caption);
    // Wide enough for the whole title in the window's title bar (which window managers often draw in bold).
    QFont titleFont = font();
    titleFont.setBold(true);
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleFrameRoom);
    m_pClear->setVisible(m_nMode == kStrings);
}

// Sends one command and waits for its answer. It succeeds only when the send worked, an answer
// came and its code is the expected one; the && chain stops at the first failure, so nothing is
// awaited after a failed send. showMessage is off for a caller that reports the result itself.
bool CFileLoadDlg::Transact(uint16_t command, const QByteArray& body, uint16_t expected, bool showMessage,
                            QByteArray* reply) {
    uint16_t code = 0;
    uint16_t size = 0;
    const uint8_t* data = nullptr;
    const bool ok = SendRadioMessage(command, static_cast<int>(body.size()),
                                     reinterpret_cast<const uint8_t*>(body.constData())) == 0 &&
                    ReceiveRadioMessage(&code, &size, &data) == 0 && code == expected;
    if (!ok) {
        if (showMessage) {
            ShowText(this, CBase::GetLangText(90050_txt));
        }
        return false;
    }
    // The answer's bytes are copied, so the caller's reply does not depend on the pointer that
    // ReceiveRadioMessage gave out.
    if (reply) {
        *reply = data ? QByteArray(reinterpret_cast<const char*>(data), size) : QByteArray();
    }
    return true;
}

bool CFileLoadDlg::RadioStep() {
    const QString path = FirstRadioDiskPath();
    if (path.isEmpty() || !OpenRadioDisk(path)) {
        // With no disk found nothing was opened, so there is no refusal to ask about. 0 then falls
        // back to the general text, as does an open that failed without a text of its own.
        const int refused = path.isEmpty() ? 0 : RadioOpenRefusedText();
        ShowError(this, refused != 0 ? refused : 80016_txt);
        return false;
    }
    return true;
}

void CFileLoadDlg::OnBrowse() {
    QString path;
    switch (m_nMode) {
    case kStrings:
        path = Prompt::OpenFile(this, QStringLiteral("*.CSV"),
                                CBase::GetLangText(90062_txt) + QStringLiteral(" (*.CSV)|*.CSV|"));
        break;
    case kPicture:
        path = Prompt::OpenFile(this, QStringLiteral("*.bmp"), QStringLiteral("bmp Files(*.bmp)|*.bmp|"));
        break;
    default:
        path = Prompt::OpenFile(this, QStringLiteral("*.bin"), QStringLiteral("Bin Files(*.Bin)|*.Bin|"));
        break;
    }
    if (path.isEmpty()) {
        return;
    }
    // Set before the picture is loaded, because LoadPicture clears the path again when it refuses
    // the file.
    m_pPath->setText(path);
    if (m_nMode == kPicture) {
        LoadPicture(path);
    }
}

void CFileLoadDlg::LoadPicture(const QString& path) {
    CDibImage image;
    bool wrongFormat = false;
    if (!image.LoadBmpFile(path, wrongFormat)) {
        m_bPictureRefused = wrongFormat;
        // m_picture may still hold a picture taken earlier; the emptied path is what stops it from
        // being sent.
        m_pPath->clear();
        ShowText(this, PictureRefusal(path, wrongFormat));
        return;
    }
    // Packed at the moment of choice and sent from m_picture later, so a change to the file in
    // between does not reach the radio.
    const std::vector<uint8_t> block = image.PackPicture();
    m_picture = QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
    m_bPictureRefused = false;
    QPixmap preview;
    if (preview.load(path)) {
        m_pPreview->setPixmap(preview);
    }
}

void CFileLoadDlg::OnDownload() {
    // A second start would share the radio link with a load already under way.
    if (m_nBusy != 0) {
        return;
    }
    // The file may take a while to read, with the window's events running: a close asked for meanwhile is a
    // stop request, as during the transfer, and then nothing goes to the radio. Close is all that may be
    // pressed meanwhile.
    m_nBusy = 1;
    for (QPushButton* button : {m_pBrowse, m_pDownload, m_pClear}) {
        button->setEnabled(false);
    }
    bool prepared = false;
    switch (m_nMode) {
    case kFirmware:
        prepared = PrepareFirmware();
        break;
    case kLanguage:
        prepared = PrepareLanguage();
        break;
    case kPicture:
        prepared = PreparePicture();
        break;
    case kMptData:
        prepared = PrepareMptData();
        break;
    case kStrings:
        prepared = PrepareStrings();
        break;
    default:
        break;
    }
    // Must be read before m_nBusy is reset, since OnClose may have put -1 there during the
    // preparation. If the preparation failed, nothing was started and the stop needs no further
    // step.
    const bool stopAsked = m_nBusy == -1;
    m_nBusy = 0;
    for (QPushButton* button : {m_pBrowse, m_pDownload, m_pClear}) {
        button->setEnabled(true);
    }
    if (!prepared) {
        m_pProgress->setValue(0); // a file read and then refused is no progress
        return;
    }
    StartWorker();
    // StartWorker has just set m_nBusy to 1, so the request is put back only now, and Stop reaches
    // a job that has been started.
    if (stopAsked) {
        m_nBusy = -1;
        m_pJob->Stop(); // the radio has accepted the load: the worker ends it as a stop does
    }
}

DownloadFile::Progress CFileLoadDlg::ReadingProgress() {
    return [this](qint64 done, qint64 total) {
        // Per mille, so that the range fits whatever the file's size.
        m_pProgress->setRange(0, 1000);
        // Multiplied in 64 bits before the division: 300,000 of 1,200,000 bytes gives 250. A total
        // of 0 shows 0 instead of dividing by it.
        m_pProgress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
    };
}

// Reads the chosen file while the window still takes input, so Close can be pressed. An empty
// result means that the caller just returns: either the user asked to stop, or the reason has
// already been shown.
std::optional<QByteArray> CFileLoadDlg::ReadChosenFile(qint64 maxBytes) {
    DownloadFile::Result file =
        DownloadFile::Read(m_pPath->text(), maxBytes, ReadingProgress(), DownloadFile::UserInput::Taken);
    // Checked before the result, so that a stop is not reported to the user as a file that failed
    // to read.
    if (m_nBusy == -1) {
        return std::nullopt;
    }
    if (!file.bytes) {
        ShowText(this, file.message);
    }
    return std::move(file.bytes);
}

bool CFileLoadDlg::FileChosen(int text) {
    if (!m_pPath->text().isEmpty()) {
        return true;
    }
    ShowText(this, CBase::GetLangText(text));
    return false;
}

// Opens the radio, reads the file and splits off its trailer, then sends the load command. The
// radio's reply carries its identity, which is held against the trailer by a family rule and a
// board rule. m_buffer keeps its bytes only when true is returned.
bool CFileLoadDlg::PrepareFirmware() {
    WaitCursor wait;
    m_buffer.clear();
    if (!FileChosen(80030_txt) || !RadioStep()) {
        return false;
    }
    // This limit is the one for a file with a trailer behind the body; PrepareLanguage, whose file
    // has none, uses kMaxBodyBytes.
    std::optional<QByteArray> file = ReadChosenFile(DownloadFile::kMaxTrailedFileBytes);
    if (!file) {
        return false;
    }
    TrailedFile split = SplitTrailedFile(std::move(*file));
    if (split.errorText != 0) {
        ShowText(this, RefusedFileMessage(CBase::GetLangText(split.errorText), m_pPath->text()));
        return false;
    }
    m_trailer = split.trailer;
    m_buffer = std::move(split.body);
    LinkPause(kPreparePauseMs);
    QByteArray reply;
    // The length is given because a plain "\0" literal would be taken as an empty string. With the
    // load code added, the request is two bytes: 0 and the code.
    const QByteArray request{"\0", 1};
    if (!Transact(CMD_LOAD_FIRMWARE, request + static_cast<char>(m_trailer.LoadCode()),
                  RadioReplyCode(CMD_LOAD_FIRMWARE), true, &reply)) {
        m_buffer.clear();
        return false;
    }
    const std::optional<DownloadIdentity> radio = DownloadIdentity::FromLoadReply(reply);
    // A reply too short to carry the identity passes neither rule.
    const bool familyHolds = radio && FamilyRuleHolds(*radio, m_trailer.FileFamily());
    // radio is tested first, since an empty optional must not be dereferenced for its board
    // marker.
    const bool boardHolds = radio && BoardRuleHolds(m_trailer.BoardFlag(), radio->boardMarker);
    // The length packet goes out before the verdict on the two rules is acted on. A file that does
    // not suit the radio is then called off with PKT_ABORT.
    const auto length = BuildLengthPacket(static_cast<uint32_t>(m_buffer.size()));
    if (!RawWriteRetry(length.data(), PKT_LENGTH_SIZE)) {
        m_buffer.clear();
        ShowError(this, 90046_txt);
        return false;
    }
    if (familyHolds && boardHolds) {
        return true;
    }
    const uint8_t abort = PKT_ABORT;
    RawWriteRetry(&abort, 1);
    m_buffer.clear();
    // A failed board rule decides the text even when the family rule failed too, so a reply
    // without an identity shows 80078. 80009 appears only when the board fits and the family does
    // not.
    ShowText(this, CBase::GetLangText(boardHolds ? 80009_txt : 80078_txt));
    return false;
}

// The file goes as it is, with no trailer to split off. Its size travels in the load command
// itself as four bytes, so no length packet follows.
bool CFileLoadDlg::PrepareLanguage() {
    if (!FileChosen(80982_txt) || !RadioStep()) {
        return false;
    }
    std::optional<QByteArray> file = ReadChosenFile(DownloadFile::kMaxBodyBytes);
    if (!file) {
        return false;
    }
    m_buffer = std::move(*file);
    if (!Transact(CMD_LOAD_LANGUAGE, LittleEndian(static_cast<uint32_t>(m_buffer.size()), 4),
                  RadioReplyCode(CMD_LOAD_LANGUAGE), true)) {
        // Dropped on refusal, so that m_buffer is filled only between a successful preparation and
        // StartWorker.
        m_buffer.clear();
        return false;
    }
    return true;
}

bool CFileLoadDlg::PreparePicture() {
    // Until a picture of the right format has been chosen there is nothing to send. A refused choice clears
    // the path: the dialog then asks for a file rather than send a picture chosen before it.
    if (!FileChosen(80982_txt) || m_bPictureRefused || m_picture.size() != CDibImage::kPictureBytes) {
        return false;
    }
    if (!RadioStep()) {
        return false;
    }
    // The size is sent in two bytes here, where the language and string loads use four.
    if (!Transact(CMD_LOAD_PICTURE, LittleEndian(CDibImage::kPictureBytes, 2),
                  RadioReplyCode(CMD_LOAD_PICTURE), true)) {
        return false;
    }
    m_buffer = m_picture;
    return true;
}

// Follows the firmware path with its trailer, load code and length packet, but without the pause
// and without judging the radio's identity: an accepted command is enough.
bool CFileLoadDlg::PrepareMptData() {
    if (!FileChosen(80982_txt) || !RadioStep()) {
        return false;
    }
    std::optional<QByteArray> file = ReadChosenFile(DownloadFile::kMaxTrailedFileBytes);
    if (!file) {
        return false;
    }
    TrailedFile split = SplitTrailedFile(std::move(*file));
    if (split.errorText != 0) {
        ShowText(this, RefusedFileMessage(CBase::GetLangText(split.errorText), m_pPath->text()));
        return false;
    }
    m_buffer = std::move(split.body);
    const QByteArray request{"\0", 1};
    if (!Transact(CMD_LOAD_MPT, request + static_cast<char>(split.trailer.LoadCode()),
                  RadioReplyCode(CMD_LOAD_MPT), true)) {
        m_buffer.clear();
        return false;
    }
    const auto length = BuildLengthPacket(static_cast<uint32_t>(m_buffer.size()));
    if (!RawWriteRetry(length.data(), PKT_LENGTH_SIZE)) {
        m_buffer.clear();
        ShowError(this, 90046_txt);
        return false;
    }
    return true;
}

// Checks the setting and the whole table before the radio is opened, so a table that cannot be
// used costs no radio traffic.
bool CFileLoadDlg::PrepareStrings() {
    if (!FileChosen(80982_txt)) {
        return false;
    }
    // The count is the program's setting, not the file's: a count the block cannot carry is reported as
    // such, and the chosen file stays chosen.
    const int count = CBase::ReadIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine"));
    if (count < 0 || count > CharacterStringBlock::kMaxCount) {
        ShowText(this, CBase::GetLangText(81256_txt).arg(count).arg(CharacterStringBlock::kMaxCount));
        return false;
    }
    m_table.Clear();
    const int refused = StringTableRefusal(m_table.LoadMarkedFile(m_pPath->text()), count);
    std::optional<QByteArray> block;
    // Build runs only for a table that passed, and it may still return nothing. Both cases leave
    // block empty and meet in the branch below, which clears the path so that another file must be
    // chosen.
    if (refused == 0) {
        block = CharacterStringBlock::Build(count, m_table);
    }
    if (!block) {
        m_pPath->clear();
        const int text = refused != 0 ? refused : 80076_txt;
        // Only text 81255 has a place for the line count; the others are shown as they are.
        ShowText(this, text == 81255_txt ? CBase::GetLangText(text).arg(count) : CBase::GetLangText(text));
        return false;
    }
    if (!RadioStep()) {
        return false;
    }
    m_buffer = *block;
    if (!Transact(CMD_LOAD_STRINGS, LittleEndian(static_cast<uint32_t>(m_buffer.size()), 4),
                  RadioReplyCode(CMD_LOAD_STRINGS), true)) {
        m_buffer.clear();
        return false;
    }
    return true;
}

// Returns the id of the text that explains the refusal, or 0 for a table that can be sent. The
// caller has already made sure that count is not negative.
int CFileLoadDlg::StringTableRefusal(CTextTable::MarkedLoad load, int count) const {
    switch (load) {
    case CTextTable::MarkedLoad::CannotRead:
        return 80076_txt;
    case CTextTable::MarkedLoad::NotUtf16Le:
        return 81254_txt;
    case CTextTable::MarkedLoad::Loaded:
        break;
    }
    // A table whose lines 1..count hold no text (a spreadsheet's comma-separated export, say) would send only
    // empty entries.
    for (int i = 1; i <= count; ++i) {
        if (m_table.CellCount(i) >= 2) {
            return 0;
        }
    }
    // With a count of 0 the loop does not run and no text is expected, so the table passes.
    return count == 0 ? 0 : 81255_txt;
}

// Hands m_buffer to the job and locks the buttons until OnWorkerFinished. Firmware runs without a
// status pause and with the late text switch, a picture pauses 300 ms, strings do not honour a
// stop, and the other modes keep the job's defaults.
void CFileLoadDlg::StartWorker() {
    CDownloadJob::Options options;
    switch (m_nMode) {
    case kFirmware:
        options.statusPauseMs = 0;
        options.lateTextSwitch = true;
        break;
    case kPicture:
        options.statusPauseMs = 300;
        break;
    case kStrings:
        options.honoursStop = false;
        break;
    default:
        break;
    }
    m_nTextState = 0;
    m_pTimer->start();
    m_nBusy = 1;
    // Escape still reaches OnClose through reject while this button is off, and there it becomes a
    // stop request.
    m_pClose->setEnabled(false);
    m_pDownload->setEnabled(false);
    // Clear would talk to the radio beside the worker.
    m_pClear->setEnabled(false);
    // The step count must be taken before the buffer is moved out below.
    m_pProgress->setRange(0, CDownloadJob::Steps(m_buffer.size()));
    m_pProgress->setValue(0);
    DrawProgressText();
    // The job gets its own bytes, so choosing another file during the transfer does not change
    // what is sent. The clear puts the moved-from buffer into a known state.
    QByteArray body = std::move(m_buffer);
    m_buffer.clear();
    m_pJob->Start(nullptr, std::move(body), options);
}

void CFileLoadDlg::OnWorkerFinished(const CDownloadJob::Result& result) {
    m_pJob->Join();
    ClearProgressText();
    switch (result.outcome) {
    case CDownloadJob::Outcome::Done:
        ShowText(this, CBase::GetLangText(90045_txt));
        break;
    // Neither of these shows a message; the dialog only becomes usable again.
    case CDownloadJob::Outcome::Stopped:
    case CDownloadJob::Outcome::NotStarted:
        break;
    case CDownloadJob::Outcome::WriteFailed:
    case CDownloadJob::Outcome::StatusFailed:
        if (m_nMode == kFirmware && result.packetRead) {
            // Text ids follow the error code: code 3 looks up 91022.
            const QString text = CBase::GetLangText(91019_txt + result.code);
            // The radio's error code selects the text; a code without a text of its own shows the number.
            ShowText(this, text.isEmpty()
                               ? CBase::GetLangText(91019_txt) + QStringLiteral(" (%1)").arg(result.code)
                               : text);
        } else {
            ShowText(this, CBase::GetLangText(90046_txt));
        }
        break;
    }
    // Reset only after the message box has closed. Until then OnClose sees a busy dialog and does
    // not end it beneath the box.
    m_nBusy = 0;
    m_pDownload->setEnabled(true);
    m_pClose->setEnabled(true);
    m_pClear->setEnabled(true);
}

void CFileLoadDlg::OnClearLanguage() {
    // The command runs on this thread and would mix with a load that is using the link.
    if (m_nBusy != 0) {
        return;
    }
    WaitCursor wait;
    if (!RadioStep()) {
        return;
    }
    LinkPause(kPreparePauseMs);
    // Transact stays silent here because the line below reports success and failure alike.
    const bool ok = Transact(CMD_CLEAR_LANGUAGE, {}, RadioReplyCode(CMD_CLEAR_LANGUAGE), false);
    ShowText(this, CBase::GetLangText(ok ? 80065_txt : 80019_txt));
}

void CFileLoadDlg::OnTimer() {
    DrawProgressText();
    // Runs 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1. The new count shows at the next redraw.
    m_nDotCount = m_nDotCount % 3 + 1;
}

// Called by the timer for the moving dots and by the job's state signal, so a new state shows
// without waiting for the next tick. State 0 has one text and all other states share the second.
void CFileLoadDlg::DrawProgressText() {
    m_pProgressText->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; background: white; }"));
    m_pProgressText->setText(CBase::GetLangText(m_nTextState == 0 ? 80050_txt : 80033_txt) +
                             QString(m_nDotCount, u'.'));
}

void CFileLoadDlg::ClearProgressText() {
    // The timer has to stop first, or its next tick would draw the text again.
    m_pTimer->stop();
    m_pProgressText->setStyleSheet(QString());
    m_pProgressText->clear();
}

// Closes an idle dialog. During a load it only leaves a stop request, which OnDownload and
// ReadChosenFile read from m_nBusy and the worker gets through Stop; the dialog stays open and has
// to be closed again afterwards.
void CFileLoadDlg::OnClose() {
    if (m_nBusy != 0) {
        // Never ends the dialog while a worker runs: the worker stops before its next chunk.
        m_nBusy = -1;
        m_pJob->Stop();
        return;
    }
    m_buffer.clear();
    // The class name is needed, as this class's own reject calls OnClose.
    QDialog::reject();
}

// Escape comes here, and so does the window's close box through QDialog's closeEvent, so neither
// can end the dialog in the middle of a load.
void CFileLoadDlg::reject() {
    OnClose();
}
