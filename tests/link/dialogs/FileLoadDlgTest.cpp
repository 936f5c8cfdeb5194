// The file download dialog against the radio simulator, as a user runs it: File... answered through the
// file chooser, Download pressed, the transfer watched until the dialog is idle again; every mode, every
// refusal of the failure table with its message, and what the radio was sent.
#include "LinkDialogHelpers.h"
#include "RWDlgFixture.h"
#include "RefusedDownloadFiles.h"

#include "app/MainFrame.h"
#include "common/Base.h"
#include "link/DownloadPackets.h"
#include "link/RadioCommand.h"
#include "link/dialogs/FileLoadDlg.h"
#include "link/dialogs/RWDlg.h"
#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>

namespace {

// Runs the file download dialog in each of its modes against a radio simulator and checks the
// messages, the widgets and the recorded traffic. Free helpers build the file contents; the
// fixture writes them to a temporary folder, and Run chooses a file, downloads it and returns the
// messages. The simulator's transcript then shows the command, its request, the length packet and
// the body. One simulator serves a whole test, so injected faults, identity values and unplugging
// carry over until they are changed back, and the transcript grows until it is cleared.
QByteArray Body(int length) {
    QByteArray body(length, '\0');
    for (int i = 0; i < length; ++i) {
        // The values run 1, 14, 27 and so on, wrapping at 256. As 13 is odd they repeat only after
        // 256 bytes, so a body shifted by fewer bytes than that does not compare equal.
        body[i] = static_cast<char>(i * 13 + 1);
    }
    return body;
}

// A firmware or MPT1327 data file: the body, then the 10-byte trailer (load code at 4, family digit at 5,
// board flag at 9).
QByteArray Trailed(const QByteArray& body, char loadCode, char digit, char board) {
    // The trailer is not part of what is sent: with a body of 1000 bytes the file has 1010, and
    // the tests expect a length and a body of 1000.
    return body + Bytes({'V', 'O', 'R', 'L', loadCode, digit, '.', '.', '.', board});
}

// Writes no byte order mark, so callers put FF FE in front where a table needs it. The low byte
// goes first: U+4F60 becomes 60 4F.
QByteArray Utf16(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

// A 160 x 128 x 24 bitmap (bottom-up unless height is negative), every pixel blue 0x10, green 0x20, red 0x30.
QByteArray Bitmap(int height = 128) {
    QByteArray file("BM");
    auto u32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file.append(static_cast<char>(v >> (8 * i)));
        }
    };
    auto u16 = [&file](uint16_t v) {
        file.append(static_cast<char>(v));
        file.append(static_cast<char>(v >> 8));
    };
    u32(54 + 160 * 128 * 3);
    u32(0);
    u32(54);
    u32(40);
    u32(160);
    // A negative height wraps to its two's complement: -128 is stored as 80 FF FF FF. The pixel
    // data keeps its 128 rows either way, so the file length does not give the difference away.
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(24);
    // These six zero fields complete the 54 header bytes that the offset field above promises.
    for (int i = 0; i < 6; ++i) {
        u32(0);
    }
    // A row takes 160 * 3 = 480 bytes, a multiple of four, so the BMP format asks for no padding
    // between rows.
    for (int i = 0; i < 160 * 128; ++i) {
        file.append(Bytes({0x10, 0x20, 0x30}));
    }
    return file;
}

