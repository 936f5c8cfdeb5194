// A radio's codeplug from a new file to the radio and back, as a user works it for each kind of radio: New
// and Save; Read from the radio; every page of the tree opened one after another; a channel name, a zone, a
// contact and a general setting edited on their pages; Save; the file opened again and the edits found on
// the pages; Write to the radio, whose stored codeplug is then the image; Read again; the program closed.
#include "Journey.h"
#include "RadioSteps.h"
#include "User.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/controls/MSHFlexGrid.h"
#include "link/dialogs/RadioModelDlg.h"
#include "pages/channels/AnaChanInfoFrm.h"
#include "pages/channels/DigiChanInfoFrm.h"
#include "pages/digital/DigitalContactFrm.h"
#include "pages/pdt/PdtContactFrm.h"
#include "pages/signalling/5TContactFrm.h"
#include "support/CommandIds.h"
#include "support/FileBytes.h"
#include "ui/RecordGridPage.h"
#include "ui/SettingsPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One edit a user makes on a page, and whether the page shows it (once the file has been opened again).
struct Edit {
    QString what;
    QString page;
    std::function<bool(CSettingsPage*)> make;
    std::function<bool(CSettingsPage*)> shown;
};

// Types the text into a cell of the first grid row and leaves the cell with Tab.
Edit GridCell(const char* what, const char* page, int column, const QString& text) {
    const auto make = [column, text](CSettingsPage* p) {
        auto* grid = static_cast<CRecordGridPage*>(p)->Grid();
        if (grid->GetRows() < 2) {
            ADD_FAILURE() << "the grid has no rows";
            return false;
        }
        grid->scrollToItem(grid->item(0, column - 1));
        User::Settle(); // scrolled before the click, as a user sees the cell first (a scroll commits an edit)
        const QRect cell = grid->visualRect(grid->model()->index(0, column - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        User::Settle();
        auto* editor = User::Control<QLineEdit>(p, CRecordGridPage::kEdit);
        if (!editor || !editor->isVisible()) {
            ADD_FAILURE() << "no editor on the cell";
            return false;
        }
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        User::Key(p, Qt::Key_Tab);
        return grid->GetTextMatrix(1, column) == text;
    };
    const auto shown = [column, text](CSettingsPage* p) {
        return static_cast<CRecordGridPage*>(p)->Grid()->GetTextMatrix(1, column) == text;
    };
    return {QString::fromLatin1(what), QString::fromLatin1(page), make, shown};
}

// Adds the first channel on offer to the zone the page shows first.
Edit ZoneMember() {
    constexpr int kAvailable = 1387;
    constexpr int kMembers = 1388;
    constexpr int kAdd = 1053;
    auto members = std::make_shared<QStringList>();
    const auto make = [=](CSettingsPage* p) {
        auto* available = User::Control<QListWidget>(p, kAvailable);
        auto* list = User::Control<QListWidget>(p, kMembers);
        if (!available || !list || available->count() == 0) {
            return false;
        }
        const int before = list->count();
        QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                          available->visualItemRect(available->item(0)).center());
        User::Settle();
        if (!User::Click(p, kAdd) || list->count() != before + 1) {
            return false;
        }
        *members = {};
        for (int i = 0; i < list->count(); ++i) {
            *members << list->item(i)->text();
        }
        return true;
    };
    const auto shown = [=](CSettingsPage* p) {
        auto* list = User::Control<QListWidget>(p, kMembers);
        QStringList now;
        for (int i = 0; list && i < list->count(); ++i) {
            now << list->item(i)->text();
        }
        return !members->isEmpty() && now == *members;
    };
    return {QStringLiteral("a zone's members"), QStringLiteral("CZoneSettingFrm"), make, shown};
}

// Types the text into the page's edit and leaves it with Tab; the edit then shows the value as shown.
Edit Field(const char* what, const char* page, int id, const QString& typed, const QString& text) {
    const auto make = [id, typed, text](CSettingsPage* p) {
        if (!User::Type(p, id, typed)) {
            return false;
        }
        User::Key(p, Qt::Key_Tab);
        EXPECT_EQ(User::Control<QLineEdit>(p, id)->text(), text);
        return User::Control<QLineEdit>(p, id)->text() == text;
    };
    const auto shown = [id, text](CSettingsPage* p) {
        auto* edit = User::Control<QLineEdit>(p, id);
        return edit && edit->text() == text;
    };
    return {QString::fromLatin1(what), QString::fromLatin1(page), make, shown};
}

struct RadioCase {
    const char* name;
    int kind;          // the model dialog's radio kind (0 portable, 1 mobile)
    const char* model; // as the model dialog lists it
    int subType;
    int band;
    const char* radioModel;   // as the radio names itself
    QStringList radioOptions; // further radiosim options: what else the radio tells of itself
    std::vector<Edit> edits;
};

std::vector<RadioCase> Cases() {
    // clang-format off
    return {
        {"PortableDmr", 0, "XR410", 4, 1, "XR410", QStringList{},
         {GridCell("an analog channel's name", "CAnaChanInfoFrm", CAnaChanInfoFrm::kName, "Gate"),
          ZoneMember(),
          GridCell("a digital contact's name", "CDigitalContactFrm", CDigitalContactFrm::kName, "Dispatch"),
          Field("the microphone gain", "CGenMicFrm", kMicGain, "15", "15")}},
        {"Mobile", 1, "XM530L", 4, 2, "XM530", QStringList{},
         {GridCell("an analog channel's name", "CAnaChanInfoFrm", CAnaChanInfoFrm::kName, "Yard"),
          ZoneMember(),
          GridCell("a digital contact's name", "CDigitalContactFrm", CDigitalContactFrm::kName, "Depot"),
          Field("the microphone gain", "CGenMicFrm", kMicGain, "12", "12.0")}},
        // A trunking radio's hardware byte is 16 or more.
        {"TrunkingMptPdt", 0, "XR620", 18, 3, "XR620", QStringList{"--hardware", "18"},
         {GridCell("a digital channel's name", "CDigiChanInfoFrm", CDigiChanInfoFrm::kName, "Trunk"),
          ZoneMember(),
          GridCell("a PDT contact's name", "CPdtContactFrm", CPdtContactFrm::kName, "Control"),
          Field("the microphone gain", "CGenMicFrm", kMicGain, "7", "7")}},
        {"FiveTone", 0, "XR410", 2, 0, "XR410", QStringList{},
         {GridCell("an analog channel's name", "CAnaChanInfoFrm", CAnaChanInfoFrm::kName, "Hill"),
          ZoneMember(),
          GridCell("a five-tone contact's name", "C5TContactFrm", C5TContactFrm::kName, "Pump"),
          Field("the microphone gain", "CGenMicFrm", kMicGain, "-20", "-20")}},
    };
    // clang-format on
}

// The image as the program saves it to a file.
QByteArray SavedImage(const QString& path) {
    EXPECT_TRUE(g_pMachineData->SaveToFile(path));
    return ReadFileBytes(path);
}

// Where two files differ outside the skipped [from, to) ranges: up to eight ranges as "offset+length", empty
// when they are the same.
std::string Differences(const QByteArray& a, const QByteArray& b,
                        const std::vector<std::pair<qsizetype, qsizetype>>& skip) {
    if (a.size() != b.size()) {
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    const auto skipped = [&](qsizetype i) {
        return std::any_of(skip.begin(), skip.end(),
                           [i](const auto& r) { return i >= r.first && i < r.second; });
    };
    std::string out;
    int ranges = 0;
    for (qsizetype i = 0; i < a.size() && ranges < 8; ++i) {
        if (a[i] == b[i] || skipped(i)) {
            continue;
        }
        qsizetype end = i;
        while (end < a.size() && a[end] != b[end] && !skipped(end)) {
            ++end;
        }
        out += std::to_string(i) + "+" + std::to_string(end - i) + " ";
        ++ranges;
        i = end;
    }
    return out;
}

// The page tour's bound: a few seconds for each of up to about 150 pages, on a loaded machine with the
// sanitizers.
constexpr int kPageTourMs = 150 * 3000;

class RadioJourney : public Journey, public ::testing::WithParamInterface<RadioCase> {
protected:
    std::vector<uint8_t> Image() const {
        return {g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size()};
    }
    // Presses the page's tree item; the page is then open and active.
    CSettingsPage* OpenFromTree(const QString& pageClass) {
        QTreeWidgetItem* item = TreeItemOfPage(pageClass);
        if (!item) {
            ADD_FAILURE() << "no tree item opens " << pageClass.toStdString();
            return nullptr;
        }
        User::PressTreeItem(frame, item);
        CSettingsPage* page = frame->FindPage(pageClass);
        EXPECT_NE(page, nullptr) << pageClass.toStdString();
        return page;
    }
};

TEST_P(RadioJourney, FromANewFileToTheRadioAndBack) {
    const RadioCase& c = GetParam();
    ASSERT_NE(StartProgram(), nullptr);
    const QString created = folder.FilePath(QStringLiteral("new.dat"));
    const QString edited = folder.FilePath(QStringLiteral("edited.dat"));
    const QString written = folder.FilePath(QStringLiteral("written.dat"));
    std::vector<uint8_t> afterRead;
    QStringList results;

    UserScript user;
    // New: the model dialog, then Save names the new file.
    user.Then("File > New", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kNew)); })
        .Then(
            "the model, its sub-type and band", [] { return User::Modal<CRadioModelDlg>() != nullptr; },
            [&] {
                QWidget* dlg = User::Modal<CRadioModelDlg>();
                EXPECT_TRUE(User::ChooseData(dlg, 1331, c.kind));
                EXPECT_TRUE(User::ChooseText(dlg, 1328, QLatin1String(c.model)));
                EXPECT_TRUE(User::ChooseData(dlg, 1329, c.subType));
                EXPECT_TRUE(User::ChooseData(dlg, 1330, c.band));
                EXPECT_TRUE(User::Click(dlg, 1066));
            })
        .Then(
            "File > Save", [] { return User::NothingModal(); },
            [&] {
                EXPECT_EQ(g_strRadioModel, QLatin1String(c.radioModel));
                EXPECT_EQ(g_bySubType, c.subType);
                prompts.AnswerFile(created);
                EXPECT_TRUE(User::ChooseMenu(frame, kSave));
                EXPECT_EQ(g_strCurrentFile, created);
            })
        // The radio, holding the new file's codeplug, is plugged in.
        .Then("plug the radio in",
              [&] {
                  ASSERT_TRUE(
                      PlugRadio(1, QStringList{"--model", c.radioModel, "--band", QString::number(c.band),
                                               "--codeplug", created, "--save", written} +
                                       c.radioOptions));
              })
        .WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); });
    RadioSteps::Read(user, frame, &results);
    // Every page of the tree, one after another, each closed again with Window > Close All: a bound of a few
    // seconds a page (a tree holds up to about 150).
    user.Then(
        "every page of the tree, one after another", [] { return true; },
        [&] {
            EXPECT_EQ(g_bReadNotSaved, 1);
            afterRead = Image();
            const QList<QTreeWidgetItem*> items = PageItems();
            EXPECT_GT(items.size(), 20);
            for (QTreeWidgetItem* item : items) {
                const QString pageClass = PageClassOf(item);
                User::PressTreeItem(frame, item);
                EXPECT_NE(frame->FindPage(pageClass), nullptr) << pageClass.toStdString();
                EXPECT_TRUE(User::ChooseMenu(frame, kCloseAll));
                EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty()) << pageClass.toStdString();
            }
            // Opening and closing the pages changed no byte.
            EXPECT_TRUE(Image() == afterRead);
        },
        kPageTourMs);
    // The zone page's close box (Ctrl+F4, its key) is its Cancel: a name typed there is put back.
    user.Then(
        "a zone renamed, then its page closed with Ctrl+F4", [] { return User::NothingModal(); },
        [&] {
            constexpr int kZoneName = 1390;
            const std::vector<uint8_t> before = Image();
            CSettingsPage* page = OpenFromTree(QStringLiteral("CZoneSettingFrm"));
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(User::Type(page, kZoneName, QStringLiteral("StX")));
            User::Key(page, Qt::Key_F4, Qt::ControlModifier);
            EXPECT_EQ(frame->FindPage(QStringLiteral("CZoneSettingFrm")), nullptr);
            EXPECT_TRUE(Image() == before);
        });
    for (const Edit& edit : c.edits) {
        user.Then(
            edit.what, [] { return User::NothingModal(); },
            [this, edit] {
                CSettingsPage* page = OpenFromTree(edit.page);
                EXPECT_TRUE(page && edit.make(page)) << edit.what.toStdString();
            });
    }
    // Save with the last page still open; the read belongs to no file yet, so Save asks for one.
    user.Then(
            "File > Save", [] { return User::NothingModal(); },
            [&] {
                prompts.AnswerFile(edited);
                EXPECT_TRUE(User::ChooseMenu(frame, kSave));
                EXPECT_EQ(g_bReadNotSaved, 0);
                EXPECT_EQ(g_bDataModified, 0);
            })
        .Then(
            "File > Open the file again", [] { return User::NothingModal(); },
            [&] {
                prompts.AnswerFile(edited);
                EXPECT_TRUE(User::ChooseMenu(frame, kOpen));
                EXPECT_EQ(g_strCurrentFile, edited);
            });
    for (const Edit& edit : c.edits) {
        user.Then(
            QStringLiteral("the page shows ") + edit.what, [] { return User::NothingModal(); },
            [this, edit] {
                CSettingsPage* page = OpenFromTree(edit.page);
                EXPECT_TRUE(page && edit.shown(page)) << edit.what.toStdString();
            });
    }
    RadioSteps::Write(user, frame, &results);
    user.Then("the radio stored what was written", [&] {
        // The codeplug file of the image, with the length and the radio's identity the write puts into its
        // header.
        const QByteArray stored = ReadFileBytes(written);
        QByteArray image = SavedImage(folder.FilePath(QStringLiteral("image.dat")));
        ASSERT_EQ(stored.size(), image.size());
        EXPECT_EQ(
            Differences(image, stored, {{24, 28}, {RadioSteps::kIdentityFrom, RadioSteps::kIdentityTo}}), "");
    });
    RadioSteps::Read(user, frame, &results);
    user.Then("the image read is the one written", [&] {
        const QByteArray image = SavedImage(folder.FilePath(QStringLiteral("reread.dat")));
        EXPECT_EQ(Differences(image, ReadFileBytes(written),
                              {{24, 28}, {RadioSteps::kIdentityFrom, RadioSteps::kIdentityTo}}),
                  "");
    });
    ExitDecliningToSave(user, 202_txt);
    ASSERT_TRUE(user.Run());
    ExpectMessagesShown(Texts({202})); // the results of the reads and the write come in their own window

    const QString read = CBase::GetLangText(235);
    const QString wrote = CBase::GetLangText(233);
    EXPECT_EQ(results, (QStringList{read, wrote, read}));
    EndProgram();
    EXPECT_TRUE(StopRadio(1));
}

INSTANTIATE_TEST_SUITE_P(Models, RadioJourney, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RadioCase>& info) { return info.param.name; });

} // namespace
