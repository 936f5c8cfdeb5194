// The read/write dialog against the radio simulator, as a user runs it: the read and write roads, the
// password loop, and every refusal and failure with its message, the radio let go and the image untouched.
#include "LinkDialogHelpers.h"
#include "RWDlgFixture.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordNumbers.h"
#include "codeplug/RecordTree.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "link/RadioCommand.h"
#include "link/RadioLink.h"
#include "link/dialogs/RWDlg.h"
#include "support/FullDisk.h"
#include "support/LockedFolder.h"
#include "support/OrdinaryUser.h"
#include "support/RefusedTarget.h"
#include "support/ToolProcess.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

QByteArray Slice(const QByteArray& bytes, int offset, int length) {
    return bytes.mid(offset, length);
}

// The image after loading codeplug bytes into a copy of the current image, as a read does.
QByteArray LoadedImage(const QByteArray& codeplug) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.dat"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(codeplug);
    file.close();
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    CMachineData image;
    std::memcpy(image.Data(), g_pMachineData->Data(), CMachineData::Size());
    EXPECT_TRUE(image.LoadFromFile(path));
    globals.Restore();
    return QByteArray(reinterpret_cast<const char*>(image.Data()),
                      static_cast<qsizetype>(CMachineData::Size()));
}

// The current image as a codeplug file.
QByteArray SavedImage() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.dat"));
    EXPECT_TRUE(g_pMachineData->SaveToFile(path));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

std::vector<RadioSimulator::Command> CommandsOf(const RadioSimulator& sim, uint16_t code) {
    std::vector<RadioSimulator::Command> out;
    for (const auto& c : sim.Commands()) {
        if (c.code == code) {
            out.push_back(c);
        }
    }
    return out;
}

bool EndedWithAbort(const RadioSimulator& sim) {
    const auto commands = sim.Commands();
    return !commands.empty() && commands.back().code == CMD_EXIT_PROGRAM &&
           commands.back().body == QByteArray(1, '\1') && sim.ProgrammingMode() == -1;
}

// The radio's version text as a read writes it at byte 40 of the radio information.
void PutSerial(QByteArray& image, const QString& serial) {
    const int at = static_cast<int>(RADIO_INFO.offset) + 40;
    for (int i = 0; i < 34; ++i) {
        image[at + i] = 0;
    }
    for (int i = 0; i < serial.size() && i < 16; ++i) {
        image[at + 2 * i] = static_cast<char>(serial[i].unicode() & 0xFF);
        image[at + 2 * i + 1] = static_cast<char>(serial[i].unicode() >> 8);
    }
}

bool NoTemporaryFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("~~Temp*")}, QDir::Files).isEmpty();
}

TEST(RWDlgRead, LeavesTheImageEqualToTheRadiosCodeplugAndRebuildsForItsModel) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    const QByteArray stored = t.DefaultCodeplug();
    ASSERT_FALSE(stored.isEmpty());
    t.sim.SetStoredCodeplug(stored);
    QByteArray expected = LoadedImage(stored);
    PutSerial(expected, t.sim.identity.serial);
    // The image held something else before the read.
    std::memset(g_pMachineData->Area(CHANNEL_TABLE), 0x5A, 4096);

    CRWDlg dlg(nullptr, false);
    EXPECT_EQ(dlg.windowTitle(), Text(252));
    EXPECT_EQ(t.closeAllPages, 1);
    t.Run(dlg);

    EXPECT_EQ(t.results, QStringList{Text(235)});
    EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'|').toStdString();
    EXPECT_TRUE(t.ImageBytes() == expected);
    EXPECT_EQ(g_strRadioModel, QStringLiteral("XR410"));
    EXPECT_TRUE(g_strCurrentFile.isEmpty());
    EXPECT_EQ(g_bReadNotSaved, 1);
    EXPECT_EQ(t.rebuilds, 1);
    EXPECT_EQ(t.sim.ProgrammingMode(), -1);
    EXPECT_EQ(t.sim.Commands().back().body, QByteArray(1, '\0')); // a normal end
    EXPECT_EQ(dlg.findChild<QProgressBar*>(QStringLiteral("1481"))->value(), stored.size());
    EXPECT_TRUE(t.sim.Violations().isEmpty());
    EXPECT_TRUE(NoTemporaryFilesIn(g_strAppDir));
}

// A radio whose codeplug offers several key lengths: the read tells that its longer keys were cut, and a read
// of another radio after it says nothing of them.
TEST(RWDlgRead, KeysCutByTheReadAreToldForThatReadOnly) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    constexpr size_t kSecondKey =
        PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER) + sizeof(PRIVACY_KEY_INFO);
    const QByteArray severalLengths = t.DefaultCodeplug([](CMachineData& image) {
        auto* header = image.At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
        header->keyLengthFlags[0] = 1;
        header->keyLengthFlags[4] = 1;
        auto* key = image.At<PRIVACY_KEY_INFO>(kSecondKey);
        *key = *image.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER));
        key->keyNumber = 2;
        key->lengthType = 4;
        std::memset(key->value, 0x4C, sizeof key->value);
    });
    ASSERT_FALSE(severalLengths.isEmpty());
    t.sim.SetStoredCodeplug(severalLengths);
    {
        CRWDlg dlg(nullptr, false);
        t.Run(dlg);
    }
    EXPECT_EQ(t.results, QStringList{Text(235)});
    EXPECT_EQ(t.Messages(), QStringList{Text(80901)});
    const auto* key = g_pMachineData->At<PRIVACY_KEY_INFO>(kSecondKey);
    std::vector<uint8_t> cut(5, 0x4C);
    cut.resize(sizeof key->value, 0xFF);
    EXPECT_EQ(std::vector<uint8_t>(key->value, key->value + sizeof key->value), cut);

    t.sim.SetStoredCodeplug(t.DefaultCodeplug());
    t.fix.Prompts().Clear();
    t.results.clear();
    {
        CRWDlg dlg(nullptr, false);
        t.Run(dlg);
    }
    EXPECT_EQ(t.results, QStringList{Text(235)});
    EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'|').toStdString();
}