class FileLoadDlgTest : public ::testing::Test {
protected:
    RWDlgFixture t{QStringLiteral("XR410"), 2};
    QTemporaryDir dir;

    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file object goes at the return, which closes the file and writes out what it
        // buffered before a caller opens the path.
        return path;
    }
    template <typename T>
    static T* Child(CFileLoadDlg& dlg, const char* id) {
        // A missing child is recorded as a failure but null is still handed back, so the id has to
        // name a widget of type T.
        T* child = dlg.findChild<T*>(QLatin1String(id));
        EXPECT_NE(child, nullptr) << id;
        return child;
    }
    void Choose(CFileLoadDlg& dlg, const QString& path) {
        // Queued first, because the click opens the chooser that takes this answer.
        t.fix.Prompts().AnswerFile(path);
        QTest::mouseClick(Child<QPushButton>(dlg, "1003"), Qt::LeftButton);
    }
    // Presses Download and waits until the dialog is idle again.
    void Download(CFileLoadDlg& dlg) {
        QTest::mouseClick(Child<QPushButton>(dlg, "1757"), Qt::LeftButton);
        // The assertion leaves only this helper when it fails; Run would go on and return whatever
        // messages there are.
        ASSERT_TRUE(WaitUntil([&] { return dlg.BusyState() == 0; }));
        // Lets events still queued when the dialog turned idle take effect before a test looks at
        // messages and widgets.
        PageFixture::ProcessEvents();
    }
    // Chooses the file and downloads it; the messages shown.
    QStringList Run(CFileLoadDlg& dlg, const QString& path) {
        dlg.show();
        // Cleared before the file is chosen, so a refusal at that point is among the messages
        // returned. The transcript is left alone: a test that wants only this run's traffic clears
        // it itself.
        t.fix.Prompts().Clear();
        Choose(dlg, path);
        Download(dlg);
        return t.Messages();
    }
    // The writes since the transcript was last cleared.
    std::vector<QByteArray> Writes() const {
        std::vector<QByteArray> out;
        // Keeps the order of the transfers, so a test can look at the last two writes as a
        // sequence.
        for (const auto& tr : t.sim.Transfers()) {
            if (tr.write) {
                out.push_back(tr.data);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(FileLoadDlgTest, EveryModeLoadsItsFileIntoTheRadio) {
    CBase::WriteIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine"), 2);
    // Each entry has a tab behind it as well, which the expected block below leaves out: a tab
    // ends the entry.
    const QByteArray table =
        Bytes({0xFF, 0xFE}) + Utf16(QStringLiteral("1\tHello\t\r\n2\t\u4F60\u597D\t\r\n"));
    // Two entries need (2 + 1) * 100 bytes: a head slot, then Hello at 100 and the second entry at
    // 200.
    QByteArray strings(300, '\0');
    strings.replace(0, 2, Bytes({0xFF, 0xFE}));
    strings.replace(2, 2, Utf16(QStringLiteral("2")));
    strings.replace(10, 4, Utf16(QStringLiteral("50")));
    strings.replace(100, 10, Utf16(QStringLiteral("Hello")));
    strings.replace(200, 4, Utf16(QStringLiteral("\u4F60\u597D")));
    // Blue 0x10, green 0x20, red 0x30 packs to 0x3102, low byte first.
    QByteArray picture;
    // The packing keeps 5 bits of blue, 6 of green and 5 of red: 0x10 >> 3 is 2, 0x20 >> 2 is 8
    // and 0x30 >> 3 is 6, so 2 | 8 << 5 | 6 << 11 = 0x3102.
    for (int i = 0; i < 160 * 128; ++i) {
        picture.append(Bytes({0x02, 0x31}));
    }
    struct Case {
        int mode;
        QString file;
        uint16_t command;
        // Firmware and MPT data send a zero and the load code from the trailer. The others send
        // the body length, low byte first: 1300 is 14 05 00 00, 300 is 2C 01 00 00, and the
        // picture's 40960 takes two bytes, 00 A0.
        QByteArray request;
        // Empty where the request already carries the length. Otherwise C2 00 and the length in
        // four bytes, low byte first: 1000 gives E8 03 00 00, 513 gives 01 02 00 00.
        QByteArray lengthPacket;
        QByteArray body;
    };
    const Case cases[] = {
        {CFileLoadDlg::kFirmware, WriteFile("fw.bin", Trailed(Body(1000), 5, '0', '0')), CMD_LOAD_FIRMWARE,
         Bytes({0, 5}), Bytes({0xC2, 0, 0xE8, 0x03, 0, 0}), Body(1000)},
        {CFileLoadDlg::kLanguage,
         WriteFile("lang.bin", Body(1300)),
         CMD_LOAD_LANGUAGE,
         Bytes({0x14, 0x05, 0, 0}),
         {},
         Body(1300)},
        {CFileLoadDlg::kPicture,
         WriteFile("logo.bmp", Bitmap()),
         CMD_LOAD_PICTURE,
         Bytes({0x00, 0xA0}),
         {},
         picture},
        {CFileLoadDlg::kMptData, WriteFile("mpt.bin", Trailed(Body(513), 9, '8', 'q')), CMD_LOAD_MPT,
         Bytes({0, 9}), Bytes({0xC2, 0, 0x01, 0x02, 0, 0}), Body(513)},
        {CFileLoadDlg::kStrings,
         WriteFile("strings.csv", table),
         CMD_LOAD_STRINGS,
         Bytes({0x2C, 0x01, 0, 0}),
         {},
         strings},
    };
    for (const Case& c : cases) {
        CFileLoadDlg dlg(c.mode);
        EXPECT_EQ(Run(dlg, c.file), QStringList{Text(90045)}) << c.mode;
        ASSERT_FALSE(t.sim.Downloads().empty());
        // The transcript is not cleared between the modes, so the last download is the one of this
        // case.
        const RadioSimulator::Download d = t.sim.Downloads().back();
        EXPECT_EQ(d.command, c.command) << c.mode;
        EXPECT_EQ(d.request, c.request) << c.mode;
        EXPECT_EQ(d.lengthPacket, c.lengthPacket) << c.mode;
        EXPECT_EQ(d.body, c.body) << c.mode;
        EXPECT_TRUE(d.complete);
        EXPECT_FALSE(d.aborted);
        EXPECT_EQ(Child<QProgressBar>(dlg, "1481")->value(), Child<QProgressBar>(dlg, "1481")->maximum());
        EXPECT_TRUE(Child<QPushButton>(dlg, "1757")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(dlg, "1005")->isEnabled());
        // The dialog is still shown here, which isVisible needs; only the string mode offers this
        // button.
        EXPECT_EQ(Child<QPushButton>(dlg, "1010")->isVisible(), c.mode == CFileLoadDlg::kStrings);
    }
    EXPECT_TRUE(t.sim.Violations().isEmpty()) << t.sim.Violations().join(u'\n').toStdString();
}

// After a read whose end the radio answered only once the read had ended, a firmware download, which opens
// the radio anew, loads at once: the late answer is not taken for the load command's.
TEST_F(FileLoadDlgTest, ADownloadAfterAnOperationWhoseLastReplyCameLateWorksAtOnce) {
    t.EndWithTheLastReplyLate();
    // Drops the traffic of the earlier read, so that exactly one download is expected below.
    t.sim.ClearTranscript();
    CFileLoadDlg dlg(CFileLoadDlg::kFirmware);
    EXPECT_EQ(Run(dlg, WriteFile("fw.bin", Trailed(Body(1000), 5, '0', '0'))), QStringList{Text(90045)});
    const auto downloads = t.sim.Downloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].body, Body(1000));
    EXPECT_TRUE(downloads[0].complete);
    EXPECT_TRUE(t.sim.Violations().isEmpty()) << t.sim.Violations().join(u'\n').toStdString();
}

TEST_F(FileLoadDlgTest, FirmwareRulesRefuseTheRadioAndTellItToAbort) {
    struct Case {
        const char* name;
        char digit;
        char board;
        uint8_t hardware;
        uint8_t marker;
        int text; // 0: the download goes through
    };
    // The last case breaks both rules, family digit 5 and a board flag without the marker, and
    // expects the board text: that rule has precedence over the family.
    const Case cases[] = {
        {"family 8 matches no radio", '8', '0', 1, 0, 80009},
        {"XR410 with hardware 18 takes family 1", '1', '0', 18, 0, 0},
        {"XR410 with hardware 20 refuses family 0", '0', '0', 20, 0, 80009},
        {"board flag 1 on a radio without the marker", '0', '1', 1, 0, 80078},
        {"board flag 1 on a radio with the marker", '0', '1', 1, 0xA5, 0},
        {"board flag 0 on a radio with the marker", '0', '0', 1, 0xA5, 80078},
        {"a board byte that is no flag", '0', '2', 1, 0, 80078},
        {"both rules fail: the board text", '5', '1', 1, 0, 80078},
    };
    for (const Case& c : cases) {
        t.sim.ClearTranscript();
        // The identity stays with the simulator from case to case, so both values are set each
        // time, even where a case is about only one of them.
        t.sim.identity.hardware = c.hardware;
        t.sim.identity.boardMarker = c.marker;
        CFileLoadDlg dlg(CFileLoadDlg::kFirmware);
        const QStringList shown = Run(dlg, WriteFile("fw.bin", Trailed(Body(700), 3, c.digit, c.board)));
        const RadioSimulator::Download d = t.sim.Downloads().back();
        // 700 is 0x02BC, hence BC 02 00 00 after the two leading bytes.
        EXPECT_EQ(d.lengthPacket, Bytes({0xC2, 0, 0xBC, 0x02, 0, 0}))
            << c.name; // sent whatever the rules gave
        const std::vector<QByteArray> writes = Writes();
        // An assertion and not an expectation, because the check of the last but one write indexes
        // from the end.
        ASSERT_GE(writes.size(), 2u);
        if (c.text == 0) {
            EXPECT_EQ(shown, QStringList{Text(90045)}) << c.name;
            EXPECT_EQ(d.body, Body(700)) << c.name;
        } else {
            EXPECT_EQ(shown, QStringList{Text(c.text)}) << c.name;
            // The length packet, then the abort, and nothing after it.
            EXPECT_EQ(writes[writes.size() - 2], Bytes({0xC2, 0, 0xBC, 0x02, 0, 0})) << c.name;
            EXPECT_EQ(writes.back(), Bytes({0xFF})) << c.name;
        }
    }
}

TEST_F(FileLoadDlgTest, BadFilesAreRefusedBeforeAnythingIsSent) {
    CBase::WriteIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine"), 1);
    // One character more than the 50 a slot holds.
    const QByteArray longEntry = Bytes({0xFF, 0xFE}) + Utf16(QStringLiteral("1\t") + QString(51, u'x'));
    struct Case {
        int mode;
        QString file;
        QString text;
    };
    const QString missing = dir.filePath(QStringLiteral("gone.bin"));
    // A firmware file that is too short or names no load is named.
    const auto named = [this](int text, const char* file) {
        return Text(text) + QStringLiteral("\nFile: ") + dir.filePath(QLatin1String(file));
    };
    // The ten-byte file is exactly a trailer with no body in front: its load code 5 would do, but
    // it still counts as too short.
    const Case cases[] = {
        {CFileLoadDlg::kFirmware, WriteFile("ten.bin", Bytes({0, 0, 0, 0, 5, '0', 0, 0, 0, '0'})),
         named(90051, "ten.bin")},
        {CFileLoadDlg::kFirmware, WriteFile("three.bin", Bytes({1, 2, 3})), named(90051, "three.bin")},
        {CFileLoadDlg::kFirmware, WriteFile("zero.bin", Trailed(Body(100), 0, '0', '0')),
         named(90049, "zero.bin")},
        {CFileLoadDlg::kMptData, WriteFile("mptshort.bin", Bytes({5, 5, 5, 5, 5})),
         named(90051, "mptshort.bin")},
        {CFileLoadDlg::kMptData, WriteFile("mptzero.bin", Trailed(Body(100), 0, '0', '0')),
         named(90049, "mptzero.bin")},
        {CFileLoadDlg::kStrings, WriteFile("long.csv", longEntry), Text(80076)},
        {CFileLoadDlg::kStrings, WriteFile("empty.csv", {}), Text(80076)},
    };
    for (const Case& c : cases) {
        t.sim.ClearTranscript();
        CFileLoadDlg dlg(c.mode);
        EXPECT_EQ(Run(dlg, c.file), QStringList{c.text}) << c.file.toStdString();
        EXPECT_TRUE(t.sim.Downloads().empty()) << c.file.toStdString();
    }
    // A count the block cannot carry is the setting's fault, not the file's: the file stays chosen.
    for (int count : {-1, 10000}) {
        // 9999 is the largest count taken, so 10000 is the first one refused at the upper end, and
        // the message names both numbers.
        CBase::WriteIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine"), count);
        t.sim.ClearTranscript();
        CFileLoadDlg dlg(CFileLoadDlg::kStrings);
        // The table is well formed, which leaves the count as the only reason for the refusal.
        EXPECT_EQ(Run(dlg, WriteFile("ok.csv", Bytes({0xFF, 0xFE}) + Utf16(QStringLiteral("1\ta")))),
                  QStringList{Text(81256).arg(count).arg(9999)});
        EXPECT_EQ(Child<QLineEdit>(dlg, "1002")->text(), dir.filePath(QStringLiteral("ok.csv")));
        EXPECT_TRUE(t.sim.Downloads().empty());
    }
    // A firmware file that is gone by the time of Download.
    {
        CFileLoadDlg dlg(CFileLoadDlg::kFirmware);
        const QString path = WriteFile("gone.bin", Body(50));
        dlg.show();
        Choose(dlg, path);
        // The path chosen just above is this same gone.bin, so the file disappears between the
        // choice and Download, and the message has to come from Download.
        QFile::remove(missing);
        t.fix.Prompts().Clear();
        Download(dlg);
        EXPECT_EQ(t.Messages(), QStringList{"The file cannot be opened or read!\nFile: " + missing +
                                            "\nReason: the file does not exist."});
    }
}

// A chosen file that is missing, empty, a folder or a FIFO (and a picture cut short): every mode names the
// file and why, and nothing is sent. A picture refused so is no longer the chosen one.
TEST_F(FileLoadDlgTest, AFileThatCannotBeDownloadedIsNamedWithWhy) {
    const QString missing = dir.filePath(QStringLiteral("gone.bin"));
    const QString empty = WriteFile("empty.bin", {});
    RefusedDownloadFiles bad;
    ASSERT_TRUE(bad.Make(dir));
    const QString cannot = QStringLiteral("The file cannot be opened or read!\nFile: ");
    const QString gone = QStringLiteral("\nReason: the file does not exist.");
    const QString nothing = QStringLiteral("\nReason: the file is empty.");
    // In these modes the file is read when Download is pressed, so Run goes through both steps. A
    // picture is read as soon as it is chosen, which is why the pictures get a loop of their own
    // below.
    for (const int mode : {CFileLoadDlg::kFirmware, CFileLoadDlg::kLanguage, CFileLoadDlg::kMptData}) {
        SCOPED_TRACE(mode);
        for (const auto& [path, reason] : {std::pair{missing, gone}, std::pair{empty, nothing}}) {
            t.sim.ClearTranscript();
            CFileLoadDlg dlg(mode);
            EXPECT_EQ(Run(dlg, path), QStringList{cannot + path + reason});
            EXPECT_TRUE(t.sim.Downloads().empty());
        }
    }
    // One byte short of the full 61494, the smallest cut there can be.
    const QString cut = WriteFile("cut.bmp", Bitmap().left(Bitmap().size() - 1));
    // Ends inside the 54-byte header, so not even the picture's measures are complete.
    const QString header = WriteFile("header.bmp", Bitmap().left(20));
    const struct {
        QString path;
        QString reason;
    } pictures[] = {
        {missing, gone},
        {empty, nothing},
        {bad.folder, "\nReason: a folder stands where the file should be."},
        {bad.fifo, "\nReason: it is not a regular file but a device, a pipe or a socket."},
        {bad.zero, "\nReason: it is not a regular file but a device, a pipe or a socket."},
        {cut,
         "\nReason: the file is shorter than an uncompressed 24-bit BMP picture of 160 x 128 pixels: it was "
         "cut short, or it is no picture."},
        {header,
         "\nReason: the file is shorter than an uncompressed 24-bit BMP picture of 160 x 128 pixels: it "
         "was cut short, or it is no picture."},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.path.toStdString());
        t.sim.ClearTranscript();
        CFileLoadDlg dlg(CFileLoadDlg::kPicture);
        dlg.show();
        t.fix.Prompts().Clear();
        Choose(dlg, picture.path);
        // Read before Download is pressed: choosing the picture is enough to bring the refusal.
        EXPECT_EQ(t.Messages(), QStringList{cannot + picture.path + picture.reason});
        EXPECT_TRUE(Child<QLineEdit>(dlg, "1002")->text().isEmpty());
        t.fix.Prompts().Clear();
        Download(dlg);
        // With the refused picture dropped, Download behaves as if none had ever been chosen.
        EXPECT_EQ(t.Messages(), QStringList{Text(80982)});
        EXPECT_TRUE(t.sim.Commands().empty());
    }
}

