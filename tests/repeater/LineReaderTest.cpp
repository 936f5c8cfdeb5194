// The reading rules of the repeater's stream: what a reader keeps and how long it reads are bounded however
// much a peer sends, and a value without a line end counts once its end is closed, the peer has closed the
// connection or the wait has run out, whatever pauses fall inside it.
#include "repeater/LineReader.h"
#include "repeater/BaseSock.h"
#include "repeater/RepeaterLines.h"

#include "repeatersim/RepeaterSim.h"
#include "support/LoopbackListener.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A peer on 127.0.0.1 that sends its first line at once after accepting and then floods: the flood's unit
// again and again, as fast as the reader takes it, until the reader closes or limit bytes have gone (so that
// a reader that never stops still ends).
class FloodingPeer {
public:
    FloodingPeer(QByteArray first, QByteArray unit, qint64 limit) {
        listen_ = ListenOnLoopback(1, &port_);
        if (listen_ < 0) {
            return;
        }
        QByteArray chunk;
        while (chunk.size() < 64 * 1024) {
            chunk += unit;
        }
        thread_ = std::thread([this, first, chunk, limit] { Serve(first, chunk, limit); });
    }
    ~FloodingPeer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listen_);
    }
    FloodingPeer(const FloodingPeer&) = delete;
    FloodingPeer& operator=(const FloodingPeer&) = delete;

    uint16_t Port() const { return port_; }

private:
    void Serve(const QByteArray& first, const QByteArray& chunk, qint64 limit) {
        pollfd waiting{listen_, POLLIN, 0};
        while (!stop_ && ::poll(&waiting, 1, 50) == 0) {
        }
        const int client = stop_ ? -1 : ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        // A deep send queue keeps the flood coming while this thread waits for its turn on a busy machine
        // (forced where allowed, else as deep as the system lets an ordinary user have it).
        const int queue = 64 * 1024 * 1024;
        if (::setsockopt(client, SOL_SOCKET, SO_SNDBUFFORCE, &queue, sizeof queue) != 0) {
            ::setsockopt(client, SOL_SOCKET, SO_SNDBUF, &queue, sizeof queue);
        }
        // The flood has begun by the time the first line is read.
        const QByteArray start = first + chunk;
        bool open = ::send(client, start.constData(), static_cast<size_t>(start.size()), MSG_NOSIGNAL) ==
                    start.size();
        qint64 sent = start.size();
        while (open && !stop_ && sent < limit) {
            pollfd writable{client, POLLOUT, 0};
            if (::poll(&writable, 1, 50) <= 0) {
                continue;
            }
            const ssize_t n = ::send(client, chunk.constData(), static_cast<size_t>(chunk.size()),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            open = n > 0 || errno == EAGAIN || errno == EWOULDBLOCK;
            sent += std::max<ssize_t>(n, 0);
        }
        // The connection stays open, so that a reader that took the whole flood still has its connection.
        while (open && !stop_) {
            pollfd closed{client, POLLRDHUP, 0};
            open = ::poll(&closed, 1, 50) == 0;
        }
        ::close(client);
    }

    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

// A repeater that floods after its greeting, with one endless line or with whole lines, gives a connection
// within the greeting wait: the reader takes a bounded part of the flood (the rest stays for the reads that
// follow) and never reads past its budget.
TEST(LineReader, AFloodAfterTheGreetingEndsTheGreetingWaitInTime) {
    constexpr qint64 kLimit = 48 * 1024 * 1024;
    const struct {
        const char* what;
        QByteArray unit;
    } floods[] = {
        {"one endless line", QByteArray(1000, 'x')},
        {"whole lines", "TEST_CHCU_TO_OAM:HEARTBEAT;\r\n"},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.what);
        FloodingPeer peer("CHCU ready\r\n", flood.unit, kLimit);
        ASSERT_NE(peer.Port(), 0);
        BaseSock sock;
        ASSERT_TRUE(sock.Create());
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), peer.Port()));
        EXPECT_LT(elapsed.elapsed(), BaseSock::kGreetingWaitMs + 1500);
        EXPECT_EQ(sock.GetState(), BaseSock::kConnected);
        EXPECT_TRUE(sock.Greeting().startsWith("CHCU ready\r\n"));
        EXPECT_LE(sock.Greeting().size(), 2 * LineReader::kMaxLinesBytes);
        sock.Close();
    }
}