TEST(RWDlgRead, TheReadmeRadiosimStepsServeACodeplugSavedByTheProgram) {
    RWDlgFixture t(QStringLiteral("XR410"), 4);
    // my.dat: a codeplug the program saved, with a channel name of its own.
    g_pMachineData->Area(CHANNEL_TABLE)[2] = 'Q';
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("my.dat"));
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(mine));
    QFile saved(mine);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // What the radio holds: the file with its length in bytes 24 to 27, as after a write.
    QByteArray held = saved.readAll();
    for (int i = 0; i < 4; ++i) {
        held[24 + i] = static_cast<char>(held.size() >> (8 * i) & 0xFF);
    }
    QByteArray expected = LoadedImage(held);
    PutSerial(expected, RadioSimIdentity().serial);
    std::memset(g_pMachineData->Area(CHANNEL_TABLE), 0x5A, 4096); // the image holds something else

    // radiosim --socket /tmp/radio.sock --model XR410 --band 1 --codeplug my.dat --save out.dat &
    QProcess radiosim;
    ASSERT_TRUE(ToolProcess::Start(radiosim, QStringLiteral("radiosim"),
                                   {QStringLiteral("--socket"), socket, QStringLiteral("--model"),
                                    QStringLiteral("XR410"), QStringLiteral("--band"), QStringLiteral("1"),
                                    QStringLiteral("--codeplug"), mine, QStringLiteral("--save"), out}));
    // RADIO_SIM_SOCKET=/tmp/radio.sock vorl; Program > Read, then the dialog's Read button.
    t.UseRadioSimSocket(socket);
    {
        CRWDlg read(nullptr, false);
        t.Run(read);
    }
    EXPECT_EQ(t.results, QStringList{Text(235)});
    EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'|').toStdString();
    EXPECT_TRUE(t.ImageBytes() == expected);

    // Program > Write sends the image back; the simulator writes what it received to the --save file.
    {
        CRWDlg write(nullptr, true);
        t.Run(write);
    }
    EXPECT_EQ(t.results.value(1), Text(233));
    CMachineData written;
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    ASSERT_TRUE(written.LoadFromFile(out));
    globals.Restore();
    EXPECT_EQ(written.Area(CHANNEL_TABLE)[2], 'Q');
    EXPECT_TRUE(ToolProcess::Stop(radiosim));
}

TEST(RWDlgRead, ReachesTheRadiosimSocketNamedInTheEnvironment) {
    RWDlgFixture t(QStringLiteral("XM530"), 4);
    const QByteArray stored = t.DefaultCodeplug();
    t.sim.SetStoredCodeplug(stored);
    QByteArray expected = LoadedImage(stored);
    PutSerial(expected, t.sim.identity.serial);
    t.ServeOnSocket();
    CRWDlg dlg(nullptr, false);
    t.Run(dlg);
    EXPECT_EQ(t.results, QStringList{Text(235)});
    EXPECT_TRUE(t.ImageBytes() == expected);
    EXPECT_EQ(t.sim.ProgrammingMode(), -1);
}

TEST(RWDlgKeys, ReturnStartsTheReadOrWriteAndOnStopClosesTheDialog) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    t.sim.SetStoredCodeplug(t.DefaultCodeplug());
    for (bool write : {false, true}) {
        t.results.clear();
        CRWDlg dlg(nullptr, write);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, dlg.findChild<QPushButton*>(QStringLiteral("1088")));
        QTest::keyClick(focus, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsTransferRunning() && !t.results.isEmpty(); }));
        EXPECT_EQ(t.results, QStringList{Text(write ? 233 : 235)}) << write;
        PageFixture::ProcessEvents();
        // Afterwards the stop button has the focus: Return there presses it.
        auto* stop = dlg.findChild<QPushButton*>(QStringLiteral("1088"));
        ASSERT_EQ(QApplication::focusWidget(), stop);
        QTest::keyClick(stop, Qt::Key_Return);
        EXPECT_FALSE(dlg.isVisible()) << write;
    }
}

TEST(RWDlgWrite, DeliversTheSavedFileWithItsLengthAndTheRadiosIdentity) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    t.sim.identity.version = QStringLiteral("V1.00.100.01");
    t.sim.identity.serial = QStringLiteral("SN0001100123");
    t.sim.identity.bytes156 = {9, 8, 7, 6, 5, 4};
    t.sim.identity.options = 0xFC;
    g_bDataModified = 0;
    CRWDlg dlg(nullptr, true);
    EXPECT_EQ(dlg.windowTitle(), Text(253));
    t.Run(dlg);

    EXPECT_EQ(t.results, QStringList{Text(233)});
    EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'|').toStdString();
    const QByteArray written = t.sim.StoredCodeplug();
    ASSERT_GT(written.size(), 400);
    // The length at bytes 24 to 27.
    const auto length = static_cast<uint32_t>(
        static_cast<uint8_t>(written[24]) | static_cast<uint8_t>(written[25]) << 8 |
        static_cast<uint8_t>(written[26]) << 16 | static_cast<uint8_t>(written[27]) << 24);
    EXPECT_EQ(length, static_cast<uint32_t>(written.size()));
    // The identity patches: option word, the three texts and the radio data.
    const QByteArray identity = t.sim.identity.Build();
    EXPECT_EQ(Slice(written, 52 + 0x4C, 4), Slice(identity, 152, 4));
    EXPECT_EQ(Slice(written, 52 + 0xB0, 80), Slice(identity, 68, 80));
    EXPECT_EQ(Slice(written, 52 + 0x46, 6), Slice(identity, 156, 6));
    // Blocks of 1024 bytes, then the normal end.
    const auto blocks = CommandsOf(t.sim, CMD_WRITE_BLOCK);
    EXPECT_EQ(static_cast<int>(blocks.size()), (written.size() + 1023) / 1024);
    EXPECT_EQ(t.sim.ProgrammingMode(), -1);
    EXPECT_TRUE(t.sim.Violations().isEmpty());
    // The programming time stamp went into the image: 14 digits and a zero.
    const uint8_t* stamp = g_pMachineData->Area(RADIO_INFO) + 92;
    for (int i = 0; i < 14; ++i) {
        EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9');
    }
    EXPECT_EQ(stamp[14], 0);
    EXPECT_EQ(g_bDataModified, 1) << "the stamped image is a change to be saved";

    // What the radio now holds loads into the same image as the image saved to a file of its own, apart
    // from the radio's identity values in the radio information.
    const QByteArray own = SavedImage();
    ASSERT_EQ(own.size(), written.size());
    const QByteArray image = LoadedImage(own);
    const QByteArray reloaded = LoadedImage(written);
    const int info = static_cast<int>(RADIO_INFO.offset);
    EXPECT_TRUE(image.left(info) == reloaded.left(info));
    EXPECT_TRUE(image.mid(info + static_cast<int>(RADIO_INFO.size)) ==
                reloaded.mid(info + static_cast<int>(RADIO_INFO.size)));
    // Outside the length and the identity patches the file is the image's own.
    QByteArray patched = own;
    patched.replace(24, 4, written.mid(24, 4));
    patched.replace(52 + 0x4C, 4, written.mid(52 + 0x4C, 4));
    patched.replace(52 + 0xB0, 80, written.mid(52 + 0xB0, 80));
    patched.replace(52 + 0x46, 6, written.mid(52 + 0x46, 6));
    EXPECT_TRUE(patched == written);
    EXPECT_TRUE(NoTemporaryFilesIn(g_strAppDir));
}

