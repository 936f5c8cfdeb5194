// Cancel on a record page puts back what the page and the table rules it ran changed since it opened, as one
// step, and Escape does the same on every record page; OK keeps. Where another page has changed those
// areas in between, Cancel says so and keeps everything. The scan and roam list pages show no Cancel: Escape
// closes them with what they hold.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "common/controls/SubTabCtrl.h"
#include "support/CommandIds.h"
#include "support/ImageDifference.h"
#include "support/widgets/PageFixture.h"
#include "ui/RecordPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using R = CRecordPage;

constexpr int kAnotherPageChangedText = 97480;

// A record page with a visible Cancel and a field of its record the user changes.
struct PageCase {
    const char* pageClass;
    int field; // an edit (typed into), a list (another item chosen) or a check box (clicked)
};

const PageCase kPages[] = {
    {"CEmerDigitalFrm", 1501},    {"C5TSystemFrm", 1599},           {"C5TEncodeSeqFrm", 1603},
    {"C5TDecodeDefineFrm", 1634}, {"CDigitalRxGroupListFrm", 1478}, {"CPersonalFrm", 1759},
    {"CZoneSettingFrm", 1390},
};

class RecordPageCancelTest : public ShellFixture {
protected:
    void SetUp() override {
        frame = StartOnCodeplug(4);
        ASSERT_NE(frame, nullptr);
        g_nRxGroupListMode = 0; // the receive group list page shows the DMR lists
        // A digital channel that roams and calls a group: the digital emergency and roam list pages offer
        // their records only with one.
        channel = DigitalChannel();
        ASSERT_GE(channel, 0);
        const int group = GroupContact();
        ASSERT_GT(group, 0);
        Channel(channel)->rxOnly = 0;
        Channel(channel)->txContact = static_cast<uint16_t>(group);
        Channel(channel)->roaming = 1;
        ASSERT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
        g_bDataModified = 0;
    }
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // A DMR contact of the group call type; 0 for none.
    static int GroupContact() {
        for (size_t i = 0; i < DMR_CONTACT_TABLE.Count(); ++i) {
            const auto* c = g_pMachineData->At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(i));
            if (c->number == i + 1 && c->callType == 1) {
                return static_cast<int>(i + 1);
            }
        }
        return 0;
    }

    static std::vector<uint8_t> Image() {
        return std::vector<uint8_t>(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    }
    // The first offset where the image differs from the copy; -1 when none does.
    static long long FirstDifference(const std::vector<uint8_t>& copy) {
        return FirstImageDifference(copy, g_pMachineData->Data());
    }
    CSettingsPage* Open(const char* pageClass) {
        CSettingsPage* page = frame->OpenPage(QString::fromLatin1(pageClass));
        PageFixture::ProcessEvents();
        return page;
    }
    bool IsOpen(const char* pageClass) const { return frame->FindPage(QString::fromLatin1(pageClass)); }
    static void Press(CSettingsPage* page, int id) {
        QTest::mouseClick(Ui::ById<QPushButton>(page, id), Qt::LeftButton);
        PageFixture::ProcessEvents();
    }
    // Escape typed where the focus is.
    static void Escape(CSettingsPage* page) {
        QWidget* target = page->focusWidget() ? page->focusWidget() : page;
        QTest::keyClick(target, Qt::Key_Escape);
        PageFixture::ProcessEvents();
    }
    static void ShowTab(CSettingsPage* page, int tabsId, int tab) {
        auto* tabs = Ui::ById<CSubTabCtrl>(page, tabsId);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    }
    static void ClickEnable(CSettingsPage* page) {
        QTest::mouseClick(Ui::ById<QCheckBox>(page, R::kEnable), Qt::LeftButton);
    }
    // What a control shows.
    static QString Shown(CSettingsPage* page, int id) {
        QWidget* w = Ui::ById<QWidget>(page, id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            return edit->text();
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            return combo->currentText();
        }
        if (auto* box = qobject_cast<QCheckBox*>(w)) {
            return box->isChecked() ? QStringLiteral("set") : QStringLiteral("clear");
        }
        return QStringLiteral("(no control %1)").arg(id);
    }
    // Changes the field of the shown record as a user does (the record is switched on first when it is off).
    static void Change(CSettingsPage* page, int id, const QString& text) {
        auto* enable = Ui::ById<QCheckBox>(page, R::kEnable);
        if (!enable->isChecked()) {
            ClickEnable(page);
            ASSERT_TRUE(enable->isChecked())
                << "enabled " << enable->isEnabled() << " visible " << enable->isVisibleTo(page);
        }
        QWidget* w = Ui::ById<QWidget>(page, id);
        ASSERT_NE(w, nullptr) << id;
        ASSERT_TRUE(w->isEnabled()) << id;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            Ui::Focus(edit);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            ASSERT_GT(combo->count(), 1);
            const int item = (combo->currentIndex() + 1) % combo->count();
            combo->setFocus();
            combo->setCurrentIndex(item);
            emit combo->activated(item);
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QTest::mouseClick(box, Qt::LeftButton);
        }
    }
    static QStringList Dangling() { return tablerules::DescribeDanglingReferences(*g_pMachineData); }
    static CHANNEL_INFO* Channel(int index) {
        return g_pMachineData->At<CHANNEL_INFO>(CHANNEL_TABLE.Record(static_cast<size_t>(index)));
    }
    // A digital channel in use, for a reference the test sets up; -1 when the defaults have none.
    static int DigitalChannel() {
        for (int i = 0; i < static_cast<int>(CHANNEL_TABLE.Count()); ++i) {
            if (Channel(i)->InUse() && !Channel(i)->IsAnalog()) {
                return i;
            }
        }
        return -1;
    }
    // Record 2 of a table becomes a copy of record 1, so that it can go while record 1 stays.
    static void CopyFirstRecord(const ImageArea& table) {
        std::memcpy(g_pMachineData->Data() + table.Record(1), g_pMachineData->Data() + table.Record(0),
                    table.recordSize);
    }
    QString Lang(int text) const { return CUfApp::GetLangText(text); }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    int channel = -1; // the digital channel
};