// The lines one call takes are bounded; those left are taken by the next reader, in order, none lost.
TEST(LineReader, LinesBeyondTheBoundWaitForTheNextReader) {
    RepeaterSim::Script script;
    QByteArray lines;
    for (int i = 0; i < 6000; ++i) {
        lines += "TEST_CHCU_TO_OAM:BER1000," + QByteArray::number(i) + ",2\r\n";
    }
    script.greeting = lines;
    RepeaterSim sim(script);
    BaseSock sock;
    ASSERT_TRUE(sock.Create());
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.Port()));
    QList<QByteArray> taken = sock.Greeting().split('\n');
    taken.removeLast(); // what follows the last line end
    for (QByteArray& line : taken) {
        line.chop(1); // its "\r"
    }
    EXPECT_LT(taken.size(), 6000) << "the greeting wait took a bounded part";
    for (int reads = 0; reads < 100 && taken.size() < 6000; ++reads) {
        LineReader reader(sock, 1000);
        const QList<QByteArray> next = reader.Lines();
        ASSERT_FALSE(next.isEmpty());
        qsizetype bytes = 0;
        for (const QByteArray& line : next) {
            bytes += line.size() + 1;
        }
        EXPECT_LE(bytes, LineReader::kMaxLinesBytes + 64);
        taken += next;
    }
    ASSERT_EQ(taken.size(), 6000);
    for (int i = 0; i < 6000; ++i) {
        ASSERT_EQ(taken[i], "TEST_CHCU_TO_OAM:BER1000," + QByteArray::number(i) + ",2") << i;
    }
}

// Text without a line end: a number at its very end may go on, so only an end that is no digit is closed.
TEST(LineReader, AnEndIsClosedUnlessItsLastValueMayGoOn) {
    const struct {
        const char* text;
        bool closed;
    } cases[] = {
        {"", false},
        {"ERR_CHCU_TO_OAM0", false},
        {"CLOCK14", false},
        {"ERR_CHCU_TO_OAM0;", true},
        {"ERR_CHCU_TO_OAM0 ", true},
        {"1401\r", true},
        {"0,400025000,925;", true},
        {"SIM-0001,HW1.2,", true},
        {"Server busy", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepeaterLines::EndIsClosed(c.text), c.closed) << '"' << c.text << '"';
    }
}

namespace {

// A link to a repeater that greets with text (and nothing after it), the greeting read.
struct Greeted {
    RepeaterSim sim;
    BaseSock sock;
    explicit Greeted(const QByteArray& greeting) : sim(WithGreeting(greeting)) {
        sock.Create();
        sock.Connect(QStringLiteral("127.0.0.1"), sim.Port());
    }
    static RepeaterSim::Script WithGreeting(const QByteArray& greeting) {
        RepeaterSim::Script script = RepeaterSim::DefaultScript();
        script.greeting = greeting;
        return script;
    }
};

// A write result's code may go on where the text ends.
LineReader::Holds HoldsWriteResult(QByteArrayView text) {
    const qsizetype at = text.indexOf("ERR_CHCU_TO_OAM");
    const bool holds = at >= 0 && at + 15 < text.size() && text[at + 15] >= '0' && text[at + 15] <= '9';
    return holds ? LineReader::Holds::Value : LineReader::Holds::Nothing;
}

} // namespace

