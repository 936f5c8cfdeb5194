// Firmware into the radios: Program > Firmware Download into the one radio attached, then the batch download
// into three radios attached at once, one of which is of another family and refuses the file. Each radio
// keeps what it received (radiosim --save-downloads).
#include "Journey.h"
#include "User.h"

#include "app/MainFrame.h"
#include "common/Base.h"
#include "link/dialogs/FileLoadDlg.h"
#include "link/dialogs/MulProgramDlg.h"
#include "support/CommandIds.h"

#include <QDir>
#include <QProgressBar>

#include <initializer_list>

namespace {

// Builds a firmware file in memory, has a scripted user send it first through the single download
// dialog and then through the batch dialog, and compares what each simulated radio saved with the
// bytes sent. The steps are only queued while the test body is set up and run inside user.Run(),
// so the locals their lambdas capture by reference have to live until then. The checks on the
// received files come after the program has ended.
constexpr int kBatchDownload = 33968;

// A firmware file for the XR410 family: the body, then its trailer (load code 6, family digit '0', a board
// without the marker).
QByteArray FirmwareBody() {
    // The byte pattern runs 1, 8, 15 and so on, and wraps in the cast: index 37 gives 260, stored
    // as 4. Because 7 is odd, all 256 values occur before the pattern repeats, so neighbouring
    // bytes always differ and a lost or shifted byte shows up in the comparison.
    QByteArray body(20000, '\0');
    for (int i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(i * 7 + 1);
    }
    return body;
}

QByteArray FirmwareFile() {
    QByteArray file = FirmwareBody();
    // Ten trailer bytes make the file 20010 long, while the radios are expected to save only the
    // 20000 of the body.
    for (int v : std::initializer_list<int>{'F', 'W', '0', '1', 6, '0', 0, 0, 0, '0'}) {
        file.append(static_cast<char>(v));
    }
    return file;
}

TEST_F(Journey, FirmwareIntoOneRadioThenIntoThreeAtOnceOneRefusing) {
    ASSERT_NE(StartProgram(), nullptr);
    const QString firmware = folder.WriteFile(QStringLiteral("firmware.bin"), FirmwareFile());
    QStringList received;
    // The directories must exist before the radios that are told to save into them are plugged in.
    for (int n = 1; n <= 3; ++n) {
        received << folder.FilePath(QStringLiteral("received%1").arg(n));
        QDir().mkpath(received.last());
    }
    // Radio numbers start at 1 and list indexes at 0. Sorting by name gives repeated calls the
    // same order, so [0] and [1] below are two different files.
    const auto receivedBodies = [&](int n) {
        QStringList bodies;
        for (const QString& name : QDir(received[n - 1]).entryList(QDir::Files, QDir::Name)) {
            bodies << name;
        }
        return bodies;
    };
    ASSERT_TRUE(PlugRadio(1, {"--model", "XR410", "--band", "1", "--save-downloads", received[0]}));

    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Firmware Download", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kFirmwareDownload)); })
        .Then(
            "File... chooses the firmware", [] { return User::Modal<CFileLoadDlg>() != nullptr; },
            [&] {
                // The answer is queued before the click, because the file question comes up as a
                // result of it.
                prompts.AnswerFile(firmware);
                EXPECT_TRUE(User::Click(User::Modal<CFileLoadDlg>(), 1003));
            })
        .Then("Download",
              [&] {
                  prompts.ExpectMessage(90045); // the download succeeded
                  EXPECT_TRUE(User::Click(User::Modal<CFileLoadDlg>(), 1757));
              })
        .Then(
            "Close once the radio has taken it",
            [&] {
                // Being idle is not enough, as the dialog may also be idle before the transfer;
                // the success message must have been used up too.
                return User::Modal<CFileLoadDlg>()->BusyState() == 0 && prompts.StillExpected().isEmpty();
            },
            [&] { EXPECT_TRUE(User::Click(User::Modal<CFileLoadDlg>(), 1005)); })
        .Then(
            "two more radios plugged in, one of another family", [&] { return User::NothingModal(); },
            [&] {
                // A failed ASSERT here leaves only this lambda, not the test.
                ASSERT_TRUE(
                    PlugRadio(2, {"--model", "XR410", "--band", "1", "--save-downloads", received[1]}));
                ASSERT_TRUE(
                    PlugRadio(3, {"--model", "XM530", "--band", "1", "--save-downloads", received[2]}));
            })
        .Then("Program > Batch Firmware Download",
              [&] { EXPECT_TRUE(User::ChooseMenu(frame, kBatchDownload)); })
        .Then(
            "the file chosen once all three radios have their slots",
            [] {
                // The dialog pointer is null until the batch dialog is up, so it is tested before
                // the slots.
                CMulProgramDlg* dlg = User::Modal<CMulProgramDlg>();
                return dlg && dlg->SlotPresent(1) && dlg->SlotPresent(2) && dlg->SlotPresent(3);
            },
            [&] {
                prompts.AnswerFile(firmware);
                EXPECT_TRUE(User::Click(User::Modal<CMulProgramDlg>(), 1487));
            })
        .Then("Download All", [] { EXPECT_TRUE(User::Click(User::Modal<CMulProgramDlg>(), 3504)); })
        .Then(
            "Close once every slot has finished",
            [] {
                CMulProgramDlg* dlg = User::Modal<CMulProgramDlg>();
                // State 2 means finished, not succeeded: the refused slot 3 has to reach it as
                // well.
                return !dlg->AnySlotRunning() && dlg->SlotState(1) == 2 && dlg->SlotState(2) == 2 &&
                       dlg->SlotState(3) == 2;
            },
            [&] {
                CMulProgramDlg* dlg = User::Modal<CMulProgramDlg>();
                // Slots follow the order of the disks: radio n in slot n.
                for (int n = 1; n <= 3; ++n) {
                    EXPECT_EQ(dlg->SlotPath(n), RadioNode(n));
                }
                const QString done = CBase::GetLangText(80043);
                // The outcome is told by the text on each slot's progress bar: slots 1 and 2 share
                // one text, slot 3 shows another.
                EXPECT_EQ(User::Control<QProgressBar>(dlg, 1481)->format(), done);
                EXPECT_EQ(User::Control<QProgressBar>(dlg, 1482)->format(), done);
                EXPECT_EQ(User::Control<QProgressBar>(dlg, 1483)->format(), CBase::GetLangText(80009));
                EXPECT_TRUE(User::Click(dlg, 1005));
            });
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    // One message for the whole journey: the batch, refusal included, reports in its slots and not
    // in a message box.
    ExpectMessagesShown(Texts({90045}));

    // The radios of the family got the body twice (single and batch) and once; the other one nothing.
    const QByteArray body = FirmwareBody();
    // These sizes are asserted, not just expected, because the loop below indexes the lists.
    ASSERT_EQ(receivedBodies(1).size(), 2);
    ASSERT_EQ(receivedBodies(2).size(), 1);
    EXPECT_TRUE(receivedBodies(3).isEmpty());
    // The first element spells out std::pair so that the braces after it can take its type.
    for (const auto& [n, name] :
         {std::pair{1, receivedBodies(1)[0]}, {1, receivedBodies(1)[1]}, {2, receivedBodies(2)[0]}}) {
        QFile file(received[n - 1] + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == body) << name.toStdString();
    }
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(StopRadio(n)) << n;
    }
}

} // namespace
