#pragma once

#include "platform/RadioDevice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// The identity record a radio returns 3 bytes into the reply of CMD_ENTER_PROGRAM and CMD_LOAD_FIRMWARE.
struct RadioSimIdentity {
    QString model = QStringLiteral("XR410"); // byte 36, 16 UTF-16 characters
    // byte 68, the firmware version text: 16 UTF-16 characters, characters 6 to 8 the firmware number
    QString version = QStringLiteral("V1.00.100.01");
    QString serial = QStringLiteral("SN0001100123"); // byte 100, the serial number text, 16 characters
    uint16_t bandLowMHz = 400;                       // byte 148
    uint16_t bandHighMHz = 470;                      // byte 150
    uint8_t options = 0xFC;                          // byte 152: bits 2 to 7 are the six option flags
    std::array<uint8_t, 6> bytes156 = {1, 2, 3, 4, 5, 6};
    uint8_t byte162 = 0;
    uint8_t hardware = 1;    // byte 166
    uint8_t boardMarker = 0; // byte 167, 0xA5 on boards that carry the marker

    static constexpr int kSize = 168;

    // Band index 0 136-174, 1 400-470, 2 450-520, 3 350-400 (350-370 for NB305D).
    void SetBand(int index);
    QByteArray Build() const;
};

// The radio's side of the link, behind the same device interface as the SG_IO pass-through: programming mode
// with password and identity, block read and write of a stored codeplug, the tuning table, the downloads
// with their raw transfers and status packets, and the test-mode commands. Faults can be scripted, and every
// transfer and command is kept in a transcript.
//
// The radio holds what it has to say (a reply, a status packet) until the program reads it: a new request
// does not replace it, and the program reads it before the new request's reply.
// A command the radio does not take in its present state (a block read outside a read session, a test
// command before test mode was entered, ...) is answered with the reply code kRefusedReply and no body.
class RadioSimulator : public RadioDevice {
public:
    static constexpr uint16_t kRefusedReply = 0x80FF;

    RadioSimulator();
    ~RadioSimulator() override;

    // --- Configuration (set before the exchange starts) ---
    RadioSimIdentity identity;
    uint16_t identityWord = 168;     // the u16 in reply bytes 1 and 2 before the identity
    QString password;                // empty: the radio asks for none
    uint8_t writePasswordStatus = 3; // enter status of a write when a password is set: 3 or 4
    bool refuseRead = false;         // enter status 4 on a read
    int blockSize = 1024;
    uint8_t firstStatusCode = 0;  // byte 2 of the first download status packet
    uint8_t secondStatusCode = 0; // byte 2 of the second
    uint32_t bitErrorRate = 125;  // CMD_TEST_MEASURE 2, hundredths of a percent
    uint8_t rssi = 87;            // CMD_TEST_MEASURE 7
    // Called with the stored codeplug whenever a codeplug write has ended normally.
    std::function<void(const QByteArray&)> onCodeplugStored;
    // Called with the load command and the body whenever a download's whole body has come.
    std::function<void(uint16_t command, const QByteArray& body)> onDownloadComplete;
    // Called with StateText() whenever the radio has taken a request, and when a held reply is released.
    std::function<void(const QString& state)> onStateChanged;
    struct Command;
    // Called with each request the radio has taken, and its reply, in the order they come (before
    // onStateChanged; it must not call the simulator).
    std::function<void(const Command& command)> onCommandTaken;

    // The signal strengths the measures (CMD_TEST_MEASURE 7) from now on report in turn, in place of rssi;
    // the last one for every measure after (none: rssi again).
    void MeasureInTurn(std::vector<uint8_t> strengths);
    void SetStoredCodeplug(const QByteArray& bytes);
    // Holds a codeplug file as saved by the program the way a radio holds it after the program wrote it: the
    // file's length goes into bytes 24 to 27, where a read announces its size. False (nothing changes) for a
    // file too short to hold that field.
    static constexpr int kCodeplugLengthOffset = 24;
    bool StoreCodeplugFile(const QByteArray& file);
    QByteArray StoredCodeplug() const;
    // The 704 value bytes of the tuning table. Until values are given or written, the radio holds values of
    // its own whose eight test points (words 320 to 351) lie in the identity's band.
    void SetTuningValues(const QByteArray& values);
    QByteArray TuningValues() const;
    // 16 test channel records of 72 bytes, and the 64-byte test tone block.
    void SetTestChannels(const QByteArray& records);
    void SetTestTones(const QByteArray& block);
    QByteArray TestChannels() const;

