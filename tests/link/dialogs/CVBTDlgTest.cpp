// The voice-prompt tool as a user runs it: groups picked with ">>" and put back with "<<", clips given files
// one by one or from a folder, the table saved and opened, and the picked groups written to the simulator.
#include "LinkDialogHelpers.h"
#include "RWDlgFixture.h"
#include "support/WavFile.h"

#include "common/Base.h"
#include "common/controls/PromptService.h"
#include "link/VoiceClipTable.h"
#include "link/dialogs/CVBTDlg.h"
#include "link/dialogs/LinkDialogServices.h"
#include "support/FileBytes.h"
#include "support/LockedFolder.h"
#include "support/OrdinaryUser.h"
#include "support/RefusedTarget.h"
#include "support/WaitUntil.h"
#include "support/widgets/SmallScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

class CVBTDlgTest : public ::testing::Test {
protected:
    RWDlgFixture t{QStringLiteral("XR410"), 2};
    QTemporaryDir dir;
    QString folder;

    void SetUp() override {
        LinkDialogServices::Current().chooseFolder = [this](QWidget*) { return folder; };
    }
    void TearDown() override {
        LinkDialogServices::Current().chooseFolder = [](QWidget*) { return QString(); };
    }
    // A folder of clips titled 1 to 16; clip n holds 100 samples of the byte n.
    QString ClipFolder(const QString& name, char base) {
        QDir(dir.path()).mkpath(name);
        const QString path = dir.filePath(name);
        for (int n = 1; n <= 16; ++n) {
            QFile file(path + QStringLiteral("/%1.wav").arg(n));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(Wav(QByteArray(100, static_cast<char>(base + n))));
        }
        return path;
    }
    static void Click(CCVBTDlg& dlg, const char* id) {
        QTest::mouseClick(dlg.findChild<QPushButton*>(QLatin1String(id)), Qt::LeftButton);
    }
    // Write, then the wait until the write has ended and told its result.
    static void WriteToRadio(CCVBTDlg& dlg) {
        Click(dlg, "1011");
        ASSERT_TRUE(WaitUntil([&dlg] { return !dlg.IsWriting(); }, 30000));
        PageFixture::ProcessEvents();
    }
    static QTreeWidget* List(CCVBTDlg& dlg, const char* id) {
        return dlg.findChild<QTreeWidget*>(QLatin1String(id));
    }
    static QTabBar* Tabs(CCVBTDlg& dlg) { return dlg.findChild<QTabBar*>(QStringLiteral("1006")); }
    static QString Cell(CCVBTDlg& dlg, int row, int column) {
        return dlg.findChild<QTableWidget*>(QStringLiteral("1005"))->item(row, column)->text();
    }
};

} // namespace

TEST_F(CVBTDlgTest, PickedGroupsGetTheirClipsAndGoToTheRadio) {
    CCVBTDlg dlg;
    dlg.show();
    EXPECT_EQ(List(dlg, "1015")->topLevelItemCount(), 9);
    EXPECT_EQ(List(dlg, "1016")->topLevelItemCount(), 0);
    Click(dlg, "1011");
    EXPECT_EQ(t.Messages(), QStringList{Text(7431)});
    t.fix.Prompts().Clear();
    Click(dlg, "1001"); // the first group of list A
    Click(dlg, "1001"); // and the next
    ASSERT_EQ(Tabs(dlg)->count(), 2);
    EXPECT_EQ(Tabs(dlg)->tabText(0), Text(7402));
    EXPECT_EQ(Tabs(dlg)->tabText(1), Text(7403));
    folder = ClipFolder(QStringLiteral("a"), 'a');
    Tabs(dlg)->setCurrentIndex(0);
    Click(dlg, "1018");
    EXPECT_EQ(Cell(dlg, 6, 1), folder + QStringLiteral("/7.wav"));
    EXPECT_EQ(Cell(dlg, 6, 2), QStringLiteral("144"));
    EXPECT_EQ(Cell(dlg, 6, 3), Text(7428));
    // The second group lacks its clips: nothing is written, and the clips without a file are named.
    Click(dlg, "1011");
    EXPECT_EQ(
        t.Messages(),
        QStringList{Text(7430) + QStringLiteral("\nGroup \"Channel\", clips without a file: 1, 2, 3, 4, 5, "
                                                "6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16")});
    EXPECT_TRUE(t.sim.Downloads().empty());
    t.fix.Prompts().Clear();
    folder = ClipFolder(QStringLiteral("b"), 'A');
    Tabs(dlg)->setCurrentIndex(1);
    Click(dlg, "1018");
    Click(dlg, "1011");
    EXPECT_FALSE(dlg.findChild<QPushButton*>(QStringLiteral("1012"))->isEnabled());
    QTest::keyClick(&dlg, Qt::Key_Escape); // no end while the write runs
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsWriting(); }, 30000));
    PageFixture::ProcessEvents();
    EXPECT_EQ(t.Messages(), QStringList{Text(90045)});
    const auto downloads = t.sim.Downloads();
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].request, QByteArray(1, '\0')); // the code of the first caption
    EXPECT_EQ(downloads[1].request, QByteArray(1, '\1'));
    for (int n = 1; n <= 16; ++n) {
        const QByteArray slot = downloads[1].body.mid((n - 1) * 32000, 32000);
        EXPECT_EQ(slot, QByteArray(100, static_cast<char>('A' + n)) + QByteArray(31900, '\0')) << n;
    }
    EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1012"))->isEnabled());
}

// After a read whose end the radio answered only once the read had ended, the voice tool, which opens the
// radio anew, writes its group at once: the late answer is not taken for the load command's.
TEST_F(CVBTDlgTest, AWriteAfterAnOperationWhoseLastReplyCameLateWorksAtOnce) {
    t.EndWithTheLastReplyLate();
    t.sim.ClearTranscript();
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001"); // the first group of list A
    folder = ClipFolder(QStringLiteral("a"), 'a');
    Click(dlg, "1018");
    WriteToRadio(dlg);
    EXPECT_EQ(t.Messages(), QStringList{Text(90045)});
    const auto downloads = t.sim.Downloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].request, QByteArray(1, '\0'));
    EXPECT_TRUE(downloads[0].complete);
    EXPECT_TRUE(t.sim.Violations().isEmpty()) << t.sim.Violations().join(u'\n').toStdString();
}

