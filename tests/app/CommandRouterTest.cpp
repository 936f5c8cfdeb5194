// The command router: page commands open one page per class, tool commands are enabled only when built.
#include "ShellFixture.h"

#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/PageFactories.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/ShellGlobals.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSet>

#include <string>

namespace {

// A page of the tests: it records its class name.
class TestPage : public CSettingsPage {
public:
    explicit TestPage(const char* cls) : CSettingsPage(0, 0) { setObjectName(QLatin1String(cls)); }
};

int g_created = 0; // pages created

QStringList g_stored; // pages asked to store their list before being recreated

template <const char* Name>
CSettingsPage* MakePage() {
    ++g_created;
    return new TestPage(Name);
}

constexpr char kAudio[] = "CGenAudioFrm";
constexpr char kRxGroup[] = "CDigitalRxGroupListFrm";
constexpr char kButtons[] = "CKeySetButtonFrm";
constexpr char kButtonsMobile[] = "CKeySetButtonMobileFrm";
constexpr char kPdtNet[] = "CPdtNetFrm";
constexpr char kPdtNetQirvan[] = "CPdtNetQirvanFrm";

const PageFactories::Row kTestPages[] = {
    {kAudio, &MakePage<kAudio>},
    {kRxGroup, &MakePage<kRxGroup>, [](CSettingsPage* page) { g_stored << page->objectName(); }},
    {kButtons, &MakePage<kButtons>},
    {kButtonsMobile, &MakePage<kButtonsMobile>},
    {kPdtNet, &MakePage<kPdtNet>},
    {kPdtNetQirvan, &MakePage<kPdtNetQirvan>},
};

class CommandRouterTest : public ShellFixture {
protected:
    void SetUp() override {
        // A trunking XR410 whose menus and tree offer the pages of every family.
        frame = StartOnCodeplug(20);
        ASSERT_NE(frame, nullptr);
        g_stored.clear();
    }
    // Runs the command through the main frame; the class of the page it leaves active (empty: none).
    QString OpenedPageClass(int id) {
        if (!frame->OnCommand(id)) {
            return {};
        }
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        CSettingsPage* page = sub ? CPageRegistry::PageOf(sub) : nullptr;
        return page ? QLatin1String(page->metaObject()->className()) : QString();
    }
    void InstallTestPages() {
        frame->SetPageLookup([](const QString& cls) -> const PageFactories::Row* {
            for (const PageFactories::Row& row : kTestPages) {
                if (cls == QLatin1String(row.pageClass)) {
                    return &row;
                }
            }
            return nullptr;
        });
    }
    QList<QMdiSubWindow*> Windows() const { return frame->MdiArea()->subWindowList(); }
    // Whether the menus or the settings tree of the model offer the command.
    bool Offered(int id) const {
        return MenuRebuild::Offers(frame->ShownMenu(), id) ||
               TreeRebuild::Offers(frame->ShownTree(), id, TreeRebuild::CurrentState());
    }
    // A command the model does not offer names its class in the table but opens nothing.
    void ExpectNotRun(int id, const char* cls) {
        const CommandTable::PageCommand* command = CommandTable::FindPageCommand(id);
        ASSERT_NE(command, nullptr) << id;
        EXPECT_STREQ(CommandTable::ResolvePageClass(*command, CommandTable::CurrentVariantState()), cls)
            << id;
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;
        EXPECT_FALSE(frame->OnCommand(id)) << id;
    }
    QString ActivePage() const {
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        CSettingsPage* page = CPageRegistry::PageOf(sub);
        return page ? page->objectName() : QString();
    }
    QAction* MenuAction(int id) const {
        return frame->menuBar()->findChild<QAction*>(QString::number(id), Qt::FindChildrenRecursively);
    }
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(CommandRouterTest, EveryPageCommandIsPresentButDisabledUntilItsPageIsBuilt) {
    const CommandTable::VariantState state = CommandTable::CurrentVariantState();
    int enabled = 0;
    for (const CommandTable::PageCommand& page : CommandTable::PageCommands()) {
        // Offered by the menus or the tree of the model, and built.
        const bool offered = MenuRebuild::Offers(frame->ShownMenu(), page.id) ||
                             TreeRebuild::Offers(frame->ShownTree(), page.id, TreeRebuild::CurrentState());
        if (offered && PageFactories::Find(CommandTable::ResolvePageClass(page, state))) {
            EXPECT_TRUE(frame->IsCommandEnabled(page.id)) << page.id;
            ++enabled;
            continue; // built pages are opened by the tests of their own
        }
        EXPECT_FALSE(frame->IsCommandEnabled(page.id)) << page.id;
        EXPECT_FALSE(frame->OnCommand(page.id)) << page.id;
    }
    EXPECT_GT(enabled, 60);
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_TRUE(frame->OnCommand(32782));
    EXPECT_NE(frame->FindPage(QStringLiteral("CRadioInfoFrm")), nullptr);
    // The menu items of page commands are there, enabled once their page is built.
    QAction* audio = MenuAction(32906);
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_EQ(audio->text(), "Audio");
    EXPECT_EQ(CommandTable::PageCommands().size(), 134u);
}

// The general settings pages: each command opens its settings page (one per class), which loads from the
// image and writes back when it closes.
TEST_F(CommandRouterTest, GeneralPageCommandsOpenTheirSettingsPages) {
    const std::pair<int, const char*> pages[] = {
        {32906, "CGenAudioFrm"},    {32967, "CGenChanFrm"},    {32914, "CGenKeyLockFrm"},
        {32911, "CGenLanguageFrm"}, {32909, "CGenLcdFrm"},     {32968, "CGenLoneWorkFrm"},
        {32924, "CManDownFrm"},     {32912, "CGenMicFrm"},     {33969, "CGenMiscellaneousFrm"},
        {33038, "CGenPasswordFrm"}, {32915, "CGenSaveFrm"},    {33967, "CGenTemperatureProtectionFrm"},
        {32910, "CGenTimeFrm"},     {32908, "CGenVibrateFrm"}, {32913, "CGenVoxFrm"},
    };
    qsizetype opened = 0;
    for (const auto& [id, cls] : pages) {
        if (!Offered(id)) {
            ExpectNotRun(id, cls);
            continue;
        }
        EXPECT_EQ(OpenedPageClass(id), QLatin1String(cls)) << id;
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << id;
        EXPECT_FALSE(sub->windowTitle().isEmpty()) << id;
        ++opened;
    }
    EXPECT_GE(opened, 12);
    EXPECT_EQ(Windows().size(), opened);
    ASSERT_TRUE(frame->OnCommand(32906)); // brought forward, no second page
    EXPECT_EQ(Windows().size(), opened);
    frame->OnCommand(32778); // Close All
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().isEmpty());
}

// The two-tone pages: their menu items and settings-tree commands open them.
TEST_F(CommandRouterTest, TwoTonePageCommandsOpenTheirPages) {
    const std::pair<int, const char*> pages[] = {
        {32833, "C2TSystemFrm"}, {33021, "C2TSystemFrm"}, {32808, "C2TContactFrm"}, {33025, "C2TContactFrm"}};
    for (const auto& [id, cls] : pages) {
        SCOPED_TRACE(id);
        if (!Offered(id)) {
            ExpectNotRun(id, cls);
            continue;
        }
        EXPECT_TRUE(frame->IsCommandEnabled(id));
        if (QAction* action = MenuAction(id)) {
            action->trigger();
        } else {
            ASSERT_TRUE(frame->OnCommand(id));
        }
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(QLatin1String(CPageRegistry::PageOf(sub)->metaObject()->className()), QLatin1String(cls));
        EXPECT_FALSE(sub->windowTitle().isEmpty());
    }
    EXPECT_EQ(Windows().size(), 2);
    frame->OnCommand(32778); // Close All
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().isEmpty());
}

