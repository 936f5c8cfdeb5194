#include "ui/PageRegistry.h"

#include "codeplug/CodeplugGlobals.h"
#include "ui/PageFooter.h"
#include "ui/PageTabOrder.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollArea>

namespace {
CPageRegistry* g_pCurrent = nullptr;

// The look of a page's frame: a maximised page keeps its title bar and buttons inside the page area instead
// of placing them in the main window's menu bar, so the menu bar never moves.
class PageFrameStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Workspace_FillSpaceOnMaximize) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

CPageRegistry::CPageRegistry(QMdiArea* area, QObject* parent) : QObject(parent), m_pArea(area) {
    g_pCurrent = this;
    connect(m_pArea, &QMdiArea::subWindowActivated, this, &CPageRegistry::OnSubWindowActivated);
}

CPageRegistry::~CPageRegistry() {
    if (g_pCurrent == this) {
        g_pCurrent = nullptr;
    }
}

CPageRegistry* CPageRegistry::Current() {
    return g_pCurrent;
}

CSettingsPage* CPageRegistry::PageOf(QMdiSubWindow* window) {
    if (!window) {
        return nullptr;
    }
    if (auto* scroller = qobject_cast<QScrollArea*>(window->widget())) {
        return qobject_cast<CSettingsPage*>(scroller->widget());
    }
    return qobject_cast<CSettingsPage*>(window->widget());
}

CSettingsPage* CPageRegistry::OpenPage(const QString& className, const Factory& make) {
    if (QMdiSubWindow* open = m_slots.value(className)) {
        open->showMaximized();
        m_pArea->setActiveSubWindow(open);
        return PageOf(open);
    }
    CSettingsPage* page = make();
    auto* frame = new QMdiSubWindow();
    frame->setAttribute(Qt::WA_DeleteOnClose);
    auto* style = m_pArea->findChild<QStyle*>(QStringLiteral("pageFrameStyle"), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new PageFrameStyle();
        style->setObjectName(QStringLiteral("pageFrameStyle"));
        style->setParent(m_pArea); // after the frames, which the area's viewport holds
    }
    frame->setStyle(style);
    // The page scrolls inside its frame when the window is smaller than the page's controls.
    auto* scroller = new QScrollArea();
    scroller->setFocusPolicy(Qt::NoFocus); // the page's first control takes the first focus
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(page);
    frame->setWidget(scroller);
    frame->setObjectName(className);
    frame->installEventFilter(this);
    m_pArea->addSubWindow(frame);
    m_slots.insert(className, frame);
    connect(frame, &QObject::destroyed, this, [this, className] { m_slots.remove(className); });
    page->OnInitialUpdate();
    PageFooter::KeepButtonRowInView(page);
    PageTabOrder::Apply(page);
    frame->showMaximized();
    m_pArea->setActiveSubWindow(frame);
    PageTabOrder::FocusFirst(page);
    if (m_pActive != page) {
        // The area may not report the activation while the main window itself is not active.
        OnSubWindowActivated(frame);
    }
    return page;
}

void CPageRegistry::OnSubWindowActivated(QMdiSubWindow* window) {
    // Null means the main window lost the activation (a message box, another program): the pages keep their
    // state; a page is deactivated only when another page becomes active or when it closes.
    CSettingsPage* page = PageOf(window);
    if (!page || page == m_pActive) {
        return;
    }
    if (m_pActive) {
        m_pActive->OnActivateView(false);
    }
    m_pActive = page;
    page->OnActivateView(true);
}

bool CPageRegistry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        if (CSettingsPage* page = PageOf(qobject_cast<QMdiSubWindow*>(watched))) {
            page->OnFrameClosing(!m_bClosingAll);
            if (m_pActive == page) {
                m_pActive = nullptr;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

CSettingsPage* CPageRegistry::FindPage(const QString& className) const {
    return PageOf(m_slots.value(className));
}

bool CPageRegistry::RefreshPage(const QString& className, int topic) {
    CSettingsPage* page = FindPage(className);
    if (!page) {
        return false;
    }
    page->RefreshFromImage(topic);
    return true;
}

void CPageRegistry::WriteBackActivePage() {
    if (m_pActive) {
        m_pActive->WriteBack();
    }
}

void CPageRegistry::WriteBackAndMarkModified() {
    WriteBackActivePage();
    for (CSettingsPage* page : OpenPages()) {
        if (g_bDataModified == 0 && page->DiffersFromBaseline()) {
            g_bDataModified = 1;
        }
    }
}

void CPageRegistry::RefreshBaselines() {
    for (CSettingsPage* page : OpenPages()) {
        page->RefreshBaseline();
    }
}

QList<CSettingsPage*> CPageRegistry::OpenPages() const {
    QList<CSettingsPage*> pages;
    for (const auto& frame : m_slots) {
        if (CSettingsPage* page = PageOf(frame)) {
            pages << page;
        }
    }
    return pages;
}

void CPageRegistry::CloseAllPages() {
    // Each closed page is deleted at once, so that its modified check has run when this returns.
    const QScopedValueRollback closingAll(m_bClosingAll, true);
    for (int guard = 0; guard < 1000 && !m_slots.isEmpty(); ++guard) {
        QMdiSubWindow* frame = m_pArea->activeSubWindow();
        if (!frame || !m_slots.values().contains(frame)) {
            frame = m_slots.first();
        }
        if (!frame) {
            m_slots.erase(m_slots.begin());
            continue;
        }
        m_pArea->setActiveSubWindow(frame);
        if (PageOf(frame) && m_pActive != PageOf(frame)) {
            OnSubWindowActivated(frame);
        }
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->close();
        const QString key = frame->objectName();
        delete frame;
        m_slots.remove(key);
    }
}