// A value without its line end (here the write result after the lines before it) is taken at once when
// something that is no digit follows it; a value whose last digit ends what has come is taken only once the
// wait has run out with nothing more come, never sooner. Text that does not hold the value yet is waited on.
TEST(LineReader, AValueWithoutItsLineEndIsWholeOnceClosedOrAtTheWaitsEnd) {
    constexpr int kWaitMs = 1500;
    // A closed value waits for nothing: read within a wait far longer than it takes.
    constexpr int kLongWaitMs = 20000;
    const struct {
        const char* sent;
        std::optional<QByteArray> value; // nothing: no value within the wait
        bool atTheEnd;                   // taken only once the wait has run out
    } cases[] = {
        {"ERR_CHCU_TO_OAM5;", QByteArray("ERR_CHCU_TO_OAM5;"), false},
        {"OK\r\nERR_CHCU_TO_OAM0 ", QByteArray("ERR_CHCU_TO_OAM0 "), false},
        {"ERR_CHCU_TO_OAM12", QByteArray("ERR_CHCU_TO_OAM12"), true},
        {"OK\r\nERR_CHCU_TO_OAM0", QByteArray("ERR_CHCU_TO_OAM0"), true},
        {"ERR_CHCU_TO_OAM", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // The greeting wait has taken the greeting's whole lines; the rest waits for the reader.
        Greeted link(c.sent);
        ASSERT_TRUE(link.sock.IsConnected());
        QElapsedTimer elapsed;
        elapsed.start();
        LineReader reader(link.sock, c.atTheEnd ? kWaitMs : kLongWaitMs);
        std::optional<QByteArray> value;
        bool ended = true;
        while (const std::optional<QByteArray> text = reader.NextLineOrValue(HoldsWriteResult, &ended)) {
            if (!ended) {
                value = text;
                break;
            }
        }
        EXPECT_EQ(value, c.value);
        if (c.atTheEnd) {
            EXPECT_GE(elapsed.elapsed(), kWaitMs - 20) << "taken before the wait's end";
        } else {
            EXPECT_LT(elapsed.elapsed(), kLongWaitMs / 2) << "a closed value waited for the wait's end";
        }
        if (value) {
            EXPECT_TRUE(reader.Unfinished().isEmpty()) << "a value taken is gone from the reader";
        }
    }
}

// A wait interrupted from another thread (the link closing) ends without a value: a value whose last digit
// ends what has come is not whole before its wait's end, and one taken then could be cut (12 of 123).
TEST(LineReader, AnInterruptedWaitTakesNoValueThatMayStillGoOn) {
    Greeted link("ERR_CHCU_TO_OAM12");
    ASSERT_TRUE(link.sock.IsConnected());
    link.sock.Interrupt();
    LineReader reader(link.sock, 20000);
    bool ended = true;
    EXPECT_EQ(reader.NextLineOrValue(HoldsWriteResult, &ended), std::nullopt);
    EXPECT_EQ(reader.Unfinished(), QByteArray("ERR_CHCU_TO_OAM12")) << "kept for the next reader";
}

// A peer that keeps sending a value's digits after the budget has run out holds no reader past it: what has
// come after the budget is read up to a bound, and a value still going on then is no value.
TEST(LineReader, APeerStillSendingAValueHoldsNoReaderPastItsBudget) {
    // Digits without end, for far longer than any reader may take: a reader that follows them ends only
    // once they stop.
    FloodingPeer peer("TEST_CHCU_TO_OAM:CLOCK14", "5", qint64{4} << 30);
    BaseSock sock;
    ASSERT_TRUE(sock.Create());
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), peer.Port()));
    constexpr int kBudgetMs = 300;
    QElapsedTimer elapsed;
    elapsed.start();
    LineReader reader(sock, kBudgetMs);
    bool ended = true;
    const std::optional<QByteArray> value =
        reader.NextLineOrValue([](QByteArrayView) { return LineReader::Holds::Value; }, &ended);
    // As for the greeting's flood: the slack is more than ten times the bounded reading it adds on a quiet
    // machine, while a reader that follows the digits reads on for seconds.
    EXPECT_LT(elapsed.elapsed(), kBudgetMs + 1500);
    // The bound was met while more was coming (or, on a machine that held the peer back, the reader found
    // nothing more waiting after the budget and took what had come).
    if (value) {
        EXPECT_FALSE(ended);
    }
}