TEST_F(FileLoadDlgTest, NoRadioAndARefusedLoadCommand) {
    t.radioPath.clear();
    // One file serves the three modes: its load code is not zero, and the language mode takes the
    // trailer as ordinary body bytes.
    for (int mode : {1, 2, 5}) {
        CFileLoadDlg dlg(mode);
        EXPECT_EQ(Run(dlg, WriteFile("any.bin", Trailed(Body(100), 1, '0', '0'))), QStringList{Text(80016)});
    }
    t.radioPath = ScratchRadioPath(QStringLiteral("sg-radio"));
    // Set before the dialog starts, so the fault falls on the first reply of this download.
    t.sim.FaultNextReply(RadioSimulator::ReplyFault::WrongReplyCode);
    CFileLoadDlg dlg(CFileLoadDlg::kLanguage);
    EXPECT_EQ(Run(dlg, WriteFile("lang.bin", Body(100))), QStringList{Text(90050)});
}

TEST_F(FileLoadDlgTest, FailuresDuringTheBodyAndBadStatusPackets) {
    // A wrong first packet: the firmware names the radio's code, the others the plain failure.
    t.sim.firstStatusCode = 7;
    {
        CFileLoadDlg dlg(CFileLoadDlg::kFirmware);
        const QStringList shown = Run(dlg, WriteFile("fw.bin", Trailed(Body(1000), 2, '0', '0')));
        // Each status code has its own text at 91019 plus the code, here 91026. Where that text is
        // empty, the base text with the code in brackets is expected instead.
        const QString own = Text(91019 + 7);
        EXPECT_EQ(shown, QStringList{own.isEmpty() ? Text(91019) + QStringLiteral(" (7)") : own});
    }
    {
        CFileLoadDlg dlg(CFileLoadDlg::kLanguage);
        EXPECT_EQ(Run(dlg, WriteFile("lang.bin", Body(1000))), QStringList{Text(90046)});
    }
    // Back to a good status, so that the failures below come from the unplugging alone.
    t.sim.firstStatusCode = 0;
    // Unplugged in the middle of the body.
    for (int mode : {1, 2}) {
        // The round before left the radio unplugged; without this the second mode would find no
        // radio rather than lose one.
        t.sim.Replug();
        t.sim.ClearTranscript();
        t.sim.UnplugAtTransfer(8);
        CFileLoadDlg dlg(mode);
        EXPECT_EQ(Run(dlg, WriteFile("big.bin", Trailed(Body(8000), 2, '0', '0'))), QStringList{Text(90046)});
        EXPECT_FALSE(t.sim.Downloads().back().complete);
        EXPECT_EQ(dlg.BusyState(), 0);
    }
}

