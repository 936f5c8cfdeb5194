// The tuning table's read and write through the radio simulator, and what each failure sends the radio.
#include "link/TuningTransfer.h"
#include "SimTestSupport.h"

namespace {

// 704 value bytes as the radio keeps them: word w holds w * 3 + 1, little-endian.
QByteArray StoredValues() {
    QByteArray values;
    for (uint32_t w = 0; w < CTuningTable::kValueWords; ++w) {
        const uint32_t v = w * 3 + 1;
        values += Bytes({static_cast<int>(v & 0xFF), static_cast<int>(v >> 8)});
    }
    return values;
}

class TuningTransferTest : public SimTest {
protected:
    std::vector<uint16_t> Codes() const { return sim.CommandCodes(); }
    // The bytes the program sent to leave programming mode, in order.
    QByteArray LeaveBytes() const {
        QByteArray out;
        for (const auto& c : CommandsOf(CMD_EXIT_PROGRAM)) {
            out += c.body;
        }
        return out;
    }
    // Reads a table from the radio, or writes a new one for the band 400 to 470 MHz; the result.
    static int TransferNewTable(bool write) {
        CTuningTable table;
        table.Initialize();
        TuningTransfer::Entry entry;
        return write ? TuningTransfer::Write(table, {400, 470, 71}, entry)
                     : TuningTransfer::Read(table, entry);
    }
};

TEST_F(TuningTransferTest, AReadTakesTheRadiosValuesAndLeavesWithZero) {
    sim.SetTuningValues(StoredValues());
    CTuningTable table;
    TuningTransfer::Entry entry;
    ASSERT_EQ(TuningTransfer::Read(table, entry), 0);
    EXPECT_EQ(table.Word(0), 1);
    EXPECT_EQ(table.Word(351), 351 * 3 + 1);
    EXPECT_EQ(table.FileBytes(entry.points, CTuningTable::kValueBytes).mid(2), StoredValues());
    EXPECT_EQ(entry.lowMhz, 400);
    EXPECT_EQ(entry.highMhz, 470);
    EXPECT_EQ(entry.points, 71);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{CMD_ENTER_PROGRAM, CMD_READ_PARAM, CMD_EXIT_PROGRAM}));
    EXPECT_EQ(CommandsOf(CMD_ENTER_PROGRAM).front().body, Bytes({4}));
    EXPECT_EQ(LeaveBytes(), Bytes({0}));
}

TEST_F(TuningTransferTest, AWriteStoresTheTableWithItsHeader) {
    CTuningTable table;
    table.Initialize();
    table.SetCell(8, 0, QStringLiteral("-3"));
    TuningTransfer::Entry entry;
    ASSERT_EQ(TuningTransfer::Write(table, {400, 470, 71}, entry), 0);
    EXPECT_EQ(sim.TuningValues(), table.Request().mid(26));
    EXPECT_EQ(GetU16(sim.TuningValues(), 2 * 42), 0xFFFDu);
    const auto writes = CommandsOf(CMD_WRITE_TUNING);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(GetU16(writes[0].body, 4), 704u);
    EXPECT_EQ(GetU16(writes[0].body, 24), 730u);
    EXPECT_EQ(CommandsOf(CMD_ENTER_PROGRAM).front().body, Bytes({5}));
    EXPECT_EQ(LeaveBytes(), Bytes({0}));
    EXPECT_TRUE(sim.Violations().isEmpty());
}

TEST_F(TuningTransferTest, ARefusedEntryIsLeftOnceWithOne) {
    const struct {
        const char* what;
        uint16_t identityWord;
        uint16_t low;
        uint16_t high;
    } cases[] = {
        {"identity below 151", 150, 400, 470},
        {"more points than a block holds", 168, 400, 520},
        {"no points", 168, 470, 400},
    };
    for (const auto& c : cases) {
        sim.ClearTranscript();
        sim.identityWord = c.identityWord;
        sim.identity.bandLowMHz = c.low;
        sim.identity.bandHighMHz = c.high;
        CTuningTable table;
        const QByteArray before = table.Request();
        TuningTransfer::Entry entry;
        EXPECT_EQ(TuningTransfer::Read(table, entry), 427) << c.what;
        EXPECT_EQ(Codes(), (std::vector<uint16_t>{CMD_ENTER_PROGRAM, CMD_EXIT_PROGRAM})) << c.what;
        EXPECT_EQ(LeaveBytes(), Bytes({1})) << c.what;
        EXPECT_EQ(table.Request(), before) << c.what;
    }
}

