/*
 * Sends one firmware file to up to ten radios side by side, each slot with its own device, job and
 * bar. Choosing a file splits it into a trailer and a body that the slots share. Starting a slot
 * opens its device and gives the job a prepare step, which requests the load and checks the radio
 * before the body is sent. The job's signals drive the bar, and its Finished signal releases the
 * device and makes the slot startable again. Slot numbers passed between methods start at 1.
 */
#include "link/dialogs/MulProgramDlg.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"
#include "common/controls/UfAppUi.h"
#include "link/DownloadFile.h"
#include "link/DownloadPackets.h"
#include "link/RadioCommand.h"
#include "link/RadioLink.h"
#include "platform/RadioDevice.h"
#include "platform/RadioDisks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double kHoldRatio = 0.95;

struct SlotIds {
    const char* status;
    const char* download;
    const char* bar;
};
// Row i names the widgets of slot i + 1. The numbers have gaps (the bars skip 1487, which is the
// browse button), so they are listed rather than calculated.
constexpr SlotIds kSlotIds[CMulProgramDlg::kSlots] = {
    {"3503", "3505", "1481"}, {"3506", "1758", "1482"}, {"3508", "3509", "1483"}, {"3510", "3511", "1484"},
    {"3512", "3513", "1485"}, {"3514", "3515", "1486"}, {"3516", "3517", "1488"}, {"3518", "3519", "1489"},
    {"3520", "3521", "1490"}, {"3522", "3523", "1491"},
};

// One request on a slot's own device; true when the reply is the expected one. Shows nothing.
bool TransactOnHandle(RadioDevice* device, uint16_t command, const QByteArray& body, uint16_t expected,
                      QByteArray* reply) {
    uint16_t code = 0;
    uint16_t size = 0;
    const uint8_t* data = nullptr;
    // The tests short-circuit: nothing is received after a failed send, and reply is left
    // untouched unless the expected code arrived.
    if (SendRadioMessageOnHandle(device, command, static_cast<int>(body.size()),
                                 reinterpret_cast<const uint8_t*>(body.constData())) != 0 ||
        ReceiveRadioMessageOnHandle(device, &code, &size, &data) != 0 || code != expected) {
        return false;
    }
    *reply = data ? QByteArray(reinterpret_cast<const char*>(data), size) : QByteArray();
    return true;
}

} // namespace