TEST_F(CVBTDlgTest, PuttingAGroupBackKeepsTheOthersClips) {
    CCVBTDlg dlg;
    dlg.show();
    for (int i = 0; i < 3; ++i) {
        Click(dlg, "1001");
    }
    for (int tab = 0; tab < 3; ++tab) {
        folder = ClipFolder(QStringLiteral("g%1").arg(tab), static_cast<char>('a' + 16 * tab));
        Tabs(dlg)->setCurrentIndex(tab);
        Click(dlg, "1018");
    }
    const VoiceClipTable before = dlg.Table();
    List(dlg, "1016")->setCurrentItem(List(dlg, "1016")->topLevelItem(0));
    Click(dlg, "1002");
    ASSERT_EQ(Tabs(dlg)->count(), 2);
    EXPECT_EQ(dlg.Table().clips[0], before.clips[1]);
    EXPECT_EQ(dlg.Table().clips[1], before.clips[2]);
    EXPECT_EQ(dlg.Table().clips[2], (std::array<VoiceClipTable::Clip, 16>{}));
    EXPECT_EQ(List(dlg, "1015")->topLevelItemCount(), 7);
    EXPECT_EQ(Tabs(dlg)->currentIndex(), 0);
}

TEST_F(CVBTDlgTest, ClipFilesTableFilesAndTheQuestionAtTheEnd) {
    CCVBTDlg dlg;
    dlg.show();
    // A clip of another format is refused.
    Click(dlg, "1001");
    auto* grid = dlg.findChild<QTableWidget*>(QStringLiteral("1005"));
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    auto* choose = dlg.findChild<QPushButton*>(QStringLiteral("1013"));
    ASSERT_TRUE(choose->isVisible());
    QFile bad(dir.filePath(QStringLiteral("loud.wav")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(Wav(QByteArray(10, 'x'), 16000));
    bad.close();
    t.fix.Prompts().AnswerFile(bad.fileName());
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(t.Messages(), QStringList{Text(7436) + u'\n' + Text(97844).arg(16000)});
    EXPECT_TRUE(Cell(dlg, 2, 1).isEmpty());
    QFile good(dir.filePath(QStringLiteral("ok.wav")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(Wav(QByteArray(10, 'x')));
    good.close();
    t.fix.Prompts().AnswerFile(good.fileName());
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(Cell(dlg, 2, 1), good.fileName());
    EXPECT_EQ(Cell(dlg, 2, 2), QStringLiteral("54"));
    // Saved, then ended without a change: no question.
    const QString table = dir.filePath(QStringLiteral("voice.asd"));
    t.fix.Prompts().Clear();
    t.fix.Prompts().AnswerFile(table);
    Click(dlg, "1522");
    QFile saved(table);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_EQ(bytes.size(), 168048);
    EXPECT_EQ(VoiceClipTable::FromBytes(bytes)->clips[0][2].path, good.fileName());
    // A file of another size is refused and the table stays.
    QFile wrong(dir.filePath(QStringLiteral("short.asd")));
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
    wrong.write(bytes.left(1000));
    wrong.close();
    t.fix.Prompts().AnswerFile(wrong.fileName());
    Click(dlg, "1521");
    EXPECT_EQ(t.Messages(),
              QStringList{Text(207) + "\nFile: " + wrong.fileName() +
                          "\nReason: it is not a voice prompt table: such a table holds exactly "
                          "168048 bytes."});
    EXPECT_EQ(dlg.Table().ToBytes(), bytes);
    t.fix.Prompts().Clear();
    Click(dlg, "1012");
    EXPECT_TRUE(t.Messages().isEmpty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(CBase::ReadIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")), table);
    // The next run opens the last table; a change asks before the end.
    CCVBTDlg again;
    again.show();
    EXPECT_EQ(again.Table().ToBytes(), bytes);
    Click(again, "1001");
    t.fix.Prompts().AnswerMessage(Prompt::kIdNo);
    Click(again, "1012");
    EXPECT_EQ(t.Messages(), QStringList{Text(7432)});
    // Yes saves through the save chooser before the end.
    CCVBTDlg third;
    third.show();
    Click(third, "1001");
    const QString other = dir.filePath(QStringLiteral("other.asd"));
    t.fix.Prompts().Clear();
    t.fix.Prompts().AnswerMessage(Prompt::kIdYes);
    t.fix.Prompts().AnswerFile(other);
    Click(third, "1012");
    EXPECT_EQ(QFileInfo(other).size(), 168048);
    EXPECT_EQ(CBase::ReadIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")), other);
}

// The last table is there but does not open (cut short): the tool says so with Open's words and the file
// when it shows, starts on a new table, and keeps the file as its last table until the user takes another.
TEST_F(CVBTDlgTest, ALastTableThatDoesNotOpenIsToldAndKeptAsTheLastTable) {
    const QString cut = dir.filePath(QStringLiteral("cut.asd"));
    ASSERT_TRUE(WriteFileBytes(cut, QByteArray(1000, 'v')));
    ASSERT_EQ(CBase::WriteIniString(QStringLiteral("cvbt"), QStringLiteral("file_path"), cut), 1);
    {
        CCVBTDlg dlg;
        EXPECT_TRUE(t.Messages().isEmpty()) << "told before the tool shows";
        dlg.show();
        EXPECT_EQ(t.Messages(), QStringList{Text(207) + "\n\n" + Text(98509) + u'\n' + cut});
        QStringList captions;
        for (const VoiceClipTable::Group& group : dlg.Table().listA) {
            captions << group.caption;
        }
        EXPECT_TRUE(dlg.Table() == VoiceClipTable::New(captions)); // a new table
        Click(dlg, "1012");
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(CBase::ReadIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")), cut);
    EXPECT_EQ(ReadFileBytes(cut), QByteArray(1000, 'v'));

    // New is another table: the refused one is no longer the last.
    t.fix.Prompts().Clear();
    CCVBTDlg again;
    again.show();
    EXPECT_EQ(t.Messages().size(), 1);
    Click(again, "1019"); // New
    Click(again, "1012");
    EXPECT_EQ(CBase::ReadIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")), "");
}

// The settings file cannot take the table the tool ends on (the program folder is not this user's to write):
// the end says so, with the settings file and why, and the tool still ends; its table file is whole.
TEST_F(CVBTDlgTest, AnEndTheSettingsFileCannotRecordIsToldAndStillEnds) {
    ASSERT_TRUE(RefusedTarget::OpenToOthers(t.fix.Folder().Path()));
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("voice.asd"));
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    t.fix.Prompts().AnswerFile(table);
    Click(dlg, "1522");
    const QByteArray saved = ReadFileBytes(table);
    ASSERT_EQ(saved.size(), 168048);
    t.fix.Prompts().Clear();
    {
        LockedFolder locked(t.fix.Folder().Path());
        ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
        Click(dlg, "1012");
    }
    EXPECT_EQ(t.Messages(),
              QStringList{Text(98011) + "\nFile: " + t.fix.Folder().FilePath("system.ini") +
                          "\nReason: permission denied; this user may not write to the folder or "
                          "replace the file."});
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadFileBytes(table), saved);
    EXPECT_EQ(CBase::ReadIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")), "");
}

// Save into a place the table cannot go (a missing folder, a folder this user may not write into, a full
// disk, a FIFO or a link to a device): the message names the file and why, the file there stays whole, and
// the table keeps its edits.
TEST_F(CVBTDlgTest, ASaveThatCannotBeWrittenSaysWhichFileAndWhy) {
    ASSERT_TRUE(RefusedTarget::OpenToOthers(t.fix.Folder().Path()));
    for (const RefusedTarget::Place place : RefusedTarget::kEveryPlace) {
        RefusedTarget target(place, QStringLiteral("voice.asd"), QByteArray(168048, 'v'));
        if (!target.Unavailable().isEmpty()) {
            GTEST_SKIP() << target.Unavailable().toStdString();
        }
        SCOPED_TRACE(target.What());
        CCVBTDlg dlg;
        dlg.show();
        Click(dlg, "1001"); // a group picked
        const QByteArray edited = dlg.Table().ToBytes();
        t.fix.Prompts().Clear();
        t.fix.Prompts().AnswerFile(target.Path());
        {
            const auto refused = target.Refuse();
            Click(dlg, "1522");
        }
        EXPECT_EQ(t.Messages(), QStringList{"The file could not be saved!\nFile: " + target.Path() + u'\n' +
                                            target.ReasonLine()});
        EXPECT_TRUE(target.Untouched());
        EXPECT_EQ(dlg.Table().ToBytes(), edited);
    }
}

TEST_F(CVBTDlgTest, YesThenNoSaveKeepsTheToolOpenWithItsEdits) {
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001"); // a group picked: the table differs from the last saved one
    const QByteArray edited = dlg.Table().ToBytes();
    // Yes, then the save chooser cancelled.
    t.fix.Prompts().Clear();
    t.fix.Prompts().AnswerMessage(Prompt::kIdYes);
    Click(dlg, "1012");
    EXPECT_EQ(t.Messages(), QStringList{Text(7433)});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Table().ToBytes(), edited);
    // Yes, then a file that cannot be written; the window's close box asks the same.
    t.fix.Prompts().Clear();
    t.fix.Prompts().AnswerMessage(Prompt::kIdYes);
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/voice.asd"));
    t.fix.Prompts().AnswerFile(missing);
    dlg.close();
    EXPECT_EQ(t.Messages(), (QStringList{Text(7433), "The file could not be saved!\nFile: " + missing +
                                                         "\nReason: the folder does not exist."}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Table().ToBytes(), edited);
    // No ends it without saving.
    t.fix.Prompts().Clear();
    t.fix.Prompts().AnswerMessage(Prompt::kIdNo);
    Click(dlg, "1012");
    EXPECT_FALSE(dlg.isVisible());
}

// The chooser refuses a clip it cannot send and says what is wrong with it; the row stays empty. A clip whose
// chunks lie around the format and the samples, as editors write them, is taken.
TEST_F(CVBTDlgTest, TheChooserSaysWhatIsWrongWithARefusedClip) {
    const QByteArray samples(10, 'x');
    const QByteArray list = WavChunk("LIST", "INFOISFT" + QByteArray::fromHex("05000000") + "Edit");
    const auto format = [&samples](uint16_t tag, uint16_t bits) {
        return RiffWave(WavChunk("fmt ", WavFormatBody(tag, 1, 8000, bits)) + WavChunk("data", samples));
    };
    const auto refused = [](int reason) { return Text(7436) + u'\n' + Text(reason); };
    const struct {
        const char* what;
        QByteArray bytes;
        QString shown; // empty: taken
    } cases[] = {
        {"a header alone", Wav(QByteArray()), Text(97660)},
        {"half a sample", Wav(QByteArray(1, 'x')), Text(97660)},
        {"no data chunk", RiffWave(WavChunk("fmt ", WavFormatBody(1, 1, 8000, 16)) + list), Text(97660)},
        {"16 kHz", Wav(samples, 16000), refused(97844).arg(16000)},
        {"73,536 Hz", Wav(samples, 73536), refused(97844).arg(73536)},
        {"stereo", Wav(samples, 8000, 16, 2), refused(97843).arg(2)},
        {"floating point claiming 16 bits", format(3, 16), refused(97842).arg(3)},
        {"A-law claiming 16 bits", format(6, 16), refused(97842).arg(6)},
        {"8-bit", Wav(samples, 8000, 8), refused(97845).arg(8)},
        {"no RIFF WAVE", QByteArray("ID3") + Wav(samples), refused(97841)},
        {"an extensible header of floating point",
         RiffWave(
             WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, WavExtension(16, 4, kWavSubtypeFloat))) +
             WavChunk("data", samples)),
         Text(7436) +
             QStringLiteral("\nIts format chunk is an extensible header (format 65534) whose subformat "
                            "{00000003-0000-0010-8000-00AA00389B71} is not PCM.")},
        {"an extensible header without its extension",
         RiffWave(WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, QByteArray(2, '\0'))) +
                  WavChunk("data", samples)),
         refused(98501)},
        {"a data chunk longer than the file", Wav(samples).chopped(3),
         QStringLiteral(
             "Its data chunk claims 10 bytes of samples, but the file holds only 7 of them: the file is "
             "cut short or was never finished.")},
        {"an extensible header whose subformat is PCM",
         RiffWave(WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, WavExtension(16, 4, kWavSubtypePcm))) +
                  WavChunk("data", samples)),
         {}},
        {"a LIST chunk before fmt",
         RiffWave(list + WavChunk("fmt ", WavFormatBody(1, 1, 8000, 16)) + WavChunk("data", samples)),
         {}},
    };
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    auto* grid = dlg.findChild<QTableWidget*>(QStringLiteral("1005"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(3, 1)).center());
    auto* choose = dlg.findChild<QPushButton*>(QStringLiteral("1013"));
    ASSERT_TRUE(choose->isVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile clip(dir.filePath(QStringLiteral("clip.wav")));
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly | QIODevice::Truncate));
        clip.write(c.bytes);
        clip.close();
        t.fix.Prompts().Clear();
        t.fix.Prompts().AnswerFile(clip.fileName());
        QTest::mouseClick(choose, Qt::LeftButton);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(t.Messages().isEmpty());
            EXPECT_EQ(Cell(dlg, 3, 1), clip.fileName());
            EXPECT_EQ(Cell(dlg, 3, 2), QString::number(c.bytes.size()));
            continue;
        }
        EXPECT_EQ(t.Messages(), QStringList{c.shown});
        EXPECT_TRUE(Cell(dlg, 3, 1).isEmpty());
    }
    EXPECT_NE(Text(97660), Text(7436));
}

