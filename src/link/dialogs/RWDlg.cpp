/*
 * Runs the dialog that reads a codeplug out of a radio or writes the loaded one into it. Both
 * directions open the radio disk, send the enter request and judge the radio by the identity in
 * its reply, asking for a password when the status byte wants one. Only then does a CBlockTransfer
 * take over, its signals driving the progress bar, log and status line until the finishing step
 * joins it and handles the result. The enter reply, its status and the option flags live in
 * members because later steps of the same run need them. Once the enter request has gone out, a
 * path that gives up before the transfer starts must send the exit command and enable the buttons
 * again.
 */
#include "link/dialogs/RWDlg.h"
#include "codeplug/ModelTraits.h"
#include "common/controls/UfAppUi.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChecks.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"
#include "common/controls/SettingsStore.h"
#include "link/RadioDiskPath.h"
#include "link/RadioLink.h"
#include "link/dialogs/LinkDialogServices.h"
#include "link/dialogs/RepeaterConfigRun.h"
#include "platform/SafeWrite.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kIdentityOffset = 3; // the identity starts 3 bytes into the enter reply
// Counted from the start of the identity, so the version text begins at byte 103 of the enter
// reply.
constexpr size_t kIdentityVersion = 100;
// FinishRead puts the radio's version text here: bytes 40 to 73 of RADIO_INFO, 16 two-byte
// characters and a two-byte terminator.
constexpr size_t kRadioInfoSerial = 40;
constexpr size_t kRadioInfoTime = 92;
constexpr int kPasswordChars = 8;
// 17 bytes: the request code, then eight characters of two bytes each. The size is the same for
// shorter passwords.
constexpr int kPasswordRequestSize = 1 + 2 * kPasswordChars;
constexpr int kSizeOffset = 24; // the file length in the first block
// A block request answered sooner than this never shows the waiting text, so the status line does
// not flicker during a normal transfer.
constexpr int kSlowRequestMs = 250;

bool IsTrunkingModel(const QString& model) {
    return ModelHas(model, ModelRule::DmrTrunking);
}

bool HasOptionRules(const QString& model) {
    return ModelHas(model, ModelRule::OptionRules);
}

// Only the presence of the file in the program's folder counts, its content is not read.
// "communication.txt" shows the log and "supermode.txt" skips the model, board and band checks of
// a write.
bool MarkerExists(const char* name) {
    return CBase::FileExists(g_strAppDir + u'/' + QLatin1String(name));
}

// The transfer's temporary file in a private folder of the system's temporary folder; when that folder cannot
// be made, why, told of the file that was to go there (error: errno as its making left it).
std::unique_ptr<QTemporaryDir> MakeTemporaryFolder(SafeWrite::Outcome& failure, const QString& fileName) {
    // The system's temporary folder is TMPDIR when that is set. When it names a folder that is not there, Qt
    // knows no temporary folder and would make the private one in the root folder: the file is told of in
    // the folder the user named instead, and nothing is made.
    const QString base = QDir::tempPath();
    if (base.isEmpty()) {
        failure = SafeWrite::Refused(qEnvironmentVariable("TMPDIR") + u'/' + fileName, ENOENT);
        return nullptr;
    }
    // Cleared first, so that an error left by some earlier call is not reported as the reason, and
    // read back straight after the folder's making, before another call can change it.
    errno = 0;
    auto dir = std::make_unique<QTemporaryDir>();
    const int error = errno;
    if (!dir->isValid()) {
        failure = SafeWrite::Refused(QDir(base).filePath(fileName), error);
        return nullptr;
    }
    return dir;
}

// Points into the live image, so a write through it changes the loaded codeplug at once. The
// offset is not checked against the area's size.
uint8_t* ImageAt(const ImageArea& area, size_t offset) {
    return g_pMachineData->Area(area) + offset;
}

} // namespace

