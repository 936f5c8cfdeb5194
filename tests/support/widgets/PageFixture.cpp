/*
 * Runs pages on a private image in a real window and feeds them user input. The fixture swaps the
 * global image and model for its own, builds the window on the first Host() or Registry() call,
 * and puts the globals back when destroyed. Finish() closes the window before the image watch does
 * its final check. The Ui helpers find widgets by numeric object name and drive focus, typing and
 * context menus through Qt events.
 */
#include "PageFixture.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/controls/EditMenu.h"
#include "common/controls/UiHelpers.h"
#include "ui/PageRegistry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

TestHostWindow::TestHostWindow() {
    m_pArea = new QMdiArea(this);
    setCentralWidget(m_pArea);
    m_pRegistry = new CPageRegistry(m_pArea, this);
    resize(900, 700);
}

// Closes the pages here, while the MDI area and registry still exist; child widgets are deleted
// only after this body.
TestHostWindow::~TestHostWindow() {
    m_pRegistry->CloseAllPages();
}

// The initializers save the global image and model before the body overwrites them.
PageFixture::PageFixture(const QString& model, bool chinese)
    : m_folder(chinese), m_pImage(std::make_unique<CMachineData>()), m_pSavedImage(g_pMachineData),
      m_savedModel(g_strRadioModel) {
    std::memset(m_pImage->Data(), 0xFF, CMachineData::Size());
    g_pMachineData = m_pImage.get();
    g_strRadioModel = model;
    g_bDataModified = 0;
    g_bFrameClosing = 0;
    UiHelpers::SetUrlOpener([this](const QUrl& url) {
        m_urls << url;
        return true;
    });
}

// Finish() comes first because closing pages may still use the globals set for this test. The URL
// opener captures this, so it must not outlive the fixture.
PageFixture::~PageFixture() {
    Finish();
    UiHelpers::SetUrlOpener(nullptr);
    g_pMachineData = m_pSavedImage;
    g_strRadioModel = m_savedModel;
    g_bDataModified = 0;
    g_bFrameClosing = 0;
}

void PageFixture::Finish() {
    // An owner may call this early, as PageEnv does; the destructor's call then does nothing.
    if (m_bFinished) {
        return;
    }
    m_bFinished = true;
    m_pHost.reset();
    ProcessEvents();
    m_watch.Finish(*m_pImage);
}

uint8_t* PageFixture::Bytes() {
    return m_pImage->Data();
}

TestHostWindow& PageFixture::Host() {
    if (!m_pHost) {
        // Starts before the window exists, so no page can have changed the image yet.
        m_watch.Start(*m_pImage);
        m_pHost = std::make_unique<TestHostWindow>();
        m_pHost->show();
        m_pHost->activateWindow();
        (void)QTest::qWaitForWindowActive(m_pHost.get(), 1000);
    }
    return *m_pHost;
}

CPageRegistry& PageFixture::Registry() {
    return *Host().Registry();
}

// processEvents() alone may leave deleteLater() objects alive, so they are flushed explicitly, and
// again for those queued meanwhile.
void PageFixture::ProcessEvents() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace Ui {

QWidget* ById(QWidget* root, int id) {
    const QString name = QString::number(id);
    // findChild() searches descendants only, so the root is tested separately.
    if (root->objectName() == name) {
        return root;
    }
    return root->findChild<QWidget*>(name);
}

void Focus(QWidget* w) {
    QWidget* top = w->window();
    if (!top->isVisible()) {
        top->show();
    }
    if (!top->isActiveWindow()) {
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top, 1000);
    }
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

void Type(QWidget* w, const QString& text) {
    Focus(w);
    QTest::keyClicks(w, text);
}

void FocusOut(QWidget* w) {
    QWidget* top = w->window();
    const bool hadFocus = w->hasFocus() || w->isAncestorOf(QApplication::focusWidget());
    if (hadFocus) {
        // Another widget of the window that takes the focus: a hidden sink made for the purpose if need be.
        auto* sink = top->findChild<QLineEdit*>(QStringLiteral("focus-sink"));
        if (!sink) {
            sink = new QLineEdit(top);
            sink->setObjectName(QStringLiteral("focus-sink"));
            // Lies outside the visible area yet is shown, since a hidden widget cannot take the
            // focus.
            sink->setGeometry(-100, -100, 10, 10);
            sink->show();
        }
        sink->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // The real focus change has already delivered the event; a second one would run the
        // handlers twice.
        if (!w->hasFocus()) {
            return;
        }
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

bool IsPaste(QAction* entry) {
    return entry->data().toInt() == EditMenu::kPaste;
}

QStringList ContextMenu(QWidget* w, const std::function<bool(QAction*)>& choose) {
    Focus(w);
    QStringList shown;
    // Queued before the event is sent: a menu run modally blocks inside sendEvent(), and the timer
    // fires in its nested loop.
    QTimer::singleShot(0, w, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                shown.append(a->text());
                // Disabled entries are listed but cannot be chosen; the first enabled match wins.
                if (!chosen && a->isEnabled() && choose(a)) {
                    chosen = a;
                }
            }
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Without a choice the menu must still close, or its modal loop would keep waiting.
            menu->close();
        }
    });
    const QPoint at = w->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    return shown;
}

} // namespace Ui