// Clips as editors write them, with LIST chunks before the format and after the samples: the radio gets the
// bytes of each clip's data chunk and nothing of the chunks around it; of a chunk of odd size (its pad byte
// follows) only the whole samples, never the half sample at its end.
TEST_F(CVBTDlgTest, TheRadioGetsTheDataChunkOfEachClipOnly) {
    QDir(dir.path()).mkpath(QStringLiteral("edited"));
    folder = dir.filePath(QStringLiteral("edited"));
    const QByteArray list = WavChunk("LIST", "INFOISFT" + QByteArray::fromHex("0d000000") + "Sound Editor");
    for (int n = 1; n <= 16; ++n) {
        const QByteArray samples(100 + n, static_cast<char>('a' + n));
        const QByteArray pcm = WavChunk("fmt ", WavFormatBody(1, 1, 8000, 16));
        const QByteArray data = WavChunk("data", samples);
        QFile file(folder + QStringLiteral("/%1.wav").arg(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(n % 2 ? RiffWave(list + pcm + data) : RiffWave(pcm + data + list + list));
    }
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    Tabs(dlg)->setCurrentIndex(0);
    Click(dlg, "1018");
    WriteToRadio(dlg);
    EXPECT_EQ(t.Messages(), QStringList{Text(90045)});
    const auto downloads = t.sim.Downloads();
    ASSERT_EQ(downloads.size(), 1u);
    for (int n = 1; n <= 16; ++n) {
        const QByteArray slot = downloads[0].body.mid((n - 1) * 32000, 32000);
        const int whole = 100 + n - n % 2;
        EXPECT_EQ(slot, QByteArray(whole, static_cast<char>('a' + n)) + QByteArray(32000 - whole, '\0')) << n;
    }
}

TEST_F(CVBTDlgTest, AFifoChosenAsAClipOrATableIsRefusedAtOnce) {
    const QString fifo = dir.filePath(QStringLiteral("fifo.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // nobody writes to it
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    auto* grid = dlg.findChild<QTableWidget*>(QStringLiteral("1005"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(1, 1)).center());
    t.fix.Prompts().Clear();
    t.fix.Prompts().AnswerFile(fifo);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1013")), Qt::LeftButton);
    const QString notRegular = "Reason: it is not a regular file but a device, a pipe or a socket.";
    EXPECT_EQ(t.Messages(), QStringList{Text(207) + "\nFile: " + fifo + u'\n' + notRegular});
    EXPECT_TRUE(Cell(dlg, 1, 1).isEmpty());
    const QByteArray before = dlg.Table().ToBytes();
    t.fix.Prompts().Clear();
    t.fix.Prompts().AnswerFile(fifo);
    Click(dlg, "1521");
    EXPECT_EQ(t.Messages(), QStringList{Text(207) + "\nFile: " + fifo + u'\n' + notRegular});
    EXPECT_EQ(dlg.Table().ToBytes(), before);
}

// A clip that can no longer be read stops the write before anything is sent and is named; Escape asks what
// Exit asks.
TEST_F(CVBTDlgTest, AClipThatCannotBeReadStopsTheWriteAndIsNamed) {
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    folder = ClipFolder(QStringLiteral("clips"), 'a');
    Tabs(dlg)->setCurrentIndex(0);
    Click(dlg, "1018");
    const QString gone = folder + QStringLiteral("/9.wav");
    ASSERT_TRUE(QFile::remove(gone)); // moved away after it was chosen
    t.fix.Prompts().Clear();
    WriteToRadio(dlg);
    EXPECT_EQ(t.Messages(), QStringList{Text(98505) + QStringLiteral("\n\nGroup \"Power On\", clip 9: ") +
                                        gone + QStringLiteral("\nReason: the file does not exist.")});
    EXPECT_TRUE(t.sim.Commands().empty()); // the radio heard nothing
    EXPECT_TRUE(t.sim.Downloads().empty());
    EXPECT_TRUE(dlg.isVisible());

    // Put back, the clip goes out with the others.
    QFile back(gone);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(Wav(QByteArray(100, 'j')));
    back.close();
    t.fix.Prompts().Clear();
    WriteToRadio(dlg);
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(90045)});
    ASSERT_EQ(t.sim.Downloads().size(), 1u);
    EXPECT_EQ(t.sim.Downloads()[0].body.mid(8 * 32000, 100), QByteArray(100, 'j'));
}

// Every clip goes through the chooser's check again at Write, also one that came from a folder or a table
// file or changed since: a clip that is empty, a header alone, no WAVE or of another format stops the write
// before the radio hears anything, and is named with what is wrong.
TEST_F(CVBTDlgTest, AClipTheChooserWouldRefuseStopsTheWriteAndIsNamed) {
    QByteArray notWave = Wav(QByteArray(100, 'x'));
    notWave.replace(8, 4, "AVI ");
    const struct {
        const char* what;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"empty", QByteArray(), Text(97841)},
        {"a header alone", Wav(QByteArray()), Text(97660)},
        {"no WAVE", notWave, Text(97841)},
        {"22,050 Hz 8-bit", Wav(QByteArray(100, 'x'), 22050, 8), Text(97844).arg(22050)},
        {"stereo", Wav(QByteArray(100, 'x'), 8000, 16, 2), Text(97843).arg(2)},
    };
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    folder = ClipFolder(QStringLiteral("clips"), 'a');
    Tabs(dlg)->setCurrentIndex(0);
    Click(dlg, "1018");
    const QString clip = folder + QStringLiteral("/5.wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        t.fix.Prompts().Clear();
        WriteToRadio(dlg);
        EXPECT_EQ(t.Messages(), QStringList{Text(98505) + QStringLiteral("\n\nGroup \"Power On\", clip 5: ") +
                                            clip + u'\n' + c.reason});
        EXPECT_TRUE(t.sim.Commands().empty()) << "the radio heard nothing";
        EXPECT_TRUE(t.sim.Downloads().empty());
    }
}

TEST_F(CVBTDlgTest, EscapeAsksTheQuestionOfExitBeforeEditsAreLost) {
    const struct {
        const char* what;
        int answer;
        bool open; // the tool still open afterwards
    } cases[] = {
        {"Yes with the save chooser cancelled keeps the edits", Prompt::kIdYes, true},
        {"No ends the tool without saving", Prompt::kIdNo, false},
        {"Esc at the question goes back to the tool with its edits", ScriptedPrompts::kEscape, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCVBTDlg dlg;
        dlg.show();
        Click(dlg, "1001"); // a group picked: an edit
        const QByteArray edited = dlg.Table().ToBytes();
        t.fix.Prompts().Clear();
        t.fix.Prompts().AnswerMessage(c.answer);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(7433)});
        EXPECT_EQ(dlg.isVisible(), c.open);
        EXPECT_EQ(dlg.Table().ToBytes(), edited);
    }
    // Without an edit Escape ends the tool at once, as Exit does.
    CCVBTDlg plain;
    plain.show();
    t.fix.Prompts().Clear();
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_TRUE(t.Messages().isEmpty());
    EXPECT_FALSE(plain.isVisible());
}

