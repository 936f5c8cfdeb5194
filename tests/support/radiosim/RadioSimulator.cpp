/*
 * Plays the radio's side of the link for tests, so a program can talk to it through RadioDevice
 * transfers. Write and Read first wait out scripted holds and delays, then BeginTransfer numbers
 * the transfer and applies the transfer faults. Written frames are gathered into a message, Handle
 * or one of its helpers answers it from the simulated state, and QueueReply cuts the answer into
 * frames that later reads take from m_outgoing. An accepted download command switches writes to
 * raw data, which TakeRaw collects until the announced length is reached. The state is guarded by
 * m_lock; the private steps and the callbacks run with it already held.
 */
#include "radiosim/RadioSimulator.h"

#include "link/DownloadPackets.h"
#include "link/RadioCommand.h"
#include "link/RadioMessage.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// Writes in place, low byte first: 0x1234 becomes 34 12. The array must already reach at + 1.
// Higher bits of v are dropped.
void PutU16(QByteArray& b, int at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(QByteArray& b, int at, uint32_t v) {
    PutU16(b, at, v & 0xFFFF);
    PutU16(b, at + 2, v >> 16);
}

// The growing counterpart of PutU16, for reply bodies built from front to back.
void AppendU16(QByteArray& b, uint32_t v) {
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

void AppendU32(QByteArray& b, uint32_t v) {
    AppendU16(b, v & 0xFFFF);
    AppendU16(b, v >> 16);
}

// The cast matters: where char is signed, a byte such as 0xFF would widen to -1 and flood the
// upper bits when U16 and U32 OR the pieces together.
uint8_t U8(const QByteArray& b, int at) {
    return static_cast<uint8_t>(b.at(at));
}

uint32_t U16(const QByteArray& b, int at) {
    return U8(b, at) | static_cast<uint32_t>(U8(b, at + 1)) << 8;
}

uint32_t U32(const QByteArray& b, int at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// UTF-16LE text in a field of the given size: the characters, a 0 terminator when there is room, 0xFF after.
void PutText(QByteArray& b, int at, int size, const QString& text) {
    for (int i = 0; i < size; ++i) {
        b[at + i] = static_cast<char>(0xFF);
    }
    const int chars = std::min<int>(static_cast<int>(text.size()), size / 2);
    for (int i = 0; i < chars; ++i) {
        PutU16(b, at + 2 * i, text.at(i).unicode());
    }
    // In a 32-byte field "AB" takes bytes 0 to 3, the terminator bytes 4 and 5, and 0xFF stays
    // from byte 6. A text of 16 or more characters fills the field and gets no terminator.
    if (chars < size / 2) {
        PutU16(b, at + 2 * chars, 0);
    }
}

QString Hex(const QByteArray& b) {
    return QString::fromLatin1(b.toHex().toUpper());
}

// Items that CMD_ADJUST_SELECT answers with eight 16-bit values; for the others it sends just the
// first value.
bool HasEightPoints(int item) {
    return item == 1 || item == 2 || item == 3 || item == 5 || item == 6 || item == 10 ||
           (item >= 12 && item <= 15) || (item >= 21 && item <= 24);
}

// Items whose values travel as four bytes instead of two, both in replies and in CMD_ADJUST_WRITE.
bool IsWideItem(int item) {
    return item == 16 || item == 17;
}

constexpr uint32_t kVoiceGroupBytes = 512000;
// The whole table as sent: a 26-byte header and the 704 value bytes make 730.
constexpr int kTuningTableSize = 730;
constexpr int kTuningValueBytes = 704;
// Word indexes into the values, so byte 640 for receive and byte 672 for transmit. Eight u32 take
// 32 bytes, so the second group ends exactly at byte 704, the end of the values.
constexpr int kTuningTestRxWord = 320; // 8 u32 in Hz
constexpr int kTuningTestTxWord = 336;
constexpr int kTestChannelBytes = 16 * 72;
constexpr int kTestToneBytes = 64;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Identity

void RadioSimIdentity::SetBand(int index) {
    static constexpr uint16_t kEdges[4][2] = {{136, 174}, {400, 470}, {450, 520}, {350, 400}};
    if (index < 0 || index > 3) {
        return;
    }
    bandLowMHz = kEdges[index][0];
    bandHighMHz = kEdges[index][1];
    if (index == 3 && model == QStringLiteral("NB305D")) {
        bandHighMHz = 370;
    }
}

QByteArray RadioSimIdentity::Build() const {
    // What is not written below stays 0xFF, for instance bytes 0 to 35 and 163 to 165. The three
    // text fields are 32 bytes each and follow one another from byte 36 to 131.
    QByteArray b(kSize, static_cast<char>(0xFF));
    PutText(b, 36, 32, model);
    PutText(b, 68, 32, version);
    PutText(b, 100, 32, serial);
    for (int i = 132; i < 148; ++i) {
        b[i] = 0;
    }
    PutU16(b, 148, bandLowMHz);
    PutU16(b, 150, bandHighMHz);
    PutU32(b, 152, options);
    for (int i = 0; i < 6; ++i) {
        b[156 + i] = static_cast<char>(bytes156[static_cast<size_t>(i)]);
    }
    b[162] = static_cast<char>(byte162);
    b[166] = static_cast<char>(hardware);
    b[167] = static_cast<char>(boardMarker);
    return b;
}

// ---------------------------------------------------------------------------------------------------------
// Set-up, faults and transcript

RadioSimulator::RadioSimulator() {
    // Word w holds 2048 + w, so the values run from 2048 to 2399 without a repeat and a shifted or
    // swapped word shows up in a comparison.
    m_tuning = QByteArray(kTuningValueBytes, 0);
    for (int w = 0; w < kTuningValueBytes / 2; ++w) {
        PutU16(m_tuning, 2 * w, static_cast<uint32_t>(2048 + w));
    }
    // Value p of item i is 1000 + 10 * i + p, different for each pair: item 3, point index 2 holds
    // 1032.
    for (int item = 0; item < 25; ++item) {
        for (int p = 0; p < 8; ++p) {
            m_test.values[static_cast<size_t>(item)][static_cast<size_t>(p)] =
                static_cast<uint32_t>(1000 + item * 10 + p);
        }
    }
    // Neither number fits in 16 bits, so cutting a wide item to two bytes changes it visibly.
    m_test.values[16][0] = 100000;
    m_test.values[17][0] = 131071;
}

RadioSimulator::~RadioSimulator() = default;

// Scripts the strengths that successive CMD_TEST_MEASURE requests report, starting again at the
// first. An empty list goes back to the fixed rssi value.
void RadioSimulator::MeasureInTurn(std::vector<uint8_t> strengths) {
    std::lock_guard lock(m_lock);
    m_rssiInTurn = std::move(strengths);
    m_rssiTurn = 0;
}

void RadioSimulator::SetStoredCodeplug(const QByteArray& bytes) {
    std::lock_guard lock(m_lock);
    m_codeplug = bytes;
}

// Stores a file as the radio would hold it, with the file's size written as a little-endian u32 at
// kCodeplugLengthOffset: 1000 bytes give E8 03 00 00. A file too short to contain that field is
// turned down and the stored codeplug stays. SetStoredCodeplug takes the lock itself, so it is not
// taken here.
bool RadioSimulator::StoreCodeplugFile(const QByteArray& file) {
    if (file.size() < kCodeplugLengthOffset + 4) {
        return false;
    }
    QByteArray bytes = file;
    const auto length = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) {
        bytes[kCodeplugLengthOffset + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    SetStoredCodeplug(bytes);
    return true;
}

QByteArray RadioSimulator::StoredCodeplug() const {
    std::lock_guard lock(m_lock);
    return m_codeplug;
}

// Cuts or zero-fills the values to 704 bytes. From here on they are reported as given, and the
// band in identity no longer influences them.
void RadioSimulator::SetTuningValues(const QByteArray& values) {
    std::lock_guard lock(m_lock);
    m_tuning = values.left(kTuningValueBytes).leftJustified(kTuningValueBytes, '\0');
    m_tuningGiven = true;
}

QByteArray RadioSimulator::TuningValues() const {
    std::lock_guard lock(m_lock);
    return TuningLocked();
}

// Needs m_lock held. Without given values the result is worked out anew on each call and not
// stored, so it follows a later change of identity's band.
QByteArray RadioSimulator::TuningLocked() const {
    if (m_tuningGiven) {
        return m_tuning;
    }
    // A radio aligned for its band: test point i at the middle of the i-th eighth of the band, on a 12.5 kHz
    // raster, transmit and receive alike.
    QByteArray values = m_tuning;
    const uint32_t lowHz = identity.bandLowMHz * 1000000u;
    // With the edges swapped the minimum makes the difference 0; a plain subtraction would go
    // negative and wrap to a huge unsigned span.
    const uint32_t spanHz =
        (identity.bandHighMHz - std::min(identity.bandLowMHz, identity.bandHighMHz)) * 1000000u;
    for (int i = 0; i < 8; ++i) {
        // Worked from left to right, dividing before multiplying, so the product stays below the
        // span. For 136 to 174 MHz the sixteenth is 2375000 Hz: point 0 is 138375000 Hz and point
        // 7, at 15 sixteenths, is 171625000 Hz. The division and multiplication by 12500 round the
        // offset down to the raster.
        const uint32_t hz = lowHz + spanHz / 16 * static_cast<uint32_t>(2 * i + 1) / 12500 * 12500;
        PutU32(values, 2 * (kTuningTestRxWord + 2 * i), hz);
        PutU32(values, 2 * (kTuningTestTxWord + 2 * i), hz);
    }
    return values;
}

// Cuts or zero-fills to 16 records of 72 bytes. Even an empty argument becomes 1152 zero bytes, so
// it does not bring the default channels back.
void RadioSimulator::SetTestChannels(const QByteArray& records) {
    std::lock_guard lock(m_lock);
    m_channels = records.left(kTestChannelBytes).leftJustified(kTestChannelBytes, '\0');
}

// Short input is filled with 0xFF here, not with zeros, matching the unused places in the default
// tone block.
void RadioSimulator::SetTestTones(const QByteArray& block) {
    std::lock_guard lock(m_lock);
    m_tones = block.left(kTestToneBytes).leftJustified(kTestToneBytes, static_cast<char>(0xFF));
}

QByteArray RadioSimulator::TestChannels() const {
    std::lock_guard lock(m_lock);
    return ChannelsLocked();
}

// Needs m_lock held. The defaults are built on each call from identity, so they move with the band
// until SetTestChannels gives records.
QByteArray RadioSimulator::ChannelsLocked() const {
    if (!m_channels.isEmpty()) {
        return m_channels;
    }
    // Test channel n: receive at the lower band edge + n MHz, transmit 0.5 MHz above.
    QByteArray b(kTestChannelBytes, static_cast<char>(0xFF));
    for (int i = 0; i < 16; ++i) {
        // For a lower edge of 136 MHz the first record receives on 137000000 Hz and transmits on
        // 137500000 Hz. Byte 34 of a record holds its number, 1 to 16.
        const uint32_t rx = (identity.bandLowMHz + 1u + static_cast<uint32_t>(i)) * 1000000u;
        PutU32(b, i * 72, rx);
        PutU32(b, i * 72 + 4, rx + 500000u);
        PutU16(b, i * 72 + 34, static_cast<uint32_t>(i + 1));
    }
    return b;
}

// Makes a run of transfers fail with -2: first 3 and count 2 hit transfers 3 and 4. Reads and
// writes share one numbering, which starts at 1 and restarts with ClearTranscript.
void RadioSimulator::FailWithScsiStatus(int firstTransfer, int count) {
    std::lock_guard lock(m_lock);
    m_scsiFaults.emplace_back(firstTransfer, count);
}

// From this transfer number on, transfers fail with -1 until Replug. A value of 0 means plugged
// in.
void RadioSimulator::UnplugAtTransfer(int transfer) {
    std::lock_guard lock(m_lock);
    m_unplugAt = transfer;
}

// Ends the unplugged state and drops the session. What the radio stores (codeplug, tuning values,
// channels, tones) stays, and so do the request counts and the reply faults still to come.
void RadioSimulator::Replug() {
    std::lock_guard lock(m_lock);
    m_unplugAt = 0;
    // Plugged in again, the radio starts afresh: no half-received message, nothing to read, no session.
    m_incoming.clear();
    m_expectedCountdown = -1;
    m_outgoing.clear();
    m_pauses.clear();
    m_raw = RawPhase::None;
    m_mode = -1;
    m_passwordPending = false;
    m_received.clear();
    m_test.entered = false;
    m_test.adjusting = false;
    m_test.ptt = false;
    m_holdRequest.reset();
    m_heldBefore.reset();
}

// The next count reads that get past the transfer faults bring nothing, even when frames are
// queued. They return 0, or -2 when asScsiError is set; the queue is untouched, so the frames come
// afterwards.
void RadioSimulator::NotReadyReads(int count, bool asScsiError) {
    std::lock_guard lock(m_lock);
    m_notReady = count;
    m_notReadyAsScsi = asScsiError;
}

// Faults line up and are used one per reply in the order given. A reply made late by LateReplyTo
// or LateFramesOf does not use one up.
void RadioSimulator::FaultNextReply(ReplyFault fault) {
    std::lock_guard lock(m_lock);
    m_replyFaults.push_back(fault);
}

// The count is taken from now: nth 1 is the next request with this code, whatever came before. The
// single entry in the list delays the first frame, and the rest follow without a pause.
void RadioSimulator::LateReplyTo(uint16_t command, int reads, int nth) {
    std::lock_guard lock(m_lock);
    m_lateRequests.push_back(LateRequest{command, {reads}, m_requestCounts[command] + nth});
}

// Entry k is the number of reads that find nothing before frame k is handed over. Frames beyond
// the end of the list come without a pause.
void RadioSimulator::LateFramesOf(uint16_t command, std::vector<int> readsBeforeFrame, int nth) {
    std::lock_guard lock(m_lock);
    m_lateRequests.push_back(
        LateRequest{command, std::move(readsBeforeFrame), m_requestCounts[command] + nth});
}

// Keeps back the reply to the nth request with this code, counted from now. There is room for one
// such request, so a second call replaces a hold that has not been reached yet.
void RadioSimulator::HoldReplyTo(uint16_t command, int nth) {
    std::lock_guard lock(m_lock);
    m_holdRequest = std::make_pair(command, m_requestCounts[command] + nth);
}

bool RadioSimulator::HoldingReply() const {
    std::lock_guard lock(m_lock);
    return m_heldBefore.has_value();
}

// Lets the held frames out, or cancels a hold that was still waiting for its request. The callback
// runs under m_lock and is handed the state text, so it does not need to ask for it.
void RadioSimulator::ReleaseReply() {
    std::lock_guard lock(m_lock);
    m_holdRequest.reset();
    m_heldBefore.reset();
    if (onStateChanged) {
        onStateChanged(StateTextLocked());
    }
}

// The transfer's data is processed as usual but Write returns -1, as when the status is lost on
// the way back. The program then cannot tell whether the radio got it.
void RadioSimulator::TakeButFailTransfer(int transfer) {
    std::lock_guard lock(m_lock);
    m_takenButFailed.push_back(transfer);
}

void RadioSimulator::SetTransferDelay(int milliseconds) {
    std::lock_guard lock(m_lock);
    m_delayMs = milliseconds;
}

// Blocks transfers from the given number on until the returned hold is released; 0 or less means
// from the next transfer. There is one m_holdFrom, so a second call moves the same hold.
RadioSimulator::TransferHold RadioSimulator::HoldTransfers(int fromTransfer) {
    std::lock_guard lock(m_lock);
    m_holdFrom = fromTransfer > 0 ? fromTransfer : m_transferNo + 1;
    return TransferHold(*this);
}

// Clearing m_radio makes a second call do nothing. The waiters are woken after the lock is given
// up, so they can take it at once.
void RadioSimulator::TransferHold::Release() {
    if (!m_radio) {
        return;
    }
    {
        std::lock_guard lock(m_radio->m_lock);
        m_radio->m_holdFrom = 0;
    }
    m_radio->m_waitsChanged.notify_all();
    m_radio = nullptr;
}

// True while a transfer is blocked in WaitScriptedDelay, which lets a test wait until the program
// is really stuck there. A plain transfer delay does not count.
bool RadioSimulator::Holding() const {
    std::lock_guard lock(m_lock);
    return m_holding > 0;
}

// Ends holds and delays in progress and keeps later ones from waiting as long as it is on.
void RadioSimulator::CutWaits(bool on) {
    {
        std::lock_guard lock(m_lock);
        m_waitsCut = on;
    }
    m_waitsChanged.notify_all();
}

std::vector<RadioSimulator::Transfer> RadioSimulator::Transfers() const {
    std::lock_guard lock(m_lock);
    return m_transfers;
}

std::vector<RadioSimulator::Command> RadioSimulator::Commands() const {
    std::lock_guard lock(m_lock);
    return m_commands;
}

std::vector<RadioSimulator::Download> RadioSimulator::Downloads() const {
    std::lock_guard lock(m_lock);
    return m_downloads;
}

std::vector<uint16_t> RadioSimulator::CommandCodes() const {
    std::lock_guard lock(m_lock);
    std::vector<uint16_t> codes;
    for (const Command& c : m_commands) {
        codes.push_back(c.code);
    }
    return codes;
}

QStringList RadioSimulator::Violations() const {
    std::lock_guard lock(m_lock);
    return m_violations;
}

int RadioSimulator::TransferCount() const {
    std::lock_guard lock(m_lock);
    return m_transferNo;
}

// Stops the recording of transfers and commands, for long runs. Violations, downloads and the
// transfer count go on regardless.
void RadioSimulator::KeepTranscript(bool keep) {
    std::lock_guard lock(m_lock);
    m_keepTranscript = keep;
}

// Also restarts the transfer numbering, so transfer numbers given to the fault methods count from
// here. The request counts are left alone.
void RadioSimulator::ClearTranscript() {
    std::lock_guard lock(m_lock);
    m_transferNo = 0;
    m_transfers.clear();
    m_commands.clear();
    // A download under way keeps its record: the raw transfers still to come belong to it.
    m_downloads.erase(m_downloads.begin(), m_raw != RawPhase::None && !m_downloads.empty()
                                               ? m_downloads.end() - 1
                                               : m_downloads.end());
    m_violations.clear();
}

// Lists the transfers first, then the commands, then the violations, so the text does not show how
// these three interleaved.
QString RadioSimulator::TranscriptText() const {
    std::lock_guard lock(m_lock);
    QString text;
    for (const Transfer& t : m_transfers) {
        text += QStringLiteral("%1 %2 %3 -> %4\n")
                    .arg(t.write ? QStringLiteral("W") : QStringLiteral("R"))
                    .arg(t.cdb0, 2, 16, QChar(u'0'))
                    .arg(t.length)
                    .arg(t.result);
    }
    for (const Command& c : m_commands) {
        text += QStringLiteral("S:0x%1 %2 R:0x%3 %4\n")
                    .arg(c.code, 4, 16, QChar(u'0'))
                    .arg(Hex(c.body))
                    .arg(c.replyCode, 4, 16, QChar(u'0'))
                    .arg(Hex(c.replyBody));
    }
    for (const QString& v : m_violations) {
        text += QStringLiteral("! ") + v + u'\n';
    }
    return text;
}

RadioSimulator::TestState RadioSimulator::Test() const {
    std::lock_guard lock(m_lock);
    return m_test;
}

int RadioSimulator::ProgrammingMode() const {
    std::lock_guard lock(m_lock);
    return m_mode;
}

QString RadioSimulator::Modes() const {
    std::lock_guard lock(m_lock);
    return ModesLocked();
}

QString RadioSimulator::StateText() const {
    std::lock_guard lock(m_lock);
    return StateTextLocked();
}

// Needs m_lock held. The words are joined in a fixed order, for instance "test adjust keyed"; with
// no mode on it says "normal".
QString RadioSimulator::ModesLocked() const {
    QStringList modes;
    if (m_test.entered) {
        modes << QStringLiteral("test");
    }
    if (m_test.adjusting) {
        modes << QStringLiteral("adjust");
    }
    if (m_test.ptt) {
        modes << QStringLiteral("keyed");
    }
    if (m_mode >= 0) {
        modes << QStringLiteral("programming");
    }
    return modes.isEmpty() ? QStringLiteral("normal") : modes.join(u' ');
}

QString RadioSimulator::StateTextLocked() const {
    return ModesLocked() + (m_heldBefore ? QStringLiteral("\nholding a reply") : QString());
}

int RadioSimulator::LanguageClears() const {
    std::lock_guard lock(m_lock);
    return m_languageClears;
}

// Notes a breach of the protocol for the test to check afterwards. It does not stop anything
// itself; the caller decides whether the input is still taken.
void RadioSimulator::Violation(const QString& what) {
    m_violations.append(what);
}

// ---------------------------------------------------------------------------------------------------------
// Transfers

// Counts the transfer and applies the transfer faults; 1 when the transfer is to be taken, else its result.
int RadioSimulator::BeginTransfer(bool write, uint8_t cdb0, uint32_t length) {
    // Failed transfers use up a number too, so the scripted numbers match the program's own count
    // of attempts.
    const int no = ++m_transferNo;
    if (m_unplugAt > 0 && no >= m_unplugAt) {
        Record(write, cdb0, length, -1, {});
        return -1;
    }
    for (const auto& [first, count] : m_scsiFaults) {
        if (no >= first && no < first + count) {
            Record(write, cdb0, length, -2, {});
            return -2;
        }
    }
    if (cdb0 != (write ? kScsiRadioWrite : kScsiRadioRead)) {
        Violation(QStringLiteral("transfer %1: command block 0x%2").arg(no).arg(cdb0, 2, 16, QChar(u'0')));
        Record(write, cdb0, length, -2, {});
        return -2;
    }
    return 1;
}

void RadioSimulator::Record(bool write, uint8_t cdb0, uint32_t length, int result, QByteArray data) {
    if (!m_keepTranscript) {
        return;
    }
    m_transfers.push_back(Transfer{write, cdb0, length, result, std::move(data)});
}

// A held or slow radio: every transfer waits for the release, then the scripted delay (the lock is free
// meanwhile, so the script can go on).
void RadioSimulator::WaitScriptedDelay() {
    std::unique_lock lock(m_lock);
    // The waiting transfer has not been counted yet, hence m_transferNo + 1. With m_holdFrom at 5
    // and four transfers done, the fifth waits.
    const auto held = [this] { return m_holdFrom > 0 && m_transferNo + 1 >= m_holdFrom && !m_waitsCut; };
    if (held()) {
        ++m_holding;
        m_waitsChanged.wait(lock, [&] { return !held(); });
        --m_holding;
    }
    // The wait gives up the lock while it sleeps and ends early when CutWaits turns on. With a
    // delay of 0 it returns at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_delayMs);
    m_waitsChanged.wait_until(lock, until, [this] { return m_waitsCut; });
}

// Returns 0 when taken, -1 when unplugged or when the status is lost, and -2 for a SCSI error.
// Waiting comes before the lock is taken, otherwise the test could not change the script
// meanwhile.
int RadioSimulator::Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) {
    WaitScriptedDelay();
    std::lock_guard lock(m_lock);
    const int begin = BeginTransfer(true, cdb.bytes[0], length);
    if (begin != 1) {
        return begin;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    // Taken either way; a transfer whose status is lost tells the program it failed (once).
    const auto lost = std::find(m_takenButFailed.begin(), m_takenButFailed.end(), m_transferNo);
    const int result = lost != m_takenButFailed.end() ? -1 : 0;
    if (lost != m_takenButFailed.end()) {
        m_takenButFailed.erase(lost);
    }
    Record(true, cdb.bytes[0], length, result, bytes);
    // m_raw is set by the download command's handler, so the very next write after that message is
    // already read as raw data and not as a frame.
    if (m_raw != RawPhase::None) {
        TakeRaw(bytes);
    } else {
        TakeFrame(bytes);
    }
    return result;
}

// Returns the number of bytes copied, 0 when nothing is ready, or a negative result for a failed
// transfer. One read hands over one queued frame or status packet.
int RadioSimulator::Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) {
    WaitScriptedDelay();
    std::lock_guard lock(m_lock);
    const int begin = BeginTransfer(false, cdb.bytes[0], length);
    if (begin != 1) {
        return begin;
    }
    if (m_notReady > 0) {
        --m_notReady;
        const int result = m_notReadyAsScsi ? -2 : 0;
        Record(false, cdb.bytes[0], length, result, {});
        return result;
    }
    // Checked before the pauses, so reads made during a hold do not use up the empty reads
    // scripted for a late frame.
    if (m_heldBefore == size_t{0}) {
        Record(false, cdb.bytes[0], length, 0, {});
        return 0; // the held reply is next
    }
    // What comes late is handed over once the reads it lets pass have found nothing ready.
    while (!m_pauses.empty() && m_pauses.front().before == 0) {
        if (m_pauses.front().reads > 0) {
            --m_pauses.front().reads;
            Record(false, cdb.bytes[0], length, 0, {});
            return 0;
        }
        m_pauses.pop_front();
    }
    if (m_outgoing.empty()) {
        Record(false, cdb.bytes[0], length, 0, {});
        return 0;
    }
    const QByteArray next = m_outgoing.front();
    m_outgoing.pop_front();
    // Pauses and the hold store how many queue entries stand before them, so taking one entry
    // brings them closer by one. The pauses lie in queue order and one at 0 was dealt with above,
    // so none drops below 0.
    for (Pause& pause : m_pauses) {
        --pause.before;
    }
    if (m_heldBefore) {
        --*m_heldBefore;
    }
    // The entry has already left the queue, so bytes that do not fit into the caller's buffer are
    // not offered again.
    const int n = std::min<int>(static_cast<int>(next.size()), static_cast<int>(length));
    std::copy_n(next.constData(), n, reinterpret_cast<char*>(data));
    Record(false, cdb.bytes[0], length, n, m_keepTranscript ? next.left(n) : QByteArray());
    return n;
}

// ---------------------------------------------------------------------------------------------------------
// Frames and messages from the program

void RadioSimulator::TakeFrame(const QByteArray& frame) {
    const auto* f = reinterpret_cast<const uint8_t*>(frame.constData());
    if (frame.size() != kLinkFrameSize) {
        Violation(QStringLiteral("frame of %1 bytes").arg(frame.size()));
        return;
    }
    // The check byte is part of the sum, so the XOR over an intact frame is 0. A bad frame also
    // throws away the part of the message gathered so far, and the next frame has to start a new
    // one.
    if (XorChecksum(f, kLinkFrameSize) != 0 || f[0] != 0x5B || f[1] != 0x10 || f[3] != 0x30 || f[10] != 0) {
        Violation(QStringLiteral("frame does not check"));
        m_incoming.clear();
        m_expectedCountdown = -1;
        return;
    }
    const int countdown = f[2];
    if (m_expectedCountdown < 0) {
        if (f[kLinkFrameHeaderSize] != kRadioMessageStart) {
            Violation(QStringLiteral("message does not start with 0x13"));
            return;
        }
        m_incoming.clear();
    } else if (countdown != m_expectedCountdown) {
        Violation(QStringLiteral("countdown %1, expected %2").arg(countdown).arg(m_expectedCountdown));
        m_incoming.clear();
        m_expectedCountdown = -1;
        return;
    }
    m_incoming.append(frame.mid(kLinkFrameHeaderSize, kLinkFramePayload));
    if (countdown > 0) {
        m_expectedCountdown = countdown - 1;
        return;
    }
    m_expectedCountdown = -1;
    // Copied out and cleared before handling, so the next frame finds an empty buffer whatever
    // becomes of this message.
    const QByteArray message = m_incoming;
    m_incoming.clear();
    TakeMessage(message);
}

void RadioSimulator::TakeMessage(const QByteArray& message) {
    // The message header is big-endian, unlike the numbers inside bodies, which U16 and U32 read
    // low byte first.
    const int n = static_cast<int>(U8(message, 3) << 8 | U8(message, 4));
    if (n + kRadioMessageOverhead > message.size()) {
        Violation(QStringLiteral("message length %1 beyond its frames").arg(n));
        return;
    }
    const auto* m = reinterpret_cast<const uint8_t*>(message.constData());
    // After the body at 5 come a zero byte at 5 + n, the check byte at 6 + n and the end byte at 7
    // + n. The sum runs from byte 1 to the check byte and so must be 0; the start and end bytes
    // are outside it.
    if (XorChecksum(m + 1, 6 + n) != 0 || m[5 + n] != 0 || m[7 + n] != kRadioMessageEnd) {
        Violation(QStringLiteral("message does not check"));
        return;
    }
    // Bytes after the message up to the frame's end must be zero.
    for (int i = n + kRadioMessageOverhead; i < message.size(); ++i) {
        if (m[i] != 0) {
            Violation(QStringLiteral("bytes after the message are not zero"));
            break;
        }
    }
    const uint16_t code = static_cast<uint16_t>(m[1] << 8 | m[2]);
    const QByteArray body = message.mid(5, n);
    // The radio handles its requests in order: a late reply still held goes out before this request's.
    m_pauses.clear();
    const Reply reply = Handle(code, body);
    if (m_keepTranscript) {
        m_commands.push_back(Command{code, body, reply.code, reply.body});
    }
    // Runs under m_lock, after the command has taken effect but before its reply is queued.
    if (onCommandTaken) {
        onCommandTaken(Command{code, body, reply.code, reply.body});
    }
    // The count is kept per command code, and it is raised here, so the first request of a code
    // has number 1. If several late scripts fit the same request, the last one added wins.
    const int nth = ++m_requestCounts[code];
    std::optional<std::vector<int>> lateFrames;
    for (const LateRequest& late : m_lateRequests) {
        if (late.command == code && late.nth == nth) {
            lateFrames = late.readsBeforeFrame;
        }
    }
    const bool hold = m_holdRequest && m_holdRequest->first == code && m_holdRequest->second == nth;
    if (hold) {
        m_holdRequest.reset();
        // Entries already in the queue still go out; the hold begins behind them. That is why the
        // size is taken before QueueReply adds this reply.
        m_heldBefore = m_outgoing.size();
    }
    QueueReply(reply.code, reply.body, lateFrames);
    if (onStateChanged) {
        onStateChanged(StateTextLocked());
    }
}

// Builds the reply message, cuts it into frames and appends them to m_outgoing, bending one part
// of this when a fault is due. Some faults need a minimum number of frames; on a shorter reply
// they change nothing but are still used up.
void RadioSimulator::QueueReply(uint16_t code, const QByteArray& given,
                                std::optional<std::vector<int>> lateFrames) {
    std::optional<ReplyFault> fault;
    if (lateFrames) {
        fault = ReplyFault::Late;
    } else if (!m_replyFaults.empty()) {
        fault = m_replyFaults.front();
        m_replyFaults.pop_front();
    }
    if (fault == ReplyFault::Withheld) {
        return;
    }
    QByteArray body = given;
    if (fault == ReplyFault::ShortBody) {
        body = body.left(1);
    } else if (fault == ReplyFault::RefusedStatus && !body.isEmpty()) {
        body[0] = 1;
    }
    const uint16_t sentCode =
        fault == ReplyFault::WrongReplyCode ? static_cast<uint16_t>(code & 0x7FFF) : code;
    QByteArray message(static_cast<qsizetype>(body.size()) + kRadioMessageOverhead, '\0');
    auto* m = reinterpret_cast<uint8_t*>(message.data());
    const int length = BuildRadioMessage(sentCode, reinterpret_cast<const uint8_t*>(body.constData()),
                                         static_cast<uint16_t>(body.size()), m);
    const int n = static_cast<int>(body.size());
    // These faults are put into the message before it is cut into frames, so the frames themselves
    // check out and the error appears when the message is put together.
    if (fault == ReplyFault::BadStartByte) {
        m[0] = 0x14;
    } else if (fault == ReplyFault::BadMessageCheck) {
        m[6 + n] ^= 0x5A;
    } else if (fault == ReplyFault::LengthOverrun) {
        m[3] = 0xFF;
        m[4] = 0xFF;
    }
    int frames = RadioMessageFrameCount(n);
    std::vector<QByteArray> out;
    for (int k = 0; k < frames; ++k) {
        QByteArray frame(kLinkFrameSize, '\0');
        BuildLinkFrame(m, length, k, frames, reinterpret_cast<uint8_t*>(frame.data()));
        out.push_back(frame);
    }
    // Recomputes the check byte after a frame was altered, so that the altered field is the error
    // found and not a bad check. Byte 11 must be 0 while the sum is taken.
    auto reseal = [](QByteArray& frame) {
        auto* f = reinterpret_cast<uint8_t*>(frame.data());
        f[10] = 0;
        f[11] = 0;
        f[11] = static_cast<uint8_t>(XorChecksum(f, kLinkFrameSize));
    };
    if (fault == ReplyFault::BadFirstFrameCheck) {
        out.front()[11] = static_cast<char>(out.front()[11] ^ 0x01);
    } else if (fault == ReplyFault::BadFrameCheck) {
        out.back()[11] = static_cast<char>(out.back()[11] ^ 0x01);
    } else if (fault == ReplyFault::BadSecondFrameCheck && out.size() > 1) {
        out[1][11] = static_cast<char>(out[1][11] ^ 0x01);
    } else if (fault == ReplyFault::EarlyLastCountdown && out.size() > 2) {
        // In a reply of three frames the countdown becomes 2, 0, 0: the message seems to end while
        // a frame is still to come.
        out[1][2] = 0;
        reseal(out[1]);
    } else if (fault == ReplyFault::WrongCountdown) {
        if (out.size() == 1) {
            out[0][2] = 1; // announce a second frame, which then carries the wrong countdown
            reseal(out[0]);
            QByteArray extra(kLinkFrameSize, '\0');
            extra[0] = 0x5B;
            extra[1] = 0x10;
            extra[3] = 0x30;
            out.push_back(extra);
        }
        // With three frames the second one carries 2 where 1 is expected. A one-frame reply is
        // first turned into two: the real frame announces 1 more, and the extra frame carries 1
        // instead of 0.
        out[1][2] = static_cast<char>(out[1][2] + 1);
        reseal(out[1]);
    } else if (fault == ReplyFault::TooManyFrames) {
        const int announced = 10;
        // The countdowns run from 9 to 0. The first frame keeps its real payload, so the message's
        // own start and length are still readable, while the nine others carry filler.
        out.resize(static_cast<size_t>(announced), QByteArray(kLinkFrameSize, '\0'));
        for (int k = 0; k < announced; ++k) {
            QByteArray& frame = out[static_cast<size_t>(k)];
            frame[0] = 0x5B;
            frame[1] = 0x10;
            frame[2] = static_cast<char>(announced - 1 - k);
            frame[3] = 0x30;
            if (k > 0) {
                frame.replace(kLinkFrameHeaderSize, kLinkFramePayload, QByteArray(kLinkFramePayload, 'A'));
            }
            reseal(frame);
        }
    }
    if (fault == ReplyFault::Late || fault == ReplyFault::LateRest) {
        // Everything handed over from here on waits behind the late frames.
        const std::vector<int> pauses = lateFrames                      ? *lateFrames
                                        : fault == ReplyFault::LateRest ? std::vector<int>{0, lateReplyReads}
                                                                        : std::vector<int>{lateReplyReads};
        for (size_t k = 0; k < out.size(); ++k) {
            if (k < pauses.size() && pauses[k] > 0) {
                // The pause is tied to the queue length at this moment, so it takes effect right
                // before frame k. With an empty queue and 2 reads, two reads return 0 and the
                // third brings the frame.
                m_pauses.push_back(Pause{m_outgoing.size(), pauses[k]});
            }
            m_outgoing.push_back(out[k]);
        }
        return;
    }
    m_outgoing.insert(m_outgoing.end(), out.begin(), out.end());
    if (fault == ReplyFault::Repeated) {
        m_outgoing.insert(m_outgoing.end(), out.begin(), out.end());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Commands

RadioSimulator::Reply RadioSimulator::IdentityReply(uint8_t status) const {
    QByteArray body;
    body.append(static_cast<char>(status));
    AppendU16(body, identityWord);
    body.append(identity.Build());
    return {RadioReplyCode(CMD_ENTER_PROGRAM), body};
}

// Carries out one command and returns its answer. A command that does not fit the current mode or
// has the wrong body size gets kRefusedReply with an empty body. m_mode is -1 outside programming,
// 0 for reading the codeplug, 2 for writing it, 4 for reading the tuning values and 5 for writing
// them.
RadioSimulator::Reply RadioSimulator::Handle(uint16_t code, const QByteArray& body) {
    const Reply refused{kRefusedReply, {}};
    const QByteArray ok(1, '\0');
    const uint16_t reply = RadioReplyCode(code);
    switch (code) {
    case CMD_ENTER_PROGRAM:
        return HandleEnter(body);
    case CMD_EXIT_PROGRAM: {
        if (body.size() != 1) {
            return refused;
        }
        // The written blocks replace the stored codeplug here and not earlier, so a write that is
        // broken off leaves the old one in place. A byte other than 0, or a password still owed,
        // discards them.
        if (m_mode == 2 && !m_passwordPending && U8(body, 0) == 0) {
            m_codeplug = m_received;
            if (onCodeplugStored) {
                onCodeplugStored(m_codeplug);
            }
        }
        m_mode = -1;
        m_passwordPending = false;
        m_received.clear();
        return {reply, ok};
    }
    case CMD_READ_BLOCK: {
        // The end of the codeplug shows as a refusal: with 1000 bytes and a block size of 400 the
        // replies carry 400, 400 and 200 bytes, and the fourth request is refused.
        if (m_mode != 0 || m_passwordPending || !body.isEmpty() || m_readOffset >= m_codeplug.size()) {
            return refused;
        }
        const QByteArray block = m_codeplug.mid(m_readOffset, blockSize);
        m_readOffset += static_cast<int>(block.size());
        return {reply, block};
    }
    case CMD_WRITE_BLOCK:
        if (m_mode != 2 || m_passwordPending || body.isEmpty()) {
            return refused;
        }
        m_received.append(body);
        return {reply, ok};
    case CMD_READ_PARAM: {
        if (m_mode != 4 || !body.isEmpty()) {
            return refused;
        }
        // A 26-byte header, zero except for the value size at byte 4 and the table size at byte
        // 24, followed by the values. CMD_WRITE_TUNING expects the same layout back.
        QByteArray table(26, '\0');
        PutU16(table, 4, kTuningValueBytes);
        PutU16(table, 24, kTuningTableSize);
        table.append(TuningLocked());
        return {reply, table};
    }
    case CMD_WRITE_TUNING:
        if (m_mode != 5 || body.size() != kTuningTableSize) {
            return refused;
        }
        // Wrong sizes in the header are noted, but the values are taken all the same; only the
        // total size decides about a refusal.
        if (U16(body, 4) != kTuningValueBytes || U16(body, 24) != kTuningTableSize) {
            Violation(QStringLiteral("tuning table header"));
        }
        m_tuning = body.mid(26);
        m_tuningGiven = true;
        return {reply, ok};
    case CMD_LOAD_LANGUAGE:
    case CMD_LOAD_PICTURE:
    case CMD_LOAD_MPT:
    case CMD_LOAD_VOICE:
    case CMD_LOAD_STRINGS:
    case CMD_LOAD_FIRMWARE:
        return HandleDownload(code, body);
    case CMD_CLEAR_LANGUAGE:
        if (!body.isEmpty()) {
            return refused;
        }
        ++m_languageClears;
        return {reply, ok};
    default:
        if (code >= CMD_TEST_ENTER && code <= CMD_TEST_SET_POWER) {
            return HandleTest(code, body);
        }
        return refused;
    }
}

// Takes two kinds of body: one byte opens a mode, 17 bytes answer the password question that
// opening it raised. Opening a mode starts reading at offset 0 and drops blocks written earlier.
RadioSimulator::Reply RadioSimulator::HandleEnter(const QByteArray& body) {
    if (body.size() == 1) {
        const int mode = U8(body, 0);
        if (mode != 0 && mode != 2 && mode != 4 && mode != 5) {
            return {kRefusedReply, {}};
        }
        m_mode = mode;
        m_readOffset = 0;
        m_received.clear();
        m_passwordPending = false;
        uint8_t status = 0;
        if (mode == 0 && refuseRead) {
            status = 4;
            m_mode = -1;
        } else if (mode == 0 && !password.isEmpty()) {
            status = 2;
            m_passwordPending = true;
            m_passwordCode = 1;
        } else if (mode == 2 && !password.isEmpty()) {
            status = writePasswordStatus;
            m_passwordPending = true;
            m_passwordCode = writePasswordStatus == 4 ? 7 : 3;
        }
        return IdentityReply(status);
    }
    if (body.size() == 17) {
        if (!m_passwordPending) {
            return {kRefusedReply, {}};
        }
        QString given;
        for (int i = 0; i < 8; ++i) {
            // The text starts after the code byte, eight UTF-16LE characters in 16 bytes. It ends
            // early at 0 or 0xFFFF, so both a terminator and 0xFF filling are understood.
            const uint32_t c = U16(body, 1 + 2 * i);
            if (c == 0xFFFF || c == 0) {
                break;
            }
            given.append(QChar(static_cast<char16_t>(c)));
        }
        if (U8(body, 0) != m_passwordCode) {
            Violation(
                QStringLiteral("password request code %1, expected %2").arg(U8(body, 0)).arg(m_passwordCode));
            return IdentityReply(5);
        }
        // A wrong password leaves m_passwordPending set, so the program may try again in the same
        // session. Characters of the stored password after the eighth do not count, since the
        // request has no room for them.
        if (given != password.left(8)) {
            return IdentityReply(5);
        }
        m_passwordPending = false;
        return IdentityReply(0);
    }
    return {kRefusedReply, {}};
}

// Checks the request and sets up the raw phase that TakeRaw works through. Firmware and MPT loads
// send their length in a separate packet first; the others give it in the request, or have a fixed
// size in the case of voice.
RadioSimulator::Reply RadioSimulator::HandleDownload(uint16_t code, const QByteArray& body) {
    Download d;
    d.command = code;
    d.request = body;
    const uint16_t reply = RadioReplyCode(code);
    Reply answer{reply, QByteArray(1, '\0')};
    switch (code) {
    case CMD_LOAD_FIRMWARE:
    case CMD_LOAD_MPT:
        if (body.size() != 2 || U8(body, 1) == 0) {
            return {kRefusedReply, {}};
        }
        m_raw = RawPhase::AwaitLength;
        if (code == CMD_LOAD_FIRMWARE) {
            // A firmware load is answered with the full identity, under its own reply code.
            answer = IdentityReply(0);
            answer.code = reply;
        }
        break;
    case CMD_LOAD_LANGUAGE:
    case CMD_LOAD_STRINGS:
        if (body.size() != 4) {
            return {kRefusedReply, {}};
        }
        m_rawExpected = U32(body, 0);
        m_raw = RawPhase::Body;
        break;
    case CMD_LOAD_PICTURE:
        if (body.size() != 2) {
            return {kRefusedReply, {}};
        }
        m_rawExpected = U16(body, 0);
        m_raw = RawPhase::Body;
        break;
    case CMD_LOAD_VOICE:
        if (body.size() != 1 || U8(body, 0) > 8) {
            return {kRefusedReply, {}};
        }
        m_rawExpected = kVoiceGroupBytes;
        m_raw = RawPhase::Body;
        break;
    default:
        return {kRefusedReply, {}};
    }
    m_downloads.push_back(d);
    if (m_raw == RawPhase::Body && m_rawExpected == 0) {
        TakeRaw({});
    }
    return answer;
}

// Handles a write during a download. In AwaitLength it expects the length or abort packet; in Body
// it gathers data until m_rawExpected bytes are there, then queues the two status packets.
void RadioSimulator::TakeRaw(const QByteArray& data) {
    // Needs a record to exist during the raw phase, which is why ClearTranscript spares the last
    // one while a download is under way.
    Download& d = m_downloads.back();
    if (m_raw == RawPhase::AwaitLength) {
        if (data.size() == 1 && U8(data, 0) == PKT_ABORT) {
            d.aborted = true;
            m_raw = RawPhase::None;
            return;
        }
        if (data.size() == PKT_LENGTH_SIZE && U8(data, 0) == PKT_LENGTH_TAG && U8(data, 1) == 0) {
            d.lengthPacket = data;
            m_rawExpected = U32(data, 2);
            m_raw = RawPhase::Body;
            // No body write would follow a length of 0, so an empty call completes the load right
            // away.
            if (m_rawExpected == 0) {
                TakeRaw({});
            }
            return;
        }
        Violation(QStringLiteral("expected the length or abort packet, got %1 bytes").arg(data.size()));
        m_raw = RawPhase::None;
        return;
    }
    // After the length packet of a firmware load the program may still abandon it with the abort packet (it
    // sends the length whatever its checks of the radio's identity gave, then the abort when they failed).
    // The radio drops the load and takes messages again. A body of one byte 0xFF cannot be told from it.
    if (d.command == CMD_LOAD_FIRMWARE && d.body.isEmpty() && m_rawExpected != 1 && data.size() == 1 &&
        U8(data, 0) == PKT_ABORT) {
        d.aborted = true;
        m_raw = RawPhase::None;
        return;
    }
    if (data.size() > kRawChunkSize) {
        Violation(QStringLiteral("raw chunk of %1 bytes").arg(data.size()));
    }
    // The body is not allowed to grow beyond m_rawExpected, so room does not become negative.
    // Surplus bytes are noted and dropped: with 100 bytes left, a write of 120 adds 100.
    const qsizetype room = static_cast<qsizetype>(m_rawExpected) - d.body.size();
    if (data.size() > room) {
        Violation(QStringLiteral("%1 bytes beyond the announced body").arg(data.size() - room));
    }
    d.body.append(data.left(room));
    if (d.body.size() < static_cast<qsizetype>(m_rawExpected)) {
        return;
    }
    d.complete = true;
    // Writes are read as frames again from here on, before the program has fetched the status
    // packets.
    m_raw = RawPhase::None;
    if (onDownloadComplete) {
        onDownloadComplete(d.command, d.body);
    }
    // The status packets are queued as they are, without message or link frame around them. The
    // script can replace byte 2 of each to report a failure.
    QByteArray first(reinterpret_cast<const char*>(PKT_STATUS_FIRST_OK.data()), PKT_STATUS_SIZE);
    QByteArray second(reinterpret_cast<const char*>(PKT_STATUS_SECOND_OK.data()), PKT_STATUS_SIZE);
    first[2] = static_cast<char>(firstStatusCode);
    second[2] = static_cast<char>(secondStatusCode);
    m_outgoing.push_back(first);
    m_outgoing.push_back(second);
}

// Answers the test and adjustment commands. Nothing but CMD_TEST_ENTER works before test mode, and
// the second switch also needs adjustment mode. A command out of place gets the refusal code,
// while a bad argument gets the normal reply code with status 1.
RadioSimulator::Reply RadioSimulator::HandleTest(uint16_t code, const QByteArray& body) {
    const uint16_t reply = RadioReplyCode(code);
    const Reply refused{kRefusedReply, {}};
    QByteArray out(1, '\0');
    const Reply ok{reply, out};
    const Reply bad{reply, QByteArray(1, '\x01')};
    // Stores a one-byte argument that lies within lo to hi; otherwise the target keeps its value.
    auto arg = [&](int lo, int hi, int* into) {
        if (body.size() != 1 || U8(body, 0) < lo || U8(body, 0) > hi) {
            return bad;
        }
        *into = U8(body, 0);
        return ok;
    };
    if (code == CMD_TEST_ENTER) {
        m_test.entered = true;
        return ok;
    }
    if (!m_test.entered) {
        return refused;
    }
    TestState& t = m_test;
    const int item = t.item;
    switch (code) {
    case CMD_TEST_READ_CHANNELS: {
        // The size counts the status byte and itself as well: 1 + 2 + 1152 = 1155.
        AppendU16(out, 3 + kTestChannelBytes);
        out.append(ChannelsLocked());
        return {reply, out};
    }
    case CMD_TEST_READ_TONES: {
        AppendU16(out, 3 + kTestToneBytes);
        if (m_tones.isEmpty()) {
            QByteArray tones(kTestToneBytes, static_cast<char>(0xFF));
            // The values 023 and 0754 are octal, so those entries are 0x8013 and 0xC1EC. The same
            // seven go to byte 0 and to byte 32, and the remaining places stay 0xFFFF. The block
            // is kept in m_tones once built.
            const uint32_t codes[7] = {670, 719, 1000, 0x8000 | 023, 0xC000 | 0754, 2541, 0xFFFF};
            for (int i = 0; i < 7; ++i) {
                PutU16(tones, 2 * i, codes[i]);
                PutU16(tones, 32 + 2 * i, codes[i]);
            }
            m_tones = tones;
        }
        out.append(m_tones);
        return {reply, out};
    }
    case CMD_TEST_SET_CHANNEL:
        return arg(1, 8, &t.channel);
    case CMD_TEST_SET_SIGNALLING:
        return arg(0, 7, &t.signalling);
    case CMD_TEST_SET_MODE:
        return arg(0, 1, &t.mode);
    case CMD_TEST_PTT: {
        int on = 0;
        const Reply r = arg(0, 1, &on);
        t.ptt = on != 0;
        return r;
    }
    case CMD_TEST_SET_BANDWIDTH:
        return arg(0, 1, &t.bandwidth);
    case CMD_TEST_SET_SQUELCH:
        return arg(0, 9, &t.squelch);
    case CMD_TEST_SET_POWER: {
        const Reply r = arg(0, 2, &t.power);
        return t.power == 1 ? bad : r;
    }
    case CMD_TEST_EXIT: // out of test mode the transmitter is off
        t.entered = false;
        t.adjusting = false;
        t.ptt = false;
        return {reply, {}};
    case CMD_TEST_MEASURE:
        if (body.size() != 1 || (U8(body, 0) != 2 && U8(body, 0) != 7)) {
            return bad;
        }
        if (U8(body, 0) == 2) {
            AppendU32(out, bitErrorRate);
        } else if (m_rssiInTurn.empty()) {
            out.append(static_cast<char>(rssi));
        } else {
            // The last strength repeats when the list runs out: 10, 20 is reported as 10, 20, 20
            // and so on.
            out.append(static_cast<char>(m_rssiInTurn[std::min(m_rssiTurn++, m_rssiInTurn.size() - 1)]));
        }
        return {reply, out};
    case CMD_ADJUST_ENTER:
        t.adjusting = true;
        return ok;
    default:
        break;
    }
    if (!t.adjusting) {
        return refused;
    }
    switch (code) {
    case CMD_ADJUST_SELECT: {
        if (body.size() != 1 || U8(body, 0) > 24) {
            return bad;
        }
        t.item = U8(body, 0);
        // Selecting an item goes back to its first point, which a following CMD_ADJUST_WRITE then
        // changes.
        t.point = 1;
        out.append(static_cast<char>(t.item));
        const auto& v = t.values[static_cast<size_t>(t.item)];
        if (HasEightPoints(t.item)) {
            for (uint32_t x : v) {
                AppendU16(out, x);
            }
        } else if (IsWideItem(t.item)) {
            AppendU32(out, v[0]);
        } else {
            AppendU16(out, v[0]);
        }
        return {reply, out};
    }
    case CMD_ADJUST_SELECT_POINT: {
        if (item < 0 || body.size() != 1 || U8(body, 0) < 1 || U8(body, 0) > 8) {
            return bad;
        }
        t.point = U8(body, 0);
        // Points are numbered 1 to 8 in the protocol, while the array starts at 0. No item is
        // selected while item is negative.
        const uint32_t v = t.values[static_cast<size_t>(item)][static_cast<size_t>(t.point - 1)];
        IsWideItem(item) ? AppendU32(out, v) : AppendU16(out, v);
        return {reply, out};
    }
    case CMD_ADJUST_WRITE: {
        const int width = IsWideItem(item) ? 4 : 2;
        if (item < 0 || body.size() != width) {
            return bad;
        }
        const uint32_t v = width == 4 ? U32(body, 0) : U16(body, 0);
        t.values[static_cast<size_t>(item)][static_cast<size_t>(t.point - 1)] = v;
        // The reply repeats the stored value, so the program can compare it with what it sent.
        width == 4 ? AppendU32(out, v) : AppendU16(out, v);
        return {reply, out};
    }
    case CMD_ADJUST_READ: {
        if (body.size() != 1 || U8(body, 0) > 24) {
            return bad;
        }
        const int which = U8(body, 0);
        out.append(static_cast<char>(which));
        // Reports the first point in 16 bits for wide items too: 100000 comes out as 34464.
        AppendU16(out, t.values[static_cast<size_t>(which)][0] & 0xFFFF);
        return {reply, out};
    }
    // Confirm and cancel record the item for the test to look at; the values written before stay
    // as they are in both cases.
    case CMD_ADJUST_CONFIRM:
        return arg(0, 24, &t.confirmedItem);
    case CMD_ADJUST_CANCEL:
        return arg(0, 24, &t.cancelledItem);
    case CMD_ADJUST_LEAVE: {
        int how = 0;
        const Reply r = arg(0, 1, &how);
        t.adjusting = false;
        // With no item selected, choosing a point or writing is answered as bad until the next
        // CMD_ADJUST_SELECT.
        t.item = -1;
        return r;
    }
    default:
        return refused;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Devices

namespace {

// Passes transfers on to the simulator and has no state of its own, so several devices made from
// one simulator share its session and its transfer count. It holds a reference, so the simulator
// must outlive it.
class SimulatorDevice : public RadioDevice {
public:
    explicit SimulatorDevice(RadioSimulator& simulator) : m_simulator(simulator) {}
    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override {
        return m_simulator.Write(cdb, data, length);
    }
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override {
        return m_simulator.Read(cdb, data, length);
    }

private:
    RadioSimulator& m_simulator;
};

} // namespace

std::unique_ptr<RadioDevice> RadioSimulator::MakeDevice() {
    return std::make_unique<SimulatorDevice>(*this);
}

// Makes the program's device opening lead to this simulator, whatever name it asks for. The
// simulator is captured by reference and must live at least as long as the opener stays installed.
ScopedRadioSimulatorOpener::ScopedRadioSimulatorOpener(RadioSimulator& simulator) {
    SetRadioDeviceOpener([&simulator](const QString&) { return simulator.MakeDevice(); });
}

// Sets an empty opener and does not restore an earlier one, so two of these objects should not
// overlap.
ScopedRadioSimulatorOpener::~ScopedRadioSimulatorOpener() {
    SetRadioDeviceOpener({});
}