// Builds the widgets, then sets the idle state for the direction and model. The repeater model
// gets only the network button, the others only the USB button. The signals are connected before
// the saved auto-close setting is put into the check box, which works because setChecked does not
// emit clicked and so stores nothing.
CRWDlg::CRWDlg(QWidget* parent, bool writeMode) : QDialog(parent), m_bWriteMode(writeMode ? 1 : 0) {
    setObjectName(QStringLiteral("184"));
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("1486"));
    m_pStatus->setAlignment(Qt::AlignCenter);
    m_pStatus->setMinimumHeight(24);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("1481"));
    m_pNotice = new QLabel(this);
    m_pNotice->setObjectName(QStringLiteral("1989"));
    m_pNotice->setWordWrap(true);
    m_pAutoClose = new QCheckBox(this);
    m_pAutoClose->setObjectName(QStringLiteral("1760"));
    m_pStartUsb = new QPushButton(this);
    m_pStartUsb->setObjectName(QStringLiteral("1841"));
    m_pStartNetwork = new QPushButton(this);
    m_pStartNetwork->setObjectName(QStringLiteral("1482"));
    m_pStop = new QPushButton(this);
    m_pStop->setObjectName(QStringLiteral("1088"));
    m_pLog = new QPlainTextEdit(this);
    m_pLog->setObjectName(QStringLiteral("1014"));
    m_pLog->setReadOnly(true);
    // Return starts the read or write; on the stop button, which has the focus once a transfer has ended,
    // it presses that button.
    for (QPushButton* button : {m_pStartUsb, m_pStartNetwork}) {
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStartUsb);
    buttons->addWidget(m_pStartNetwork);
    buttons->addStretch();
    buttons->addWidget(m_pStop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pProgress);
    layout->addWidget(m_pNotice);
    layout->addWidget(m_pAutoClose);
    layout->addLayout(buttons);
    layout->addWidget(m_pLog, 1);

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setInterval(300);
    connect(m_pWaitTimer, &QTimer::timeout, this, &CRWDlg::OnWaitAnimation);
    m_pSlowRequestTimer = new QTimer(this);
    m_pSlowRequestTimer->setSingleShot(true);
    m_pSlowRequestTimer->setInterval(kSlowRequestMs);
    // Stays quiet while the finishing animation runs, since both write to the same status line.
    connect(m_pSlowRequestTimer, &QTimer::timeout, this, [this] {
        if (!m_pWaitTimer->isActive()) {
            ShowWaiting(true);
        }
    });
    connect(m_pStartUsb, &QPushButton::clicked, this, &CRWDlg::OnStartUsb);
    connect(m_pStartNetwork, &QPushButton::clicked, this, &CRWDlg::OnStartNetwork);
    connect(m_pStop, &QPushButton::clicked, this, &CRWDlg::OnStop);
    connect(m_pAutoClose, &QCheckBox::clicked, this, &CRWDlg::OnAutoCloseClicked);

    // Initialisation.
    m_pProgress->setValue(0);
    m_pStartNetwork->hide();
    m_pStartNetwork->setEnabled(false);
    m_pStartUsb->show();
    m_pStartUsb->setEnabled(true);
    m_pNotice->clear();
    LayoutDebugLog();
    m_pAutoClose->setText(CBase::GetLangText(412_txt));
    m_pAutoClose->setChecked(
        CBase::ReadIniString(QStringLiteral("option"), QStringLiteral("auto_close_rw_window")).toInt() == 1);
    setWindowTitle(CBase::GetLangText(m_bWriteMode ? 253_txt : 252_txt));
    m_pStartUsb->setText(CBase::GetLangText(m_bWriteMode ? 409_txt : 408_txt));
    m_pStartNetwork->setText(m_pStartUsb->text());
    m_pStop->setText(CBase::GetLangText(80015_txt));
    m_pStartUsb->setDefault(true);
    if (g_strRadioModel == models::kVTR2160) {
        // The repeater's configuration travels over the network link.
        m_pStartNetwork->show();
        m_pStartNetwork->setEnabled(true);
        m_pStartUsb->hide();
        m_pStartUsb->setDefault(false);
        m_pStartNetwork->setDefault(true);
    } else {
        // Pages are closed before either direction can touch the image: WritePath edits it in
        // place and FinishRead loads another one over it.
        LinkDialogServices::Current().closeAllPages();
    }
    CUfAppUi::ApplyUiFont(this);
}

// The runs are ended by hand here, not left to member destruction, so that they stop while the
// dialog's other members still exist.
CRWDlg::~CRWDlg() {
    m_pTransfer.reset();  // stops and joins a running loop
    m_pConfigRun.reset(); // the same for a repeater transfer
}

bool CRWDlg::IsTransferRunning() const {
    return (m_pTransfer && m_pTransfer->IsRunning()) || (m_pConfigRun && m_pConfigRun->IsRunning());
}

// The flag is also handed to the transfer in StartLoop, so block lines are asked for only when the
// log can be seen. Transact adds its lines to the hidden log as well.
void CRWDlg::LayoutDebugLog() {
    m_bDebugLogShown = MarkerExists("communication.txt") ? 1 : 0;
    m_pLog->setVisible(m_bDebugLogShown != 0);
    if (!m_bDebugLogShown) {
        adjustSize();
    }
}

// The cursor is moved first because insertPlainText inserts at the cursor, which a click in the
// log may have put elsewhere. Lines bring their own line end.
void CRWDlg::AppendLog(const QString& line) {
    m_pLog->moveCursor(QTextCursor::End);
    m_pLog->insertPlainText(line);
    m_pLog->verticalScrollBar()->setValue(m_pLog->verticalScrollBar()->maximum());
}

void CRWDlg::OnAutoCloseClicked(bool checked) {
    SettingsStore::Store(this, {{QStringLiteral("option"), QStringLiteral("auto_close_rw_window"),
                                 QString::number(checked ? 1 : 0)}});
}

// A reason of 0 means there is none to tell, and the second line is left out.
QString CRWDlg::FailureText(int text, int reason) {
    return reason == 0 ? CBase::GetLangText(text)
                       : CBase::GetLangText(text) + u'\n' + CBase::GetLangText(reason);
}

// Gives 0 for None, which FailureText takes as no reason.
int CRWDlg::ReasonText(CBlockTransfer::Failure failure) {
    switch (failure) {
    case CBlockTransfer::Failure::NoAnswer:
        return 80943_txt;
    case CBlockTransfer::Failure::Refused:
        return 80944_txt;
    case CBlockTransfer::Failure::LinkError:
        return 80946_txt;
    case CBlockTransfer::Failure::OutOfStep:
        return 99060_txt;
    case CBlockTransfer::Failure::None:
        break;
    }
    return 0;
}