CMulProgramDlg::CMulProgramDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("473"));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QStringLiteral("3502"));
    m_pPath->setReadOnly(true);
    m_pBrowse = new QPushButton(this);
    m_pBrowse->setObjectName(QStringLiteral("1487"));
    m_pDownloadAll = new QPushButton(this);
    m_pDownloadAll->setObjectName(QStringLiteral("3504"));
    m_pClose = new QPushButton(this);
    m_pClose->setObjectName(QStringLiteral("1005"));
    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("3507"));
    m_pNote->setWordWrap(true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_pPath, 1);
    fileRow->addWidget(m_pBrowse);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[static_cast<size_t>(i)];
        auto* number = new QLabel(QStringLiteral("%1:").arg(i + 1), this);
        slot.status = new QLabel(QStringLiteral("USB(OK)"), this);
        slot.status->setObjectName(QLatin1String(kSlotIds[i].status));
        slot.download = new QPushButton(this);
        slot.download->setObjectName(QLatin1String(kSlotIds[i].download));
        slot.download->setAutoDefault(false);
        slot.bar = new QProgressBar(this);
        slot.bar->setObjectName(QLatin1String(kSlotIds[i].bar));
        slot.bar->setAlignment(Qt::AlignCenter);
        slot.bar->setMinimumWidth(260);
        grid->addWidget(number, i, 0);
        grid->addWidget(slot.status, i, 1);
        grid->addWidget(slot.download, i, 2);
        grid->addWidget(slot.bar, i, 3);
        connect(slot.download, &QPushButton::clicked, this, [this, i] { OnDownloadSlot(i + 1); });
        // The job is created once and reused for each download of the slot, so these connections
        // are made only here.
        slot.job = std::make_unique<CDownloadJob>();
        connect(slot.job.get(), &CDownloadJob::RangeChanged, slot.bar,
                [bar = slot.bar](int maximum) { bar->setRange(0, maximum); });
        connect(slot.job.get(), &CDownloadJob::Progress, slot.bar, &QProgressBar::setValue);
        connect(slot.job.get(), &CDownloadJob::TextStateChanged, this, [this, i](int state) {
            if (state == 1) {
                SetBarText(m_slots[static_cast<size_t>(i)], CBase::GetLangText(80036_txt));
            }
        });
        // Queued, so the handler runs from the dialog's event loop after the emit has returned.
        // OnSlotFinished joins the worker, which a call made from inside that worker could not do.
        connect(
            slot.job.get(), &CDownloadJob::Finished, this,
            [this, i](const CDownloadJob::Result& result) { OnSlotFinished(i + 1, result); },
            Qt::QueuedConnection);
    }
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them, such
    // as the one that starts all slots.
    for (QPushButton* button : {m_pBrowse, m_pDownloadAll, m_pClose}) {
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pNote, 1);
    buttons->addWidget(m_pDownloadAll);
    buttons->addWidget(m_pClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_pBrowse, &QPushButton::clicked, this, &CMulProgramDlg::OnBrowse);
    connect(m_pDownloadAll, &QPushButton::clicked, this, &CMulProgramDlg::OnDownloadAll);
    connect(m_pClose, &QPushButton::clicked, this, &CMulProgramDlg::OnClose);

    // Initialisation.
    setWindowTitle(CBase::GetLangText(99203_txt));
    m_pBrowse->setText(CBase::GetLangText(80041_txt));
    m_pDownloadAll->setText(CBase::GetLangText(80046_txt));
    m_pClose->setText(CBase::GetLangText(90027_txt));
    m_pNote->setText(CBase::GetLangText(80047_txt));
    for (Slot& slot : m_slots) {
        slot.download->setText(CBase::GetLangText(28_txt));
        SetBarText(slot, QString());
    }
    // InitSlots must come first, because UpdateSlots shows the present and state values it sets.
    InitSlots();
    UpdateSlots();
    CUfAppUi::ApplyUiFont(this);
}

CMulProgramDlg::~CMulProgramDlg() {
    for (Slot& slot : m_slots) {
        slot.job.reset(); // stops and joins a running worker before its device and the body go
        slot.device.reset();
    }
}

bool CMulProgramDlg::AnySlotRunning() const {
    for (const Slot& slot : m_slots) {
        // State is 0 before the first download, 1 from OpenSlot until OnSlotFinished, and 2
        // afterwards. Only 1 counts as running.
        if (slot.state == 1) {
            return true;
        }
    }
    return false;
}

// Gives the first kSlots device paths to the slots in list order. With three paths, slots 1 to 3
// are present and the others keep an empty path, free for RescanDevices to fill.
void CMulProgramDlg::InitSlots() {
    QMutexLocker lock(&g_csDeviceList);
    m_nSlotCount = static_cast<int>(std::min<qsizetype>(g_UsbDiskPaths.size(), kSlots));
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[static_cast<size_t>(i)];
        slot.path = i < m_nSlotCount ? g_UsbDiskPaths[i] : QString();
        slot.present = i < m_nSlotCount;
        slot.state = 0;
    }
    m_bFirmwareLoaded = false;
}

// Matches the device list to the slots without moving any radio to another row. If slots 1 and 2
// hold A and B and the list is now B and C, A shows as missing, B stays in slot 2 and C takes slot
// 3. A slot keeps its path while its radio is away, so a radio returning on that path gets its old
// row. Once all slots have a path, a new one is ignored.
void CMulProgramDlg::RescanDevices() {
    {
        QMutexLocker lock(&g_csDeviceList);
        for (Slot& slot : m_slots) {
            slot.present = false;
        }
        for (const QString& path : g_UsbDiskPaths) {
            bool known = false;
            for (Slot& slot : m_slots) {
                if (!slot.path.isEmpty() && slot.path == path) {
                    slot.present = true;
                    known = true;
                }
            }
            if (!known && m_nSlotCount < kSlots) {
                Slot& slot = m_slots[static_cast<size_t>(m_nSlotCount++)];
                slot.path = path;
                slot.present = true;
                slot.state = 0;
            }
        }
    }
    UpdateSlots();
}