// The radio took the load command but the length packet does not reach it (unplugged right then): firmware
// and MPT data alike say the download failed.
TEST_F(FileLoadDlgTest, ALengthPacketThatDoesNotReachTheRadioIsToldAsAFailure) {
    for (int mode : {int{CFileLoadDlg::kFirmware}, int{CFileLoadDlg::kMptData}}) {
        SCOPED_TRACE(mode);
        // The trailer has to suit the mode, or the download would be refused for its file: load
        // code 2, digit 0 and board flag 0 for firmware, and 9, 8 and q for MPT data.
        const QString file = WriteFile("load.bin", Trailed(Body(1000), mode == CFileLoadDlg::kMptData ? 9 : 2,
                                                           mode == CFileLoadDlg::kMptData ? '8' : '0',
                                                           mode == CFileLoadDlg::kMptData ? 'q' : '0'));
        // Where the length packet goes in a download that works.
        t.sim.Replug();
        t.sim.ClearTranscript();
        {
            CFileLoadDlg dlg(mode);
            ASSERT_EQ(Run(dlg, file), QStringList{Text(90045)});
        }
        // A copy, not a view of the transcript: the iterator found in it is still used after
        // ClearTranscript below.
        const std::vector<RadioSimulator::Transfer> transfers = t.sim.Transfers();
        // The first write of the length packet's size is taken for it, so its position is measured
        // in a working run rather than written down as a number.
        const auto length = std::find_if(transfers.begin(), transfers.end(), [](const auto& transfer) {
            return transfer.write && transfer.data.size() == PKT_LENGTH_SIZE;
        });
        ASSERT_NE(length, transfers.end());
        t.sim.Replug();
        t.sim.ClearTranscript();
        // The search gives an index from zero and the simulator wants a transfer number, hence the
        // 1 added: index 5 becomes transfer 6.
        t.sim.UnplugAtTransfer(static_cast<int>(length - transfers.begin()) + 1);
        t.fix.Prompts().Clear();
        CFileLoadDlg dlg(mode);
        EXPECT_EQ(Run(dlg, file), QStringList{Text(90046)});
        EXPECT_EQ(dlg.BusyState(), 0);
    }
    t.sim.Replug();
}

