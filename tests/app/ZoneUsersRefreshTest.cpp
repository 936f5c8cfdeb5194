// The open channel settings and audio pages follow the zone page: a renamed, added or freed zone shows in
// their zone lists when the zone page is left, without either page being opened again.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/general/GenAudioFrm.h"
#include "pages/general/GenChanFrm.h"
#include "pages/lists/ZoneSettingFrm.h"
#include "support/widgets/PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives a started main frame by mouse and key events on the zone page and reads the zone combo
// boxes of two other pages after the changes. The page pointers are fetched once and used to the
// end, so the checks hold only while those pages stay open and refresh themselves. The steps build
// on each other: zone 2 must be added before it can be freed.
class ZoneUsersRefreshTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        // A fatal failure here makes googletest skip the test body, so the test uses frame without
        // checking it.
        ASSERT_NE(frame, nullptr);
        frame->SetModelDialog([] { return false; });
    }
    // The working directory belongs to the whole process, so a changed one would carry over into
    // later tests.
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    static QStringList Items(CSettingsPage* page, int id) {
        QStringList items;
        auto* combo = Ui::ById<QComboBox>(page, id);
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return items;
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(ZoneUsersRefreshTest, TheOpenChannelSettingsAndAudioPagesShowTheNewZoneNames) {
    CSettingsPage* channels = frame->OpenPage(QStringLiteral("CGenChanFrm"));
    CSettingsPage* audio = frame->OpenPage(QStringLiteral("CGenAudioFrm"));
    ASSERT_NE(channels, nullptr);
    ASSERT_NE(audio, nullptr);
    // Entry 0 is read from the page, so its wording is not tied to the language; value(0) gives an
    // empty string on an empty list.
    const QString none = Items(channels, CGenChanFrm::kPowerOnZone).value(0);
    EXPECT_EQ(Items(channels, CGenChanFrm::kPowerOnZone), (QStringList{none, "Zone 1"}));

    using Z = CZoneSettingFrm;
    CSettingsPage* zones = frame->OpenPage(QStringLiteral("CZoneSettingFrm"));
    ASSERT_NE(zones, nullptr);
    auto* alias = Ui::ById<QLineEdit>(zones, Z::kAlias);
    Ui::Focus(alias);
    alias->selectAll();
    QTest::keyClicks(alias, "Harbour");
    Ui::FocusOut(alias);
    // A second zone with one channel.
    auto* tabs = Ui::ById<CSubTabCtrl>(zones, Z::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::mouseClick(Ui::ById<QCheckBox>(zones, Z::kEnable), Qt::LeftButton);
    QTest::mouseClick(Ui::ById<QPushButton>(zones, Z::kAdd), Qt::LeftButton);

    frame->OpenPage(QStringLiteral("CGenChanFrm")); // the zone page is left
    PageFixture::ProcessEvents();
    EXPECT_EQ(Items(channels, CGenChanFrm::kPowerOnZone), (QStringList{none, "Harbour", "Zone 2"}));
    EXPECT_EQ(Items(audio, CGenAudioFrm::kVoiceZone1), (QStringList{none, "Harbour", "Zone 2"}));

    // Freeing zone 2 takes it off the lists at once.
    frame->OpenPage(QStringLiteral("CZoneSettingFrm"));
    // The click toggles the box set earlier, so zone 2 must still be the zone shown. The test
    // pumps no events before the next check, so the list must change within the click.
    QTest::mouseClick(Ui::ById<QCheckBox>(zones, Z::kEnable), Qt::LeftButton);
    EXPECT_EQ(Items(channels, CGenChanFrm::kPowerOnZone), (QStringList{none, "Harbour"}));
}