// The menu, accessories, GPS, alert, IP configuration and monitor channel commands open their pages; the menu
// commands open the plain portables' menu page for the XR410, the other menu page for the others.
TEST_F(CommandRouterTest, MenuAccessoryGpsAlertIpAndMonitorCommandsOpenTheirPages) {
    const std::pair<int, const char*> pages[] = {
        {32785, "CMenuQelFrm"},     {32916, "CMenuQelFrm"},  {32783, "CAccessoriesFrm"},
        {33039, "CAccessoriesFrm"}, {32923, "CGpsFrm"},      {32780, "CAlertSetUpFrm"},
        {32907, "CAlertSetUpFrm"},  {33992, "CIPConfigFrm"}, {33037, "CMonitorChannelFrm"},
    };
    for (const auto& [id, cls] : pages) {
        if (!Offered(id)) {
            ExpectNotRun(id, cls);
            continue;
        }
        EXPECT_EQ(OpenedPageClass(id), QLatin1String(cls)) << id;
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << id;
    }
    frame->OnCommand(32778); // Close All
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString model = g_strRadioModel;
    g_strRadioModel = QStringLiteral("XM530");
    ASSERT_TRUE(frame->OnCommand(32916));
    EXPECT_NE(frame->FindPage(QStringLiteral("CMenuFrm")), nullptr);
    frame->OnCommand(32778);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_strRadioModel = model;
}