// The batch add judges every clip as the chooser does: the clips the radio can take fill their rows, every
// other is named with what is wrong with it and its row keeps what it had. What the radio's slots then hold:
// the data chunk of each clip taken, an extensible header's PCM samples among them, a clip of odd size
// without its last half sample, and the earlier clips where the new ones were refused.
TEST_F(CVBTDlgTest, TheBatchAddNamesEveryClipItRefusesAndKeepsWhatTheirRowsHad) {
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    folder = ClipFolder(QStringLiteral("first"), 'a');
    Click(dlg, "1018");
    ASSERT_TRUE(t.Messages().isEmpty());

    QDir(dir.path()).mkpath(QStringLiteral("mixed"));
    folder = dir.filePath(QStringLiteral("mixed"));
    const auto clip = [this](int n) { return folder + QStringLiteral("/%1.wav").arg(n); };
    const auto samples = [](int n) { return QByteArray(100, static_cast<char>('A' + n)); };
    for (int n = 1; n <= 16; ++n) {
        QByteArray bytes = Wav(samples(n));
        if (n == 3) {
            bytes = Wav(samples(n), 8000, 16, 2);
        } else if (n == 5) {
            bytes = Wav(samples(n) + "!"); // 101 bytes: half a sample at the end
        } else if (n == 8) {
            bytes = RiffWave(
                WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, WavExtension(16, 4, kWavSubtypeFloat))) +
                WavChunk("data", samples(n)));
        } else if (n == 12) {
            bytes = Wav(samples(n)).chopped(40); // the header claims 100 bytes, the file holds 60
        } else if (n == 16) {
            bytes = RiffWave(
                WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, WavExtension(16, 4, kWavSubtypePcm))) +
                WavChunk("data", samples(n)));
        }
        QFile file(clip(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    t.fix.Prompts().Clear();
    Click(dlg, "1018");
    // In the folder's order: 1, 10 to 16, 2 to 9.
    EXPECT_EQ(t.Messages(),
              QStringList{
                  QStringLiteral("These files were not added; their clips keep what they had:\n\n"
                                 "Group \"Power On\", clip 12: ") +
                  clip(12) +
                  QStringLiteral("\nIts data chunk claims 100 bytes of samples, but the file holds only 60 "
                                 "of them: the file is cut short or was never finished.\n\n"
                                 "Group \"Power On\", clip 3: ") +
                  clip(3) + QStringLiteral("\nIt has 2 channels; a voice prompt must be mono.\n\n") +
                  QStringLiteral("Group \"Power On\", clip 8: ") + clip(8) +
                  QStringLiteral("\nIts format chunk is an extensible header (format 65534) whose subformat "
                                 "{00000003-0000-0010-8000-00AA00389B71} is not PCM.")});
    for (int n = 1; n <= 16; ++n) {
        const bool refused = n == 3 || n == 8 || n == 12;
        EXPECT_EQ(Cell(dlg, n - 1, 1),
                  refused ? dir.filePath(QStringLiteral("first/%1.wav").arg(n)) : clip(n))
            << n;
    }

    t.fix.Prompts().Clear();
    WriteToRadio(dlg);
    EXPECT_EQ(t.Messages(), QStringList{Text(90045)});
    const auto downloads = t.sim.Downloads();
    ASSERT_EQ(downloads.size(), 1u);
    for (int n = 1; n <= 16; ++n) {
        const QByteArray slot = downloads[0].body.mid((n - 1) * 32000, 32000);
        const bool refused = n == 3 || n == 8 || n == 12;
        const QByteArray sent = refused ? QByteArray(100, static_cast<char>('a' + n)) : samples(n);
        EXPECT_EQ(slot, sent + QByteArray(32000 - 100, '\0')) << n;
    }
}

// A write that meets clips the radio cannot take names every one of them, in every group, with what is wrong
// with each; the radio hears nothing.
TEST_F(CVBTDlgTest, AWriteNamesEveryClipTheRadioCannotTake) {
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    Click(dlg, "1001");
    const QString first = ClipFolder(QStringLiteral("one"), 'a');
    const QString second = ClipFolder(QStringLiteral("two"), 'A');
    folder = first;
    Tabs(dlg)->setCurrentIndex(0);
    Click(dlg, "1018");
    folder = second;
    Tabs(dlg)->setCurrentIndex(1);
    Click(dlg, "1018");
    ASSERT_TRUE(t.Messages().isEmpty());
    // Changed after they were added.
    const auto rewrite = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    rewrite(first + QStringLiteral("/2.wav"), Wav(QByteArray(100, 'x'), 8000, 8));
    ASSERT_TRUE(QFile::remove(first + QStringLiteral("/15.wav")));
    rewrite(second + QStringLiteral("/7.wav"), Wav(QByteArray(100, 'x')).chopped(1));

    t.fix.Prompts().Clear();
    WriteToRadio(dlg);
    EXPECT_EQ(t.Messages(),
              QStringList{
                  QStringLiteral("Nothing was written to the radio: the radio cannot take these clips.\n\n"
                                 "Group \"Power On\", clip 2: ") +
                  first +
                  QStringLiteral("/2.wav\nIt has 8 bits per sample; a voice prompt must have 16.\n\n") +
                  QStringLiteral("Group \"Power On\", clip 15: ") + first +
                  QStringLiteral("/15.wav\nReason: the file does not exist.\n\nGroup \"Channel\", clip 7: ") +
                  second +
                  QStringLiteral("/7.wav\nIts data chunk claims 100 bytes of samples, but the file holds "
                                 "only 99 of them: the file is cut short or was never finished.")});
    EXPECT_TRUE(t.sim.Commands().empty()) << "the radio heard nothing";
    EXPECT_TRUE(t.sim.Downloads().empty());
}

// Every WAV file of the folder is looked at, however many it holds: each clip is filled by the file that
// names its number, and the files that fill no clip are named, in the folder's order, with why (the first
// five, then how many more): its name is no clip number from 1 to 16, other files name the same clip (none of
// them fills it), or the radio cannot take it. A clip no file fills keeps what it had; files of other kinds
// are not looked at.
TEST_F(CVBTDlgTest, ABatchAddLooksAtEveryWavFileAndNamesEachThatFillsNoClip) {
    const QString notNumbered = QStringLiteral("Its name is no clip number from 1 to 16 (such as 1.wav or "
                                               "07.wav), and only such files fill clips.");
    const auto others = [](const char* names) {
        return QStringLiteral("Other files name this clip too: %1. A clip takes one file, so none of them "
                              "was added.")
            .arg(QLatin1String(names));
    };
    const QString stereo = QStringLiteral("It has 2 channels; a voice prompt must be mono.");
    QStringList zeroTo16;
    QStringList ownFiles;
    for (int n = 0; n <= 16; ++n) {
        zeroTo16 << QStringLiteral("%1.wav").arg(n);
        ownFiles << QStringLiteral("%1.wav").arg(n);
    }
    ownFiles.removeFirst();
    struct Named {
        QString file;
        int clip; // 0: the file names none
        QString why;
    };
    const struct {
        const char* name;
        QStringList files;  // WAV files the radio takes, but 3.wav of the mixed folder (two channels)
        QStringList fills;  // the file of each clip 1 to 16 afterwards; empty: the clip keeps what it had
        QList<Named> named; // in the folder's order
    } cases[] = {
        {"0 to 16", zeroTo16, ownFiles, {{"0.wav", 0, notNumbered}}},
        {"0 to 17",
         zeroTo16 + QStringList{"17.wav"},
         ownFiles,
         {{"0.wav", 0, notNumbered}, {"17.wav", 0, notNumbered}}},
        {"mixed",
         {"01.wav", "1.wav", "2.wav", "3.wav", "07.WAV", "intro.wav", ".hidden.wav", "notes.txt", "9.wav",
          "009.wav", "09.wav"},
         {"", "2.wav", "", "", "", "", "07.WAV", "", "", "", "", "", "", "", "", ""},
         {{".hidden.wav", 0, notNumbered},
          {"009.wav", 9, others("09.wav, 9.wav")},
          {"01.wav", 1, others("1.wav")},
          {"09.wav", 9, others("009.wav, 9.wav")},
          {"1.wav", 1, others("01.wav")},
          {"3.wav", 3, stereo},
          {"9.wav", 9, others("009.wav, 09.wav")},
          {"intro.wav", 0, notNumbered}}},
    };
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = ClipFolder(QStringLiteral("before %1").arg(QLatin1String(c.name)), 'a');
        folder = before;
        Click(dlg, "1018");

        QDir(dir.path()).mkpath(QLatin1String(c.name));
        folder = dir.filePath(QLatin1String(c.name));
        for (const QString& name : c.files) {
            QFile file(folder + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const QByteArray samples(100, 'x');
            const bool stereo =
                name == QLatin1String("3.wav") && QLatin1String(c.name) == QLatin1String("mixed");
            file.write(stereo ? Wav(samples, 8000, 16, 2) : Wav(samples));
        }
        t.fix.Prompts().Clear();
        Click(dlg, "1018");
        QStringList named;
        for (const Named& n : c.named) {
            const QString path = folder + u'/' + n.file;
            named << (n.clip == 0 ? path
                                  : QStringLiteral("Group \"Power On\", clip %1: %2").arg(n.clip).arg(path)) +
                         u'\n' + n.why;
        }
        // The first five, and how many more.
        const QString more = named.size() > 5
                                 ? QStringLiteral("\n\nAnd %1 more, not named here.").arg(named.size() - 5)
                                 : QString();
        EXPECT_EQ(
            t.Messages(),
            QStringList{QStringLiteral("These files were not added; their clips keep what they had:\n\n") +
                        named.mid(0, 5).join(QStringLiteral("\n\n")) + more});
        for (int n = 1; n <= 16; ++n) {
            const QString file = c.fills[n - 1];
            EXPECT_EQ(Cell(dlg, n - 1, 1),
                      file.isEmpty() ? before + QStringLiteral("/%1.wav").arg(n) : folder + u'/' + file)
                << n;
        }
    }
}

// A batch add that fills no clip says why: the folder holds no WAV file, every WAV file in it is named with
// why it fills no clip, or the folder cannot be read (it no longer exists, a file stands in its place, this
// user may not read it, or may list it but not reach the files in it), told by its cause. The rows keep what
// they had.
TEST_F(CVBTDlgTest, ABatchAddThatFillsNoClipSaysWhatItFoundAndWhy) {
    const auto makeFolder = [this](const QString& name, const QStringList& files) {
        QDir(dir.path()).mkpath(name);
        for (const QString& file : files) {
            QFile wav(dir.filePath(name + u'/' + file));
            EXPECT_TRUE(wav.open(QIODevice::WriteOnly));
            wav.write(Wav(QByteArray(100, 'x')));
        }
        return dir.filePath(name);
    };
    const QString notNumbered = QStringLiteral("\nIts name is no clip number from 1 to 16 (such as 1.wav or "
                                               "07.wav), and only such files fill clips.");
    // The cases run as an ordinary user (root may read any folder), who may enter the program's folder and
    // the test's.
    ASSERT_TRUE(RefusedTarget::OpenToOthers(t.fix.Folder().Path()));
    ASSERT_TRUE(RefusedTarget::OpenToOthers(dir.path()));
    const QString missing = dir.filePath(QStringLiteral("gone"));
    const QString file =
        makeFolder(QStringLiteral("file"), {QStringLiteral("1.wav")}) + QStringLiteral("/1.wav");
    const QString locked = makeFolder(QStringLiteral("locked"), {QStringLiteral("2.wav")});
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Their names may be listed, but the files in them cannot be reached.
    const QString listedOnly = makeFolder(QStringLiteral("listed only"), {QStringLiteral("3.wav")});
    const QString listedEmpty = makeFolder(QStringLiteral("listed, empty"), {});
    for (const QString& listed : {listedOnly, listedEmpty}) {
        ASSERT_EQ(::chmod(QFile::encodeName(listed).constData(), 0444), 0);
    }
    const struct {
        const char* name;
        QString folder;
        QString message;
    } cases[] = {
        {"empty", makeFolder(QStringLiteral("empty"), {}),
         "No clip was filled: the folder holds no WAV file.\nFolder: %1"},
        {"named otherwise",
         makeFolder(QStringLiteral("named otherwise"), {"intro.wav", "17.wav", "zero.wav", "readme.txt"}),
         "These files were not added; their clips keep what they had:\n\n%1/17.wav" + notNumbered +
             "\n\n%1/intro.wav" + notNumbered + "\n\n%1/zero.wav" + notNumbered},
        {"no longer there", missing,
         "No clip was filled: the folder cannot be read.\nFolder: %1\nReason: the folder does not exist."},
        {"a file", file,
         "No clip was filled: the folder cannot be read.\nFolder: %1\nReason: a file stands where the folder "
         "should be."},
        {"not to be read", locked,
         "No clip was filled: the folder cannot be read.\nFolder: %1\nReason: permission denied; this user "
         "may not read or enter the folder or a folder on its path."},
        {"listed but not entered", listedOnly,
         "These files were not added; their clips keep what they had:\n\nGroup \"Power On\", clip 3: "
         "%1/3.wav\n"
         "Reason: permission denied; this user may not read the file or enter a folder on its path."},
        {"listed but not entered, no file in it", listedEmpty,
         "No clip was filled: the folder cannot be read.\nFolder: %1\nReason: permission denied; this user "
         "may not read or enter the folder or a folder on its path."},
    };
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder = c.folder;
        t.fix.Prompts().Clear();
        {
            OrdinaryUser user;
            ASSERT_TRUE(user.Checked()) << "this thread could not take an ordinary user's rights";
            Click(dlg, "1018");
        }
        EXPECT_EQ(t.Messages(), QStringList{c.message.arg(folder)});
        for (int row = 0; row < 16; ++row) {
            EXPECT_TRUE(Cell(dlg, row, 1).isEmpty()) << row;
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0700), 0);
    for (const QString& listed : {listedOnly, listedEmpty}) {
        ASSERT_EQ(::chmod(QFile::encodeName(listed).constData(), 0700), 0);
    }
    // A folder whose files fill clips says nothing.
    folder = ClipFolder(QStringLiteral("clips"), 'a');
    t.fix.Prompts().Clear();
    Click(dlg, "1018");
    EXPECT_TRUE(t.Messages().isEmpty());
    EXPECT_EQ(Cell(dlg, 0, 1), folder + QStringLiteral("/1.wav"));
}