TEST(RWDlgPassword, AWrongThenARightPasswordReadsAndThePasswordStaysOutOfTheLog) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    t.fix.Folder().AddMarker(QStringLiteral("communication.txt")); // the log is shown
    t.sim.password = QStringLiteral("7531");
    t.sim.SetStoredCodeplug(t.DefaultCodeplug());
    t.passwords = {QStringLiteral("9876"), QStringLiteral("7531")};
    CRWDlg dlg(nullptr, false);
    t.Run(dlg);

    EXPECT_EQ(t.passwordPrompts, (QStringList{Text(1109), Text(80067)}));
    EXPECT_EQ(t.results, QStringList{Text(235)});
    const auto enters = CommandsOf(t.sim, CMD_ENTER_PROGRAM);
    ASSERT_EQ(enters.size(), 3u);
    EXPECT_EQ(enters[1].body.size(), 17);
    EXPECT_EQ(enters[1].body[0], 1); // a read's request code
    // UTF-16LE characters, then 0xFF.
    EXPECT_EQ(enters[2].body.mid(1, 8), QByteArray("7\0"
                                                   "5\0"
                                                   "3\0"
                                                   "1\0",
                                                   8));
    EXPECT_EQ(enters[2].body.mid(9), QByteArray(8, '\xFF'));
    const QString log = dlg.findChild<QPlainTextEdit*>(QStringLiteral("1014"))->toPlainText();
    EXPECT_TRUE(dlg.findChild<QPlainTextEdit*>(QStringLiteral("1014"))->isVisibleTo(&dlg));
    EXPECT_TRUE(log.contains(QStringLiteral("S:0x0045  0x11  01****")));
    EXPECT_FALSE(log.contains(QStringLiteral("3700350033003100"))); // the right password
    EXPECT_FALSE(log.contains(QStringLiteral("3900380037003600"))); // the wrong one
    EXPECT_TRUE(g_strPasswordInput.isEmpty());
    EXPECT_TRUE(t.sim.Violations().isEmpty());
}

TEST(RWDlgPassword, AWriteAskedWithStatusFourSendsRequestCodeSeven) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    t.sim.password = QStringLiteral("42");
    t.sim.writePasswordStatus = 4;
    t.passwords = {QStringLiteral("42")};
    CRWDlg dlg(nullptr, true);
    t.Run(dlg);
    EXPECT_EQ(t.results, QStringList{Text(233)});
    const auto enters = CommandsOf(t.sim, CMD_ENTER_PROGRAM);
    ASSERT_EQ(enters.size(), 2u);
    EXPECT_EQ(enters[1].body[0], 7);
    EXPECT_TRUE(t.sim.Violations().isEmpty());
}

TEST(RWDlgPassword, ThreeWrongPasswordsOrACancelLetTheRadioGoAndKeepTheImage) {
    for (const bool cancel : {false, true}) {
        RWDlgFixture t(QStringLiteral("XR410"), 2);
        t.sim.password = QStringLiteral("7531");
        t.sim.SetStoredCodeplug(t.DefaultCodeplug());
        if (cancel) {
            t.passwords = {std::nullopt};
        } else {
            t.passwords = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        }
        const QByteArray before = t.ImageBytes();
        CRWDlg dlg(nullptr, false);
        t.Run(dlg);
        EXPECT_EQ(t.Messages(), cancel ? QStringList{} : QStringList{Text(80066)});
        EXPECT_TRUE(t.results.isEmpty());
        EXPECT_TRUE(EndedWithAbort(t.sim));
        EXPECT_TRUE(t.ImageBytes() == before);
        EXPECT_EQ(g_strCurrentFile, QStringLiteral("/some/file.dat"));
        EXPECT_TRUE(dlg.isVisible()); // the dialog stays open
        EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1841"))->isEnabled());
    }
}

