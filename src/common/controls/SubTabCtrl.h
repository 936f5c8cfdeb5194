#pragma once

#include <QByteArray>
#include <QTabBar>

// The tab strip of the settings pages. Each tab has an enable flag: a disabled tab is drawn grey and the Left
// and Right keys skip it (a mouse click still selects it); the current tab's text is blue. Every change of
// the current tab, by key, mouse or program, first asks SelChanging, which may refuse it.
class CSubTabCtrl : public QTabBar {
    Q_OBJECT
public:
    explicit CSubTabCtrl(QWidget* parent = nullptr);

    int InsertTab(int position, const QString& text, bool enabled);
    void EnableTab(int index, bool enabled);
    virtual bool IsTabEnabled(int index) const;
    // 1 when the tab became current; 0 when the owner refused the change.
    int SelectTab(int index);
    int FindNextEnabledTab(int index) const;
    int FindPrevEnabledTab(int index) const;
    void RemoveAllTabs();

    QColor TabTextColor(int index) const;

signals:
    // Asked before the current tab changes; set *allow to false to keep the current tab.
    void SelChanging(int newIndex, bool* allow);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateColors();

    QByteArray m_enabled;
};
