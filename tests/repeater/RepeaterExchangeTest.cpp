#include "repeater/RepeaterExchange.h"
#include "repeater/BaseSock.h"
#include "repeater/RepeaterLines.h"

#include "repeatersim/RepeaterSim.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace RepeaterExchange;

namespace {

// A configuration text as the repeater keeps it: INI lines ended by a line feed, UTF-16LE with the mark.
QByteArray RepeaterConfiguration(int channels) {
    QString text = "[SECTION_MODEL]\ntype=2\nsubtype=0\nmodel=HALVIC_REPEATER\nfreqno=1\nfreqmin=400000000\n"
                   "freqmax=470000000\n[SECTION_COMMON]\nsn=R-1\n";
    for (int i = 0; i < channels; ++i) {
        text += QStringLiteral("[SECTION_CHN%1]\nchn_name=Site %1\ntype=1\n").arg(i);
    }
    return ConfigurationBytes(text);
}

QString TextOf(const QByteArray& bytes) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

// How long a read waits for each piece, and a write for the repeater's result: longer than a loaded machine
// may keep them on their way; the faults that end in silence wait it out.
constexpr int kPieceWaitMs = 2000;
// A bare refusal counts once the wait has run out.
constexpr int kResultWaitMs = kPieceWaitMs;

struct Connected {
    RepeaterSim sim;
    BaseSock sock;
    explicit Connected(const RepeaterSim::Script& script) : sim(script) {
        sock.Create();
        sock.Connect(QStringLiteral("127.0.0.1"), sim.Port());
    }
};

RepeaterSim::Script WithConfiguration(const QByteArray& configuration) {
    RepeaterSim::Script script;
    script.greeting = "CHCU ready\r\n";
    script.configuration = configuration;
    return script;
}

} // namespace

TEST(RepeaterExchange, ReadsTheRepeatersConfigurationWithProgress) {
    const QByteArray configuration = RepeaterConfiguration(16);
    Connected link(WithConfiguration(configuration));
    ASSERT_TRUE(link.sock.IsConnected());
    QList<qint64> received;
    const ReadResult result =
        ReadConfiguration(link.sock, 5000, [&](qint64 bytes, qint64 announced, const QString&) {
            EXPECT_EQ(announced, configuration.size());
            received.append(bytes);
        });
    ASSERT_TRUE(result.Ok()) << static_cast<int>(result.error);
    EXPECT_EQ(result.text, TextOf(configuration));
    ASSERT_GT(received.size(), 1);
    EXPECT_LT(received.first(), configuration.size());
    EXPECT_EQ(received.last(), configuration.size()) << "the bytes of the text, not the pieces";
    for (qsizetype i = 1; i < received.size(); ++i) {
        EXPECT_GE(received[i], received[i - 1]);
    }
}

// Each fault of the repeater and the error it gives, with the code shown to the user.
TEST(RepeaterExchange, ReadFaults) {
    struct Case {
        const char* what;
        RepeaterSim::Script::ReadFault fault;
        ReadError error;
        int code;
        bool silent = false;
    };
    const Case cases[] = {
        {"one piece", RepeaterSim::Script::ReadFault::OnePiece, ReadError::None, 0},
        {"wrong XOR", RepeaterSim::Script::ReadFault::WrongCheck, ReadError::BadCheck, 3},
        {"text shorter than announced", RepeaterSim::Script::ReadFault::ShortText, ReadError::BadLength, 1},
        {"silence after the header", RepeaterSim::Script::ReadFault::SilenceAfterHeader, ReadError::Failed,
         0},
        {"no answer at all", RepeaterSim::Script::ReadFault::None, ReadError::NoAnswer, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepeaterSim::Script script = WithConfiguration(RepeaterConfiguration(3));
        script.readFault = c.fault;
        script.silent = c.silent;
        Connected link(script);
        const ReadResult result = ReadConfiguration(link.sock, kPieceWaitMs);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.Code(), c.code);
    }
}