void CMulProgramDlg::UpdateSlots() {
    bool any = false;
    for (Slot& slot : m_slots) {
        slot.status->setText(slot.present ? QStringLiteral("USB(OK)") : QStringLiteral("USB(XX)"));
        slot.status->setEnabled(slot.present);
        slot.download->setEnabled(slot.present && slot.state != 1);
        slot.bar->setEnabled(slot.present);
        if (!slot.present) {
            slot.bar->setValue(0);
        }
        any = any || slot.present;
    }
    m_pDownloadAll->setEnabled(any);
}

void CMulProgramDlg::SetBarText(Slot& slot, const QString& text) {
    // A new QProgressBar with the range 0 to 100 holds -1, one below its minimum.
    if (slot.bar->value() < slot.bar->minimum()) {
        slot.bar->setValue(slot.bar->minimum()); // a bar without a value draws no text
    }
    slot.bar->setTextVisible(true);
    slot.bar->setFormat(text);
}

void CMulProgramDlg::OnBrowse() {
    const QString path =
        Prompt::OpenFile(this, QStringLiteral("*.bin"), QStringLiteral("Bin Files(*.Bin)|*.Bin|"));
    if (path.isEmpty()) {
        return;
    }
    // Reached only when a file was chosen; cancelling keeps the firmware loaded before. From here
    // a file that fails to load leaves the flag false, so no slot can start with the former body.
    m_pPath->setText(path);
    // Running workers keep their own reference to the body they send.
    m_body.clear();
    m_bFirmwareLoaded = LoadFirmwareFile();
}

// Shows its own message for each failure. The trailer and body are stored together after the last
// check, so a refused file never leaves a new trailer beside another file's body.
bool CMulProgramDlg::LoadFirmwareFile() {
    const QString path = m_pPath->text();
    if (path.isEmpty()) {
        Prompt::MessageBox(this, CBase::GetLangText(80030_txt));
        return false;
    }
    DownloadFile::Result file = DownloadFile::Read(path, DownloadFile::kMaxTrailedFileBytes);
    if (!file.bytes) {
        Prompt::MessageBox(this, file.message);
        return false;
    }
    TrailedFile split = SplitTrailedFile(std::move(*file.bytes));
    if (split.errorText != 0) {
        Prompt::MessageBox(this, RefusedFileMessage(CBase::GetLangText(split.errorText), path));
        return false;
    }
    m_trailer = split.trailer;
    m_body = std::move(split.body);
    return true;
}

void CMulProgramDlg::OnDownloadAll() {
    if (!m_bFirmwareLoaded) {
        Prompt::MessageBox(this, CBase::GetLangText(80030_txt));
        return;
    }
    // RunSlot returns once the worker has been started, so the downloads overlap. It passes over
    // absent and running slots without a message.
    for (int slot = 1; slot <= kSlots; ++slot) {
        RunSlot(slot);
    }
}

void CMulProgramDlg::OnDownloadSlot(int slot) {
    if (!m_bFirmwareLoaded) {
        Prompt::MessageBox(this, CBase::GetLangText(80030_txt));
        return;
    }
    RunSlot(slot);
}

