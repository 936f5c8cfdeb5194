// The file commands of the main frame on the real codeplug: Open, Save, Save As, the template and CSV
// commands, with their file choosers and messages answered by script.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/MdcSystemFrm.h"
#include "support/ImageBytes.h"
#include "support/OrdinaryUser.h"
#include "support/RefusedTarget.h"
#include "support/widgets/PageFixture.h"
#include "ui/RecordPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

QString FileNameField() {
    const auto* p = g_pMachineData->Area(RADIO_INFO) + radioinfo::kDataFileName;
    QString out;
    for (int i = 0; i < 33 && (p[2 * i] | p[2 * i + 1]); ++i) {
        out += QChar(static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8));
    }
    return out;
}

class FileCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults(); // the real image, drivers and files
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
        // A codeplug file of the model, with a channel byte changed, to open.
        g_pMachineData->Area(CHANNEL_TABLE)[8] ^= 0x5A;
        other = folder.FilePath("other.dat");
        ASSERT_TRUE(g_pMachineData->SaveToFile(other));
        otherImage = ImageBytes();
        g_pMachineData->Area(CHANNEL_TABLE)[8] ^= 0x5A;
        start = ImageBytes();
        title = frame->windowTitle();
    }

    // Open leaves the current directory at the program folder; the tests' own is put back.
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // Runs a command and checks that it was available.
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    QString other;
    std::vector<uint8_t> otherImage;
    std::vector<uint8_t> start;
    QString title;
};

} // namespace

TEST_F(FileCommandsTest, OpenTakesTheFileItsNameAndClearsTheFlags) {
    g_bReadNotSaved = 1;
    Answer({Prompt::kIdNo}); // the read-not-saved question
    prompts.AnswerFile(other);
    Run(57601);
    EXPECT_EQ(Asked(), QStringList({"The data read from the radio has not been saved. Save it now?"}));
    ASSERT_EQ(prompts.Files().size(), 1u);
    EXPECT_FALSE(prompts.Files()[0].save);
    EXPECT_EQ(prompts.Files()[0].defaultExtension, "dat");
    EXPECT_EQ(prompts.Files()[0].filter, "Codeplug file (*.dat)|*.dat|");
    EXPECT_EQ(g_strCurrentFile, other);
    EXPECT_EQ(g_bReadNotSaved, 0);
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_EQ(g_pMachineData->Area(CHANNEL_TABLE)[8], otherImage[CHANNEL_TABLE.offset + 8]);
    EXPECT_EQ(FileNameField(), "other.dat");
    EXPECT_EQ(QDir::currentPath(), QDir(folder.Path()).canonicalPath());
    EXPECT_EQ(frame->SettingsTree()->topLevelItem(0)->text(0), "XR410");
}

TEST_F(FileCommandsTest, LongFileNamesKeepTheirLastThirtyTwoCharacters) {
    const QString name = QStringLiteral("a-very-long-codeplug-file-name-of-46-chars.dat");
    ASSERT_EQ(name.size(), 46);
    ASSERT_TRUE(QFile::copy(other, folder.FilePath(name)));
    prompts.AnswerFile(folder.FilePath(name));
    Run(57601);
    EXPECT_EQ(FileNameField(), name.right(32));
}

TEST_F(FileCommandsTest, OpeningAFileWhoseKeysWereCutWarnsTheUser) {
    // A file offering two key lengths, with a 32-digit key: the load keeps the first length and cuts the key.
    auto* header = g_pMachineData->At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
    header->keyLengthFlags[0] = 1;
    header->keyLengthFlags[1] = 1;
    auto* key = g_pMachineData->At<PRIVACY_KEY_INFO>(PRIVACY_KEY_TABLE.offset + sizeof(PRIVACY_KEY_HEADER));
    key->keyNumber = 1;
    key->lengthType = 1;
    std::memset(key->value, 0x5A, 16);
    const QString twoLengths = folder.FilePath("two-lengths.dat");
    ASSERT_TRUE(g_pMachineData->SaveToFile(twoLengths));
    g_bDataModified = 0;

    prompts.AnswerFile(twoLengths);
    Run(57601);
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked()[0].startsWith("This codeplug offered several key lengths"))
        << Asked()[0].toStdString();
    EXPECT_EQ(key->lengthType, 0);
    EXPECT_EQ(key->value[5], 0xFF);

    // The same file saved again offers one length: opening it warns no more.
    const QString oneLength = folder.FilePath("one-length.dat");
    ASSERT_TRUE(g_pMachineData->SaveToFile(oneLength));
    prompts.AnswerFile(oneLength);
    Run(57601);
    EXPECT_EQ(Asked().size(), 1);
}