TEST_F(TuningTransferTest, AWriteToARadioOfAnotherBandIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* what;
        TuningTransfer::Band table;
        int radioBand; // the simulator's band index
        bool written;
    } cases[] = {
        {"39 points to a 71-point radio", {136, 174, 39}, 1, false},
        {"71 points to a 39-point radio", {400, 470, 71}, 0, false},
        {"71 points of 400-470 to 450-520", {400, 470, 71}, 2, false},
        {"71 points from a file to 450-520", {0, 0, 71}, 2, true},
        {"39 points from a file to a 71-point radio", {0, 0, 39}, 1, false},
        {"the radio's own band", {450, 520, 71}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.identity.SetBand(c.radioBand);
        sim.SetTuningValues(StoredValues());
        sim.ClearTranscript();
        CTuningTable table;
        table.Initialize();
        TuningTransfer::Entry entry;
        const int result = TuningTransfer::Write(table, c.table, entry);
        if (c.written) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(sim.TuningValues(), table.Request().mid(26));
            continue;
        }
        EXPECT_EQ(result, TuningTransfer::kOtherBandText);
        EXPECT_EQ(sim.TuningValues(), StoredValues()); // every point of the radio keeps its value
        EXPECT_EQ(Codes(), (std::vector<uint16_t>{CMD_ENTER_PROGRAM, CMD_EXIT_PROGRAM}));
        EXPECT_EQ(LeaveBytes(), Bytes({1}));
        EXPECT_GT(entry.points, 0); // the radio's band is known to the caller, to name it
    }
}

// The radio takes the entry request (and enters programming mode) but its reply never comes, or comes with
// another code: the failed entry tells it to leave, so it is not left in programming mode for the table.
TEST_F(TuningTransferTest, AFailedEntryTellsTheRadioToLeave) {
    using F = RadioSimulator::ReplyFault;
    const struct {
        const char* what;
        bool write;
        F fault;
    } cases[] = {
        {"read, no entry reply in time", false, F::Withheld},
        {"write, no entry reply in time", true, F::Withheld},
        {"read, an entry reply with another code", false, F::WrongReplyCode},
        {"write, an entry reply with another code", true, F::WrongReplyCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each transfer, as the dialog does: the reply the radio never sent is no longer
        // waited for.
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        sim.SetTuningValues(StoredValues());
        sim.ClearTranscript();
        sim.FaultNextReply(c.fault);
        CTuningTable table;
        table.Initialize();
        const QByteArray before = table.Request();
        TuningTransfer::Entry entry;
        const int result = c.write ? TuningTransfer::Write(table, {400, 470, 71}, entry)
                                   : TuningTransfer::Read(table, entry);
        EXPECT_EQ(result, TuningTransfer::kFailedText);
        EXPECT_EQ(CommandsOf(CMD_ENTER_PROGRAM).front().body, Bytes({c.write ? 5 : 4}));
        EXPECT_EQ(Codes(), (std::vector<uint16_t>{CMD_ENTER_PROGRAM, CMD_EXIT_PROGRAM}));
        EXPECT_EQ(LeaveBytes(), Bytes({1}));
        EXPECT_EQ(sim.ProgrammingMode(), -1); // the radio is out of programming mode
        EXPECT_EQ(sim.TuningValues(), StoredValues());
        EXPECT_EQ(table.Request(), before);
        EXPECT_TRUE(sim.Violations().isEmpty());
    }
}

// The entry's frame reached the radio, but the program was told its transfer failed: the radio is in
// programming mode all the same, and is told to leave.
TEST_F(TuningTransferTest, AnEntryTakenButToldFailedTellsTheRadioToLeave) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        sim.SetTuningValues(StoredValues());
        sim.ClearTranscript();
        sim.TakeButFailTransfer(1);
        const int result = TransferNewTable(write);
        EXPECT_EQ(result, TuningTransfer::kFailedText);
        EXPECT_EQ(Codes(), (std::vector<uint16_t>{CMD_ENTER_PROGRAM, CMD_EXIT_PROGRAM}));
        EXPECT_EQ(LeaveBytes(), Bytes({1}));
        EXPECT_EQ(sim.ProgrammingMode(), -1);
        EXPECT_EQ(sim.TuningValues(), StoredValues());
        EXPECT_TRUE(sim.Violations().isEmpty());
    }
}