TEST_F(FileLoadDlgTest, EscapeDuringADownloadStopsItAndTheDialogStaysOpen) {
    CFileLoadDlg dlg(CFileLoadDlg::kFirmware);
    dlg.show();
    Choose(dlg, WriteFile("fw.bin", Trailed(Body(200 * 512), 2, '0', '0')));
    t.fix.Prompts().Clear();
    // The radio holds a transfer of the body until Esc has been pressed.
    auto hold = t.sim.HoldTransfers(t.sim.TransferCount() + 20);
    QTest::mouseClick(Child<QPushButton>(dlg, "1757"), Qt::LeftButton);
    EXPECT_EQ(dlg.BusyState(), 1);
    EXPECT_FALSE(Child<QPushButton>(dlg, "1005")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dlg, "1757")->isEnabled());
    // Esc must not be sent earlier, or it could arrive before the body has started.
    ASSERT_TRUE(WaitUntil([&] { return t.sim.Holding(); }));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    // Only now can the worker get past its transfer and notice the stop; waiting for idle before
    // the release would not end.
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return dlg.BusyState() == 0; }));
    PageFixture::ProcessEvents();
    EXPECT_TRUE(dlg.isVisible());
    // A stop the user asked for is not reported as a failure.
    EXPECT_TRUE(t.Messages().isEmpty());
    EXPECT_LT(t.sim.Downloads().back().body.size(), 200 * 512);
    EXPECT_TRUE(Child<QPushButton>(dlg, "1005")->isEnabled());
    // Close now ends the dialog.
    QTest::mouseClick(Child<QPushButton>(dlg, "1005"), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(FileLoadDlgTest, ACloseDuringTheFilesReadStopsTheDownloadBeforeAnythingIsSent) {
    // The same three actions are used twice on each dialog: while it is busy they mean stop, and
    // once it is idle they mean close.
    const struct {
        const char* what;
        std::function<void(CFileLoadDlg&)> close;
    } actions[] = {
        {"Close",
         [](CFileLoadDlg& dlg) { QTest::mouseClick(Child<QPushButton>(dlg, "1005"), Qt::LeftButton); }},
        {"Esc", [](CFileLoadDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
        {"close box", [](CFileLoadDlg& dlg) { dlg.windowHandle()->close(); }},
    };
    const struct {
        int mode;
        QString file;
    } modes[] = {
        {CFileLoadDlg::kFirmware, WriteFile("fw.bin", Trailed(Body(300 * 1024), 5, '0', '0'))},
        {CFileLoadDlg::kLanguage, WriteFile("lang.bin", Body(300 * 1024))},
        {CFileLoadDlg::kMptData, WriteFile("mpt.bin", Trailed(Body(300 * 1024), 9, '8', 'q'))},
    };
    for (const auto& mode : modes) {
        for (const auto& action : actions) {
            SCOPED_TRACE(std::to_string(mode.mode) + " " + action.what);
            // A new dialog for each pairing of file mode and closing action, nine in all, because
            // each of them ends up closed.
            CFileLoadDlg dlg(mode.mode);
            dlg.show();
            Choose(dlg, mode.file);
            t.fix.Prompts().Clear();
            t.sim.ClearTranscript();
            // The user closes as soon as the read shows progress, while the file is still being read.
            bool closed = false;
            bool onlyCloseEnabled = false;
            QObject::connect(Child<QProgressBar>(dlg, "1481"), &QProgressBar::valueChanged, &dlg, [&] {
                // The bar also changes after the stop, when it goes back to 0. The flag keeps the
                // action to one use, and the busy check leaves out changes outside a download.
                if (closed || dlg.BusyState() == 0) {
                    return;
                }
                // Set before the action, since closing can move the bar and so enter this handler
                // again.
                closed = true;
                // Noted here and checked after the wait, because the buttons change once the
                // dialog is idle.
                onlyCloseEnabled = Child<QPushButton>(dlg, "1005")->isEnabled() &&
                                   !Child<QPushButton>(dlg, "1757")->isEnabled() &&
                                   !Child<QPushButton>(dlg, "1003")->isEnabled();
                action.close(dlg);
            });
            QTest::mouseClick(Child<QPushButton>(dlg, "1757"), Qt::LeftButton);
            ASSERT_TRUE(WaitUntil([&] { return dlg.BusyState() == 0; }));
            PageFixture::ProcessEvents();
            // Without a progress change during the read nothing was closed, and the checks below
            // would say nothing about a stop.
            ASSERT_TRUE(closed);
            EXPECT_TRUE(onlyCloseEnabled);
            // A stop request: the dialog stays, and the radio was sent nothing.
            EXPECT_TRUE(dlg.isVisible());
            // Looks at raw transfers rather than downloads, so even the opening exchange with the
            // radio would be noticed.
            EXPECT_TRUE(t.sim.Transfers().empty()) << t.sim.TranscriptText().toStdString();
            EXPECT_TRUE(t.Messages().isEmpty());
            EXPECT_EQ(Child<QProgressBar>(dlg, "1481")->value(), 0);
            EXPECT_TRUE(Child<QPushButton>(dlg, "1757")->isEnabled());
            EXPECT_TRUE(Child<QPushButton>(dlg, "1003")->isEnabled());
            // Idle, the same action ends the dialog.
            action.close(dlg);
            EXPECT_FALSE(dlg.isVisible());
        }
    }
    // The radio is free for the next download.
    CFileLoadDlg dlg(CFileLoadDlg::kLanguage);
    EXPECT_EQ(Run(dlg, modes[1].file), QStringList{Text(90045)});
    EXPECT_TRUE(t.sim.Downloads().back().complete);
}

TEST_F(FileLoadDlgTest, ClosingTheDialogMidTransferJoinsTheWorker) {
    // Slow enough that the dialog goes long before the body is through, however late this thread runs.
    t.sim.SetTransferDelay(50);
    auto dlg = std::make_unique<CFileLoadDlg>(CFileLoadDlg::kStrings);
    // The block for 300 entries has (300 + 1) * 100 = 30100 bytes, enough for many delayed
    // transfers although the table holds a single entry.
    CBase::WriteIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine"), 300);
    dlg->show();
    Choose(*dlg, WriteFile("s.csv", Bytes({0xFF, 0xFE}) + Utf16(QStringLiteral("1\ta"))));
    QTest::mouseClick(Child<QPushButton>(*dlg, "1757"), Qt::LeftButton);
    // The bar has moved past 1, so the worker is in the middle of its transfers when the dialog is
    // destroyed.
    ASSERT_TRUE(WaitUntil([&] { return Child<QProgressBar>(*dlg, "1481")->value() > 1; }));
    dlg.reset(); // the worker is stopped and joined before the dialog goes
    EXPECT_FALSE(t.sim.Downloads().back().complete);
}

TEST_F(FileLoadDlgTest, PictureModeNeedsAPictureOfTheRightFormat) {
    CFileLoadDlg dlg(CFileLoadDlg::kPicture);
    dlg.show();
    EXPECT_TRUE(Child<QWidget>(dlg, "3507")->isVisible());
    // Nothing loaded yet: Download asks for a file and sends nothing.
    QTest::mouseClick(Child<QPushButton>(dlg, "1757"), Qt::LeftButton);
    EXPECT_EQ(t.Messages(), QStringList{Text(80982)});
    EXPECT_TRUE(t.sim.Commands().empty());
    t.fix.Prompts().Clear();
    // A negative height marks a top-down bitmap. Its length is right and its pixels are there, so
    // the refusal is about the format and comes with a different text than a file cut short.
    Choose(dlg, WriteFile("top.bmp", Bitmap(-128)));
    EXPECT_EQ(t.Messages(), QStringList{Text(251)});
    EXPECT_TRUE(Child<QLineEdit>(dlg, "1002")->text().isEmpty());
    t.fix.Prompts().Clear();
    QTest::mouseClick(Child<QPushButton>(dlg, "1757"), Qt::LeftButton);
    EXPECT_EQ(t.Messages(), QStringList{Text(80982)});
    EXPECT_TRUE(t.sim.Commands().empty());
    t.fix.Prompts().Clear();
    Choose(dlg, WriteFile("good.bmp", Bitmap()));
    // 160 * 128 pixels at two bytes each.
    EXPECT_EQ(dlg.Picture().size(), 40960);
    Download(dlg);
    // The prompts were last cleared before the good picture was chosen, so this single message
    // also shows that choosing it raised none.
    EXPECT_EQ(t.Messages(), QStringList{Text(90045)});
}

TEST_F(FileLoadDlgTest, ClearEmptiesTheRadiosLanguageTable) {
    CFileLoadDlg dlg(CFileLoadDlg::kStrings);
    dlg.show();
    QTest::mouseClick(Child<QPushButton>(dlg, "1010"), Qt::LeftButton);
    // Read straight after the click with no wait: Clear has its answer by the time the click
    // returns, unlike a download.
    EXPECT_EQ(t.Messages(), QStringList{Text(80065)});
    EXPECT_EQ(t.sim.LanguageClears(), 1);
    t.fix.Prompts().Clear();
    // Hits the reply to the second Clear, which then reports a failure instead of success.
    t.sim.FaultNextReply(RadioSimulator::ReplyFault::WrongReplyCode);
    QTest::mouseClick(Child<QPushButton>(dlg, "1010"), Qt::LeftButton);
    EXPECT_EQ(t.Messages(), QStringList{Text(80019)});
}

TEST_F(FileLoadDlgTest, TheDownloadCommandsOpenTheDialogInTheirModes) {
    CMainFrame frame;
    // Each pair is a menu command and the mode its dialog must report.
    const std::pair<int, int> commands[] = {{32895, 1}, {33847, 2}, {33848, 4}, {33849, 5}, {33978, 6}};
    for (auto [command, mode] : commands) {
        int seen = 0;
        QString title;
        // OnCommand does not return while the modal dialog is open, so the dialog can be inspected
        // only from inside its event loop. The timer does that and then presses Close, which lets
        // OnCommand return.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<CFileLoadDlg*>(QApplication::activeModalWidget())) {
                seen = dlg->Mode();
                title = dlg->windowTitle();
                QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1005")), Qt::LeftButton);
            }
        });
        poll.start(5);
        EXPECT_TRUE(frame.OnCommand(command)) << command;
        // A value still at 0 means that the timer never met a download dialog.
        EXPECT_EQ(seen, mode) << command;
        EXPECT_FALSE(title.isEmpty()) << command;
    }
}

