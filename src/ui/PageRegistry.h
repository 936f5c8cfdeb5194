#pragma once

#include "ui/SettingsPage.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

// The open settings pages of the main frame: one slot per page class. Opening a page whose class is open
// brings that page forward; otherwise the page is created in a maximised frame of the MDI area. The registry
// tells the pages when they are activated and deactivated (a switch to another page, or the page's own
// closing; the main window losing activation to a message box or another program is no deactivation), renews
// their baselines after a save, and lets one page reach another open page for a refresh without knowing its
// class.
class CPageRegistry : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<CSettingsPage*()>;

    explicit CPageRegistry(QMdiArea* area, QObject* parent = nullptr);
    ~CPageRegistry() override;

    // The page a window frame holds (inside its scroll area); null for none.
    static CSettingsPage* PageOf(QMdiSubWindow* window);

    // The registry the pages reach (the main frame's); null when there is none.
    static CPageRegistry* Current();

    CSettingsPage* OpenPage(const QString& className, const Factory& make);
    template <class Page>
    Page* OpenPage() {
        return static_cast<Page*>(
            OpenPage(QString::fromLatin1(Page::staticMetaObject.className()), [] { return new Page(); }));
    }

    // The open page of a class, or null.
    CSettingsPage* FindPage(const QString& className) const;
    // Calls RefreshFromImage(topic) on the open page of a class; false when it is not open.
    bool RefreshPage(const QString& className, int topic = 0);
    // After the codeplug was written to its file: every open page takes a new baseline copy, and its Cancel
    // point knows the file holds the image.
    void RefreshBaselines();
    // The active page writes its controls back and stays open (unless the main frame is closing).
    void WriteBackActivePage();
    // The image and the modified flag as closing every page would leave them, with every page left open and
    // keeping its Cancel point: the active page writes its controls back (the others did as they were left),
    // and any open page whose bytes differ from its baseline sets the modified flag.
    void WriteBackAndMarkModified();
    // Closes the active page until none is left (each page writes back and compares as it closes). The
    // frame closes its pages through this alone: any other close of a page's frame is the user's (its close
    // box), which a page may take as its Cancel.
    void CloseAllPages();
    QList<CSettingsPage*> OpenPages() const;
    CSettingsPage* ActivePage() const { return m_pActive; }

    QMdiArea* Area() const { return m_pArea; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSubWindowActivated(QMdiSubWindow* window);

    QMdiArea* m_pArea;
    QMap<QString, QPointer<QMdiSubWindow>> m_slots;
    QPointer<CSettingsPage> m_pActive;
    bool m_bClosingAll = false;
};
