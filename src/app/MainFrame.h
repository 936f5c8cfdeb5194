#pragma once

#include <QMainWindow>

class QMdiArea;
class QTreeWidget;

// The multiple-document main window: settings pages open in the MDI area, the settings tree docks on the
// left.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return m_pMdiArea; }
    QTreeWidget* SettingsTree() const { return m_pTree; }

private:
    QMdiArea* m_pMdiArea = nullptr;
    QTreeWidget* m_pTree = nullptr;
};
