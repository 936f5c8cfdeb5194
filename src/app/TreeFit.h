#pragma once

#include <QObject>

class QDockWidget;
class QMainWindow;
class QTreeWidget;

// Keeps the settings tree's labels whole: the bar starts 210 pixels wide and, after the tree is filled,
// widens to the widest label shown (up to a third of the screen); the column is as wide as the bar or, when
// the bar is narrower than a label, as that label, so that the tree scrolls sideways instead of cutting it.
class CTreeFit : public QObject {
public:
    static constexpr int kStartWidth = 210;

    CTreeFit(QMainWindow* frame, QDockWidget* bar, QTreeWidget* tree);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tree was filled, a branch opened or the window resized: the bar and the column are fitted once the
    // change is over.
    void Refit();
    void FitBar();
    void FitColumn();

    QMainWindow* m_pFrame;
    QDockWidget* m_pBar;
    QTreeWidget* m_pTree;
    bool m_bRefitDue = false;
    int m_nLabels = 0;               // the width the widest label shown needs, as last measured
    int m_nAskedWidth = kStartWidth; // the bar's width last asked for, until it is shown
};