TEST_F(CommandRouterTest, BuiltToolsAndTheEmptyCommandsAreEnabledTheOthersNot) {
    for (int id :
         {57664, 57665, 32772, 32773, 32778, 32781, 57650, 32869, 32870, 32900, 33733, 32889, 32775, 32776,
          57600, 57601, 57603, 57604, 32975, 32976, 32977, 32978, 32895, 33847, 33848, 33849, 33978, 1420}) {
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
    }
    for (int id : {32777, 32806}) { // Test Mode and Test1
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
    }
    EXPECT_FALSE(frame->IsCommandEnabled(12345));
    // The empty commands do nothing.
    for (int id : {32869, 32870, 32900, 33733}) {
        EXPECT_TRUE(frame->OnCommand(id));
    }
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_TRUE(frame->isVisible());
    QAction* about = MenuAction(57664);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isEnabled());
}

TEST_F(CommandRouterTest, APageCommandTriggeredTwiceGivesOneWindow) {
    InstallTestPages();
    QAction* audio = MenuAction(32906);
    ASSERT_NE(audio, nullptr);
    frame->RebuildMenu();
    audio = MenuAction(32906);
    ASSERT_TRUE(audio->isEnabled());
    audio->trigger();
    audio->trigger();
    ASSERT_EQ(Windows().size(), 1);
    QMdiSubWindow* first = Windows()[0];
    EXPECT_TRUE(first->isMaximized());
    EXPECT_EQ(frame->FindPage(kAudio), CPageRegistry::PageOf(first));

    // Another page, then the first command again brings the first forward.
    frame->OnCommand(32921);
    EXPECT_EQ(Windows().size(), 2);
    EXPECT_EQ(ActivePage(), kButtons);
    frame->OnCommand(32906);
    EXPECT_EQ(Windows().size(), 2);
    EXPECT_EQ(ActivePage(), kAudio);
    EXPECT_TRUE(first->isMaximized());

    // Closed, the command creates it anew.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->FindPage(kAudio), nullptr);
    frame->OnCommand(32906);
    EXPECT_EQ(Windows().size(), 2);
    EXPECT_NE(frame->FindPage(kAudio), nullptr);
}

TEST_F(CommandRouterTest, VariantsByModelAndMarker) {
    InstallTestPages();
    struct Case {
        const char* model;
        const char* page;
    };
    for (const Case& c : {Case{"XM530", kButtonsMobile}, Case{"XM530L", kButtons}, Case{"XR410", kButtons},
                          Case{"VLM2160", kButtonsMobile}}) {
        g_strRadioModel = QLatin1String(c.model);
        frame->OnCloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame->OnCommand(32921);
        EXPECT_EQ(ActivePage(), c.page) << c.model;
    }
    // Qirvan.txt chooses the regional network page; without it the other opens beside it.
    folder.AddMarker("Qirvan.txt");
    frame->OnCommand(32992);
    EXPECT_EQ(ActivePage(), kPdtNetQirvan);
    folder.Remove("Qirvan.txt");
    frame->OnCommand(32992);
    EXPECT_EQ(ActivePage(), kPdtNet);
    EXPECT_NE(frame->FindPage(kPdtNetQirvan), nullptr);
}

TEST_F(CommandRouterTest, GroupListCommandsRecreateThePageForAnotherMode) {
    InstallTestPages();
    frame->OnCommand(32930);
    EXPECT_EQ(g_nRxGroupListMode, 0);
    ASSERT_NE(frame->FindPage(kRxGroup), nullptr);
    const int created = g_created;
    EXPECT_TRUE(g_stored.isEmpty());

    frame->OnCommand(34010);
    EXPECT_EQ(g_nRxGroupListMode, 2);
    EXPECT_EQ(g_stored, QStringList{kRxGroup}); // stored its list before it was closed
    EXPECT_EQ(Windows().size(), 1);
    EXPECT_NE(frame->FindPage(kRxGroup), nullptr);
    EXPECT_EQ(g_created, created + 1);

    // The same command again brings the open page forward as it is.
    CSettingsPage* open = frame->FindPage(kRxGroup);
    frame->OnCommand(34010);
    EXPECT_EQ(g_stored.size(), 1);
    EXPECT_EQ(Windows().size(), 1);
    EXPECT_EQ(g_created, created + 1);
    EXPECT_EQ(frame->FindPage(kRxGroup), open);
    frame->OnCommand(33000);
    EXPECT_EQ(g_nRxGroupListMode, 1);
}