class CancelOnEachPage : public RecordPageCancelTest, public ::testing::WithParamInterface<PageCase> {};

} // namespace

TEST_P(CancelOnEachPage, CancelPutsBackTheEditAndOkKeepsIt) {
    const PageCase& c = GetParam();
    const std::vector<uint8_t> before = Image();
    CSettingsPage* page = Open(c.pageClass);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Ui::ById<QPushButton>(page, R::kCancel)->isVisibleTo(page));
    const QString old = Shown(page, c.field);
    Change(page, c.field, QStringLiteral("Renamed"));
    ASSERT_NE(Shown(page, c.field), old);
    Press(page, R::kCancel);
    EXPECT_FALSE(IsOpen(c.pageClass));
    EXPECT_EQ(FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
    page = Open(c.pageClass);
    EXPECT_EQ(Shown(page, c.field), old);

    // OK keeps the edit, and the next Cancel returns to it.
    Change(page, c.field, QStringLiteral("Kept"));
    const QString kept = Shown(page, c.field);
    Press(page, R::kOk);
    EXPECT_FALSE(IsOpen(c.pageClass));
    EXPECT_NE(FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 1);
    const std::vector<uint8_t> afterOk = Image();
    page = Open(c.pageClass);
    EXPECT_EQ(Shown(page, c.field), kept);
    Change(page, c.field, QStringLiteral("Dropped"));
    Press(page, R::kCancel);
    EXPECT_EQ(FirstDifference(afterOk), -1);
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_EQ(Shown(Open(c.pageClass), c.field), kept);
    EXPECT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
}

