#include "app/MainFrame.h"

#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ModuleIni.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QMdiArea>
#include <QStatusBar>
#include <QTreeWidget>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("128"));
    setWindowTitle(QStringLiteral("Vorl_V2.16"));

    LangInitList();
    LangSelect(g_nLangTextBase == kLangBaseChinese ? 0 : 1);
    ModuleIni::Load(g_strAppDir + QStringLiteral("/module.ini"));

    m_pMdiArea = new QMdiArea(this);
    setCentralWidget(m_pMdiArea);

    auto* dock = new QDockWidget(QStringLiteral("Side Menu"), this);
    dock->setObjectName(QStringLiteral("123"));
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    m_pTree = new QTreeWidget(dock);
    m_pTree->header()->hide();
    dock->setWidget(m_pTree);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {210}, Qt::Horizontal);

    statusBar()->show();
}

CMainFrame::~CMainFrame() {
    LangFreeAll();
    ModuleIni::Free();
}