// A table exchange on a radio that still owes the reply to an earlier request of the same operation, which
// the link waited for in vain: the entry does not go out, and the failure says why (not the generic text).
TEST_F(TuningTransferTest, ARadioStillOwingAnEarlierReplyIsToldAsSuch) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        sim.Replug();
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        sim.ClearTranscript();
        sim.LateReplyTo(CMD_READ_PARAM, 5000);
        EXPECT_EQ(Ask(CMD_READ_PARAM).rc, -1); // its reply comes later than this wait and the next one
        const int result = TransferNewTable(write);
        EXPECT_EQ(result, TuningTransfer::kOutOfStepText);
        EXPECT_EQ(Codes(), std::vector<uint16_t>{CMD_READ_PARAM}); // nothing more reached the radio
    }
}

TEST_F(TuningTransferTest, NoRadioAnswerFailsWithoutMoreRequests) {
    sim.UnplugAtTransfer(1);
    CTuningTable table;
    TuningTransfer::Entry entry;
    EXPECT_EQ(TuningTransfer::Write(table, {400, 470, 71}, entry), 427);
    EXPECT_TRUE(Codes().empty());
}

} // namespace

namespace {

// The user closes the tuning dialog during the 10th pause of the wait for the radio's entry reply; the
// radio, busy at that moment, answers the next busyWrites writes with a SCSI error.
std::atomic<bool> g_closed{false};
RadioSimulator* g_slowRadio = nullptr;
int g_entryPauses = 0;
int g_busyWrites = 0;

void CloseOnTenthPause(int) {
    if (++g_entryPauses == 10) {
        if (g_busyWrites > 0) {
            g_slowRadio->FailWithScsiStatus(g_slowRadio->TransferCount() + 1, g_busyWrites);
        }
        g_closed = true;
    }
}

} // namespace

TEST_F(TuningTransferTest, AStopWhileTheEntryReplyIsAwaitedTellsTheRadioToLeave) {
    const struct {
        const char* what;
        bool write;
        int busyWrites;
    } cases[] = {
        {"read", false, 0},
        {"write", true, 0},
        {"read, the radio busy when told to leave", false, 2},
        {"write, the radio busy when told to leave", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenRadioDisk(
            ScratchRadioPath(QStringLiteral("sg1")))); // anew for each transfer, as the dialog does
        sim.SetTuningValues(StoredValues());
        sim.ClearTranscript();
        sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld); // the entry reply does not come
        g_closed = false;
        g_slowRadio = &sim;
        g_entryPauses = 0;
        g_busyWrites = c.busyWrites;
        SetLinkSleepFunction(&CloseOnTenthPause);
        SetLinkStopFlag(&g_closed);
        CTuningTable table;
        table.Initialize();
        TuningTransfer::Entry entry;
        const int result = c.write ? TuningTransfer::Write(table, {400, 470, 71}, entry)
                                   : TuningTransfer::Read(table, entry);
        SetLinkStopFlag(nullptr);
        SetLinkSleepFunction(&RecordPause);
        EXPECT_EQ(result, c.write ? TuningTransfer::kStoppedWriteText : TuningTransfer::kStoppedReadText);
        EXPECT_EQ(Codes(), (std::vector<uint16_t>{CMD_ENTER_PROGRAM, CMD_EXIT_PROGRAM}));
        EXPECT_EQ(LeaveBytes(), Bytes({1}));
        EXPECT_EQ(sim.ProgrammingMode(), -1); // the radio is out of programming mode
        EXPECT_EQ(sim.TuningValues(), StoredValues());
        EXPECT_TRUE(sim.Violations().isEmpty());
    }
}