// Every record page takes Escape, paged (with the go-to edit) or not.
TEST_P(CancelOnEachPage, EscapeIsCancel) {
    const PageCase& c = GetParam();
    CSettingsPage* page = Open(c.pageClass);
    ASSERT_NE(page, nullptr);
    const std::vector<uint8_t> before = Image();
    const QString old = Shown(page, c.field);
    Change(page, c.field, QStringLiteral("Renamed"));
    Escape(page);
    EXPECT_FALSE(IsOpen(c.pageClass));
    EXPECT_EQ(FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_EQ(Shown(Open(c.pageClass), c.field), old);
}

INSTANTIATE_TEST_SUITE_P(RecordPages, CancelOnEachPage, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return std::string(info.param.pageClass + 1);
                         });

// A receive group list switched off clears the channel that named it; Cancel brings both back.
TEST_F(RecordPageCancelTest, TheRuleThePageRanIsPutBackWithIt) {
    CopyFirstRecord(DMR_RX_GROUP_TABLE);
    Channel(channel)->rxGroupList = 2;
    ASSERT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
    const std::vector<uint8_t> before = Image();

    CSettingsPage* page = Open("CDigitalRxGroupListFrm");
    ASSERT_NE(page, nullptr);
    ShowTab(page, R::kTabs, 1);
    ASSERT_TRUE(Ui::ById<QCheckBox>(page, R::kEnable)->isChecked());
    ClickEnable(page); // list 2 goes
    ASSERT_EQ(Channel(channel)->rxGroupList, 0);
    ASSERT_EQ(g_bDataModified, 1); // the channels changed
    Press(page, R::kCancel);
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
    EXPECT_EQ(FirstDifference(before), -1);
    EXPECT_EQ(Channel(channel)->rxGroupList, 2);
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
}

// The receive group list page cleared a channel's list; then the digital emergency page cleared the same
// channel's emergency system. Cancel on the list page would undo the other page's change too: it says so and
// keeps both.
TEST_F(RecordPageCancelTest, AnotherPagesChangeOfTheSameAreaKeepsTheEditsWithAMessage) {
    CSettingsPage* emergency = Open("CEmerDigitalFrm");
    ASSERT_NE(emergency, nullptr);
    ClickEnable(emergency); // system 1
    Press(emergency, R::kOk);
    CopyFirstRecord(DMR_RX_GROUP_TABLE);
    Channel(channel)->rxGroupList = 2;
    Channel(channel)->emergencySystem = 1;
    ASSERT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();

    CSettingsPage* lists = Open("CDigitalRxGroupListFrm");
    ASSERT_NE(lists, nullptr);
    ShowTab(lists, R::kTabs, 1);
    ClickEnable(lists);
    ASSERT_EQ(Channel(channel)->rxGroupList, 0);

    emergency = Open("CEmerDigitalFrm");
    ASSERT_NE(emergency, nullptr);
    ASSERT_TRUE(Ui::ById<QCheckBox>(emergency, R::kEnable)->isChecked());
    ClickEnable(emergency); // system 1 goes
    ASSERT_EQ(Channel(channel)->emergencySystem, 0);
    const std::vector<uint8_t> both = Image();

    ASSERT_EQ(Open("CDigitalRxGroupListFrm"), lists);
    Press(lists, R::kCancel);
    EXPECT_EQ(Asked(), QStringList{Lang(kAnotherPageChangedText)});
    EXPECT_FALSE(IsOpen("CDigitalRxGroupListFrm"));
    EXPECT_EQ(FirstDifference(both), -1);
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();

    // The emergency page's own Cancel is free to undo its change: nobody touched the channels since.
    prompts.Clear();
    ASSERT_EQ(Open("CEmerDigitalFrm"), emergency);
    Press(emergency, R::kCancel);
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
    EXPECT_EQ(Channel(channel)->emergencySystem, 1);
    EXPECT_EQ(Channel(channel)->rxGroupList, 0);
    EXPECT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
}