namespace {

// Shows the program's own message box, as a user sees it, and looks at it before its OK is pressed: its size
// and where its OK button lies. With VORL_SHOT_DIR set a picture of the box is kept there.
class RealBoxes : public Prompt::IAnswerer {
public:
    RealBoxes() : m_pPrevious(Prompt::CurrentAnswerer()) { Prompt::SetAnswerer(this); }
    ~RealBoxes() override { Prompt::SetAnswerer(m_pPrevious); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    int Message(const Prompt::MessageRequest& request) override {
        texts << request.text;
        Prompt::SetAnswerer(nullptr);
        QTimer::singleShot(300, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            shown = box->frameGeometry();
            screen = box->screen()->availableGeometry();
            QAbstractButton* ok = box->buttons().value(0);
            okShown =
                ok && ok->isVisible() && box->rect().contains(QRect(ok->mapTo(box, QPoint()), ok->size()));
            if (const QString shots = qEnvironmentVariable("VORL_SHOT_DIR"); !shots.isEmpty()) {
                box->grab().save(QStringLiteral("%1/%2_%3x%4.png")
                                     .arg(shots, shotName)
                                     .arg(screen.width())
                                     .arg(screen.height()));
            }
            box->accept();
        });
        const int answer =
            Prompt::MessageBox(request.parent, request.text, request.caption, request.buttons, request.icon);
        Prompt::SetAnswerer(this);
        return answer;
    }
    QString File(const Prompt::FileRequest&) override { return {}; }