// The repeater's answer written byte by byte as the exchange describes it.
TEST(RepeaterExchange, ReadHeadersAndPiecesAsTheRepeaterSendsThem) {
    // 1024 text bytes: the mark, then 1022 bytes whose XOR with the mark's gives 2a.
    QByteArray text("\xFF\xFE", 2);
    text.append(QByteArray(1020, 'A'));
    text.append(char(0x2a ^ 0x01));
    text.append(char(0));
    ASSERT_EQ(text.size(), 1024);
    ASSERT_EQ(Xor(text), 0x2a);
    const QByteArray header = "CFG_CHCU_TO_OAM_BG,400,2a\r\n";
    struct Case {
        const char* what;
        QList<QByteArray> pieces;
        ReadError error;
    };
    const Case cases[] = {
        {"separate pieces",
         {"greeting", header, text.left(600), text.mid(600), "CFG_CHCU_TO_OAM_END\r\n"},
         ReadError::None},
        {"header and text together, end line with the last bytes",
         {header + text.left(100), text.mid(100) + "CFG_CHCU_TO_OAM_END"},
         ReadError::None},
        {"header split across pieces",
         {"CFG_CHCU_TO_", "OAM_BG,40", "0,2a\r\n" + text, "CFG_CHCU_TO_OAM_END"},
         ReadError::None},
        {"end line split across pieces", {header + text + "CFG_CHCU_", "TO_OAM_END junk"}, ReadError::None},
        {"1022 bytes before the end line",
         {header, text.left(1022), "CFG_CHCU_TO_OAM_END\r\n"},
         ReadError::BadLength},
        {"length 0", {"CFG_CHCU_TO_OAM_BG,0,0\r\nCFG_CHCU_TO_OAM_END"}, ReadError::BadLength},
        {"no data start", {"CFG_CHCU_TO_OAM_BG,400\r\n", text}, ReadError::Failed},
        {"length beyond any configuration", {"CFG_CHCU_TO_OAM_BG,7fffffff,0\r\n", text}, ReadError::Failed},
        {"more than announced", {header, text, text, text}, ReadError::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepeaterSim::Script script;
        script.greeting = "CHCU ready\r\n";
        script.readReplyPieces = c.pieces;
        Connected link(script);
        const ReadResult result = ReadConfiguration(link.sock, kPieceWaitMs);
        EXPECT_EQ(result.error, c.error);
        if (c.error == ReadError::None) {
            EXPECT_EQ(result.text.size(), 511);
        }
    }
}

// A repeater without a configuration announces a length of 0: code 1, and the result says the repeater
// holds none (a text of another length than announced is code 1 too, but not empty).
TEST(RepeaterExchange, AnEmptyConfigurationIsToldApart) {
    Connected empty(WithConfiguration(QByteArray()));
    const ReadResult none = ReadConfiguration(empty.sock, kPieceWaitMs);
    EXPECT_EQ(none.Code(), 1);
    EXPECT_TRUE(none.Empty());

    RepeaterSim::Script script = WithConfiguration(RepeaterConfiguration(3));
    script.readFault = RepeaterSim::Script::ReadFault::ShortText;
    Connected shorter(script);
    const ReadResult cut = ReadConfiguration(shorter.sock, kPieceWaitMs);
    EXPECT_EQ(cut.Code(), 1);
    EXPECT_FALSE(cut.Empty());
}

// A repeater that sends its configuration a byte at a time never lets a single wait run out; the read's own
// deadline ends it all the same.
TEST(RepeaterExchange, ATricklingRepeaterCannotKeepAReadGoing) {
    RepeaterSim::Script script = WithConfiguration(RepeaterConfiguration(3));
    script.readFault = RepeaterSim::Script::ReadFault::Trickle;
    script.trickleMs = 20;
    Connected link(script);
    QElapsedTimer timer;
    timer.start();
    const ReadResult result = ReadConfiguration(link.sock, kPieceWaitMs, {}, nullptr, 1000);
    EXPECT_EQ(result.error, ReadError::Deadline);
    EXPECT_LT(timer.elapsed(), 4000) << "the whole text, a byte every 20 ms, takes some 8 s";
}

TEST(RepeaterExchange, PiecesOfTheWrite) {
    EXPECT_EQ(PieceCount(2048), 2);
    EXPECT_EQ(PieceCount(2050), 3);
    EXPECT_EQ(PieceCount(2), 1);
}

TEST(RepeaterExchange, AWriteSendsTheTextThenTheSnmpAccessAndTheProgrammingTime) {
    Connected link(WithConfiguration(RepeaterConfiguration(1)));
    WriteInput input;
    input.bytes = RepeaterConfiguration(16);
    input.community = "shop-community";
    input.managerAddress = 0xC0A80087; // 192.168.0.135
    input.snmpTemplate = "\r\nview all included .1\r\n";
    input.localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    std::vector<int> progress;
    const WriteResult result =
        WriteConfiguration(link.sock, input, [&](int piece, int) { progress.push_back(piece); });
    ASSERT_TRUE(result.Ok()) << static_cast<int>(result.error);
    const int pieces = PieceCount(input.bytes.size());
    ASSERT_EQ(static_cast<int>(progress.size()), pieces + 1);
    EXPECT_EQ(progress.back(), pieces);

    // The last line may still be on its way to the simulator.
    EXPECT_TRUE(WaitUntil([&] { return !link.sim.Writes().value(0).programTime.isEmpty(); }));
    const QList<RepeaterSimWrite> writes = link.sim.Writes();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_TRUE(writes[0].checkMatched) << writes[0].header.toStdString();
    EXPECT_EQ(writes[0].header, QString::asprintf("CFG_OAM_TO_CHCU_BG,%08x,%04x",
                                                  unsigned(input.bytes.size()), unsigned(Xor(input.bytes)))
                                    .toLatin1());
    EXPECT_EQ(link.sim.Configuration(), input.bytes);
    EXPECT_EQ(writes[0].snmp, "com2sec local     localhost       shop-community\r\n"
                              "com2sec mynetwork 192.168.0.135   shop-community\r\n"
                              "\r\nview all included .1\r\n");
    EXPECT_EQ(writes[0].programTime, "OAM_TO_CHCU_PROGRAM_TIME:2026 03 04 05 06 07");
}

TEST(RepeaterExchange, WriteOutcomes) {
    struct Case {
        const char* what;
        int code;
        QByteArray reply;
        bool answer;
        WriteError error;
    };
    // A result is read after any text before it; one without its line end (as the repeater may send it)
    // counts once something that is no digit follows its code, or once the wait has run out with nothing
    // more come: ERR_CHCU_TO_OAM5 may be the start of ERR_CHCU_TO_OAM51 until then. A code that begins with
    // 0 is the whole verdict at once.
    const Case cases[] = {
        {"refused with 5", 5, {}, true, WriteError::Refused},
        {"reply without the result", 0, "OK\r\n", true, WriteError::NotConfirmed},
        {"result without a code", 0, "ERR_CHCU_TO_OAM\r\n", true, WriteError::NotConfirmed},
        {"no reply", 0, {}, false, WriteError::NoReply},
        {"text before a refusal", 5, "CHCU writing\r\nERR_CHCU_TO_OAM5\r\n", true, WriteError::Refused},
        {"text before the confirmation", 0, "OK\r\nERR_CHCU_TO_OAM0\r\n", true, WriteError::None},
        {"a refusal closed without its line end", 5, "ERR_CHCU_TO_OAM5;", true, WriteError::Refused},
        {"a confirmation closed without its line end", 0, "ERR_CHCU_TO_OAM0;", true, WriteError::None},
        {"a bare confirmation", 0, "ERR_CHCU_TO_OAM0", true, WriteError::None},
        {"a bare refusal", 5, "ERR_CHCU_TO_OAM5", true, WriteError::Refused},
        {"a bare confirmation after text", 0, "OK\r\nERR_CHCU_TO_OAM0", true, WriteError::None},
        {"a bare mark without its code", 0, "ERR_CHCU_TO_OAM", true, WriteError::NotConfirmed},
        {"a refusal of ten digits", 1234567890, {}, true, WriteError::Refused},
        {"the highest code, closed without its line end", 2147483647, "ERR_CHCU_TO_OAM2147483647;", true,
         WriteError::Refused},
        {"a number beyond any code", 0, "ERR_CHCU_TO_OAM21474836470\r\n", true, WriteError::NotConfirmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepeaterSim::Script script = WithConfiguration(RepeaterConfiguration(1));
        script.writeResultCodes = {c.code};
        script.writeReply = c.reply;
        script.answerWrites = c.answer;
        Connected link(script);
        WriteInput input;
        input.bytes = RepeaterConfiguration(2);
        input.resultWaitMs = kResultWaitMs;
        input.localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        const WriteResult result = WriteConfiguration(link.sock, input);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.code, c.error == WriteError::Refused ? c.code : 0);
        if (c.error != WriteError::None) {
            EXPECT_TRUE(link.sim.Writes().value(0).snmp.isEmpty())
                << "no SNMP lines without the confirmation";
            continue;
        }
        EXPECT_TRUE(WaitUntil([&] { return !link.sim.Writes().value(0).programTime.isEmpty(); }));
        EXPECT_FALSE(link.sim.Writes().value(0).snmp.isEmpty());
        EXPECT_EQ(link.sim.Writes().value(0).programTime, "OAM_TO_CHCU_PROGRAM_TIME:2026 03 04 05 06 07");
    }
}

TEST(RepeaterExchange, ACommunityIsOneWordOfPrintableAscii) {
    const struct {
        QString community;
        bool valid;
    } cases[] = {
        {"Tollmink", true},
        {"shop-community_2!#$%&()*+,./:;<=>?@[]^{|}~", true},
        {QString(127, u'c'), true},
        {QString(128, u'c'), false},
        {"", false},
        {"two words", false},
        {"tab\tbed", false},
        {"line\r\nrocommunity open", false},
        {"line\nend", false},
        {"\"quoted\"", false},
        {"it's", false},
        {"back`tick", false},
        {QString::fromUtf8("gem\xc3\xa4"), false},
        {QString(QChar(0x7F)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepeaterExchange::IsValidCommunity(c.community), c.valid) << c.community.toStdString();
    }
}

// The repeater confirms the write in pieces, as a network may deliver it: the write counts as confirmed, and
// the SNMP access and the programming time still go out.
TEST(RepeaterExchange, AWriteResultCutOnItsWayConfirmsTheWrite) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        RepeaterSim::Script script = WithConfiguration(RepeaterConfiguration(1));
        script.cuts = {seed, 100};
        Connected link(script);
        WriteInput input;
        input.bytes = RepeaterConfiguration(2);
        input.community = "shop";
        input.localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        const WriteResult result = WriteConfiguration(link.sock, input);
        EXPECT_TRUE(result.Ok()) << static_cast<int>(result.error);
        EXPECT_TRUE(WaitUntil([&] { return !link.sim.Writes().value(0).programTime.isEmpty(); }));
        EXPECT_EQ(link.sim.Configuration(), input.bytes);
        EXPECT_TRUE(link.sim.Writes().value(0).snmp.startsWith("com2sec local     localhost       shop\r\n"));
        EXPECT_EQ(link.sim.Writes().value(0).programTime, "OAM_TO_CHCU_PROGRAM_TIME:2026 03 04 05 06 07");
    }
}