// The scan and roam list pages show OK alone; Escape closes them as OK does.
TEST_F(RecordPageCancelTest, ScanAndRoamListsHideCancelAndEscapeKeepsTheEdit) {
    const std::pair<const char*, int> lists[] = {{"CScanListFrm", 1194}, {"CRoamListFrm", 3553}};
    for (const auto& [pageClass, name] : lists) {
        SCOPED_TRACE(pageClass);
        CSettingsPage* page = Open(pageClass);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(Ui::ById<QPushButton>(page, R::kCancel)->isVisibleTo(page));
        EXPECT_TRUE(Ui::ById<QPushButton>(page, R::kOk)->isVisibleTo(page));
        const std::vector<uint8_t> before = Image();
        Change(page, name, QStringLiteral("Harbour"));
        QTest::mouseClick(Ui::ById<QPushButton>(page, 1053), Qt::LeftButton); // the list gets a member
        Ui::Focus(Ui::ById<QLineEdit>(page, name));
        Escape(page);
        EXPECT_FALSE(IsOpen(pageClass));
        EXPECT_NE(FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 1);
        EXPECT_EQ(Shown(Open(pageClass), name), "Harbour");
        g_bDataModified = 0;
    }
}

// A rename saved with the page open and then cancelled: the image no longer matches the file, and the next
// Save writes the old name.
TEST_F(RecordPageCancelTest, SaveAfterCancelWritesTheOldValue) {
    constexpr int kAlias = 1390;
    g_strCurrentFile = folder.FilePath("mine.dat");
    CSettingsPage* zones = Open("CZoneSettingFrm");
    ASSERT_NE(zones, nullptr);
    const QString old = Shown(zones, kAlias);
    Change(zones, kAlias, QStringLiteral("Harbour"));
    ASSERT_TRUE(frame->OnCommand(kSave));
    EXPECT_EQ(g_bDataModified, 0);
    Press(zones, R::kCancel);
    EXPECT_EQ(g_bDataModified, 1); // the file holds the rename
    EXPECT_EQ(Shown(Open("CZoneSettingFrm"), kAlias), old);
    ASSERT_TRUE(frame->OnCommand(kSave)); // with the page open
    EXPECT_EQ(g_bDataModified, 0);

    frame->OnCloseAllWindows();
    ASSERT_TRUE(g_pMachineData->LoadFromFile(folder.FilePath("mine.dat")));
    EXPECT_EQ(Shown(Open("CZoneSettingFrm"), kAlias), old);
}

// A system switched on by the emergency page is named by a channel meanwhile (as the channel dialog stores
// it, while another page is the active one): taking the system away again would leave the channel naming
// nothing, so Cancel says so and keeps the system.
TEST_F(RecordPageCancelTest, ARecordAnotherTableNamesSinceStays) {
    CSettingsPage* emergency = Open("CEmerDigitalFrm");
    ASSERT_NE(emergency, nullptr);
    ShowTab(emergency, R::kTabs, 1);
    ASSERT_FALSE(Ui::ById<QCheckBox>(emergency, R::kEnable)->isChecked());
    ClickEnable(emergency); // system 2
    ASSERT_NE(Open("CZoneSettingFrm"), nullptr);
    Channel(channel)->emergencySystem = 2;
    const std::vector<uint8_t> named = Image();

    ASSERT_EQ(Open("CEmerDigitalFrm"), emergency);
    Press(emergency, R::kCancel);
    EXPECT_EQ(Asked(), QStringList{Lang(kAnotherPageChangedText)});
    EXPECT_EQ(FirstDifference(named), -1);
    EXPECT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
}

