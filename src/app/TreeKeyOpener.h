#pragma once

#include <QObject>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The keyboard's way into the settings tree's pages: Return, Enter or Space on the current item does what a
// press on it does.
class CTreeKeyOpener : public QObject {
public:
    using Open = std::function<void(QTreeWidgetItem*)>;
    CTreeKeyOpener(QTreeWidget* tree, Open open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_pTree;
    Open m_open;
};