// One row per refusal before the blocks move: the message, and the radio let go with an abort.
TEST(RWDlgRefusals, EachRefusalShowsItsTextLetsTheRadioGoAndChangesNothing) {
    struct Case {
        const char* name;
        bool write;
        const char* imageModel;
        uint8_t subType;
        std::function<void(RWDlgFixture&)> setup;
        int text;
        bool abort;     // the abort is sent
        int reason = 0; // the reason shown under the text, or 0
    };
    const Case cases[] = {
        {"trunking radio read", false, "XR410", 2,
         [](RWDlgFixture& t) { t.sim.identity.model = QStringLiteral("VKP2160"); }, 80009, true},
        {"other model written", true, "XR410", 2,
         [](RWDlgFixture& t) { t.sim.identity.model = QStringLiteral("XR620"); }, 80009, true},
        {"trunking hardware, plain sub-type", true, "XR410", 2,
         [](RWDlgFixture& t) { t.sim.identity.hardware = 16; }, 97460, true},
        {"plain hardware, trunking sub-type", true, "XR410", 18,
         [](RWDlgFixture& t) { t.sim.identity.hardware = 3; }, 97460, true},
        {"XR420 hardware 0 read", false, "XR410", 2,
         [](RWDlgFixture& t) {
             t.sim.identity.model = QStringLiteral("XR420");
             t.sim.identity.hardware = 0;
         },
         80077, true},
        {"XM560 new hardware, old firmware written", true, "XM560", 18,
         [](RWDlgFixture& t) {
             t.sim.identity.hardware = 16;
             t.sim.identity.version = QStringLiteral("V1.00.079.01"); // firmware number 79
         },
         80077, true},
        {"other band written", true, "XR410", 2, [](RWDlgFixture& t) { t.sim.identity.SetBand(2); }, 80018,
         true},
        {"band without a rule written", true, "XR410", 2,
         [](RWDlgFixture& t) { t.sim.identity.bandHighMHz = 480; }, 80018, true},
        {"old firmware, unsuitable steps", true, "XM530", 2,
         [](RWDlgFixture& t) {
             g_pMachineData->Area(GENERAL_EXTENDED_SETTINGS)[0] = 15;
             t.sim.identity.serial = QStringLiteral("ABCD1400EFGHIJKL");
         },
         80074, true},
        {"radio refuses reading", false, "XR410", 2, [](RWDlgFixture& t) { t.sim.refuseRead = true; }, 80057,
         true},
        {"no radio attached", false, "XR410", 2, [](RWDlgFixture& t) { t.radioPath.clear(); }, 80016, false},
        {"enter request fails", true, "XR410", 2,
         [](RWDlgFixture& t) { t.sim.FaultNextReply(RadioSimulator::ReplyFault::BadMessageCheck); }, 427,
         true, 80946},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RWDlgFixture t(QString::fromLatin1(c.imageModel), c.subType);
        t.sim.SetStoredCodeplug(t.DefaultCodeplug());
        c.setup(t);
        const QByteArray before = t.ImageBytes();
        CRWDlg dlg(nullptr, c.write);
        t.Run(dlg);
        ASSERT_FALSE(t.Messages().isEmpty());
        EXPECT_EQ(t.Messages().front(), c.reason ? Text(c.text) + u'\n' + Text(c.reason) : Text(c.text));
        EXPECT_TRUE(t.results.isEmpty());
        EXPECT_EQ(EndedWithAbort(t.sim), c.abort);
        EXPECT_TRUE(CommandsOf(t.sim, CMD_WRITE_BLOCK).empty());
        EXPECT_TRUE(CommandsOf(t.sim, CMD_READ_BLOCK).empty());
        if (!c.write) {
            EXPECT_TRUE(t.ImageBytes() == before);
        }
        EXPECT_EQ(g_strCurrentFile, QStringLiteral("/some/file.dat"));
        EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1841"))->isEnabled());
        EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1088"))->isEnabled());
        if (c.text == 80016) {
            EXPECT_EQ(t.fix.Prompts().Messages().front().caption, QStringLiteral("Vorl"));
        }
    }
}

TEST(RWDlgRefusals, SupermodeWritesAnotherModelButNotAnImageThatCannotBeSaved) {
    {
        RWDlgFixture t(QStringLiteral("XR410"), 2);
        t.fix.Folder().AddMarker(QStringLiteral("supermode.txt"));
        t.sim.identity.model = QStringLiteral("XR620");
        t.sim.identity.SetBand(0);
        CRWDlg dlg(nullptr, true);
        t.Run(dlg);
        EXPECT_EQ(t.results, QStringList{Text(233)});
    }
    {
        // A model the codeplug files do not serve cannot be saved for the radio.
        RWDlgFixture t(QStringLiteral("XR410"), 2);
        t.fix.Folder().AddMarker(QStringLiteral("supermode.txt"));
        g_strRadioModel = QStringLiteral("ZZ100");
        CRWDlg dlg(nullptr, true);
        t.Run(dlg);
        // Never written, so no reason of the system's: the message names the file alone.
        ASSERT_EQ(t.Messages().size(), 1);
        const QStringList lines = t.Messages()[0].split(u'\n');
        ASSERT_EQ(lines.size(), 2) << t.Messages()[0].toStdString();
        EXPECT_EQ(lines[0], Text(413));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("File: ")) &&
                    lines[1].endsWith(QStringLiteral("/~~TempFile.dat")))
            << lines[1].toStdString();
        EXPECT_TRUE(EndedWithAbort(t.sim));
        EXPECT_TRUE(CommandsOf(t.sim, CMD_WRITE_BLOCK).empty());
    }
}

// The temporary file of a read or a write cannot be made: in a temporary folder this user may not write into
// (no private folder for it) or on a full disk. The message names the file and why, and the image is as it
// was after a read; a write that never began lets the radio go.
TEST(RWDlgFailures, ATemporaryFileThatCannotBeMadeSaysWhereAndWhy) {
    enum class Place { LockedFolder, FullDisk, MissingFolder };
    for (const Place place : {Place::LockedFolder, Place::FullDisk, Place::MissingFolder}) {
        for (const bool write : {false, true}) {
            const bool fullDisk = place == Place::FullDisk;
            SCOPED_TRACE(fullDisk                        ? "full disk"
                         : place == Place::MissingFolder ? "TMPDIR names a folder that is not there"
                                                         : "a folder this user may not write into");
            SCOPED_TRACE(write ? "write" : "read");
            RWDlgFixture t(QStringLiteral("XR410"), 2);
            t.sim.SetStoredCodeplug(t.DefaultCodeplug());
            const QByteArray before = t.ImageBytes();
            QTemporaryDir base;
            std::unique_ptr<FullDisk> disk;
            QString temp;
            if (fullDisk) {
                disk = std::make_unique<FullDisk>();
                if (!disk->Unavailable().isEmpty()) {
                    GTEST_SKIP() << disk->Unavailable().toStdString();
                }
                ASSERT_TRUE(disk->Fill());
                temp = QFileInfo(disk->FilePath(QStringLiteral("x"))).absolutePath();
            } else if (place == Place::MissingFolder) {
                temp = base.filePath(QStringLiteral("gone"));
            } else {
                ASSERT_TRUE(RefusedTarget::OpenToOthers(base.path()));
                ASSERT_TRUE(RefusedTarget::OpenToOthers(t.fix.Folder().Path()));
                ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("locked")));
                temp = base.filePath(QStringLiteral("locked"));
                ASSERT_TRUE(QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                            QFileDevice::ReadOther | QFileDevice::ExeOther));
            }
            const QStringList rootBefore =
                QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden);
            const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
            const QByteArray savedTemp = qgetenv("TMPDIR");
            qputenv("TMPDIR", QFile::encodeName(temp));
            {
                std::optional<OrdinaryUser> user;
                if (place == Place::LockedFolder) {
                    user.emplace();
                    ASSERT_TRUE(user->Checked()) << "this thread could not take an ordinary user's rights";
                }
                CRWDlg dlg(nullptr, write);
                t.Run(dlg);
            }
            if (hadTemp) {
                qputenv("TMPDIR", savedTemp);
            } else {
                qunsetenv("TMPDIR");
            }
            const QString name =
                write ? QStringLiteral("/~~TempFile.dat") : QStringLiteral("/~~TempFile2.dat");
            ASSERT_EQ(t.Messages().size(), 1) << t.Messages().join(u'|').toStdString();
            const QStringList lines = t.Messages()[0].split(u'\n');
            ASSERT_EQ(lines.size(), 3) << t.Messages()[0].toStdString();
            EXPECT_EQ(lines[0], Text(write ? 413 : 236));
            if (fullDisk) {
                // The file in its private folder there.
                EXPECT_TRUE(lines[1].startsWith(QStringLiteral("File: ") + temp + u'/') &&
                            lines[1].endsWith(name))
                    << lines[1].toStdString();
                EXPECT_EQ(lines[2], QStringLiteral("Reason: the disk is full."));
            } else if (place == Place::MissingFolder) {
                // Named in the folder the user named, and no folder made anywhere else in its place.
                EXPECT_EQ(lines[1], QStringLiteral("File: ") + temp + name);
                EXPECT_EQ(lines[2], QStringLiteral("Reason: the folder does not exist."));
                EXPECT_FALSE(QFileInfo::exists(temp));
                EXPECT_EQ(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden), rootBefore);
            } else {
                EXPECT_EQ(lines[1], QStringLiteral("File: ") + temp + name);
                EXPECT_EQ(lines[2],
                          QStringLiteral("Reason: permission denied; this user may not write to the "
                                         "folder or replace the file."));
            }
            if (write || !fullDisk) {
                EXPECT_TRUE(EndedWithAbort(t.sim)); // let go before a block went
                EXPECT_TRUE(CommandsOf(t.sim, CMD_WRITE_BLOCK).empty());
                EXPECT_TRUE(CommandsOf(t.sim, CMD_READ_BLOCK).empty());
            }
            if (!write) {
                EXPECT_TRUE(t.ImageBytes() == before);
            }
            EXPECT_TRUE(
                QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(u"~~Temp").isEmpty());
            if (place == Place::LockedFolder) {
                RefusedTarget::OpenToOthers(temp);
            }
        }
    }
}