// What has come after the budget is read only up to the bound: a value whose digits go on beyond it is no
// value, however fast the reader takes them. Here they have all come before the reader starts, so every one
// waits for it once its budget has run out: a reader without the bound would take them all and the value.
TEST(LineReader, DigitsGoingOnPastTheBoundAfterTheBudgetGiveNoValue) {
    uint16_t port = 0;
    const int listener = ListenOnLoopback(1, &port);
    ASSERT_GE(listener, 0);
    int peer = -1;
    std::thread greeter([&] {
        peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0) {
            ::send(peer, "CHCU ready\r\n", 12, MSG_NOSIGNAL);
        }
    });
    BaseSock sock;
    ASSERT_TRUE(sock.Create());
    const bool connected = sock.Connect(QStringLiteral("127.0.0.1"), port);
    greeter.join();
    ASSERT_TRUE(connected);
    ASSERT_GE(peer, 0);
    const QByteArray sent =
        "TEST_CHCU_TO_OAM:CLOCK14" + QByteArray(LineReader::kMaxLateBytes + 8 * 1024, '5');
    ASSERT_EQ(::send(peer, sent.constData(), static_cast<size_t>(sent.size()), MSG_NOSIGNAL), sent.size());
    // Every byte has reached the reader's side once the peer has nothing left unacknowledged.
    ASSERT_TRUE(WaitUntil([&] {
        int unacknowledged = -1;
        return ::ioctl(peer, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
    }));
    constexpr int kBudgetMs = 50;
    LineReader reader(sock, kBudgetMs);
    QElapsedTimer sinceTheReader; // started after the reader's budget, which has run out first
    sinceTheReader.start();
    bool ended = true;
    const std::optional<QByteArray> value = reader.NextLineOrValue(
        [&](QByteArrayView) {
            // The reader looks at what it has only once its budget has run out.
            EXPECT_TRUE(WaitUntil([&] { return sinceTheReader.elapsed() > kBudgetMs; }));
            return LineReader::Holds::Value;
        },
        &ended);
    EXPECT_EQ(value, std::nullopt);
    ::close(peer);
    ::close(listener);
}

// The lines a reader takes are there as soon as the first has come, however long its wait: every connect
// and every poll of a stream waits for them.
TEST(LineReader, LinesAreTakenAsSoonAsTheFirstHasCome) {
    RepeaterSim sim(RepeaterSim::DefaultScript());
    BaseSock sock;
    ASSERT_TRUE(sock.Create());
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.Port()));
    ASSERT_GT(sock.SendText(RepeaterLines::Query(QStringLiteral("INFO"))), 0);
    constexpr int kBudgetMs = 60000;
    QElapsedTimer elapsed;
    elapsed.start();
    const QList<QByteArray> lines = LineReader(sock, kBudgetMs).Lines();
    EXPECT_LT(elapsed.elapsed(), kBudgetMs / 2);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("TEST_CHCU_TO_OAM:INFOSIM-0001,")) << lines[0].toStdString();
}

// A line far longer than any of the link's is cut to its end while it comes: what a reader keeps stays
// bounded, and the line after it is read as it came.
TEST(LineReader, AnEndlessLineIsCutToItsEnd) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.replies.insert("INFO", QByteArray(40 * LineReader::kMaxLineBytes, 'x') + "tail\r\nCHCU ready\r\n");
    RepeaterSim sim(script);
    BaseSock sock;
    ASSERT_TRUE(sock.Create());
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.Port()));
    ASSERT_GT(sock.SendText(RepeaterLines::Query(QStringLiteral("INFO"))), 0);
    LineReader reader(sock, 60000);
    const std::optional<QByteArray> cut = reader.NextLine();
    ASSERT_TRUE(cut.has_value());
    EXPECT_LE(cut->size(), 2 * LineReader::kMaxLineBytes);
    EXPECT_GE(cut->size(), LineReader::kMaxLineBytes);
    EXPECT_TRUE(cut->endsWith("xxxtail"));
    EXPECT_EQ(reader.NextLine(), QByteArray("CHCU ready"));
}