    QStringList texts;
    QRect shown;
    QRect screen;
    bool okShown = false;
    QString shotName = QStringLiteral("batch_add_refused"); // the picture's name, for VORL_SHOT_DIR

private:
    Prompt::IAnswerer* m_pPrevious;
};

} // namespace

// A batch add that refuses many files names the first five, with why, and says how many more there are: the
// box fits the screen with its OK button on it.
TEST_F(CVBTDlgTest, ABatchAddThatRefusesManyFilesNamesTheFirstFewAndHowManyMore) {
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    QDir(dir.path()).mkpath(QStringLiteral("many"));
    folder = dir.filePath(QStringLiteral("many"));
    for (int n = 0; n < 184; ++n) {
        QFile file(folder + QStringLiteral("/take %1.wav").arg(n, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Wav(QByteArray(100, 'x')));
    }
    RealBoxes boxes;
    Click(dlg, "1018");
    QStringList named;
    for (int n = 0; n < 5; ++n) {
        named << folder + QStringLiteral("/take %1.wav").arg(n, 3, 10, QLatin1Char('0')) +
                     QStringLiteral(
                         "\nIts name is no clip number from 1 to 16 (such as 1.wav or 07.wav), and "
                         "only such files fill clips.");
    }
    EXPECT_EQ(boxes.texts,
              QStringList{QStringLiteral("These files were not added; their clips keep what they had:\n\n") +
                          named.join(QStringLiteral("\n\n")) +
                          QStringLiteral("\n\nAnd 179 more, not named here.")});
    ASSERT_FALSE(boxes.shown.isEmpty()) << "no box was seen";
    EXPECT_LE(boxes.shown.height(), std::min(boxes.screen.height(), 600));
    EXPECT_LE(boxes.shown.width(), std::min(boxes.screen.width(), 800));
    EXPECT_TRUE(boxes.okShown);
}

// A folder whose path runs to some 3,000 characters: the boxes of Batch Add and Write name its files with the
// middle of the path left out (its start and the file's name stay), so that they fit the screen with their OK
// button on it; the table keeps the whole paths.
TEST_F(CVBTDlgTest, BoxesThatNameFilesOfAVeryLongFolderFitTheScreen) {
    QString deep = dir.path();
    for (char c = 'a'; deep.size() < 3000; ++c) {
        deep += u'/' + QString(240, QLatin1Char(c));
    }
    ASSERT_TRUE(QDir().mkpath(deep + QStringLiteral("/empty")));
    for (int n = 1; n <= 16; ++n) {
        QFile file(deep + QStringLiteral("/%1.wav").arg(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Wav(QByteArray(100, 'x')));
    }
    for (int n = 1; n <= 5; ++n) {
        QFile file(deep + QStringLiteral("/take %1.wav").arg(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Wav(QByteArray(100, 'x')));
    }
    CCVBTDlg dlg;
    dlg.show();
    Click(dlg, "1001");
    // Each path named is its start, "…" and its end, on a line of its own size.
    const auto expectFits = [&deep](const RealBoxes& boxes, const QStringList& ends) {
        ASSERT_EQ(boxes.texts.size(), 1);
        const QStringList lines = boxes.texts[0].split(u'\n');
        for (const QString& end : ends) {
            const auto named = std::find_if(lines.begin(), lines.end(),
                                            [&end](const QString& line) { return line.endsWith(end); });
            ASSERT_NE(named, lines.end()) << end.toStdString();
            EXPECT_TRUE(named->contains(QChar(0x2026))) << named->toStdString();
            EXPECT_TRUE(named->contains(deep.left(10))) << named->toStdString();
            EXPECT_LT(named->size(), 200) << named->toStdString();
        }
        ASSERT_FALSE(boxes.shown.isEmpty()) << "no box was seen";
        EXPECT_LE(boxes.shown.height(), std::min(boxes.screen.height(), 600));
        EXPECT_LE(boxes.shown.width(), std::min(boxes.screen.width(), 800));
        EXPECT_TRUE(boxes.okShown);
    };
    {
        SCOPED_TRACE("Batch Add");
        folder = deep;
        RealBoxes boxes;
        boxes.shotName = QStringLiteral("batch_add_long_folder");
        Click(dlg, "1018");
        QStringList ends;
        for (int n = 1; n <= 5; ++n) {
            ends << QStringLiteral("/take %1.wav").arg(n);
        }
        expectFits(boxes, ends);
        EXPECT_EQ(Cell(dlg, 1, 1), deep + QStringLiteral("/2.wav")) << "the table keeps the whole path";
    }
    {
        SCOPED_TRACE("Batch Add of a folder without WAV files");
        folder = deep + QStringLiteral("/empty");
        RealBoxes boxes;
        boxes.shotName = QStringLiteral("batch_add_long_empty_folder");
        Click(dlg, "1018");
        expectFits(boxes, {QStringLiteral("/empty")});
    }
    {
        SCOPED_TRACE("Write");
        for (int n = 2; n <= 6; ++n) {
            QFile file(deep + QStringLiteral("/%1.wav").arg(n));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(Wav(QByteArray(100, 'x'), 8000, 8)); // 8 bits per sample: the radio cannot take it
        }
        RealBoxes boxes;
        boxes.shotName = QStringLiteral("write_long_folder");
        Click(dlg, "1011");
        QStringList ends;
        for (int n = 2; n <= 6; ++n) {
            ends << QStringLiteral("/%1.wav").arg(n);
        }
        expectFits(boxes, ends);
        EXPECT_TRUE(t.sim.Commands().empty()) << "the radio heard nothing";
    }
}

// On a screen of 800 x 600 the tool fits the screen with every button on it; on a larger one it opens at
// its full size.
TEST_F(CVBTDlgTest, TheToolFitsASmallScreenWithItsButtonsOnIt) {
    const SmallScreen small;
    CCVBTDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QSize screen = small.Room(dlg);
    if (screen.height() >= 800) {
        EXPECT_EQ(dlg.size(), QSize(640, 720));
    }
    EXPECT_LE(dlg.frameGeometry().height(), screen.height());
    EXPECT_LE(dlg.frameGeometry().width(), screen.width());
    if (!SmallScreen::Simulated()) {
        EXPECT_TRUE(dlg.screen()->availableGeometry().contains(dlg.frameGeometry()));
    }
    for (const char* id : {"1018", "1019", "1521", "1522", "1011", "1012", "1043"}) {
        auto* button = dlg.findChild<QPushButton*>(QLatin1String(id));
        const QRect shown(button->mapTo(&dlg, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dlg.rect().contains(shown)) << id;
        EXPECT_TRUE(button->isVisible()) << id;
    }
    const QString shots = qEnvironmentVariable("VORL_SHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::qWait(200);
        dlg.screen()->grabWindow(0).save(
            QStringLiteral("%1/voice_tool_%2x%3.png").arg(shots).arg(screen.width()).arg(screen.height()));
    }
}