// A repeater that sends its result without a line end ("ERR_CHCU_TO_OAM0" and nothing after it) has the write
// confirmed at once, well within the wait (a decimal code has no leading zero: its first digit 0 is the whole
// verdict), and the SNMP access and the programming time go out.
TEST(RepeaterExchange, ABareConfirmationIsTakenAtOnce) {
    constexpr int kLongWaitMs = 60000;
    RepeaterSim::Script script = WithConfiguration(RepeaterConfiguration(1));
    script.bareWriteResult = true;
    Connected link(script);
    WriteInput input;
    input.bytes = RepeaterConfiguration(2);
    input.community = "shop";
    input.resultWaitMs = kLongWaitMs;
    input.localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    QElapsedTimer elapsed;
    elapsed.start();
    const WriteResult result = WriteConfiguration(link.sock, input);
    EXPECT_LT(elapsed.elapsed(), kLongWaitMs / 2);
    EXPECT_EQ(result.error, WriteError::None);
    ASSERT_TRUE(WaitUntil([&] { return !link.sim.Writes().value(0).programTime.isEmpty(); }, 8000));
    EXPECT_TRUE(link.sim.Writes().value(0).snmp.startsWith("com2sec local     localhost       shop\r\n"));
    EXPECT_EQ(link.sim.Writes().value(0).programTime, "OAM_TO_CHCU_PROGRAM_TIME:2026 03 04 05 06 07");
}

