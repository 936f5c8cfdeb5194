// A new user's first start: the program folder holds no system.ini. Without File > New the user saves the
// codeplug the program starts with (Save As), opens that file again, gives it to a radio, reads the radio,
// saves and opens what was read, writes it back and closes the program. No step shows a message box but the
// question on closing.
#include "Journey.h"
#include "RadioSteps.h"
#include "User.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "support/CommandIds.h"
#include "support/FileBytes.h"
#include "support/widgets/QtPrinters.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// The name of the file the codeplug was last opened from, in a codeplug file's header (node /1's data begins
// at byte 52).
constexpr qsizetype kFileNameFrom = 52 + 0x70;
constexpr qsizetype kFileNameTo = kFileNameFrom + 64;

// The two codeplug files are the same outside the length field and the ranges given.
bool SameFile(const QByteArray& a, const QByteArray& b, bool identity, bool fileName) {
    if (a.size() != b.size() || a.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const bool skipped = (i >= 24 && i < 28) ||
                             (identity && i >= RadioSteps::kIdentityFrom && i < RadioSteps::kIdentityTo) ||
                             (fileName && i >= kFileNameFrom && i < kFileNameTo);
        if (!skipped && a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

class FirstStartJourney : public Journey {
protected:
    // The program started on the folder as it is: no system.ini, the texts in the program's first language.
    CMainFrame* StartOnEmptyFolder() {
        if (QFile::exists(folder.FilePath(QStringLiteral("system.ini")))) {
            ADD_FAILURE() << "the program folder holds a system.ini";
            return nullptr;
        }
        return StartOnFolder();
    }

    // File > Save As the file, File > Open it (no message), then File > Save: the file saves as it was, but
    // for the name of the file it was opened from.
    void SaveAsOpenAndSave(UserScript& user, const QString& path) {
        auto saved = std::make_shared<QByteArray>();
        user.Then(
                "File > Save As " + QFileInfo(path).fileName(), [] { return User::NothingModal(); },
                [this, path, saved] {
                    prompts.AnswerFile(path);
                    EXPECT_TRUE(User::ChooseMenu(frame, kSaveAs));
                    EXPECT_EQ(g_strCurrentFile, path);
                    *saved = ReadFileBytes(path);
                })
            .Then(
                "File > Open " + QFileInfo(path).fileName(), [] { return User::NothingModal(); },
                [this, path] {
                    prompts.AnswerFile(path);
                    const qsizetype asked = prompts.MessageTexts().size();
                    EXPECT_TRUE(User::ChooseMenu(frame, kOpen));
                    EXPECT_EQ(prompts.MessageTexts().mid(asked), QStringList()) << "the file did not open";
                    EXPECT_EQ(g_strCurrentFile, path);
                })
            .Then(
                "File > Save", [] { return User::NothingModal(); },
                [this, path, saved] {
                    EXPECT_TRUE(User::ChooseMenu(frame, kSave));
                    EXPECT_TRUE(SameFile(ReadFileBytes(path), *saved, false, true));
                });
    }
};

TEST_F(FirstStartJourney, TheFirstFileSavedOpensReadsAndWrites) {
    ASSERT_NE(StartOnEmptyFolder(), nullptr);
    EXPECT_EQ(g_strRadioModel, QLatin1String("XR410"));
    const QString first = folder.FilePath(QStringLiteral("first.dat"));
    const QString read = folder.FilePath(QStringLiteral("read.dat"));
    const QString written = folder.FilePath(QStringLiteral("written.dat"));
    QStringList results;

    UserScript user;
    SaveAsOpenAndSave(user, first);
    // The radio holds the file just saved.
    user.Then("plug the radio in",
              [&] {
                  ASSERT_TRUE(PlugRadio(1, QStringList{"--model", "XR410", "--band", "1", "--codeplug", first,
                                                       "--save", written}));
              })
        .WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); });
    RadioSteps::Read(user, frame, &results);
    user.Then("the image read is the file the radio holds", [&] {
        EXPECT_EQ(g_bReadNotSaved, 1);
        EXPECT_TRUE(g_pMachineData->SaveToFile(folder.FilePath(QStringLiteral("image.dat"))));
        EXPECT_TRUE(SameFile(ReadFileBytes(folder.FilePath(QStringLiteral("image.dat"))),
                             ReadFileBytes(first), true, false));
    });
    SaveAsOpenAndSave(user, read);
    RadioSteps::Write(user, frame, &results);
    user.Then("the radio stored what was written", [&] {
        // The image as the program saves it, with the programming time the write stamped into it.
        const QString image = folder.FilePath(QStringLiteral("written-image.dat"));
        EXPECT_TRUE(g_pMachineData->SaveToFile(image));
        EXPECT_TRUE(SameFile(ReadFileBytes(written), ReadFileBytes(image), true, false));
    });
    // The write stamped the programming time into the image: closing asks to save it, and the user declines.
    ExitDecliningToSave(user, 203);
    ASSERT_TRUE(user.Run()) << user.Failure().toStdString();

    // Read and Write succeeded, and the only message box was the question on closing.
    EXPECT_EQ(results, (QStringList{CBase::GetLangText(235), CBase::GetLangText(233)}));
    ExpectMessagesShown(Texts({203}));
    EndProgram();
    EXPECT_TRUE(StopRadio(1));
}

} // namespace