TEST(RWDlgFailures, AFailedBlockShowsTheFailureSendsNoExitAndKeepsImageFileAndModel) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        RWDlgFixture t(QStringLiteral("XR410"), 2);
        t.sim.SetStoredCodeplug(t.DefaultCodeplug());
        t.sim.UnplugAtTransfer(12); // a few blocks in
        const QByteArray before = t.ImageBytes();
        CRWDlg dlg(nullptr, write);
        t.Run(dlg);
        // The text says the link failed.
        EXPECT_EQ(t.results, QStringList{Text(write ? 232 : 234) + u'\n' + Text(80946)});
        EXPECT_TRUE(CommandsOf(t.sim, CMD_EXIT_PROGRAM).empty());
        if (!write) {
            EXPECT_TRUE(t.ImageBytes() == before);
        }
        EXPECT_EQ(g_strCurrentFile, QStringLiteral("/some/file.dat"));
        EXPECT_EQ(g_strRadioModel, QStringLiteral("XR410"));
        EXPECT_EQ(t.rebuilds, 0);
        EXPECT_TRUE(NoTemporaryFilesIn(g_strAppDir));
    }
}

TEST(RWDlgFailures, EveryFailureSaysWhy) {
    struct Case {
        const char* name;
        bool write;
        std::function<void(RWDlgFixture&, QByteArray&)> setup;
        int text;   // the result or message text
        int reason; // the reason under it
        bool box;   // a message box (else the result dialog)
    };
    // Transfers are counted from 1: the enter request is transfers 1 (its frame) and 2 (the reply); the
    // first block request follows.
    const Case cases[] = {
        {"no answer to the enter request", false,
         [](RWDlgFixture& t, QByteArray&) { t.sim.NotReadyReads(g_nRetryCount); }, 427, 80943, true},
        {"enter request refused", true,
         [](RWDlgFixture& t, QByteArray&) {
             t.sim.FaultNextReply(RadioSimulator::ReplyFault::WrongReplyCode);
         },
         427, 80944, true},
        {"enter reply spoilt", false,
         [](RWDlgFixture& t, QByteArray&) {
             t.sim.FaultNextReply(RadioSimulator::ReplyFault::BadFrameCheck);
         },
         427, 80946, true},
        {"no answer to a block read", false,
         [](RWDlgFixture& t, QByteArray&) { t.sim.FailWithScsiStatus(4, g_nRetryCount); }, 234, 80943, false},
        {"no answer to a block write", true,
         [](RWDlgFixture& t, QByteArray&) { t.sim.FailWithScsiStatus(3, g_nRetryCount); }, 232, 80943, false},
        {"block read refused after the radio's codeplug ended", false,
         [](RWDlgFixture&, QByteArray& stored) {
             // The codeplug announces more than it holds: the radio refuses the read behind its end.
             const auto announced = static_cast<uint32_t>(stored.size() + 1500);
             for (int i = 0; i < 4; ++i) {
                 stored[24 + i] = static_cast<char>(announced >> (8 * i) & 0xFF);
             }
         },
         234, 80944, false},
        {"no size announced", false,
         [](RWDlgFixture&, QByteArray& stored) { std::memset(stored.data() + 24, 0, 4); }, 234, 80945, false},
        {"radio unplugged during a write", true,
         [](RWDlgFixture& t, QByteArray&) { t.sim.UnplugAtTransfer(5); }, 232, 80946, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RWDlgFixture t(QStringLiteral("XR410"), 2);
        QByteArray stored = t.DefaultCodeplug();
        c.setup(t, stored);
        t.sim.SetStoredCodeplug(stored);
        const QByteArray before = t.ImageBytes();
        CRWDlg dlg(nullptr, c.write);
        t.Run(dlg);
        const QString expected = Text(c.text) + u'\n' + Text(c.reason);
        EXPECT_EQ(c.box ? t.Messages() : t.results, QStringList{expected});
        EXPECT_TRUE(c.box ? t.results.isEmpty() : t.Messages().isEmpty());
        if (!c.write) {
            EXPECT_TRUE(t.ImageBytes() == before);
        }
        EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1841"))->isEnabled());
        EXPECT_NE(dlg.findChild<QLabel*>(QStringLiteral("1486"))->text(), Text(80033)); // no longer waiting
    }
}

namespace {

// The texts the status line showed on the screen, with whether the block loop was running at the time.
class StatusWatch : public QObject {
public:
    StatusWatch(CRWDlg& dlg) : m_dlg(dlg), m_label(dlg.findChild<QLabel*>(QStringLiteral("1486"))) {
        m_label->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            shown.push_back({m_label->text(), m_dlg.IsTransferRunning()});
        }
        return false;
    }
    std::vector<std::pair<QString, bool>> shown;

private:
    CRWDlg& m_dlg;
    QLabel* m_label;
};

} // namespace

