/*
 * Drives CTelnetLayer with byte sequences and checks what comes back out. Each entry of the table
 * goes through Fed, which gives the pieces of one stream to a new layer and gathers the text that
 * Receive returns and the answers it writes to its second argument. The parameterized test runs an
 * entry uncut and cut up, because a command may be split between two reads of a connection. The
 * two plain tests at the end look at the option state a layer keeps from one Receive to the next,
 * and at Escape, the outgoing direction.
 */
#include "repeater/loader/TelnetLayer.h"

#include "support/TelnetCodes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>

namespace telnet_layer_test {

using namespace TelnetCodes;

// In the table, {} as text or answer means that nothing may come out. A plain literal turns into a
// QByteArray only up to its first zero byte, so sequences holding a 0 are built with Seq.
struct TelnetCase {
    // Also the source of the test's name, so its letters and digits must differ from those of
    // every other entry.
    const char* what;
    QByteArray sent;   // what the server sent
    QByteArray text;   // its data
    QByteArray answer; // what the console answers
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TelnetCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const TelnetCase& c, std::ostream* out) {
    *out << c.what;
}

// Every kind of command, each with data around it, and the sequences servers open a connection with.
const TelnetCase kCases[] = {
    {"plain text", "VTR2160 login: ", "VTR2160 login: ", {}},
    {"IAC IAC is one 0xFF data byte",
     "a" + Seq({Iac, Iac}) + "b" + Seq({Iac, Iac, Iac, Iac}),
     "a\xff"
     "b\xff\xff",
     {}},
    {"busybox telnetd's opening",
     Seq({Iac, Do, Echo, Iac, Do, Naws, Iac, Will, Echo, Iac, Will, Sga}) + "\r\r\nVTR2160 login: ",
     "\r\r\nVTR2160 login: ", Seq({Iac, Wont, Echo, Iac, Wont, Naws, Iac, Do, Echo, Iac, Do, Sga})},
    // inetutils' telnetd asks, and waits for the answers before it starts login.
    {"inetutils telnetd's opening",
     Seq({Iac, Do, Ttype, Iac, Do, Tspeed, Iac, Do, Xdisploc, Iac, Do, NewEnviron, Iac, Do, OldEnviron}),
     {},
     Seq({Iac, Wont, Ttype, Iac, Wont, Tspeed, Iac, Wont, Xdisploc, Iac, Wont, NewEnviron, Iac, Wont,
          OldEnviron})},
    {"a NOP and DO NAWS after login's prompt", "VTR2160 login: " + Seq({Iac, Nop, Iac, Do, Naws}),
     "VTR2160 login: ", Seq({Iac, Wont, Naws})},
    {"any other option offered is refused",
     "a" + Seq({Iac, Will, Binary}) + "b" + Seq({Iac, Will, Status, Iac, Will, Linemode}), "ab",
     Seq({Iac, Dont, Binary, Iac, Dont, Status, Iac, Dont, Linemode})},
    {"an option offered again once it is agreed is not answered",
     Seq({Iac, Will, Echo, Iac, Will, Sga}) + "a" + Seq({Iac, Will, Echo, Iac, Will, Sga}), "a",
     Seq({Iac, Do, Echo, Iac, Do, Sga})},
    {"an agreed option withdrawn is acknowledged once",
     Seq({Iac, Will, Echo, Iac, Wont, Echo, Iac, Wont, Echo}) + "a", "a",
     Seq({Iac, Do, Echo, Iac, Dont, Echo})},
    {"an option withdrawn that was never agreed is not answered",
     Seq({Iac, Wont, Echo, Iac, Wont, Binary}) + "a",
     "a",
     {}},
    {"the server's acknowledgement of a refusal is not answered",
     Seq({Iac, Will, Binary, Iac, Wont, Binary}) + "a", "a", Seq({Iac, Dont, Binary})},
    {"a DONT is not answered: the console does no option",
     Seq({Iac, Dont, Echo, Iac, Dont, Naws}) + "a",
     "a",
     {}},
    {"DO ECHO and DO SGA are refused too: the console does no option",
     Seq({Iac, Do, Echo, Iac, Do, Sga}),
     {},
     Seq({Iac, Wont, Echo, Iac, Wont, Sga})},
    {"option codes that look like a line end or IAC",
     Seq({Iac, Do, '\n', Iac, Will, '\r', Iac, Do, Iac}) + "a", "a",
     Seq({Iac, Wont, '\n', Iac, Dont, '\r', Iac, Wont, Iac})},
    {"the two-byte commands",
     "a" + Seq({Iac, Nop}) + "b" + Seq({Iac, Ga}) + "c" + Seq({Iac, Ayt}) + "d" + Seq({Iac, Dm}) + "e" +
         Seq({Iac, Brk}) + "f" + Seq({Iac, Ip}) + "g" + Seq({Iac, Ao}) + "h" + Seq({Iac, Ec}) + "i" +
         Seq({Iac, El}) + "j" + Seq({Iac, Eor}) + "k" + Seq({Iac, Abort}) + "l" + Seq({Iac, Susp}) + "m" +
         Seq({Iac, Eof}) + "n" + Seq({Iac, Se}) + "o",
     "abcdefghijklmno",
     {}},
    {"an unknown two-byte command", "a" + Seq({Iac, 'A'}) + "b", "ab", {}},
    {"a subnegotiation", "a" + Seq({Iac, Sb, Naws, 0, 80, 0, 24, Iac, Se}) + "b", "ab", {}},
    {"a subnegotiation with an IAC IAC inside",
     "a" + Seq({Iac, Sb, Naws, 0, Iac, Iac, 0, 24, Iac, Se}) + "b",
     "ab",
     {}},
    {"a subnegotiation asking for the terminal type",
     Seq({Iac, Sb, Ttype, 1, Iac, Se}) + "login: ",
     "login: ",
     {}},
    {"a subnegotiation that holds what looks like commands",
     Seq({Iac, Sb, Ttype, Will, Echo, Do, Naws, Se, Iac, Se}) + "a",
     "a",
     {}},
    {"a subnegotiation ended by a command in place of SE", Seq({Iac, Sb, Ttype, 1, Iac, Will, Echo}) + "a",
     "a", Seq({Iac, Do, Echo})},
    {"CR NUL is a CR alone; CR LF stays",
     Seq({'a', '\r', 0, 'b', '\r', '\n', 0, 'c', 0}),
     Seq({'a', '\r', 'b', '\r', '\n', 0, 'c', 0}),
     {}},
    {"0xFF data bytes doubled inside text and a line of the shell",
     "caf" + Seq({Iac, Iac}) + "\r\n" + Seq({Iac, Iac, Iac, Iac}) + "# ",
     "caf\xff\r\n\xff\xff# ",
     {}},
};

// Feeds the pieces to a fresh layer; the text and the answers it gave.
std::pair<QByteArray, QByteArray> Fed(const QList<QByteArray>& pieces) {
    // A new layer for each run, since agreed options are remembered: with a layer used twice, the
    // second WILL ECHO would get no DO ECHO and the comparison would fail.
    CTelnetLayer layer;
    QByteArray text;
    // One buffer for all pieces, so Receive has to append to it. If it cleared the buffer, only
    // the answers from the last piece would be left.
    QByteArray answer;
    for (const QByteArray& piece : pieces) {
        text += layer.Receive(piece, &answer);
    }
    return {text, answer};
}

class TelnetLayerCases : public ::testing::TestWithParam<TelnetCase> {};

// Whole, cut at every byte into two pieces, and in 1-byte pieces: the same text and the same answers.
TEST_P(TelnetLayerCases, TakesTheCommandsOutAndAnswersThemWhereverThePiecesEnd) {
    const TelnetCase& c = GetParam();
    // Text and answers are compared as a pair, so a command that leaks into the text fails the
    // case even when its answer is right.
    const std::pair<QByteArray, QByteArray> expected{c.text, c.answer};
    EXPECT_EQ(Fed({c.sent}), expected);
    // Both pieces are never empty: 3 bytes are cut after 1 and after 2. A cut inside IAC DO NAWS
    // makes the layer carry the unfinished command over to the next call.
    for (qsizetype cut = 1; cut < c.sent.size(); ++cut) {
        EXPECT_EQ(Fed({c.sent.first(cut), c.sent.sliced(cut)}), expected) << "cut after byte " << cut;
    }
    QList<QByteArray> bytes;
    for (const char b : c.sent) {
        // The count-and-character constructor keeps a zero byte, which CR NUL and the
        // subnegotiations need.
        bytes << QByteArray(1, b);
    }
    EXPECT_EQ(Fed(bytes), expected) << "in 1-byte pieces";
}

INSTANTIATE_TEST_SUITE_P(Sequences, TelnetLayerCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TelnetCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a name, so
                             // the rest is dropped: "a subnegotiation" becomes "asubnegotiation".
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // may have.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// The options after busybox telnetd's opening, as the log-in relies on them: the server echoes, until it says
// it stops.
TEST(TelnetLayer, TheServerEchoesAfterItsOpeningUntilItSaysItStops) {
    CTelnetLayer layer;
    QByteArray answer;
    // The returned text and the answers are not looked at here; only the option state left behind
    // counts.
    layer.Receive(Seq({Iac, Do, Echo, Iac, Do, Naws, Iac, Will, Echo, Iac, Will, Sga}), &answer);
    // ECHO came both as DO and as WILL. The refused DO concerns the console's side and must not
    // undo what the WILL agreed for the server's.
    EXPECT_TRUE(layer.ServerDoes(Echo));
    EXPECT_TRUE(layer.ServerDoes(Sga));
    // NAWS came only as DO, a request to the console, so it says nothing about what the server
    // does.
    EXPECT_FALSE(layer.ServerDoes(Naws));
    layer.Receive(Seq({Iac, Wont, Echo}), &answer);
    EXPECT_FALSE(layer.ServerDoes(Echo));
}

TEST(TelnetLayer, DataGoesOutWithEach0xFFDoubled) {
    // Bytes other than 0xFF pass unchanged, and the CR gets no NUL or LF after it.
    EXPECT_EQ(CTelnetLayer::Escape("mkdir /autostart\r"), "mkdir /autostart\r");
    EXPECT_EQ(CTelnetLayer::Escape("rm \"caf\xff\"\r"), "rm \"caf" + Seq({Iac, Iac}) + "\"\r");
    // Neighbouring 0xFF bytes are doubled one by one, 2 becoming 4; a pair is not taken as already
    // escaped.
    EXPECT_EQ(CTelnetLayer::Escape(Seq({Iac, Iac})), Seq({Iac, Iac, Iac, Iac}));
    EXPECT_EQ(CTelnetLayer::Escape({}), QByteArray());
}

} // namespace telnet_layer_test