void CMulProgramDlg::RunSlot(int number) {
    Slot& slot = m_slots[Index(number)];
    // OpenSlot is tested last because it replaces the slot's device and sets state 1. On a running
    // slot that would take away the device its worker is using.
    if (!slot.present || slot.state == 1 || !OpenSlot(number)) {
        return;
    }
    CDownloadJob::Options options;
    options.statusPauseMs = 0;
    options.finalPauseMs = 0;
    options.honoursStop = false;
    options.lateTextSwitch = true;
    options.holdAboveRatio = kHoldRatio;
    // The load command and the checks of the radio run on the slot's worker too, so that starting ten
    // radios does not hold the window.
    options.prepare = [device = slot.device.get(), trailer = m_trailer,
                       length = static_cast<uint32_t>(m_body.size())] {
        return StartOnDevice(device, trailer, length);
    };
    slot.job->Join();
    slot.job->Start(slot.device.get(), m_body, options);
}

bool CMulProgramDlg::OpenSlot(int number) {
    Slot& slot = m_slots[Index(number)];
    SetBarText(slot, QString());
    bool found = false;
    {
        QMutexLocker lock(&g_csDeviceList);
        found = g_bUsbDeviceFound != 0;
    }
    // Opened after the lock is released, so the device list is not held during the open. On
    // failure the state stays as it was, and the slot does not block Close.
    slot.device = found ? OpenRadioDevice(slot.path) : nullptr;
    if (!slot.device) {
        SetBarText(slot, CBase::GetLangText(80016_txt));
        return false;
    }
    slot.state = 1;
    return true;
}

// Runs on the slot's worker, so it uses only its arguments and returns a text number instead of
// showing a message; 0 means the body may follow.
int CMulProgramDlg::StartOnDevice(RadioDevice* device, const FirmwareTrailer& trailer, uint32_t bodyLength) {
    QByteArray reply;
    QByteArray request(1, '\0');
    request.append(static_cast<char>(trailer.LoadCode()));
    if (!TransactOnHandle(device, CMD_LOAD_FIRMWARE, request, RadioReplyCode(CMD_LOAD_FIRMWARE), &reply)) {
        return 90050_txt;
    }
    const std::optional<DownloadIdentity> radio = DownloadIdentity::FromLoadReply(reply);
    // A reply that cannot be parsed fails both rules, and so ends with the board text 80078.
    const bool familyHolds = radio && FamilyRuleHolds(*radio, trailer.FileFamily());
    const bool boardHolds = radio && BoardRuleHolds(trailer.BoardFlag(), radio->boardMarker);
    const auto length = BuildLengthPacket(bodyLength);
    // The length packet is sent even when a rule has failed; the abort byte then follows it. If
    // this write fails, its text is returned whatever the rules said.
    if (!RawWriteRetryOnHandle(device, length.data(), PKT_LENGTH_SIZE)) {
        return 90046_txt;
    }
    if (familyHolds && boardHolds) {
        return 0;
    }
    const uint8_t abort = PKT_ABORT;
    // The result is not checked, as the refusal is reported either way. The board text wins when
    // both rules fail; 80009 means that only the family rule failed.
    RawWriteRetryOnHandle(device, &abort, 1);
    return boardHolds ? 80009_txt : 80078_txt;
}

void CMulProgramDlg::OnSlotFinished(int number, const CDownloadJob::Result& result) {
    Slot& slot = m_slots[Index(number)];
    slot.job->Join();
    // This text stands for every outcome other than Done and NotStarted; the latter brings its own
    // text.
    int text = 80019_txt;
    if (result.outcome == CDownloadJob::Outcome::Done) {
        text = 80043_txt;
    } else if (result.outcome == CDownloadJob::Outcome::NotStarted) {
        text = result.text;
    }
    SetBarText(slot, CBase::GetLangText(text));
    // Released only after the Join above, since the worker uses the device until it ends. State 2
    // then lets RunSlot start the slot again.
    slot.device.reset();
    slot.state = 2;
}

void CMulProgramDlg::OnClose() {
    if (AnySlotRunning()) {
        // The workers use the body and their devices until they end.
        return;
    }
    // The qualified call is needed: a plain reject() would come back here through the override
    // without end.
    QDialog::reject();
}

// Esc and the window's close button also arrive here through QDialog, so they too are ignored
// while a slot runs.
void CMulProgramDlg::reject() {
    OnClose();
}