TEST(RWDlgWaiting, ARequestThatWaitsForTheRadioShowsThatTheDialogWaits) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    // A slow radio with a codeplug of one short block (it does not load, which ends the read early).
    QByteArray stored(100, '\x55');
    for (int i = 0; i < 4; ++i) {
        stored[24 + i] = static_cast<char>(100 >> (8 * i) & 0xFF);
    }
    t.sim.SetStoredCodeplug(stored);
    // Each request takes at least two transfers of 600 ms: long after the wait is shown (250 ms), however
    // late a loaded machine runs the dialog's timer.
    t.sim.SetTransferDelay(600);
    CRWDlg dlg(nullptr, false);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg)); // on the screen before the user presses Read
    StatusWatch watch(dlg);
    t.Run(dlg);
    const auto waited = [&](bool inLoop) {
        return std::any_of(watch.shown.begin(), watch.shown.end(),
                           [&](const auto& s) { return s.first == Text(80033) && s.second == inLoop; });
    };
    EXPECT_TRUE(waited(false)); // the enter request
    EXPECT_TRUE(waited(true));  // the block request
    EXPECT_EQ(t.Messages(), QStringList{Text(211)});
    EXPECT_NE(dlg.findChild<QLabel*>(QStringLiteral("1486"))->text(), Text(80033));
}

TEST(RWDlgFailures, AReadOfMoreThanAnnouncedOrOfAnUnloadableFileLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        int announcedDelta; // added to the true length at bytes 24 to 27
        bool spoil;         // the codeplug is not a loadable file
        int result;         // result dialog text, or 0
        int message;        // message box text, or 0
        int reason = 0;     // the reason under the result
    };
    const Case cases[] = {
        {"more than announced", -1500, false, 234, 0, 80945},
        {"not loadable", 0, true, 0, 211},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RWDlgFixture t(QStringLiteral("XR410"), 2);
        QByteArray stored = t.DefaultCodeplug();
        const auto announced = static_cast<uint32_t>(stored.size() + c.announcedDelta);
        for (int i = 0; i < 4; ++i) {
            stored[24 + i] = static_cast<char>(announced >> (8 * i) & 0xFF);
        }
        if (c.spoil) {
            std::memset(stored.data() + 52, 0x00, 64); // the model text of the file
        }
        t.sim.SetStoredCodeplug(stored);
        const CodeplugModelGlobals model = CodeplugModelGlobals::Capture();
        const QByteArray before = t.ImageBytes();
        CRWDlg dlg(nullptr, false);
        t.Run(dlg);
        EXPECT_EQ(t.results, c.result ? QStringList{Text(c.result) + u'\n' + Text(c.reason)} : QStringList{});
        EXPECT_EQ(t.Messages(), c.message ? QStringList{Text(c.message)} : QStringList{});
        EXPECT_TRUE(t.ImageBytes() == before);
        EXPECT_EQ(g_strCurrentFile, QStringLiteral("/some/file.dat"));
        EXPECT_EQ(g_strRadioModel, model.radioModel);
        EXPECT_EQ(g_nFreqNo, model.freqNo);
        EXPECT_EQ(g_bReadNotSaved, 0);
        EXPECT_EQ(t.sim.ProgrammingMode(), -1);
    }
}

// A radio whose codeplug gives one number to two records: the read is refused with the table and the number,
// as Open refuses such a file, and the image, the current file and the model stay as they were.
TEST(RWDlgFailures, ARadioCodeplugNamingANumberTwiceIsRefusedWithTheTableAndTheNumber) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    const QByteArray twoZones = t.DefaultCodeplug([](CMachineData& image) {
        std::memcpy(image.Data() + ZONE_TABLE.Record(1), image.Data() + ZONE_TABLE.Record(0),
                    ZONE_TABLE.recordSize);
    });
    CRecFile file(std::vector<uint8_t>(twoZones.begin(), twoZones.end()));
    const std::vector<int32_t> zones =
        RecTreeChildren(&file, RecTreeFindPath(&file, "/11/1"), RECTREE_WANT_DATA, 2);
    ASSERT_EQ(zones.size(), 2u);
    std::vector<uint8_t> record(static_cast<size_t>(RecTreeDataLength(&file, zones[1])));
    ASSERT_EQ(RecTreeReadData(&file, zones[1], record.data(), static_cast<int32_t>(record.size())),
              static_cast<int32_t>(record.size()));
    record[0x20] = 1; // the zone number of the stored record
    record[0x21] = 0;
    ASSERT_EQ(RecTreeWriteData(&file, zones[1], record.data(), static_cast<int32_t>(record.size())),
              static_cast<int32_t>(record.size()));
    t.sim.SetStoredCodeplug(QByteArray(reinterpret_cast<const char*>(file.Bytes().data()),
                                       static_cast<qsizetype>(file.Bytes().size())));
    const CodeplugModelGlobals model = CodeplugModelGlobals::Capture();
    const QByteArray before = t.ImageBytes();
    CRWDlg dlg(nullptr, false);
    t.Run(dlg);
    EXPECT_EQ(t.Messages(), QStringList{QStringLiteral(
                                "Zones: number 1 is used twice in the file, so nothing was changed.")});
    EXPECT_TRUE(t.results.isEmpty());
    EXPECT_TRUE(t.ImageBytes() == before);
    EXPECT_EQ(g_strCurrentFile, QStringLiteral("/some/file.dat"));
    EXPECT_EQ(g_strRadioModel, model.radioModel);
    EXPECT_EQ(g_bReadNotSaved, 0);
    EXPECT_EQ(t.sim.ProgrammingMode(), -1);
}

