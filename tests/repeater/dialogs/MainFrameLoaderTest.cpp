#include "LoaderFixture.h"

#include "app/MainFrame.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <QApplication>
#include <QTimer>

TEST_F(LoaderFixture, TheFirmwareCommandOpensTheLoaderWithTheRepeaterModel) {
    const QString model = g_strRadioModel;
    g_strRadioModel = QStringLiteral("VTR2160");
    {
        CMainFrame frame;
        EXPECT_TRUE(frame.IsCommandEnabled(32895));
        QString title;
        int tabs = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* loader = qobject_cast<CProgramLoader*>(QApplication::activeModalWidget())) {
                title = loader->windowTitle();
                tabs = loader->findChild<QTabBar*>(QStringLiteral("3300"))->count();
                QTest::mouseClick(loader->findChild<QPushButton*>(QStringLiteral("1066")), Qt::LeftButton);
            }
        });
        poll.start(5);
        EXPECT_TRUE(frame.OnCommand(32895));
        EXPECT_EQ(title, CBase::GetLangText(80038));
        EXPECT_EQ(tabs, 2);
    }
    g_strRadioModel = model;
}