TEST_F(FileLoadDlgTest, StringTablesSendNoLineEndWhicheverLineEndsTheyHave) {
    CBase::WriteIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine"), 2);
    // Fills its slot to the last byte, 50 characters of two bytes. If the CR of a CR LF stayed
    // with the entry it would have 51 characters and be too long, so this entry shows a leftover
    // that a short one might hide.
    const QString fifty(50, u'\u4E2D');
    QByteArray expected(300, '\0');
    expected.replace(0, 2, Bytes({0xFF, 0xFE}));
    expected.replace(2, 2, Utf16(QStringLiteral("2")));
    expected.replace(10, 4, Utf16(QStringLiteral("50")));
    expected.replace(100, 10, Utf16(QStringLiteral("Hello")));
    expected.replace(200, 100, Utf16(fifty)); // exactly 50 characters fill the slot
    for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        t.sim.ClearTranscript();
        CFileLoadDlg dlg(CFileLoadDlg::kStrings);
        const QString file =
            WriteFile("table.csv", Bytes({0xFF, 0xFE}) + Utf16("1\tHello" + end + "2\t" + fifty + end));
        EXPECT_EQ(Run(dlg, file), QStringList{Text(90045)}) << end.size();
        ASSERT_FALSE(t.sim.Downloads().empty());
        EXPECT_EQ(t.sim.Downloads().back().body, expected) << end.size();
    }
}