// A refusal whose code a pause cuts between its digits is told with its whole code, whether the repeater ends
// it with CR LF or sends it bare (then it is read once the wait has run out with nothing more come), and
// wherever the pause falls; a bare confirmation cut before its 0 is confirmed.
TEST(RepeaterExchange, AWriteResultCutByAPauseIsReadWhole) {
    constexpr int kPauseMs = 800;
    constexpr int kWaitMs = 3 * kPauseMs;
    const int digits = static_cast<int>(qstrlen(kWriteResult)); // the byte of the code's first digit
    const struct {
        int code;
        bool bare;
        int pauseAt;
    } cases[] = {
        {12, false, digits + 1},  {12, true, digits + 1},  {12, false, digits + 2}, {12, false, digits + 3},
        {340, false, digits + 2}, {340, true, digits + 1}, {0, true, digits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.code << (c.bare ? " bare" : " ended") << ", paused at " << c.pauseAt);
        RepeaterSim::Script script = WithConfiguration(RepeaterConfiguration(1));
        script.writeResultCodes = {c.code};
        script.bareWriteResult = c.bare;
        script.pauses.insert(kWriteEnd, {c.pauseAt, kPauseMs});
        Connected link(script);
        WriteInput input;
        input.bytes = RepeaterConfiguration(2);
        input.resultWaitMs = kWaitMs;
        QElapsedTimer elapsed;
        elapsed.start();
        const WriteResult result = WriteConfiguration(link.sock, input);
        EXPECT_EQ(result.error, c.code == 0 ? WriteError::None : WriteError::Refused);
        EXPECT_EQ(result.code, c.code);
        if (c.bare && c.code != 0) {
            EXPECT_GE(elapsed.elapsed(), kWaitMs) << "taken before the wait's end";
        }
        EXPECT_FALSE(link.sock.OutOfStep()) << "the whole result came";
    }
}