    // --- Scripted faults ---
    // Transfers are numbered from 1 in the order they arrive, reads and writes alike, counting from the last
    // ClearTranscript.
    void FailWithScsiStatus(int firstTransfer, int count = 1); // those transfers get -2 and are not taken
    void UnplugAtTransfer(int transfer);                       // that transfer and all after it get -1
    void Replug(); // also resets the link and ends any session, as a radio plugged in again
    // The next count reads find nothing ready: 0 bytes, or a SCSI error when asScsiError.
    void NotReadyReads(int count, bool asScsiError = false);
    enum class ReplyFault {
        BadFrameCheck,       // a frame of the reply does not XOR to zero
        BadStartByte,        // the message does not start with 0x13
        BadMessageCheck,     // the message check is wrong
        WrongCountdown,      // a continuation frame carries the wrong countdown
        TooManyFrames,       // the first frame announces ten frames, and ten come
        WrongReplyCode,      // the reply code lacks bit 15
        LengthOverrun,       // the length field runs beyond the frames sent
        None,                // the reply goes out whole (to spoil a later reply)
        ShortBody,           // the reply carries its status byte and nothing after it
        RefusedStatus,       // the reply's status byte is 1
        BadSecondFrameCheck, // the second frame of a reply of several frames does not XOR to zero
        EarlyLastCountdown,  // the second frame of a reply of three or more frames says it is the last
                             // (countdown 0) and checks; the frames after it still come
        Withheld,            // the request is taken and acted on, but its reply never comes: every read finds
                             // nothing ready until the next request (a radio slow to answer)
        Late, // the reply comes late: the next lateReplyReads reads find nothing ready, the read
              // after them gets it; a request that comes meanwhile is answered after it
        BadFirstFrameCheck, // the first frame of the reply does not XOR to zero; the frames after it still
                            // come
        Repeated,           // the reply is handed over twice, the copy right after it
        LateRest, // the first frame of a reply of several comes at once, the rest late: after it the next
                  // lateReplyReads reads find nothing ready
    };
    // How many reads a late reply lets pass with nothing ready: by default as many as the program's whole
    // wait.
    int lateReplyReads = 300;
    void FaultNextReply(ReplyFault fault); // queued: each fault spoils one reply, in order
    // The reply to the nth request of the command from now on (1: the next) comes late, as with
    // ReplyFault::Late, after that many reads that find nothing ready: later than the program's wait for it,
    // later than its reading away what it still owed, or after the operation that sent it ended. The faults
    // queued by FaultNextReply are kept for the replies after it.
    void LateReplyTo(uint16_t command, int reads, int nth = 1);
    // As LateReplyTo, with a pause before each frame of the reply: readsBeforeFrame[k] reads find nothing
    // ready before its frame k comes (none before the frames beyond the list), so that a reply may stop
    // after any frame and go on later.
    void LateFramesOf(uint16_t command, std::vector<int> readsBeforeFrame, int nth = 1);
    // That write transfer (numbered as for the faults above) is taken as any other, but the program is told
    // it failed (-1), as when its status is lost on the way back: the radio has, and answers, a request the
    // program believes did not go out. Once.
    void TakeButFailTransfer(int transfer);
    // The reply to the nth request of the command from now on (1: the next) is held until ReleaseReply: the
    // request is taken and acted on, but every read finds nothing ready, however long the program waits; a
    // request that comes meanwhile is taken and acted on too, and answered after it. Lets a test act at the
    // moment an answer is awaited, or owed, with no race against the program's wait.
    void HoldReplyTo(uint16_t command, int nth = 1);
    // The held reply has been made (its request was taken) and waits for ReleaseReply.
    bool HoldingReply() const;
    // Hands over the held reply and what waits behind it; a hold whose request has not come yet is dropped.
    void ReleaseReply();
    void SetTransferDelay(int milliseconds); // slow radio: every transfer takes that long
    // A radio busy with something else: from the transfer of that number on (counted as above; 0: the next
    // one), every transfer waits before the radio takes it, until the hold is released (at the latest when
    // it goes out of scope, so that a test that fails half-way leaves no transfer waiting). Lets a test queue
    // requests behind one under way, or stop a transfer at a known point; Holding tells that one waits.
    class TransferHold {
    public:
        explicit TransferHold(RadioSimulator& radio) : m_radio(&radio) {}
        ~TransferHold() { Release(); }
        TransferHold(const TransferHold&) = delete;
        TransferHold& operator=(const TransferHold&) = delete;
        void Release();

