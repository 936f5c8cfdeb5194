#include "repeater/loader/TerminalText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TerminalCase {
    const char* what;
    QByteArray bytes; // as the shell sends them
    QByteArray text;  // what a terminal shows of them
};

void PrintTo(const TerminalCase& c, std::ostream* out) {
    *out << c.what;
}

const QByteArray kLongTitle = "\x1b]0;" + QByteArray(CTerminalText::kMaxStringBytes - 2, 't');

// The sequences of ECMA-48 as shells, prompts and banners send them, each with the text around it.
const TerminalCase kCases[] = {
    {"plain text with line ends, hashes and UTF-8",
     "##\r\n# site 7 \xc3\xa9 #\r\nVTR2160 login: ", "##\r\n# site 7 \xc3\xa9 #\r\nVTR2160 login: "},
    {"the line editor's cursor query after the prompt", "VTR2160:/autostart# \x1b[6n",
     "VTR2160:/autostart# "},
    {"a coloured prompt", "\x1b[1;32mroot@VTR2160\x1b[0m:\x1b[01;34m/autostart\x1b[00m# ",
     "root@VTR2160:/autostart# "},
    {"a CSI with an intermediate byte", "a\x1b[2 qb", "ab"},
    // ESC, intermediates, a final byte: tput sgr0 writes ESC ( B into coloured prompts.
    {"a prompt coloured with tput (ESC ( B)", "\x1b[1m\x1b[32mVTR2160\x1b(B\x1b[m:/autostart# ",
     "VTR2160:/autostart# "},
    {"ESC with two intermediates", "a\x1b$(Cb", "ab"},
    {"ESC and a final byte (save and restore the cursor, keypad)",
     "a\x1b"
     "7bc\x1b"
     "8d\x1b=e",
     "abcde"},
    {"ESC ESC: the second one starts the sequence", "a\x1b\x1b[6nb", "ab"},
    {"a title ended by BEL", "\x1b]0;VTR2160: /autostart\x07VTR2160:/autostart# ", "VTR2160:/autostart# "},
    {"a title ended by ESC backslash", "\x1b]2;site 7\x1b\\VTR2160 login: ", "VTR2160 login: "},
    {"a title holding ESC and another byte: a sequence of its own starts",
     "\x1b]2;x\x1b[6nlogin: ", "login: "},
    {"DCS, SOS, PM and APC strings",
     "a\x1bPq#0;2\x1b\\b\x1bXsos\x07"
     "c\x1b^pm\x1b\\d\x1b_apc\x1b\\e",
     "abcde"},
    // A string without its end is dropped only up to its cap: what follows is text again.
    {"a title without its end", kLongTitle + "VTR2160 login: ", "VTR2160 login: "},
    {"CAN ends a CSI",
     "a\x1b[12\x18"
     "b",
     "ab"},
    {"SUB ends a title",
     "a\x1b]0;x\x1a"
     "b",
     "ab"},
    {"ESC in a CSI starts a new sequence", "a\x1b[1\x1b[0mb", "ab"},
};

class TerminalTextCases : public ::testing::TestWithParam<TerminalCase> {};

// Each case whole, cut in two at every byte, and in 1-byte pieces: the terminal's text is the same, a
// sequence cut between pieces held back until it ends.
TEST_P(TerminalTextCases, TakesTheSequencesOutWhereverThePiecesEnd) {
    const TerminalCase& c = GetParam();
    EXPECT_EQ(CTerminalText().Take(c.bytes), c.text);
    for (qsizetype cut = 1; cut < c.bytes.size(); ++cut) {
        CTerminalText terminal;
        const QByteArray first = terminal.Take(QByteArrayView(c.bytes).first(cut));
        EXPECT_EQ(first + terminal.Take(QByteArrayView(c.bytes).sliced(cut)), c.text)
            << "cut after byte " << cut;
    }
    CTerminalText terminal;
    QByteArray text;
    for (const char byte : c.bytes) {
        text += terminal.Take(QByteArrayView(&byte, 1));
    }
    EXPECT_EQ(text, c.text) << "in 1-byte pieces";
}

INSTANTIATE_TEST_SUITE_P(Sequences, TerminalTextCases, ::testing::ValuesIn(kCases));

} // namespace