// A channel renamed (as the channel dialog stores it, while another page is the active one) after the group
// list page's rule changed the channels: Cancel on that page would take the new name away; it keeps both.
TEST_F(RecordPageCancelTest, AChannelRenamedMeanwhileIsNotTakenBack) {
    CopyFirstRecord(DMR_RX_GROUP_TABLE);
    Channel(channel)->rxGroupList = 2;
    CSettingsPage* lists = Open("CDigitalRxGroupListFrm");
    ASSERT_NE(lists, nullptr);
    ShowTab(lists, R::kTabs, 1);
    ClickEnable(lists); // list 2 goes, and with it the channel's list
    ASSERT_EQ(Channel(channel)->rxGroupList, 0);
    ASSERT_NE(Open("CZoneSettingFrm"), nullptr);
    Channel(channel)->SetName(QStringLiteral("Quay"));
    const std::vector<uint8_t> renamed = Image();

    ASSERT_EQ(Open("CDigitalRxGroupListFrm"), lists);
    Press(lists, R::kCancel);
    EXPECT_EQ(Asked(), QStringList{Lang(kAnotherPageChangedText)});
    EXPECT_EQ(FirstDifference(renamed), -1);
    EXPECT_EQ(Channel(channel)->Name(), "Quay");
    EXPECT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
}

namespace {

// A record page, a field of its shown record and whether the page shows Cancel.
struct CloseBoxCase {
    const char* pageClass;
    int field;
    bool cancelShown;
};

const CloseBoxCase kCloseBoxPages[] = {
    {"C5TStatusFrm", 1194, true},
    {"CEmerDigitalFrm", 1501, true},
    {"CEmer5TFrm", 1503, true},
    {"CEmerMDCFrm", 1503, true},
    {"C2TSystemFrm", 1599, true},
    {"C2TDecodeTemFrm", 1614, true},
    {"C5TSystemFrm", 1599, true},
    {"C5TEncodeSeqFrm", 1603, true},
    {"C5TEncodeTelFrm", 1614, true},
    {"C5TDecodeDefineFrm", 1634, true},
    {"CDtmfCallListFrm", 1741, true},
    {"CDtmfDecodeFrm", 1753, true},
    {"CDigitalRxGroupListFrm", 1478, true},
    {"CPersonalFrm", 1759, true},
    {"CZoneSettingFrm", 1390, true},
    {"CMdcSystemFrm", 1067, false},
};

class CloseBoxOnEachPage : public RecordPageCancelTest, public ::testing::WithParamInterface<CloseBoxCase> {};

// The page's frame closed by the user: its window menu's Close, which is what the title bar's X does.
void CloseBox(CSettingsPage* page) {
    QMdiSubWindow* window = page->Frame();
    ASSERT_NE(window, nullptr);
    QAction* close = nullptr;
    for (QAction* action : window->systemMenu()->actions()) {
        if (action->text() == QMdiSubWindow::tr("&Close")) {
            close = action;
        }
    }
    ASSERT_NE(close, nullptr);
    close->trigger();
    PageFixture::ProcessEvents();
}

} // namespace

// The close box of a page that shows Cancel is Cancel: the edit is put back and the codeplug is as it was. A
// page that hides Cancel keeps the edit, as its Escape and OK do.
TEST_P(CloseBoxOnEachPage, TheCloseBoxIsCancelWhereThePageShowsCancel) {
    const CloseBoxCase& c = GetParam();
    const std::vector<uint8_t> before = Image();
    CSettingsPage* page = Open(c.pageClass);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Ui::ById<QPushButton>(page, R::kCancel)->isVisibleTo(page), c.cancelShown);
    const QString old = Shown(page, c.field);
    Change(page, c.field, QStringLiteral("StX"));
    const QString changed = Shown(page, c.field);
    ASSERT_NE(changed, old);
    CloseBox(page);
    EXPECT_FALSE(IsOpen(c.pageClass));
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
    if (c.cancelShown) {
        EXPECT_EQ(FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);
        EXPECT_EQ(Shown(Open(c.pageClass), c.field), old);
    } else {
        EXPECT_NE(FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 1);
        EXPECT_EQ(Shown(Open(c.pageClass), c.field), changed);
    }
    EXPECT_TRUE(Dangling().isEmpty()) << Dangling().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(RecordPages, CloseBoxOnEachPage, ::testing::ValuesIn(kCloseBoxPages),
                         [](const ::testing::TestParamInfo<CloseBoxCase>& info) {
                             return std::string(info.param.pageClass + 1);
                         });