    private:
        RadioSimulator* m_radio;
    };
    [[nodiscard]] TransferHold HoldTransfers(int fromTransfer = 0);
    bool Holding() const;
    // While on, no transfer waits: the scripted delay and a hold are cut short, under way and to come (a
    // server ending its clients at once).
    void CutWaits(bool on);

    // --- Transcript ---
    struct Transfer {
        bool write = false;
        uint8_t cdb0 = 0;
        uint32_t length = 0;
        int result = 0;
        QByteArray data; // written bytes, or the bytes returned by a read
    };
    struct Command {
        uint16_t code = 0;
        QByteArray body;
        uint16_t replyCode = 0;
        QByteArray replyBody;
    };
    struct Download {
        uint16_t command = 0;
        QByteArray request;      // the load command's body
        QByteArray lengthPacket; // PKT_LENGTH when one came
        QByteArray body;         // the raw body received
        bool aborted = false;    // PKT_ABORT came
        bool complete = false;   // the whole body came and the status packets were queued
    };
    std::vector<Transfer> Transfers() const;
    std::vector<Command> Commands() const;
    std::vector<Download> Downloads() const;
    std::vector<uint16_t> CommandCodes() const;
    // What the radio found wrong in what it was sent (bad frames, chunks out of place, ...); empty when the
    // program spoke correctly.
    QStringList Violations() const;
    // The transfers since the last ClearTranscript, whether the transcript is kept or not.
    int TransferCount() const;
    // Empties the transcript and starts the transfer count again from 0.
    void ClearTranscript();
    // Kept by default; a simulator that does not keep it (a long run, a benchmark) records no transfer and
    // no command, and still counts the transfers and notes the violations.
    void KeepTranscript(bool keep);
    QString TranscriptText() const;

    // --- State ---
    struct TestState {
        bool entered = false;
        bool adjusting = false;
        int channel = 1;
        int signalling = 0;
        int mode = 0;
        bool ptt = false;
        int bandwidth = 0;
        int squelch = 3;
        int power = 2;
        int item = -1;
        int point = 1;
        int confirmedItem = -1;
        int cancelledItem = -1;
        std::array<std::array<uint32_t, 8>, 25> values{};
    };
    TestState Test() const;
    int ProgrammingMode() const; // -1 outside programming mode
    // The modes the radio is in, as words in this order: "test", "adjust", "keyed" (the transmitter keyed in
    // test mode), "programming"; "normal" when in none of them.
    QString Modes() const;
    // Modes(), and "holding a reply" on a second line while a held reply waits.
    QString StateText() const;
    int LanguageClears() const;

    // RadioDevice: command block 0x9A writes, 0x98 reads; anything else gets a SCSI error.
    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override;
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override;

    // A device that forwards to this simulator, for places that want to own their device.
    std::unique_ptr<RadioDevice> MakeDevice();

private:
    void WaitScriptedDelay();
    enum class RawPhase { None, AwaitLength, Body };
    struct Reply {
        uint16_t code;
        QByteArray body;
    };