// Swaps the waiting text in and the earlier status back. The early return matters both ways: a
// second "true" would save the waiting text as the earlier status, and a "false" without a wait
// would put an outdated text over the current one.
void CRWDlg::ShowWaiting(bool waiting) {
    if (waiting == m_bWaitingShown) {
        return;
    }
    m_bWaitingShown = waiting;
    if (waiting) {
        m_strStatusBeforeWait = m_pStatus->text();
        m_pStatus->setText(CBase::GetLangText(80033_txt));
    } else {
        m_pStatus->setText(m_strStatusBeforeWait);
    }
    // The dialog's own requests hold the event loop: the state is drawn at once.
    m_pStatus->repaint();
}

// Sends one request and blocks until its reply or a link error. It succeeds only when the reply
// carries the expected code, and the caller's reply buffer is left alone otherwise. With showError
// false the failure shows only in the return value.
bool CRWDlg::Transact(uint16_t command, int length, const uint8_t* body, uint16_t expected, bool showError,
                      QByteArray* reply, bool hidePassword) {
    if (hidePassword && length > 0) {
        // The password never reaches the log: only the request code shows.
        QString line = RadioLogLine('S', command, length, body).chopped(2);
        // The line ends in two digits for each body byte, and its line end is already cut. For the
        // 17-byte password request the last 32 characters go and 32 asterisks take their place,
        // which leaves the first body byte readable.
        line.chop(2 * (length - 1));
        AppendLog(line + QString(2 * (length - 1), u'*') + QStringLiteral("\r\n"));
    } else {
        AppendLog(RadioLogLine('S', command, length, body));
    }
    const auto fail = [&](CBlockTransfer::Failure failure) {
        if (showError) {
            Prompt::MessageBox(this, FailureText(427_txt, ReasonText(failure)));
        }
        return false;
    };
    ShowWaiting(true);
    if (SendRadioMessage(command, length, body) != 0) {
        ShowWaiting(false);
        return fail(CBlockTransfer::LinkFailure());
    }
    uint16_t code = 0;
    uint16_t size = 0;
    const uint8_t* data = nullptr;
    const int received = ReceiveRadioMessage(&code, &size, &data);
    const CBlockTransfer::Failure receiveFailure =
        received != 0 ? CBlockTransfer::LinkFailure() : CBlockTransfer::Failure::None;
    ShowWaiting(false);
    if (received == 0 && size > 0) {
        AppendLog(RadioLogLine('R', code, size, data));
    }
    if (received != 0) {
        return fail(receiveFailure);
    }
    // A reply with another code counts as a refusal, even though the link itself worked.
    if (code != expected) {
        return fail(CBlockTransfer::Failure::Refused);
    }
    // The bytes are copied, so the caller's reply does not depend on the link's receive buffer.
    if (reply) {
        *reply = QByteArray(reinterpret_cast<const char*>(data), size);
    }
    return true;
}

// Transact plus the status byte, the first byte of the reply. The status is preset to 1, which is
// what remains after a failed request or an empty reply. The callers act on 2 (password for a
// read), 3 and 4 (password for a write), 4 at a read (refused) and 5 (wrong password).
bool CRWDlg::TransactStatus(uint16_t command, int length, const uint8_t* body, uint16_t expected,
                            bool showError, QByteArray* reply, bool hidePassword) {
    m_nEnterStatus = 1;
    QByteArray answer;
    if (!Transact(command, length, body, expected, showError, &answer, hidePassword)) {
        return false;
    }
    if (!answer.isEmpty()) {
        m_nEnterStatus = static_cast<uint8_t>(answer[0]);
    }
    if (reply) {
        *reply = answer;
    }
    return true;
}

// Tells the radio to leave programming mode. It usually follows another failure, so its own
// failure is neither shown nor returned.
void CRWDlg::SendAbort() {
    const uint8_t abort = 1;
    Transact(CMD_EXIT_PROGRAM, 1, &abort, RadioReplyCode(CMD_EXIT_PROGRAM), false, nullptr);
}

// Returns to the idle state: the stop button gets back the text that StartLoop replaced, and the
// USB start button, disabled since OnStartUsb, works again.
void CRWDlg::EnableButtons() {
    m_pStop->setText(CBase::GetLangText(80015_txt));
    m_pStop->setEnabled(true);
    m_pStartUsb->setEnabled(true);
}

// The radio is let go before the box opens, so it does not stay in programming mode until the user
// answers.
void CRWDlg::Refuse(int text) {
    SendAbort();
    EnableButtons();
    Prompt::MessageBox(this, CBase::GetLangText(text));
}

// A view into m_enterReply, not a copy: it holds only until the next EnterProgramming clears that
// buffer. A reply of three bytes or fewer gives an empty span.
std::span<const uint8_t> CRWDlg::Identity() const {
    if (m_enterReply.size() < static_cast<qsizetype>(kIdentityOffset)) {
        return {};
    }
    return {reinterpret_cast<const uint8_t*>(m_enterReply.constData()) + kIdentityOffset,
            static_cast<size_t>(m_enterReply.size()) - kIdentityOffset};
}