// Ctrl+F4, the close box's key, is Cancel too; the main frame closing its pages (Close All, as Exit, New and
// Open do) is not the user's close box: the pages keep what they hold.
TEST_F(RecordPageCancelTest, CtrlF4IsTheCloseBoxAndTheFrameClosingPagesKeepsTheirEdits) {
    constexpr int kAlias = 1194;
    const std::vector<uint8_t> before = Image();
    CSettingsPage* page = Open("C5TStatusFrm");
    ASSERT_NE(page, nullptr);
    const QString old = Shown(page, kAlias);
    Change(page, kAlias, QStringLiteral("StX"));
    QTest::keyClick(Ui::ById<QLineEdit>(page, kAlias), Qt::Key_F4, Qt::ControlModifier);
    PageFixture::ProcessEvents();
    EXPECT_FALSE(IsOpen("C5TStatusFrm"));
    EXPECT_EQ(FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    ASSERT_NE(Open("CZoneSettingFrm"), nullptr);
    page = Open("C5TStatusFrm");
    ASSERT_EQ(Shown(page, kAlias), old);
    Change(page, kAlias, QStringLiteral("StX"));
    ASSERT_TRUE(frame->OnCommand(kCloseAll));
    PageFixture::ProcessEvents();
    EXPECT_FALSE(IsOpen("C5TStatusFrm"));
    EXPECT_NE(FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_EQ(Shown(Open("C5TStatusFrm"), kAlias), "StX");
}

// The user-defined alert page's Cancel and close box put back what it changed since it opened, as a record
// page's do: an interval typed and stored by a tab change, and another alert switched on. OK keeps both.
TEST_F(RecordPageCancelTest, TheUserAlertPagesCancelAndCloseBoxPutBackItsEdits) {
    constexpr int kInterval = 1215;
    const std::vector<uint8_t> before = Image();
    // Alert 1 gets the interval 45 and is stored as the second tab is shown; alert 2 is switched on.
    auto edit = [&before](CSettingsPage* page) {
        auto* enable = Ui::ById<QCheckBox>(page, R::kEnable);
        if (!enable->isChecked()) {
            ClickEnable(page);
        }
        ASSERT_TRUE(enable->isChecked());
        auto* interval = Ui::ById<QLineEdit>(page, kInterval);
        Ui::Focus(interval);
        interval->selectAll();
        QTest::keyClick(interval, Qt::Key_Delete);
        QTest::keyClicks(interval, QStringLiteral("45"));
        ShowTab(page, R::kTabs, 1);
        if (!enable->isChecked()) {
            ClickEnable(page);
        }
        PageFixture::ProcessEvents();
        ASSERT_NE(FirstDifference(before), -1);
    };
    const std::function<void(CSettingsPage*)> closes[] = {
        [](CSettingsPage* page) { Press(page, R::kCancel); },
        [](CSettingsPage* page) { CloseBox(page); },
    };
    for (const auto& close : closes) {
        CSettingsPage* page = Open("CUserDefinedAlertFrm");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Ui::ById<QPushButton>(page, R::kCancel)->isVisibleTo(page));
        const QString old = Shown(page, kInterval);
        edit(page);
        close(page);
        EXPECT_FALSE(IsOpen("CUserDefinedAlertFrm"));
        EXPECT_EQ(FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);
        EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
        EXPECT_EQ(Shown(Open("CUserDefinedAlertFrm"), kInterval), old);
    }

    CSettingsPage* page = Open("CUserDefinedAlertFrm");
    edit(page);
    Press(page, R::kOk);
    EXPECT_FALSE(IsOpen("CUserDefinedAlertFrm"));
    EXPECT_NE(FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 1);
    EXPECT_EQ(Shown(Open("CUserDefinedAlertFrm"), kInterval), "45");
}