TEST(RWDlgStop, StoppingAReadOrWriteLetsTheRadioGoWithoutAResultAndKeepsTheImage) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        RWDlgFixture t(QStringLiteral("XR410"), 2);
        const QByteArray stored = t.DefaultCodeplug();
        t.sim.SetStoredCodeplug(stored);
        const QByteArray before = t.ImageBytes();
        CRWDlg dlg(nullptr, write);
        // The radio holds a transfer of the blocks until Stop has been pressed.
        auto hold = t.sim.HoldTransfers(t.sim.TransferCount() + 40);
        dlg.show();
        auto* stop = dlg.findChild<QPushButton*>(QStringLiteral("1088"));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1841")), Qt::LeftButton);
        ASSERT_TRUE(dlg.IsTransferRunning());
        EXPECT_EQ(stop->text(), Text(90052));
        // The dialog stays responsive while the blocks move.
        ASSERT_TRUE(WaitUntil([&] { return t.sim.Holding(); }));
        ASSERT_TRUE(PostedEventsHandled()); // the progress of the blocks before it
        EXPECT_GT(dlg.findChild<QProgressBar*>(QStringLiteral("1481"))->value(), 2);
        QTest::mouseClick(stop, Qt::LeftButton);
        hold.Release();
        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsTransferRunning(); }));
        PageFixture::ProcessEvents();
        EXPECT_TRUE(t.results.isEmpty());
        EXPECT_TRUE(t.Messages().isEmpty());
        EXPECT_TRUE(EndedWithAbort(t.sim));
        EXPECT_EQ(stop->text(), Text(80015));
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("1486"))->text(), Text(80947)); // says it stopped
        EXPECT_TRUE(dlg.isVisible());
        if (!write) {
            EXPECT_TRUE(t.ImageBytes() == before);
        }
        EXPECT_EQ(g_strCurrentFile, QStringLiteral("/some/file.dat"));
        EXPECT_TRUE(t.sim.StoredCodeplug() == stored); // a stopped write stores nothing
    }
}

TEST(RWDlgAutoClose, TheTickedBoxClosesAfterTheResultAndIsRemembered) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    t.sim.SetStoredCodeplug(t.DefaultCodeplug());
    {
        CRWDlg dlg(nullptr, false);
        auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("1760"));
        EXPECT_FALSE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
        t.Run(dlg);
        EXPECT_EQ(t.results, QStringList{Text(235)});
        EXPECT_FALSE(dlg.isVisible());
    }
    CRWDlg again(nullptr, true);
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("1760"))->isChecked());
}

// The tick cannot be stored (the program folder is not this user's to write): the user is told at once, with
// the settings file and why; the box stays as ticked for this run.
TEST(RWDlgAutoClose, ATickTheSettingsFileCannotTakeIsToldAtOnce) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    const QString settings = t.fix.Folder().FilePath(QStringLiteral("system.ini"));
    CRWDlg dlg(nullptr, false);
    dlg.show();
    auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("1760"));
    {
        LockedFolder locked(t.fix.Folder().Path());
        ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    EXPECT_EQ(t.Messages(),
              QStringList{Text(98011) + "\nFile: " + settings +
                          "\nReason: permission denied; this user may not write to the folder or "
                          "replace the file."});
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(CBase::ReadIniString(QStringLiteral("option"), QStringLiteral("auto_close_rw_window")), "");

    t.fix.Prompts().Clear();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_TRUE(t.Messages().isEmpty());
    EXPECT_EQ(CBase::ReadIniString(QStringLiteral("option"), QStringLiteral("auto_close_rw_window")), "1");
}

TEST(RWDlgOptions, MissingOptionsSwitchOffTheirSettingsAndShowTheNotice) {
    RWDlgFixture t(QStringLiteral("XR410"), 2);
    t.sim.identity.options = 0; // no option at all
    uint8_t* info = g_pMachineData->Area(GENERAL_EXTENDED_SETTINGS);
    info[3] = 1;
    // An analog channel with scrambling.
    uint8_t* channel = g_pMachineData->Data() + CHANNEL_TABLE.Record(0);
    channel[116] = 1;
    channel[117] = 0;
    channel[34] = 1;
    channel[88] = 1;
    g_bDataModified = 0;
    CRWDlg dlg(nullptr, true);
    t.Run(dlg);
    EXPECT_EQ(t.results, QStringList{Text(233)});
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_EQ(info[3], 0);
    EXPECT_EQ(channel[88], 0);
    const QString notice = dlg.findChild<QLabel*>(QStringLiteral("1989"))->text();
    EXPECT_TRUE(notice.startsWith(Text(80058)));
    EXPECT_TRUE(notice.contains(Text(1028)));
    EXPECT_TRUE(notice.contains(Text(4834)));
    EXPECT_FALSE(notice.endsWith(u','));
}

} // namespace

// A read or write whose programming end the radio answers only after the dialog stopped waiting for it: the
// exchange fails, and the next read, which opens the radio anew, reads that answer away before its own
// requests and works at once, whether the radio is attached in the program or served on the radiosim socket.
// The end's answer comes within the next read's first wait for it, or only once the next read's entry has
// gone out: either way the next read works at once, and the user is not told the radio refused its entry.
TEST(RWDlgLateReply, TheReadAfterAnExchangeWhoseEndWasAnsweredLateWorksAtOnce) {
    for (const int lateReads :
         {RWDlgFixture::kAfterItsOperationReads, RWDlgFixture::kWithTheNextRequestReads}) {
        for (const bool socket : {false, true}) {
            for (const bool write : {false, true}) {
                SCOPED_TRACE(testing::Message() << (write ? "write" : "read") << (socket ? ", socket" : "")
                                                << ", answered " << lateReads << " reads late");
                RWDlgFixture t(QStringLiteral("XR410"), 2);
                if (socket) {
                    t.ServeOnSocket();
                }
                const QByteArray stored = t.DefaultCodeplug();
                t.sim.SetStoredCodeplug(stored);
                t.EndWithTheLastReplyLate(write, lateReads);
                t.sim.ClearTranscript();
                CRWDlg dlg(nullptr, false);
                t.Run(dlg);
                EXPECT_EQ(t.results, QStringList{Text(235)});
                EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'\n').toStdString();
                EXPECT_EQ(g_bReadNotSaved, 1);
                const auto commands = t.sim.Commands();
                ASSERT_FALSE(commands.empty());
                EXPECT_EQ(commands.front().code, CMD_ENTER_PROGRAM);
                EXPECT_EQ(commands.back().code, CMD_EXIT_PROGRAM);
                EXPECT_EQ(commands.back().body, QByteArray(1, '\0'));
                EXPECT_EQ(t.sim.ProgrammingMode(), -1);
                EXPECT_TRUE(t.sim.Violations().isEmpty()) << t.sim.Violations().join(u'\n').toStdString();
            }
        }
    }
}