// Mode 2 starts a write and 0 a read. On false the radio has been released, the user told and the
// buttons enabled, so the caller only has to return. On true the identity has its full size, which
// lets the callers parse it without a length check of their own.
bool CRWDlg::EnterProgramming(uint8_t mode) {
    m_enterReply.clear();
    if (!TransactStatus(CMD_ENTER_PROGRAM, 1, &mode, RadioReplyCode(CMD_ENTER_PROGRAM), true,
                        &m_enterReply)) {
        SendAbort();
        EnableButtons();
        return false;
    }
    if (Identity().size() < CModelChecks::kIdentitySize) {
        // A reply too short to carry the identity is a failed request.
        Refuse(427_txt);
        return false;
    }
    return true;
}

void CRWDlg::OnStartUsb() {
    m_pLog->clear();
    m_pStatus->clear();
    const QString path = FirstRadioDiskPath();
    if (path.isEmpty() || !OpenRadioDisk(path)) {
        // A radio whose node this user may not open gets the text that names the udev rule.
        const int refused = path.isEmpty() ? 0 : RadioOpenRefusedText();
        Prompt::MessageBox(this, CBase::GetLangText(refused != 0 ? refused : 80016_txt), QString(),
                           Prompt::kOk, Prompt::kInformation);
        return;
    }
    // Stays disabled until EnableButtons, so a second run cannot start over this one. Each early
    // return further on has to go through that call.
    m_pStartUsb->setEnabled(false);
    if (m_bWriteMode) {
        WritePath();
    } else {
        ReadPath();
    }
}

// Asks up to three times and sends each password with the given request code: 1 for a read, 3 or 7
// for a write. False means the radio was already released and the buttons enabled. The caller
// still has to drop its temporary folder if it made one.
bool CRWDlg::PasswordLoop(uint8_t requestCode) {
    LinkDialogServices& services = LinkDialogServices::Current();
    for (int attempt = 0; attempt < 3; ++attempt) {
        g_strPasswordPrompt = CBase::GetLangText(attempt == 0 ? 1109_txt : 80067_txt);
        QString password;
        const bool accepted = services.askPassword(this, g_strPasswordPrompt, &password);
        // Overwritten before it is cleared, as clearing alone does not promise to wipe the
        // characters. This happens before the answer is looked at, so a cancelled prompt is
        // covered too.
        g_strPasswordInput.fill(u'\0');
        g_strPasswordInput.clear();
        if (!accepted) {
            SendAbort();
            EnableButtons();
            return false;
        }
        std::array<uint8_t, kPasswordRequestSize> request;
        // Unused characters stay 0xFF. The password "12" goes out as the code, then 31 00 32 00
        // and twelve bytes of FF. Characters after the eighth are dropped.
        request.fill(0xFF);
        request[0] = requestCode;
        const int chars = static_cast<int>(std::min<qsizetype>(password.size(), kPasswordChars));
        for (int i = 0; i < chars; ++i) {
            const char16_t c = password[i].unicode();
            request[static_cast<size_t>(1 + 2 * i)] = static_cast<uint8_t>(c & 0xFF);
            request[static_cast<size_t>(2 + 2 * i)] = static_cast<uint8_t>(c >> 8);
        }
        password.fill(u'\0');
        const bool sent = TransactStatus(CMD_ENTER_PROGRAM, kPasswordRequestSize, request.data(),
                                         RadioReplyCode(CMD_ENTER_PROGRAM), true, nullptr, true);
        // Wiped before the result is tested, so the failed path does not leave the password bytes
        // behind either.
        request.fill(0);
        if (!sent) {
            SendAbort();
            EnableButtons();
            return false;
        }
        // Only status 5 means a wrong password. Any other status, including the 1 that an empty
        // reply leaves, lets the run go on.
        if (m_nEnterStatus != 5) {
            return true;
        }
        if (attempt == 2) {
            Refuse(80066_txt);
            return false;
        }
    }
    return false;
}