TEST_F(FileLoadDlgTest, DownloadWithoutAFileSaysToChooseOne) {
    // Firmware has a text of its own for this; the other two share one.
    const std::pair<int, int> cases[] = {
        {CFileLoadDlg::kFirmware, 80030}, {CFileLoadDlg::kLanguage, 80982}, {CFileLoadDlg::kMptData, 80982}};
    for (auto [mode, text] : cases) {
        t.fix.Prompts().Clear();
        CFileLoadDlg dlg(mode);
        dlg.show();
        Download(dlg);
        EXPECT_EQ(t.Messages(), QStringList{Text(text)}) << mode;
        EXPECT_TRUE(t.sim.Commands().empty()) << mode;
    }
}

TEST_F(FileLoadDlgTest, OnlyARegularFileWithinTheLengthADownloadCarriesIsRead) {
    RefusedDownloadFiles bad;
    ASSERT_TRUE(bad.Make(dir));
    struct Case {
        int mode;
        QString path;
        QString message;
    };
    const QString notRegular = Text(80980) + u'\n';
    const QString tooLarge = Text(80981) + u'\n';
    // A folder is named as every reader names it.
    const QString folder = QStringLiteral("The file cannot be opened or read!\nFile: ") + bad.folder +
                           QStringLiteral("\nReason: a folder stands where the file should be.");
    // These modes refuse a pipe or a device with one text and a file that is too long with
    // another, each followed by the path on a new line. The picture mode words the same refusal as
    // a reason line.
    const Case cases[] = {
        {CFileLoadDlg::kFirmware, bad.fifo, notRegular + bad.fifo},
        {CFileLoadDlg::kFirmware, bad.zero, notRegular + bad.zero},
        {CFileLoadDlg::kFirmware, bad.huge, tooLarge + bad.huge},
        {CFileLoadDlg::kFirmware, bad.folder, folder},
        {CFileLoadDlg::kLanguage, bad.fifo, notRegular + bad.fifo},
        {CFileLoadDlg::kLanguage, bad.zero, notRegular + bad.zero},
        {CFileLoadDlg::kMptData, bad.folder, folder},
        {CFileLoadDlg::kMptData, bad.huge, tooLarge + bad.huge},
    };
    QElapsedTimer took;
    took.start();
    // The clock covers all the cases together, so the limit below holds for their sum.
    for (const Case& c : cases) {
        t.sim.ClearTranscript();
        CFileLoadDlg dlg(c.mode);
        EXPECT_EQ(Run(dlg, c.path), QStringList{c.message}) << c.path.toStdString();
        EXPECT_TRUE(t.sim.Commands().empty()) << c.path.toStdString();
    }
    // Read, the FIFO would hold the dialog for ever, /dev/zero and the 4 GiB file for as long or longer.
    EXPECT_LT(took.elapsed(), 20000);
}