namespace {

// The ways a user leaves the read/write dialog or its exchange.
enum class WayOut { Stop, Escape, CloseBox };

const char* WayName(WayOut way) {
    switch (way) {
    case WayOut::Stop:
        return "Stop";
    case WayOut::Escape:
        return "Esc";
    case WayOut::CloseBox:
        return "the close box";
    }
    return "";
}

void TakeWayOut(CRWDlg& dlg, WayOut way) {
    switch (way) {
    case WayOut::Stop:
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1088")), Qt::LeftButton);
        break;
    case WayOut::Escape:
        QTest::keyClick(&dlg, Qt::Key_Escape);
        break;
    case WayOut::CloseBox:
        dlg.windowHandle()->close();
        break;
    }
}

} // namespace

// Every control of the read/write dialog pressed while the radio is taken out of programming mode at the end
// of a read or a write (its answer to the leave held), the way out last: nothing goes to the radio after the
// leave, the result is told, and the dialog closes once the radio was let go.
TEST(RWDlgWaysOut, EveryControlPressedDuringTheLeaveSendsNothingAfterIt) {
    for (const bool write : {false, true}) {
        for (const WayOut way : {WayOut::Escape, WayOut::CloseBox}) {
            SCOPED_TRACE(testing::Message() << WayName(way) << (write ? ", write" : ", read"));
            RWDlgFixture t(QStringLiteral("XR410"), 2);
            t.sim.SetStoredCodeplug(t.DefaultCodeplug());
            CRWDlg dlg(nullptr, write);
            dlg.show();
            {
                // The block loop's worker waits at its first request while the dialog's own requests (on its
                // thread) have entered programming mode; then the leave's answer is held.
                auto blocks = t.sim.HoldTransfers(t.sim.TransferCount() + 3);
                QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1841")), Qt::LeftButton);
                ASSERT_TRUE(WaitUntil([&] { return t.sim.Holding(); }));
                ASSERT_EQ(t.sim.CommandCodes(), std::vector<uint16_t>{CMD_ENTER_PROGRAM});
                SleepGate gate;
                t.sim.HoldReplyTo(CMD_EXIT_PROGRAM);
                blocks.Release();
                ASSERT_TRUE(WaitUntil([&] { return t.sim.HoldingReply(); }));
                for (const char* id : {"1841", "1088", "1760", "1841", "1088"}) {
                    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QLatin1String(id)), Qt::LeftButton);
                }
                QTest::keyClick(&dlg, Qt::Key_Return);
                TakeWayOut(dlg, way);
                t.sim.ReleaseReply();
            }
            ASSERT_TRUE(WaitUntil([&] { return !dlg.IsTransferRunning(); }));
            ASSERT_TRUE(PostedEventsHandled());
            EXPECT_EQ(t.results, QStringList{CBase::GetLangText(write ? 233 : 235)});
            const auto exits = CommandsOf(t.sim, CMD_EXIT_PROGRAM);
            ASSERT_EQ(exits.size(), 1U);
            EXPECT_EQ(exits.front().body, QByteArray(1, '\0'));
            EXPECT_EQ(t.sim.CommandCodes().back(), CMD_EXIT_PROGRAM); // nothing after the leave
            EXPECT_EQ(t.sim.Modes(), QStringLiteral("normal"));
            EXPECT_FALSE(dlg.isVisible());
        }
    }
}

// Every way out of a codeplug read or write, at every moment the user can take it, with a radio that answers
// at once and one whose transfers take a few milliseconds, leaves the radio in normal mode, told once to
// leave programming mode, and that last: while a block's answer is awaited (the radio holds it until the
// user has acted), and after a failure was shown while the radio still owed that answer. Esc and the close
// box close the dialog once the radio was let go; Stop leaves it open. (While the dialog enters programming
// mode it waits for the radio with its window busy; the password dialog's Cancel is covered with the
// password loop.)
TEST(RWDlgWaysOut, EveryWayOutAtEveryMomentLeavesTheRadioInNormalMode) {
    enum class Moment { AnswerAwaited, AfterAFailureWhileOwing };
    for (const Moment moment : {Moment::AnswerAwaited, Moment::AfterAFailureWhileOwing}) {
        for (const WayOut way : {WayOut::Stop, WayOut::Escape, WayOut::CloseBox}) {
            for (const bool write : {false, true}) {
                for (const int delayMs : {0, 5}) {
                    if (delayMs > 0 && moment != Moment::AnswerAwaited) {
                        continue; // a radio that never answers costs a slow radio seconds a wait
                    }
                    SCOPED_TRACE(testing::Message()
                                 << WayName(way) << (write ? ", write" : ", read")
                                 << (moment == Moment::AnswerAwaited ? ", a block's answer awaited"
                                                                     : ", after a failure, the radio owing")
                                 << ", " << delayMs << " ms a transfer");
                    RWDlgFixture t(QStringLiteral("XR410"), 2);
                    t.sim.SetStoredCodeplug(t.DefaultCodeplug());
                    const uint16_t block = write ? CMD_WRITE_BLOCK : CMD_READ_BLOCK;
                    CRWDlg dlg(nullptr, write);
                    dlg.show();
                    if (moment == Moment::AnswerAwaited) {
                        t.sim.SetTransferDelay(delayMs);
                        t.sim.HoldReplyTo(block, 3);
                        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1841")),
                                          Qt::LeftButton);
                        ASSERT_TRUE(WaitUntil([&] { return t.sim.HoldingReply(); }));
                        TakeWayOut(dlg, way);
                        t.sim.ReleaseReply();
                        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsTransferRunning(); }));
                        ASSERT_TRUE(PostedEventsHandled());
                        EXPECT_EQ(dlg.isVisible(), way == WayOut::Stop);
                        EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'\n').toStdString();
                    } else {
                        t.sim.LateReplyTo(block, 5000, 3); // later than the block's wait and the abort's
                        t.Run(dlg);
                        ASSERT_EQ(t.results.size(), 1);
                        TakeWayOut(dlg, way);
                        PageFixture::ProcessEvents();
                        EXPECT_FALSE(dlg.isVisible());
                    }
                    EXPECT_EQ(t.sim.Modes(), QStringLiteral("normal"));
                    const auto exits = CommandsOf(t.sim, CMD_EXIT_PROGRAM);
                    ASSERT_EQ(exits.size(), 1U);
                    EXPECT_EQ(exits.front().body, QByteArray(1, '\1'));
                    EXPECT_EQ(t.sim.CommandCodes().back(), CMD_EXIT_PROGRAM); // nothing after the leave
                    EXPECT_TRUE(t.sim.Violations().isEmpty()) << t.sim.Violations().join(u'\n').toStdString();
                }
            }
        }
    }
}