// Checks the radio against the loaded image, adapts the image to the radio, saves it to a
// temporary file and sends that file's bytes. The password is asked for last, once everything that
// can fail on this side has passed.
void CRWDlg::WritePath() {
    m_pNotice->clear();
    if (!EnterProgramming(2)) {
        return;
    }
    const std::span<const uint8_t> identity = Identity();
    QString radioModel;
    uint8_t hardware = 0;
    int bandIndex = -1; // no band rule matched: never equal to the image's band
    uint8_t byte162 = 0;
    CModelChecks::ParseRadioIdentity(radioModel, hardware, bandIndex, byte162, identity);

    if (!MarkerExists("supermode.txt")) {
        // Twin models may take each other's codeplug: they skip the model and board checks, but
        // the band still has to match.
        const bool pairedModels = IsTwinModel(radioModel, g_strRadioModel);
        if (!pairedModels) {
            if (radioModel != g_strRadioModel) {
                Refuse(80009_txt);
                return;
            }
            if (CurrentModelHas(ModelRule::DigitalRadio)) {
                // Hardware 1 to 15 goes with sub-types up to 15, and hardware 16 and above with
                // sub-types from 16. Hardware 3 with sub-type 16 is refused, for example. Hardware
                // 0 passes here and is stopped below for models that have the firmware level rule.
                if ((hardware >= 1 && hardware <= 15 && g_bySubType > 15) ||
                    (hardware >= 16 && g_bySubType < 16)) {
                    Refuse(97460_txt); // the model is the same: the board or sub-type is not
                    return;
                }
                if (CurrentModelHas(ModelRule::FirmwareLevelCheck) &&
                    (hardware == 0 || (hardware >= 16 && g_nIdentityNumber < 80))) {
                    Refuse(80077_txt);
                    return;
                }
            }
        }
        if (bandIndex != g_nFreqNo) {
            Refuse(80018_txt);
            return;
        }
    }

    // The options the radio lacks are switched off, the programming time is stamped and the trunking
    // identity copied in the image itself: a change of the image, which the next close or Open asks to save.
    const QByteArray before(reinterpret_cast<const char*>(g_pMachineData->Data()),
                            static_cast<qsizetype>(CMachineData::Size()));
    // Compares the whole image with the copy taken before the changes, so a run that altered
    // nothing does not mark it modified. It only ever sets the flag: changes made before this run
    // stay marked.
    auto noteImageChange = [&before] {
        if (std::memcmp(before.constData(), g_pMachineData->Data(), CMachineData::Size()) != 0) {
            g_bDataModified = 1;
        }
    };
    CModelChecks::UnpackIdentityOptions(identity, m_optionFlags);
    if (HasOptionRules(g_strRadioModel)) {
        ApplyRadioOptions(m_optionFlags, true);
    }
    // Noted here as well as after the stamp, because the band refusal below returns with the
    // options already switched off in the image.
    noteImageChange();
    // Both conditions are needed for a refusal: the step check failed and the radio is of the
    // early series. This check applies even with the supermode marker.
    if (!CheckBand(bandIndex) && CModelChecks::IsEarlySeriesRadio(identity)) {
        Refuse(80074_txt);
        return;
    }

    // Off while the image is saved. StartLoop turns it on again, and EnableButtons does so on the
    // failing paths.
    m_pStop->setEnabled(false);
    StampProgrammingTime();
    m_pStatus->setText(CBase::GetLangText(80037_txt));
    // The four bytes at offset 11 are the source. They are repeated at offset 7 of the same area
    // and at the start of the digital signalling area, so all three places agree in what is sent.
    if (IsTrunkingModel(g_strRadioModel)) {
        uint8_t value[4];
        std::memcpy(value, ImageAt(GENERAL_EXTENDED_SETTINGS, 11), 4);
        std::memcpy(ImageAt(GENERAL_EXTENDED_SETTINGS, 7), value, 4);
        std::memcpy(ImageAt(SIGNALLING_DIGITAL_SETTINGS, 0), value, 4);
    }
    noteImageChange();

    SafeWrite::Outcome saved;
    m_pTempDir = MakeTemporaryFolder(saved, QStringLiteral("~~TempFile.dat"));
    const QString file = m_pTempDir ? m_pTempDir->filePath(QStringLiteral("~~TempFile.dat")) : QString();
    // The outcome starts as a success and MakeTemporaryFolder changes it only on failure. One test
    // further down therefore covers both the folder and the save.
    if (saved) {
        saved = g_pMachineData->SaveToFile(file);
    }
    m_pStatus->clear();
    if (!saved) {
        m_pTempDir.reset();
        SendAbort();
        EnableButtons();
        Prompt::MessageBox(this, WriteFailureMessage(413_txt, saved));
        return;
    }
    QFile saveFile(file);
    QByteArray bytes;
    if (saveFile.open(QIODevice::ReadOnly)) {
        // One byte more than the limit is asked for, so that an oversized file shows by its length
        // without being read whole. A file that cannot be opened leaves the array empty and fails
        // the lower bound, which is 28 bytes: the length field at 24 must fit.
        bytes = saveFile.read(CBlockTransfer::kMaxTransferSize + 1);
    }
    if (bytes.size() < kSizeOffset + 4 || bytes.size() > CBlockTransfer::kMaxTransferSize) {
        m_pTempDir.reset();
        SendAbort();
        EnableButtons();
        Prompt::MessageBox(this, CBase::GetLangText(207_txt));
        return;
    }
    saveFile.close();
    const auto size = static_cast<uint32_t>(bytes.size());
    // The length goes in lowest byte first: 0x00012345 becomes 45 23 01 00. It is patched into the
    // outgoing bytes only, and the image keeps what it had.
    for (int i = 0; i < 4; ++i) {
        bytes[kSizeOffset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    CModelChecks::CopyIdentityToImage(
        identity, {reinterpret_cast<uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size())});

    // The status is still the one from the enter request. Status 3 asks with code 3 and status 4
    // with code 7. The code is chosen before the loop starts, because the loop overwrites the
    // status.
    if (m_nEnterStatus == 3 || m_nEnterStatus == 4) {
        if (!PasswordLoop(m_nEnterStatus == 3 ? 3 : 7)) {
            m_pTempDir.reset();
            return;
        }
    }
    StartLoop(true, bytes);
}

// The radio's model need not equal the loaded one, since the image is going to be replaced.
// Trunking models and radios below the firmware level are refused.
void CRWDlg::ReadPath() {
    if (!EnterProgramming(0)) {
        return;
    }
    LinkPause(350); // the radio settles into programming mode
    const std::span<const uint8_t> identity = Identity();
    QString radioModel;
    uint8_t hardware = 0;
    int bandIndex = -1;
    uint8_t byte162 = 0;
    CModelChecks::ParseRadioIdentity(radioModel, hardware, bandIndex, byte162, identity);
    if (IsTrunkingModel(radioModel)) {
        Refuse(80009_txt);
        return;
    }
    if (ModelHas(radioModel, ModelRule::FirmwareLevelCheck) &&
        (hardware == 0 || (hardware >= 16 && g_nIdentityNumber < 80))) {
        Refuse(80077_txt);
        return;
    }
    // Options and version text are kept in members, as they can be put into the image only in
    // FinishRead, after the radio's codeplug has been loaded.
    CModelChecks::UnpackIdentityOptions(identity, m_optionFlags);
    m_strRadioVersion = CBase::CodesToString(identity.data() + kIdentityVersion, 32);

    if (m_nEnterStatus == 2) {
        if (!PasswordLoop(1)) {
            return;
        }
    } else if (m_nEnterStatus == 4) {
        Refuse(80057_txt); // the radio refused the read: it is still told to leave programming mode
        return;
    }
    SafeWrite::Outcome failure;
    m_pTempDir = MakeTemporaryFolder(failure, QStringLiteral("~~TempFile2.dat"));
    // An Outcome is true for success, so this is the failing branch. The folder is made before the
    // transfer so that a missing one is noticed before the whole codeplug has been read.
    if (!failure) {
        m_pTempDir.reset();
        SendAbort();
        EnableButtons();
        Prompt::MessageBox(this, WriteFailureMessage(236_txt, failure));
        return;
    }
    StartLoop(false, {});
}

// Makes a new transfer for each run and connects everything before starting it, so no early signal
// is lost. The object stays after the run, because the finishing steps read its last failure and
// its received bytes.
void CRWDlg::StartLoop(bool write, const QByteArray& file) {
    m_pTransfer = std::make_unique<CBlockTransfer>();
    m_pTransfer->SetBlockLog(m_bDebugLogShown != 0);
    connect(m_pTransfer.get(), &CBlockTransfer::RangeChanged, this,
            [this](int maximum) { m_pProgress->setRange(0, maximum); });
    connect(m_pTransfer.get(), &CBlockTransfer::Progress, m_pProgress, &QProgressBar::setValue);
    connect(m_pTransfer.get(), &CBlockTransfer::LogLine, this, &CRWDlg::AppendLog);
    // The timer is the receiver, so it is started on its own thread even when the signal comes
    // from another one. Each request restarts the 250 ms.
    connect(m_pTransfer.get(), &CBlockTransfer::RequestStarted, m_pSlowRequestTimer,
            qOverload<>(&QTimer::start));
    // After a quick request the timer has not fired yet, and ShowWaiting returns without touching
    // the status.
    connect(m_pTransfer.get(), &CBlockTransfer::RequestEnded, this, [this] {
        m_pSlowRequestTimer->stop();
        ShowWaiting(false);
    });
    // Near the end of a write the stop button is disabled and the dots run until the transfer has
    // finished. A read ignores the signal.
    connect(m_pTransfer.get(), &CBlockTransfer::Finishing, this, [this] {
        if (m_bWriteMode) {
            m_nWaitStep = 0;
            m_pStop->setEnabled(false);
            OnWaitAnimation();
            m_pWaitTimer->start();
        }
    });
    // Queued, because the slot joins the loop: it has to run from the event loop and not inside
    // the call that emits the signal.
    connect(m_pTransfer.get(), &CBlockTransfer::Finished, this, &CRWDlg::OnTransferFinished,
            Qt::QueuedConnection);
    m_pProgress->setValue(0);
    m_pStop->setText(CBase::GetLangText(90052_txt));
    m_pStop->setEnabled(true);
    if (write) {
        m_pTransfer->StartWrite(file);
    } else {
        m_pTransfer->StartRead();
    }
}

void CRWDlg::OnWaitAnimation() {
    static const int kDots[] = {0, 1, 2, 3};
    // Steps 0 to 3 show none to three dots, and later steps repeat one to three: step 4 gives 1,
    // step 6 gives 3 and step 7 gives 1 again.
    const int dots = m_nWaitStep < 4 ? kDots[m_nWaitStep] : 1 + (m_nWaitStep - 4) % 3;
    ++m_nWaitStep;
    m_pStatus->setText(CBase::GetLangText(80033_txt) + QString(dots, u'.'));
}

void CRWDlg::OnTransferFinished(CBlockTransfer::Outcome outcome) {
    // Joined first, so the failure and the received bytes are read when nothing can still change
    // them.
    m_pTransfer->Join();
    m_pWaitTimer->stop();
    m_pSlowRequestTimer->stop();
    // Reset by hand: ShowWaiting(false) would put the saved status text back.
    m_bWaitingShown = false;
    m_pStatus->clear();
    if (m_bWriteMode) {
        FinishWrite(outcome);
    } else {
        FinishRead(outcome);
    }
    CloseIfAsked();
}

// Acts on a close that reject put off. The flag is cleared in any case, and the visibility test
// keeps a dialog that auto-close has already closed from being rejected twice.
void CRWDlg::CloseIfAsked() {
    if (std::exchange(m_bCloseAsked, false) && isVisible()) {
        QDialog::reject();
    }
}

// The second line of a failure message, or 0 when there is nothing to add. For Failed it asks the
// transfer itself, so m_pTransfer must still exist.
int CRWDlg::OutcomeReason(CBlockTransfer::Outcome outcome) const {
    switch (outcome) {
    case CBlockTransfer::Outcome::Failed:
        return ReasonText(m_pTransfer->LastFailure());
    case CBlockTransfer::Outcome::BadSize:
        return 80945_txt;
    case CBlockTransfer::Outcome::Stopped:
        return 80947_txt;
    case CBlockTransfer::Outcome::Done:
        break;
    }
    return 0;
}

void CRWDlg::FinishWrite(CBlockTransfer::Outcome outcome) {
    m_pTempDir.reset();
    // A stop by the user shows only in the status line. It opens no result box and skips EndRun,
    // so auto-close does not take the dialog away.
    if (outcome == CBlockTransfer::Outcome::Stopped) {
        EnableButtons();
        m_pStatus->setText(CBase::GetLangText(OutcomeReason(outcome)));
        return;
    }
    EnableButtons();
    const bool done = outcome == CBlockTransfer::Outcome::Done;
    if (done) {
        m_pProgress->setValue(m_pProgress->maximum());
    }
    LinkDialogServices::Current().showResult(this, done ? CBase::GetLangText(233_txt)
                                                        : FailureText(232_txt, OutcomeReason(outcome)));
    EndRun();
}

// Takes the received bytes through a temporary file, so that they are loaded by the same
// LoadFromFile as a file on disk. Until that call a failure leaves the loaded image untouched.
void CRWDlg::FinishRead(CBlockTransfer::Outcome outcome) {
    if (outcome == CBlockTransfer::Outcome::Stopped) {
        m_pTempDir.reset();
        EnableButtons();
        m_pStatus->setText(CBase::GetLangText(OutcomeReason(outcome)));
        return;
    }
    EnableButtons();
    LinkDialogServices& services = LinkDialogServices::Current();
    if (outcome != CBlockTransfer::Outcome::Done) {
        m_pTempDir.reset();
        services.showResult(this, FailureText(234_txt, OutcomeReason(outcome)));
        EndRun();
        return;
    }
    const QString path = m_pTempDir->filePath(QStringLiteral("~~TempFile2.dat"));
    if (const SafeWrite::Outcome written = SafeWrite::ReplaceFile(path, m_pTransfer->Received()); !written) {
        m_pTempDir.reset();
        Prompt::MessageBox(this, WriteFailureMessage(236_txt, written));
        EndRun();
        return;
    }
    const LoadResult loaded = g_pMachineData->LoadFromFile(path);
    m_pTempDir.reset();
    if (!loaded) {
        Prompt::MessageBox(this, LoadFailureText(loaded));
        EndRun();
        return;
    }
    // A load can succeed and still have something to tell. The read goes on after the box.
    if (loaded.Notice() != 0) {
        Prompt::MessageBox(this, CBase::GetLangText(loaded.Notice()));
    }
    // The image now holds the radio's codeplug: it belongs to no file, and it carries the radio's options
    // and version text.
    ForgetCurrentFile();
    g_bReadNotSaved = 1;
    // The radio's missing options are switched off without a notice, unlike in a write.
    if (HasOptionRules(g_strRadioModel)) {
        ApplyRadioOptions(m_optionFlags, false);
    }
    uint8_t* serial = ImageAt(RADIO_INFO, kRadioInfoSerial);
    // 34 bytes are cleared for at most 16 characters of two bytes, so the text always ends in a
    // zero character. A longer version text is cut.
    std::memset(serial, 0, 34);
    for (int i = 0; i < m_strRadioVersion.size() && i < 16; ++i) {
        const char16_t c = m_strRadioVersion[i].unicode();
        serial[2 * i] = static_cast<uint8_t>(c & 0xFF);
        serial[2 * i + 1] = static_cast<uint8_t>(c >> 8);
    }
    services.showResult(this, CBase::GetLangText(235_txt));
    // Comes after the options and version text are in place, so whatever is rebuilt sees the
    // finished image.
    services.rebuildForModel();
    EndRun();
}

// Reached after a success or a failure, not after a stop. With the focus on the stop button,
// Return closes the dialog.
void CRWDlg::EndRun() {
    if (m_pAutoClose->isChecked()) {
        QDialog::reject();
    } else {
        m_pStop->setFocus();
    }
}

// Stop only asks the run to end; the result arrives through the finishing steps. Unlike reject,
// this leaves the dialog open, and it closes the dialog only when nothing runs.
void CRWDlg::OnStop() {
    if (IsTransferRunning()) {
        if (m_pTransfer) {
            m_pTransfer->Stop();
        }
        if (m_pConfigRun) {
            m_pConfigRun->Stop();
        }
        return;
    }
    QDialog::reject();
}

void CRWDlg::reject() {
    // Escape or the close box during a transfer stops it, and the dialog closes once the radio or the
    // repeater was let go.
    if (IsTransferRunning()) {
        m_bCloseAsked = true;
        if (m_pTransfer) {
            m_pTransfer->Stop();
        }
        if (m_pConfigRun) {
            m_pConfigRun->Stop();
        }
        return;
    }
    QDialog::reject();
}

// Switches off in the image what the radio lacks. A zero flag means a missing option, and only
// flags 10 to 15 are looked at. The notice lists missing options even where the image did not use
// them.
void CRWDlg::ApplyRadioOptions(const std::array<uint8_t, 16>& flags, bool showNotice) {
    QString notice = CBase::GetLangText(80058_txt) + QStringLiteral("\r\n");
    bool missing = false;
    auto add = [&](int text) {
        notice += CBase::GetLangText(text) + QStringLiteral(",  ");
        missing = true;
    };
    CMachineData& image = *g_pMachineData;
    // Visits the channel records in use: those whose two-byte number at 116, low byte first, is 1
    // to 1024. The bytes 00 04 give 1024 and count, while 01 04 give 1025 and are skipped.
    auto forChannels = [&](auto&& change) {
        for (size_t i = 0; i < CHANNEL_TABLE.Count(); ++i) {
            uint8_t* record = image.Data() + CHANNEL_TABLE.Record(i);
            const int number = record[116] | record[117] << 8;
            if (number >= 1 && number <= 1024) {
                change(record);
            }
        }
    };
    // Clears byte 83 of a channel when the key it points to has the given type. The key number
    // counts from 1 and each key record takes 68 bytes after an 8-byte header, so key 3 starts at
    // 8 + 2 * 68 = 144. Channels using a key of another type keep their setting.
    auto clearEncryption = [&](uint8_t keyType) {
        forChannels([&](uint8_t* record) {
            if (record[34] != 0 || record[83] == 0) {
                return;
            }
            const int key = record[85];
            if (key < 1 || key > 128) {
                return;
            }
            const uint8_t* keyRecord = image.Area(PRIVACY_KEY_TABLE) + 8 + static_cast<size_t>(key - 1) * 68;
            if (keyRecord[1] == keyType) {
                record[83] = 0;
            }
        });
    };
    if (!flags[10] && g_strRadioModel == models::kXR410) {
        add(1028_txt);
        *ImageAt(GENERAL_EXTENDED_SETTINGS, 3) = 0;
    }
    if (!flags[11]) {
        add(4834_txt);
        forChannels([](uint8_t* record) {
            if (record[34] == 1) {
                record[88] = 0;
            }
        });
    }
    // Flags 12, 13 and 14 stand for key types 0, 1 and 2, so a radio may lose one kind of key and
    // keep the others.
    if (!flags[12]) {
        add(80059_txt);
        clearEncryption(0);
    }
    if (!flags[13]) {
        add(80060_txt);
        clearEncryption(1);
    }
    if (!flags[14]) {
        add(80061_txt);
        clearEncryption(2);
    }
    if (!flags[15] && CurrentModelHas(ModelRule::EmergencyOptionRule)) {
        add(1698_txt);
        uint8_t* emergency = ImageAt(EMERGENCY_OTHER_SETTINGS, 9);
        // The menu byte is cleared only along with an emergency setting that was on. If that was
        // already 0, the menu byte stays as it is.
        if (*emergency != 0) {
            *emergency = 0;
            *ImageAt(MENU_SETTINGS, 43) = 0;
        }
    }
    if (showNotice && missing) {
        // Each entry ends in a comma and two spaces. Trimming takes the spaces and the chop the
        // last comma: "A,  B,  " becomes "A,  B".
        notice = notice.trimmed();
        notice.chop(1);
        m_pNotice->setText(notice);
    }
}

// True when the rule does not apply or both step values suit the radio. A step must be a multiple
// of 5 other than 15: 10 passes, 12 and 15 fail. One bad value of the two is enough to fail.
bool CRWDlg::CheckBand(int bandIndex) {
    if (!CurrentModelHas(ModelRule::UhfStepCheck) || bandIndex != 1) {
        return true;
    }
    const uint8_t* steps = g_pMachineData->Area(GENERAL_EXTENDED_SETTINGS);
    for (int i = 0; i < 2; ++i) {
        if (steps[i] == 15 || steps[i] % 5 != 0) {
            return false;
        }
    }
    return true;
}

// Writes the computer's local time as 14 digits and a zero byte, bytes 92 to 106 of RADIO_INFO.
// The digits take one byte each, unlike the two-byte characters of the version text.
void CRWDlg::StampProgrammingTime() {
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    uint8_t* field = ImageAt(RADIO_INFO, kRadioInfoTime);
    std::memcpy(field, stamp.constData(), static_cast<size_t>(stamp.size()));
    field[stamp.size()] = 0;
}