TEST_F(FileLoadDlgTest, ARadioThatRefusedAFirmwareFileStillAnswers) {
    // A file for no radio (family digit 8): length packet, then the abort, and the radio is free again.
    t.sim.SetStoredCodeplug(t.DefaultCodeplug());
    CFileLoadDlg dlg(CFileLoadDlg::kFirmware);
    EXPECT_EQ(Run(dlg, WriteFile("random.bin", Trailed(Body(200 * 1024), 3, '8', '0'))),
              QStringList{Text(80009)});
    EXPECT_TRUE(t.sim.Downloads().back().aborted);
    // The refusal comes after the length packet, so none of the 204800 body bytes may have
    // followed.
    EXPECT_TRUE(t.sim.Downloads().back().body.isEmpty());
    CRWDlg read(nullptr, false);
    // Runs on the same simulator with no replug in between: the read succeeds only if the abort
    // left the radio ready for commands.
    t.Run(read);
    EXPECT_EQ(t.results, QStringList{Text(235)});
    EXPECT_TRUE(t.sim.Violations().isEmpty()) << t.sim.Violations().join(u'\n').toStdString();
}

TEST_F(FileLoadDlgTest, TheFileFieldIsLabelledAndTheTitleFits) {
    for (int mode : {1, 2, 4, 5, 6}) {
        CFileLoadDlg dlg(mode);
        dlg.show();
        PageFixture::ProcessEvents();
        bool labelled = false;
        for (QLabel* label : dlg.findChildren<QLabel*>()) {
            // The label is searched for by its text, and one visible match among all the labels is
            // enough.
            labelled |= label->isVisible() && label->text() == Text(80983);
        }
        EXPECT_TRUE(labelled) << mode;
        // The width is measured in bold, the wider form a title bar may use.
        QFont bold = dlg.font();
        bold.setBold(true);
        // The title bar also holds the window's icon and buttons.
        EXPECT_GT(dlg.width(), QFontMetrics(bold).horizontalAdvance(dlg.windowTitle()) + 120) << mode;
    }
}

TEST_F(FileLoadDlgTest, Screenshot) {
    const QByteArray out = qgetenv("VORL_SCREENSHOT_DIR");
    if (out.isEmpty()) {
        GTEST_SKIP() << "set VORL_SCREENSHOT_DIR to keep pictures of the dialog during a transfer";
    }
    // Slows the transfers, so that the bar can be caught part of the way through.
    t.sim.SetTransferDelay(3);
    for (int mode : {1, 4}) {
        CFileLoadDlg dlg(mode);
        dlg.show();
        Choose(dlg, mode == 4 ? WriteFile("logo.bmp", Bitmap())
                              : WriteFile("fw.bin", Trailed(Body(1000 * 512), 2, '0', '0')));
        QTest::mouseClick(Child<QPushButton>(dlg, "1757"), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return Child<QProgressBar>(dlg, "1481")->value() > 20; }));
        dlg.grab().save(
            QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("fileload_%1.png").arg(mode)));
        // Download is disabled while the transfer runs, so this second click starts nothing and
        // the call only waits for the dialog to become idle before it is destroyed.
        Download(dlg);
    }
}