TEST(CommandTable, EveryPageCommandOnceAndVariantClassesByRule) {
    QSet<int> ids;
    for (const CommandTable::PageCommand& page : CommandTable::PageCommands()) {
        EXPECT_FALSE(ids.contains(page.id)) << page.id;
        ids.insert(page.id);
    }
    const auto* dtmf = CommandTable::FindPageCommand(33019);
    ASSERT_NE(dtmf, nullptr);
    EXPECT_STREQ(CommandTable::ResolvePageClass(*dtmf, {"XR410", 2, false}), "CDtmfSystem5TFrm");
    EXPECT_STREQ(CommandTable::ResolvePageClass(*dtmf, {"XR410", 0, false}), "CDtmfSystemFrm");
    const auto* menu = CommandTable::FindPageCommand(32916);
    EXPECT_STREQ(CommandTable::ResolvePageClass(*menu, {"NB305D", 0, false}), "CMenuQelFrm");
    EXPECT_STREQ(CommandTable::ResolvePageClass(*menu, {"XM530", 0, false}), "CMenuFrm");
    const auto* pdtKeys = CommandTable::FindPageCommand(32987);
    EXPECT_STREQ(CommandTable::ResolvePageClass(*pdtKeys, {"YM520", 0, false}), "CPdtBaseKeyFrm");
    EXPECT_STREQ(CommandTable::ResolvePageClass(*pdtKeys, {"XM560", 0, false}), "CPdtBaseMobileKeyFrm");
    EXPECT_EQ(CommandTable::FindPageCommand(57600), nullptr);
}

// Every page command the current model enables opens, through the main frame, a page the program builds: the
// command's class or its variant.
TEST_F(CommandRouterTest, EveryEnabledPageCommandOpensABuiltPage) {
    QSet<QString> built;
    for (const PageFactories::Row& row : PageFactories::All()) {
        built.insert(QLatin1String(row.pageClass));
    }
    int opened = 0;
    for (const CommandTable::PageCommand& command : CommandTable::PageCommands()) {
        if (!frame->IsCommandEnabled(command.id)) {
            continue;
        }
        SCOPED_TRACE(command.id);
        const QString cls = OpenedPageClass(command.id);
        EXPECT_TRUE(built.contains(cls)) << cls.toStdString();
        EXPECT_TRUE(cls == QLatin1String(command.pageClass) ||
                    (command.variantClass && cls == QLatin1String(command.variantClass)))
            << cls.toStdString();
        ++opened;
        frame->OnCommand(32778); // Close All
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(opened, 20);
    EXPECT_TRUE(Windows().isEmpty());
}

// A page command that the model's menus and settings tree do not offer does not run, whoever sends it: on the
// defaults of an XR410 of a conventional sub-type the MPT control channel and personalisation commands open
// nothing and change no byte; the trunking sub-type offers and opens them.
class OfferedPageCommandsTest : public ShellFixture {};

TEST_F(OfferedPageCommandsTest, APageCommandTheModelDoesNotOfferDoesNotRun) {
    for (int subType : {2, 4, 18}) {
        SCOPED_TRACE("sub-type " + std::to_string(subType));
        app.reset();
        CMainFrame* frame = StartOnCodeplug(subType);
        ASSERT_NE(frame, nullptr);
        const bool trunking = subType >= 16;
        const QByteArray before(reinterpret_cast<const char*>(g_pMachineData->Data()), CMachineData::Size());
        for (int id : {33957, 33953}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(MenuRebuild::Offers(frame->ShownMenu(), id), trunking);
            EXPECT_EQ(frame->IsCommandEnabled(id), trunking);
            EXPECT_EQ(frame->OnCommand(id), trunking);
            EXPECT_EQ(frame->MdiArea()->subWindowList().size(), trunking ? 1 : 0);
            frame->OnCommand(32778); // Close All
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_pMachineData->Data()), CMachineData::Size()),
                  before);
        EXPECT_EQ(g_bDataModified, 0);
    }
}
