// The repeater's settings windows opened as a user opens them: tree clicks and the repeater menu's commands,
// an open window brought forward instead of a second one, channel windows closed when their channel goes.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/views/ChannelListView.h"
#include "repeater/views/ChannelView.h"
#include "repeater/views/RepeaterView.h"
#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Three channels A, B, C in slots 0..2.
QString ThreeChannels() {
    QString text =
        "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\n"
        "freqmax=470000000\r\n[SECTION_CHN]\r\nactive_chn=0\r\n";
    for (int i = 0; i < 3; ++i) {
        text += QStringLiteral("[SECTION_CHN%1]\r\nchn_name=%2\r\ntype=2\r\nsend_freq=410000000\r\n")
                    .arg(i)
                    .arg(QChar(u'A' + i));
    }
    return text;
}

class RepeaterWindowsTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        UseRepeaterTexts();
        frame = Start();
        ASSERT_NE(frame, nullptr);
        prompts.AnswerFile(folder.WriteFile("site.dat", Utf16WithBom(ThreeChannels())));
        ASSERT_TRUE(frame->OnCommand(57601));
        tree = frame->SettingsTree();
    }
    void TearDown() override {
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    void Click(int key) {
        QTreeWidgetItem* item = frame->FindRepeaterItem(key);
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    QList<int> OpenTypes() const {
        QList<int> types;
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList()) {
            if (auto* view = qobject_cast<RepeaterView*>(window->widget())) {
                types << view->ViewType();
            }
        }
        return types;
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    QTreeWidget* tree = nullptr;
};

} // namespace

TEST_F(RepeaterWindowsTest, TreeClicksAndMenuCommandsOpenOneWindowPerView) {
    Click(4);
    Click(7);
    ASSERT_EQ(OpenTypes(), QList<int>({4, 7}));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->widget(), frame->FindRepeaterView(7));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->windowTitle(), "Channels");

    // The menu's fan command brings the open fan window forward.
    ASSERT_TRUE(frame->OnCommand(33851));
    EXPECT_EQ(OpenTypes(), QList<int>({4, 7}));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->widget(), frame->FindRepeaterView(4));
    EXPECT_EQ(frame->OpenRepeaterView(0), -1);
    EXPECT_EQ(frame->OpenRepeaterView(22), -1);

    // A closed window frees its place: opening again makes a new one.
    frame->MdiArea()->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->FindRepeaterView(4), nullptr);
    Click(4);
    EXPECT_NE(frame->FindRepeaterView(4), nullptr);
}

// The title stays the one the frame composes (program, version, band, link state) whichever window is open
// and maximised: no child window's caption is added to it.
TEST_F(RepeaterWindowsTest, TheTitleNamesNoChildWindow) {
    const QString title = QStringLiteral("Vorl_V2.16(400-470MHz)") + LangText("netxx");
    EXPECT_EQ(frame->windowTitle(), title);
    for (int key : {7, 5, 2, 4}) {
        SCOPED_TRACE(key);
        Click(key);
        ASSERT_NE(frame->FindRepeaterView(key), nullptr);
        ASSERT_TRUE(frame->MdiArea()->activeSubWindow()->isMaximized());
        ASSERT_TRUE(PostedEventsHandled()); // a title change on its way has come
        EXPECT_EQ(frame->windowTitle(), title) << frame->windowTitle().toStdString();
    }
    ASSERT_TRUE(frame->OnCommand(57603)); // a Save refreshes the title
    EXPECT_EQ(frame->windowTitle(), title) << frame->windowTitle().toStdString();
}

// A frequency the channel list shows with four decimals is saved as exactly as the file held it, with the
// list open and another cell of its row edited.
TEST_F(RepeaterWindowsTest, ASaveWithTheChannelListOpenKeepsFrequenciesExact) {
    RepeaterChannel b = *RepeaterFiles::Current().GetChannel(1);
    b.send_freq = 400006250;
    b.recv_freq = 400012345;
    RepeaterFiles::Current().SetChannel(b, 1);
    Click(5);
    auto* list = qobject_cast<ChannelListView*>(frame->FindRepeaterView(5));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Grid()->item(1, ChannelListView::kSendFreq)->text(), "400.0063");
    list->Grid()->item(1, ChannelListView::kName)->setText("Bee"); // as the name editor hands it over
    ASSERT_TRUE(frame->OnCommand(57603));
    const QByteArray bytes = ReadFileBytes(g_strCurrentFile);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString saved =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    const qsizetype section = saved.indexOf("[SECTION_CHN1]");
    ASSERT_GE(section, 0);
    const QString channel = saved.mid(section, saved.indexOf("[", section + 1) - section);
    EXPECT_TRUE(channel.contains("chn_name=Bee\r\n")) << channel.toStdString();
    EXPECT_TRUE(channel.contains("send_freq=400006250\r\n")) << channel.toStdString();
    EXPECT_TRUE(channel.contains("recv_freq=400012345\r\n")) << channel.toStdString();
}

TEST_F(RepeaterWindowsTest, TheInformationNodeAsksTheRepeater) {
    Click(1);
    EXPECT_NE(frame->FindRepeaterView(1), nullptr);
    EXPECT_TRUE(prompts.MessageTexts().contains(LangText("checkcon"))) << "no repeater is connected";
}

TEST_F(RepeaterWindowsTest, DeletingAChannelClosesTheWindowsOfTheChannelsThatMove) {
    Click(6);
    Click(8);
    ASSERT_NE(frame->FindRepeaterView(8), nullptr);
    frame->OnTreeDeleteChannel(frame->FindRepeaterItem(7));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(frame->FindRepeaterView(6), nullptr) << "channel A stays where it was";
    EXPECT_EQ(frame->FindRepeaterView(8), nullptr) << "channel C moved to slot 1";
    EXPECT_EQ(RepeaterFiles::Current().GetChannel(1)->chn_name, "C");
}

TEST_F(RepeaterWindowsTest, AChannelWindowShowsWhatTheListChangedWhenItIsActivatedAgain) {
    Click(7); // channel B
    Click(5); // the channel list
    auto* list = qobject_cast<ChannelListView*>(frame->FindRepeaterView(5));
    ASSERT_NE(list, nullptr);
    // The list's cell takes a new transmit frequency, as its editor hands it over.
    list->Grid()->item(1, ChannelListView::kSendFreq)->setText("415.5");
    ASSERT_EQ(RepeaterFiles::Current().GetChannel(1)->send_freq, 415500000u);

    Click(7);
    auto* channel = qobject_cast<ChannelView*>(frame->FindRepeaterView(7));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(frame->MdiArea()->activeSubWindow()->widget(), channel);
    auto* send = channel->findChild<QLineEdit*>(QStringLiteral("3011"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->text().toDouble(), 415.5);
    // A change in the channel window keeps the list's frequency.
    auto* squelch = channel->findChild<QComboBox*>(QStringLiteral("3264"));
    ASSERT_NE(squelch, nullptr);
    squelch->setFocus();
    QTest::keyClick(squelch, Qt::Key_Down); // the second level, chosen by the keyboard
    EXPECT_EQ(RepeaterFiles::Current().GetChannel(1)->sql, 1);
    EXPECT_EQ(RepeaterFiles::Current().GetChannel(1)->send_freq, 415500000u);

    // The list shows the channel window's change when it is brought forward by a click on its window.
    frame->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    EXPECT_EQ(list->Grid()->item(1, ChannelListView::kSquelch)->text(), LangText("sql1"));
}