    int BeginTransfer(bool write, uint8_t cdb0, uint32_t length);
    void Record(bool write, uint8_t cdb0, uint32_t length, int result, QByteArray data);
    void TakeFrame(const QByteArray& frame);
    void TakeRaw(const QByteArray& data);
    void TakeMessage(const QByteArray& message);
    Reply Handle(uint16_t code, const QByteArray& body);
    Reply HandleEnter(const QByteArray& body);
    Reply HandleDownload(uint16_t code, const QByteArray& body);
    Reply HandleTest(uint16_t code, const QByteArray& body);
    Reply IdentityReply(uint8_t status) const;
    QByteArray ChannelsLocked() const;
    QByteArray TuningLocked() const;
    // lateFrames: the reply comes late, each frame after that many reads (a late reply to that request).
    void QueueReply(uint16_t code, const QByteArray& body, std::optional<std::vector<int>> lateFrames);
    void Violation(const QString& what);
    QString ModesLocked() const;
    QString StateTextLocked() const;

    mutable std::mutex m_lock;
    QByteArray m_codeplug;
    QByteArray m_tuning;
    bool m_tuningGiven = false; // the tuning values were given or written, test points included
    QByteArray m_channels;
    QByteArray m_tones;

    // faults
    std::vector<std::pair<int, int>> m_scsiFaults;
    int m_unplugAt = 0;
    int m_notReady = 0;
    bool m_notReadyAsScsi = false;
    std::deque<ReplyFault> m_replyFaults;
    struct LateRequest {
        uint16_t command;
        std::vector<int> readsBeforeFrame;
        int nth; // counted since the simulator was made
    };
    std::vector<LateRequest> m_lateRequests;
    std::optional<std::pair<uint16_t, int>> m_holdRequest; // the command and nth request whose reply to hold
    // While a reply is held: how many frames of m_outgoing are ready before it (they go out, it does not).
    std::optional<size_t> m_heldBefore;
    std::map<uint16_t, int> m_requestCounts; // requests of each command since the simulator was made
    std::vector<int> m_takenButFailed;
    int m_delayMs = 0;
    int m_holdFrom = 0; // 0: no hold
    int m_holding = 0;  // transfers waiting at the hold
    bool m_waitsCut = false;
    std::condition_variable m_waitsChanged; // a hold released, waits cut

    // link state
    int m_transferNo = 0;
    QByteArray m_incoming;
    int m_expectedCountdown = -1;
    std::deque<QByteArray> m_outgoing;
    // The pauses in what the radio hands over, in order: the frame at that place of m_outgoing comes only
    // after that many more reads have found nothing ready once it is next (the frames before it are ready).
    struct Pause {
        size_t before;
        int reads;
    };
    std::deque<Pause> m_pauses;
    std::vector<uint8_t> m_rssiInTurn;
    size_t m_rssiTurn = 0; // measures of the signal strength since MeasureInTurn

    // programming state
    int m_mode = -1;
    bool m_passwordPending = false;
    uint8_t m_passwordCode = 0;
    QByteArray m_received;
    int m_readOffset = 0;

    // downloads
    RawPhase m_raw = RawPhase::None;
    uint32_t m_rawExpected = 0;
    int m_languageClears = 0;

    TestState m_test;

    bool m_keepTranscript = true;
    std::vector<Transfer> m_transfers;
    std::vector<Command> m_commands;
    std::vector<Download> m_downloads;
    QStringList m_violations;
};

// While it lives, OpenRadioDevice (and so OpenRadioDisk) connects every path to the simulator.
class ScopedRadioSimulatorOpener {
public:
    explicit ScopedRadioSimulatorOpener(RadioSimulator& simulator);
    ~ScopedRadioSimulatorOpener();
    ScopedRadioSimulatorOpener(const ScopedRadioSimulatorOpener&) = delete;
    ScopedRadioSimulatorOpener& operator=(const ScopedRadioSimulatorOpener&) = delete;
};