// A file that reads but holds no codeplug (random bytes, nothing at all, a codeplug cut short after its
// header or by its last bytes), or no template (also one larger than any record file, 64 MiB and a byte, a
// sparse file): Open and Template Paste say why, naming the file, and nothing changes.
TEST_F(FileCommandsTest, ABadFileOnOpenChangesNothingAndSaysWhy) {
    const QString current = folder.FilePath("current.dat");
    g_strCurrentFile = current;
    g_bReadNotSaved = 1;
    folder.WriteFile("garbage.dat", QByteArray(4000, 'x'));
    folder.WriteFile("empty.dat", QByteArray());
    QFile whole(other);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray codeplug = whole.readAll();
    const qsizetype third = codeplug.size() / 3;
    folder.WriteFile("cut.dat", codeplug.first(third));
    folder.WriteFile("end.dat", codeplug.chopped(10));
    ASSERT_TRUE(QFile(folder.WriteFile("huge.tat", "x")).resize(qint64{64} * 1024 * 1024 + 1));
    struct Case {
        int command;
        const char* file;
        const char* message;
        QString reason; // the reason line, or how it starts (prefix)
        bool prefix = false;
    };
    const QString empty = QStringLiteral("\nReason: the file is empty.");
    const Case cases[] = {
        {57601, "garbage.dat", "The file is not a codeplug of a known radio model!", {}},
        {57601, "empty.dat", "The file is not a codeplug of a known radio model!", empty},
        {57601, "cut.dat", "The codeplug data could not be loaded!",
         QStringLiteral(
             "\nReason: the file is cut short: it holds %1 bytes, but its contents go on to at least ")
             .arg(third),
         true},
        {57601, "end.dat", "The codeplug data could not be loaded!",
         QStringLiteral(
             "\nReason: the file is cut short: it holds %1 bytes, but its contents go on to at least "
             "%2 bytes, so at least 10 bytes are missing.")
             .arg(codeplug.size() - 10)
             .arg(codeplug.size())},
        {32978, "garbage.dat", "The file is not a valid template file!", {}},
        {32978, "empty.dat", "The file is not a valid template file!", empty},
        {32978, "huge.tat", "The template file could not be read!",
         "\nReason: the file is too large: it holds 67108865 bytes, and at most 67108864 are taken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.command == 57601 ? "Open" : "Template Paste");
        prompts.Clear();
        if (c.command == 57601) {
            Answer({Prompt::kIdNo}); // the unsaved question
        }
        Answer({Prompt::kIdOk}); // the message
        prompts.AnswerFile(folder.FilePath(c.file));
        Run(c.command);
        ASSERT_EQ(Asked().size(), c.command == 57601 ? 2 : 1);
        const QString told = QLatin1String(c.message) + "\nFile: " + folder.FilePath(c.file) + c.reason;
        if (c.prefix) {
            EXPECT_TRUE(Asked().last().startsWith(told)) << Asked().last().toStdString();
        } else {
            EXPECT_EQ(Asked().last(), told);
        }
        EXPECT_TRUE(ImageBytes() == start);
        EXPECT_EQ(g_strCurrentFile, current);
        EXPECT_EQ(g_bReadNotSaved, 1);
        EXPECT_EQ(frame->windowTitle(), title);
    }
}

// A chosen file that cannot be read (missing, a folder, one this user may not read, one in a folder this user
// may not enter): Open, Template Paste and CSV Import each name it with why, and nothing changes. A file that
// reads but holds something else keeps its own message (above, and the refusals of the commands below).
TEST_F(FileCommandsTest, AFileThatCannotBeReadIsNamedWithWhyAndNothingChanges) {
    const QString current = folder.FilePath("current.dat");
    g_strCurrentFile = current;
    ASSERT_TRUE(RefusedTarget::OpenToOthers(folder.Path())); // an ordinary user reads the program's texts
    const QString denied = folder.WriteFile("denied.dat", QByteArray(4000, 'x'));
    ASSERT_TRUE(QFile::setPermissions(denied, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QDir(folder.Path()).mkpath("closed/open"));
    const QString closed = folder.WriteFile("closed/open/radio.dat", QByteArray(4000, 'x'));
    ASSERT_TRUE(QFile::setPermissions(
        folder.FilePath("closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QDir(folder.Path()).mkdir("a-folder.dat"));
    const QString noRead =
        "Reason: permission denied; this user may not read the file or enter a folder on its path.";
    const struct {
        const char* what;
        QString path;
        bool ordinaryUser;
        QString reason;
    } files[] = {
        {"missing", folder.FilePath("gone.dat"), false, "Reason: the file does not exist."},
        {"a folder", folder.FilePath("a-folder.dat"), false,
         "Reason: a folder stands where the file should be."},
        {"not to be read by this user", denied, true, noRead},
        {"in a folder this user may not enter", closed, true, noRead},
    };
    const struct {
        const char* name;
        int command;
        const char* message;
    } commands[] = {
        {"Open", 57601, "The file cannot be opened or read!"},
        {"Template Paste", 32978, "The template file could not be read!"},
        {"CSV Import", 32975, "The file cannot be opened or read!"},
    };
    for (const auto& command : commands) {
        for (const auto& file : files) {
            SCOPED_TRACE(file.what);
            SCOPED_TRACE(command.name);
            prompts.Clear();
            Answer({Prompt::kIdOk});
            prompts.AnswerFile(file.path);
            {
                std::optional<OrdinaryUser> user;
                if (file.ordinaryUser) {
                    user.emplace();
                    ASSERT_TRUE(user->Checked()) << "this thread could not take an ordinary user's rights";
                }
                Run(command.command);
            }
            EXPECT_EQ(Asked(), QStringList({QLatin1String(command.message) + "\nFile: " + file.path + "\n" +
                                            file.reason}));
            EXPECT_TRUE(ImageBytes() == start);
            EXPECT_EQ(g_strCurrentFile, current);
            EXPECT_EQ(g_bDataModified, 0);
            EXPECT_EQ(frame->windowTitle(), title);
        }
    }
    QFile::setPermissions(folder.FilePath("closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::ExeOther);
}

TEST_F(FileCommandsTest, CancelledChoosersChangeNothing) {
    g_bDataModified = 1;
    g_strCurrentFile.clear();
    Answer({Prompt::kIdNo});
    Run(57601); // the open chooser is cancelled
    Run(57604); // Save As cancelled
    EXPECT_EQ(g_bSaveAsPending, 0);
    EXPECT_TRUE(g_strCurrentFile.isEmpty());
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_TRUE(ImageBytes() == start);
    EXPECT_FALSE(folder.Exists("system.ini") && SystemIniValue("file", "file_path") != "");
}

TEST_F(FileCommandsTest, SaveStateTable) {
    struct Case {
        const char* name;
        const char* currentFile; // "" none
        int command;
        const char* chosen; // the file chooser's answer, null when none is expected
        bool works;
    };
    const Case cases[] = {
        {"save to the current file", "mine.dat", 57603, nullptr, true},
        {"save without a current file", "", 57603, "new.dat", true},
        {"save as", "mine.dat", 57604, "copy.dat", true},
        {"save into a missing folder", "", 57603, "missing/x.dat", false},
        {"save as into a missing folder", "mine.dat", 57604, "missing/x.dat", false},
        {"save as where a file stands for the folder", "mine.dat", 57604, "blocker/x.dat", false},
    };
    folder.WriteFile("blocker", QByteArray("a file, not a folder"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        g_strCurrentFile = *c.currentFile ? folder.FilePath(c.currentFile) : QString();
        g_bDataModified = 1;
        g_bReadNotSaved = 1;
        if (c.chosen) {
            prompts.AnswerFile(folder.FilePath(c.chosen));
        }
        const QString target = c.chosen ? folder.FilePath(c.chosen) : g_strCurrentFile;
        const QString currentBefore = g_strCurrentFile;
        const QString iniBefore = SystemIniValue("file", "file_path");
        const QByteArray mineBefore = folder.ReadFile("mine.dat");
        Run(c.command);
        EXPECT_EQ(prompts.Files().size(), c.chosen ? 1u : 0u);
        if (c.chosen) {
            EXPECT_TRUE(prompts.Files()[0].save);
            EXPECT_EQ(prompts.Files()[0].filter, "Codeplug file (*.dat)|*.dat|");
        }
        if (c.works) {
            EXPECT_TRUE(Asked().isEmpty());
            EXPECT_EQ(g_strCurrentFile, target);
            EXPECT_EQ(g_bDataModified, 0);
            EXPECT_EQ(g_bReadNotSaved, 0);
            EXPECT_EQ(SystemIniValue("file", "file_path"), target);
            // The file holds the image: the same bytes as the image written on its own.
            const QString reference = folder.FilePath("reference.bin");
            ASSERT_TRUE(g_pMachineData->SaveToFile(reference));
            EXPECT_EQ(folder.ReadFile(QFileInfo(target).fileName()), folder.ReadFile("reference.bin"));
            QFile::remove(reference);
        } else {
            // Nothing moves: the current file, still whole, stays the current one, also for the next start.
            EXPECT_EQ(Asked(), QStringList({"The file could not be saved!\nFile: " + target +
                                            "\nReason: the folder does not exist."}));
            EXPECT_EQ(g_strCurrentFile, currentBefore);
            EXPECT_EQ(g_bDataModified, 1);
            EXPECT_EQ(g_bReadNotSaved, 1);
            EXPECT_EQ(SystemIniValue("file", "file_path"), iniBefore);
            EXPECT_EQ(folder.ReadFile("mine.dat"), mineBefore);
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        EXPECT_EQ(g_bSaveAsPending, 0);
    }
    // No temporary file is left beside the targets.
    const QStringList left = QDir(folder.Path()).entryList(QDir::Files);
    for (const QString& name : left) {
        EXPECT_TRUE(name.endsWith(".dat") || name.endsWith(".sys") || name.endsWith(".ini") ||
                    name == "blocker")
            << name.toStdString();
    }
}

TEST_F(FileCommandsTest, SaveReplacesAnExistingFileWhole) {
    const QString mine = folder.WriteFile("mine.dat", QByteArray(100, 'o'));
    g_strCurrentFile = mine;
    Run(57603);
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 1000);
    EXPECT_NE(file.read(100), QByteArray(100, 'o'));
}

TEST_F(FileCommandsTest, TemplateCopyAndPasteCarryTheChannelsOnly) {
    const QString tat = folder.FilePath("channels.tat");
    prompts.AnswerFile(tat);
    Run(32977);
    ASSERT_EQ(prompts.Files().size(), 1u);
    EXPECT_EQ(prompts.Files()[0].filter, "Template file (*.tat)|*.tat|");
    EXPECT_EQ(prompts.Files()[0].defaultExtension, "tat");
    ASSERT_TRUE(QFile::exists(tat));

    g_pMachineData->Area(CHANNEL_TABLE)[8] ^= 0x77;
    g_strCurrentFile = other;
    prompts.AnswerFile(tat);
    Run(32978);
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(g_pMachineData->Area(CHANNEL_TABLE)[8], start[CHANNEL_TABLE.offset + 8]);
    // The current file stays; the pasted image is a change to be saved.
    EXPECT_EQ(g_strCurrentFile, other);
    EXPECT_EQ(g_bDataModified, 1);

    // A file that is not a template: its message, the image as it was.
    const auto before = ImageBytes();
    folder.WriteFile("bad.tat", QByteArray(300, 'z'));
    Answer({Prompt::kIdOk});
    prompts.AnswerFile(folder.FilePath("bad.tat"));
    Run(32978);
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(ImageBytes() == before);

    // A copy that cannot be written leaves no file behind.
    prompts.Clear();
    Answer({Prompt::kIdOk});
    prompts.AnswerFile(folder.FilePath("missing/x.tat"));
    Run(32977);
    EXPECT_EQ(Asked(),
              QStringList({"The template file could not be written!\nFile: " +
                           folder.FilePath("missing/x.tat") + "\nReason: the folder does not exist."}));
    EXPECT_FALSE(QFile::exists(folder.FilePath("missing/x.tat")));
}

TEST_F(FileCommandsTest, CsvExportAndImportWithTheirRefusals) {
    const QString csv = folder.FilePath("lists.csv");
    prompts.AnswerFile(csv);
    Run(32976);
    ASSERT_EQ(prompts.Files().size(), 1u);
    EXPECT_EQ(prompts.Files()[0].filter, "CSV file (*.csv)|*.csv|");
    EXPECT_TRUE(prompts.Files()[0].save);
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    exported.close();

    // A file of another band: refused, the image as it was.
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    const int lineEnd = text.indexOf(QStringLiteral("\r\n"));
    QStringList header = text.left(lineEnd).split(u'\t');
    ASSERT_GE(header.size(), 5);
    header[4] = QStringLiteral("2");
    const QString otherBand = header.join(u'\t') + text.mid(lineEnd);
    folder.WriteUtf16("band.csv", otherBand);
    folder.WriteFile("junk.csv", QByteArray("\xFF\xFEx\0y\0", 6));
    struct Case {
        const char* file;
        const char* message;
    };
    const Case refusals[] = {
        {"band.csv", "The frequency band of the file differs from the band of the current radio."},
        {"junk.csv", "The file is not a CSV file of a supported radio model."},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.file);
        prompts.Clear();
        Answer({Prompt::kIdOk});
        prompts.AnswerFile(folder.FilePath(c.file));
        const auto before = ImageBytes();
        Run(32975);
        EXPECT_EQ(Asked(), QStringList({QLatin1String(c.message) + "\nFile: " + folder.FilePath(c.file)}));
        EXPECT_TRUE(ImageBytes() == before);
    }

    // The exported file imports into a changed image and brings the channels back.
    prompts.Clear();
    g_pMachineData->Area(CHANNEL_TABLE)[8] ^= 0x11;
    prompts.AnswerFile(csv);
    Run(32975);
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(g_pMachineData->Area(CHANNEL_TABLE)[8], start[CHANNEL_TABLE.offset + 8]);

    // An export that cannot be written says so.
    prompts.Clear();
    Answer({Prompt::kIdOk});
    prompts.AnswerFile(folder.FilePath("missing/x.csv"));
    Run(32976);
    EXPECT_EQ(Asked(),
              QStringList({"The CSV file could not be written.\nFile: " + folder.FilePath("missing/x.csv") +
                           "\nReason: the folder does not exist."}));
}

namespace {

// The text of an exported CSV file (UTF-16 with its byte order mark).
QString CsvText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

} // namespace

TEST_F(FileCommandsTest, CsvImportTurnsVoxOffAndANameWithATabComesBackWithABlank) {
    auto* first = g_pMachineData->At<CHANNEL_INFO>(CHANNEL_TABLE.Record(0));
    ASSERT_EQ(first->number, 1);
    const QString name = QStringLiteral("A\tB");
    std::memcpy(first->name, name.utf16(), 2 * static_cast<size_t>(name.size()));
    first->name[name.size()] = 0;
    const QString csv = folder.FilePath("tab.csv");
    prompts.AnswerFile(csv);
    Run(32976);
    EXPECT_TRUE(CsvText(csv).contains(QStringLiteral("\tA B\t")));

    // VOX switched on in every channel: the import leaves none of them on.
    int channels = 0;
    for (size_t i = 0; i < CHANNEL_TABLE.Count(); ++i) {
        auto* channel = g_pMachineData->At<CHANNEL_INFO>(CHANNEL_TABLE.Record(i));
        if (channel->number == i + 1) {
            channel->vox = 1;
            ++channels;
        }
    }
    ASSERT_GT(channels, 0);
    prompts.Clear();
    prompts.AnswerFile(csv);
    Run(32975);
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(first->name)), QStringLiteral("A B"));
    int imported = 0;
    for (size_t i = 0; i < CHANNEL_TABLE.Count(); ++i) {
        const auto* channel = g_pMachineData->At<CHANNEL_INFO>(CHANNEL_TABLE.Record(i));
        if (channel->number == i + 1) {
            EXPECT_EQ(channel->vox, 0) << i;
            ++imported;
        }
    }
    EXPECT_EQ(imported, channels);

    // Saved and opened again, the channels still have VOX off.
    const QString dat = folder.FilePath("tab.dat");
    ASSERT_TRUE(g_pMachineData->SaveToFile(dat));
    ASSERT_TRUE(g_pMachineData->LoadFromFile(dat));
    EXPECT_EQ(first->vox, 0);
}

TEST_F(FileCommandsTest, CsvImportRefusesAGroupListLongerThanAListHolds) {
    const QString csv = folder.FilePath("groups.csv");
    prompts.AnswerFile(csv);
    Run(32976);
    const QString text = CsvText(csv);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    qsizetype line = 0;
    while (line < lines.size() && !lines[line].startsWith(QStringLiteral("List 1\t"))) {
        ++line;
    }
    ASSERT_LT(line, lines.size());
    // The line of group list 1 with count members: name, number, count, then the members.
    const auto withMembers = [&](int count) {
        QStringList cells = lines[line].split(u'\t').mid(0, 2);
        cells << QString::number(count);
        for (int m = 1; m <= count; ++m) {
            cells << QString::number(m);
        }
        QStringList changed = lines;
        changed[line] = cells.join(u'\t') + u'\t';
        return changed.join(QStringLiteral("\r\n"));
    };

    folder.WriteUtf16("seventeen.csv", withMembers(17));
    prompts.Clear();
    Answer({Prompt::kIdOk});
    prompts.AnswerFile(folder.FilePath("seventeen.csv"));
    const auto before = ImageBytes();
    Run(32975);
    EXPECT_EQ(Asked(),
              QStringList({"A receive group list in the file has more than 16 members, but a receive "
                           "group list holds at most 16. Shorten the list in the file and import it "
                           "again.\nFile: " +
                           folder.FilePath("seventeen.csv")}));
    EXPECT_TRUE(ImageBytes() == before);

    // Sixteen members come in whole, and a save and a new open keep all sixteen.
    folder.WriteUtf16("sixteen.csv", withMembers(16));
    prompts.Clear();
    prompts.AnswerFile(folder.FilePath("sixteen.csv"));
    Run(32975);
    EXPECT_TRUE(Asked().isEmpty());
    const QString dat = folder.FilePath("groups.dat");
    ASSERT_TRUE(g_pMachineData->SaveToFile(dat));
    ASSERT_TRUE(g_pMachineData->LoadFromFile(dat));
    const auto* list = g_pMachineData->At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(0));
    EXPECT_EQ(list->memberCount, kDmrGroupMemberLimit);
    for (int m = 0; m < kDmrGroupMemberLimit; ++m) {
        EXPECT_EQ(list->members[m], m + 1);
    }
}

// Zone members 0x2000 + n name PDT contact n. The zones an imported file carries lose the members naming a
// PDT contact the codeplug lacks, the later members moving up, and a zone left without members is freed;
// the zones behind the file's (249 on) keep every byte.
TEST_F(FileCommandsTest, CsvImportDropsZoneMembersNamingPdtContactsTheCodeplugLacks) {
    const auto pdtContact = [](int n) {
        return g_pMachineData->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    };
    // PDT contact 1 is there, contact 3 is not.
    g_pMachineData->FillArea(PDT_CONTACT_TABLE, 0xFF);
    PDT_CONTACT_INFO& contact1 = *pdtContact(1);
    std::memset(&contact1, 0, sizeof contact1);
    contact1.number = 80020900;
    contact1.callType = PDT_CONTACT_INFO::kGroup;
    contact1.entry = 1;
    const auto setZone = [](int number, std::initializer_list<uint16_t> members) {
        ZONE_INFO& zone = *ZoneRecord(*g_pMachineData, number);
        std::memset(&zone, 0xFF, sizeof zone);
        zone.inUse = 0;
        zone.SetName(QStringLiteral("Zone %1").arg(number));
        zone.number = static_cast<uint16_t>(number);
        zone.memberCount = 0;
        for (const uint16_t member : members) {
            EXPECT_TRUE(zone.AddMember(member));
        }
    };
    setZone(2, {1, 0x2001, 0x2003, 1, 0x2003});
    setZone(3, {0x2003});
    setZone(250, {1, 0x2003});
    const auto zoneBytes = [](int number) {
        const auto* at = reinterpret_cast<const uint8_t*>(ZoneRecord(*g_pMachineData, number));
        return std::vector<uint8_t>(at, at + sizeof(ZONE_INFO));
    };
    const std::vector<uint8_t> zone250 = zoneBytes(250);

    const QString csv = folder.FilePath("zones.csv");
    prompts.AnswerFile(csv);
    Run(32976);
    prompts.Clear();
    prompts.AnswerFile(csv);
    Run(32975);
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join(u'\n').toStdString();

    const ZONE_INFO& zone2 = *ZoneRecord(*g_pMachineData, 2);
    ASSERT_TRUE(zone2.InUse());
    EXPECT_EQ(zone2.Name(), QStringLiteral("Zone 2"));
    EXPECT_EQ(std::vector<uint16_t>(zone2.members, zone2.members + ZONE_INFO::kMaxMembers), [] {
        std::vector<uint16_t> members(ZONE_INFO::kMaxMembers, 0xFFFF);
        members[0] = 1;
        members[1] = 0x2001;
        members[2] = 1;
        return members;
    }());
    EXPECT_EQ(zone2.memberCount, 3);
    EXPECT_EQ(zoneBytes(3), std::vector<uint8_t>(sizeof(ZONE_INFO), 0xFF)); // emptied: freed
    EXPECT_TRUE(zoneBytes(250) == zone250);
}

TEST_F(FileCommandsTest, TheRepeaterModelLeavesItsFileCommandsToTheRepeaterSupportAndNewRunsTheModelDialog) {
    EXPECT_TRUE(frame->IsCommandEnabled(57600));
    int dialogs = 0;
    frame->SetModelDialog([&] {
        ++dialogs;
        EXPECT_EQ(g_bNewFromMenu, 1);
        return true;
    });
    // New with modified work: Yes and a cancelled Save As abandon New.
    g_bDataModified = 1;
    g_strCurrentFile.clear();
    Answer({Prompt::kIdYes});
    Run(57600);
    EXPECT_EQ(dialogs, 0);
    Answer({Prompt::kIdNo});
    Run(57600);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(g_bNewFromMenu, 0);

    g_strRadioModel = QStringLiteral("VTR2160");
    for (int id : {57603, 57604, 32975, 32976, 32977, 32978}) {
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id << ": the repeater configuration's file commands";
    }
    EXPECT_TRUE(frame->IsCommandEnabled(57601));
    g_strRadioModel = QStringLiteral("XR410");
}

// Pasting a template or importing a CSV file written before the user added a private contact and two
// channels, and a key, a telemetry entry and an emergency system naming them: the change leaves nothing
// naming the records it took away.
TEST_F(FileCommandsTest, PasteAndImportLeaveNoReferenceToTheRecordsTheyReplaced) {
    struct Way {
        const char* file;
        int write, load;
    };
    const Way ways[] = {{"defaults.tat", 32977, 32978}, {"defaults.csv", 32976, 32975}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.file);
        const QString path = folder.FilePath(way.file);
        prompts.Clear();
        prompts.AnswerFile(path);
        Run(way.write);
        ASSERT_TRUE(QFile::exists(path));

        auto& contact = *g_pMachineData->At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(8));
        std::memset(&contact, 0xFF, sizeof contact);
        contact.callType = 0; // private
        contact.number = 9;
        const int analog =
            tablerules::AddChannels(*g_pMachineData, tablerules::ChannelKind::Analog).numbers.at(0);
        const int digital =
            tablerules::AddChannels(*g_pMachineData, tablerules::ChannelKind::Digital).numbers.at(0);
        KEY_SETTINGS_INFO& keys = KeySettings(*g_pMachineData);
        keys.oneTouchMode[0] = 1;
        keys.oneTouchType[0] = 0;
        keys.oneTouchMessage[0] = 0;
        keys.oneTouchTarget[0] = 9;
        auto& telemetry = *g_pMachineData->At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset);
        telemetry.entries[0].contact = 9;
        telemetry.entries[0].channel = static_cast<uint16_t>(digital);
        auto& mdc = *g_pMachineData->At<EMERGENCY_SYSTEM_INFO>(MDC_EMERGENCY_TABLE.Record(0));
        mdc.inUse = 0;
        mdc.revertChannel = static_cast<uint16_t>(analog);
        ASSERT_EQ(tablerules::DescribeDanglingReferences(*g_pMachineData).join(u'\n').toStdString(), "");

        prompts.AnswerFile(path);
        Run(way.load);
        EXPECT_TRUE(Asked().isEmpty());
        EXPECT_EQ(tablerules::DescribeDanglingReferences(*g_pMachineData).join(u'\n').toStdString(), "");
        EXPECT_EQ(keys.oneTouchMode[0], 0);
        EXPECT_EQ(telemetry.entries[0].contact, 0);
        EXPECT_EQ(telemetry.entries[0].channel, 0);
        EXPECT_EQ(mdc.revertChannel, 0);
    }
}

// Analog channel 2 receives and sends with MDC1200 system 2 when the file is written; the user then switches
// system 2 off on its page, which leaves the channel without signalling. The paste or import of the file
// does not bring the code back: the channel names none, as the system's page left it.
TEST_F(FileCommandsTest, PasteAndImportBringBackNoSignallingCodeOfASystemSwitchedOff) {
    struct Way {
        const char* file;
        int write, load;
    };
    const Way ways[] = {{"mdc.tat", 32977, 32978}, {"mdc.csv", 32976, 32975}};
    const auto system = [](int n) {
        return g_pMachineData->At<MDC_SYSTEM_INFO>(MDC_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
    };
    CHANNEL_INFO& channel = *ChannelRecord(*g_pMachineData, 2);
    ASSERT_TRUE(channel.InUse() && channel.IsAnalog());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.file);
        *system(2) = *system(1);
        system(2)->systemNumber = 2;
        channel.rxSignalSystem = tablerules::kMdcSignallingCodes + 2;
        channel.txSignalSystem = tablerules::kMdcSignallingCodes + 2;
        ASSERT_EQ(tablerules::DescribeDanglingReferences(*g_pMachineData).join(u'\n').toStdString(), "");
        const QString path = folder.FilePath(way.file);
        prompts.Clear();
        prompts.AnswerFile(path);
        Run(way.write);
        ASSERT_TRUE(QFile::exists(path));

        // System 2 switched off on its page.
        CSettingsPage* page = frame->OpenPage(QStringLiteral("CMdcSystemFrm"));
        ASSERT_NE(page, nullptr);
        PageFixture::ProcessEvents();
        auto* tabs = Ui::ById<CSubTabCtrl>(page, CMdcSystemFrm::kSystemTabs);
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        auto* enable = Ui::ById<QCheckBox>(page, CRecordPage::kEnable);
        ASSERT_TRUE(enable->isChecked());
        QTest::mouseClick(enable, Qt::LeftButton);
        QTest::mouseClick(Ui::ById<QPushButton>(page, CRecordPage::kOk), Qt::LeftButton);
        PageFixture::ProcessEvents();
        ASSERT_NE(system(2)->inUse, 0);
        ASSERT_EQ(channel.rxSignalSystem, 0);

        prompts.AnswerFile(path);
        Run(way.load);
        EXPECT_TRUE(Asked().isEmpty()) << Asked().join(u'\n').toStdString();
        EXPECT_NE(system(2)->inUse, 0);
        EXPECT_EQ(channel.rxSignalSystem, 0);
        EXPECT_EQ(channel.txSignalSystem, 0);
        EXPECT_EQ(tablerules::DescribeDanglingReferences(*g_pMachineData).join(u'\n').toStdString(), "");
    }
}
