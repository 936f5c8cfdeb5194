// The repeater's settings windows: one child window per open view, at most 32, an open one brought forward.
#include "app/MainFrame.h"
#include "repeater/views/ChannelListView.h"
#include "repeater/views/RepeaterView.h"
#include "repeater/views/RepeaterViews.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTreeWidget>

// Returns the open view of a type, or null. Entries without a window are free places and are
// skipped.
RepeaterView* CMainFrame::FindRepeaterView(int type) const {
    for (const RepeaterWindow& entry : m_repeaterWindows) {
        if (entry.window && entry.type == type) {
            return qobject_cast<RepeaterView*>(entry.window->widget());
        }
    }
    return nullptr;
}

// Has each open view store its values and stops at the first that refuses. Views handled before
// that one have already stored theirs; nothing is rolled back.
bool CMainFrame::StoreRepeaterViews() {
    for (const RepeaterWindow& entry : m_repeaterWindows) {
        auto* view = entry.window ? qobject_cast<RepeaterView*>(entry.window->widget()) : nullptr;
        if (!view) {
            continue;
        }
        QString error;
        if (!view->Exchange(true, &error)) {
            m_pMdiArea->setActiveSubWindow(entry.window); // the user sees what was refused
            return false;
        }
    }
    return true;
}

// Returns 0 when the view was opened or brought forward, and -1 when the type is out of range, no
// place is free or no view could be created.
int CMainFrame::OpenRepeaterView(int type, int param) {
    if (type < RepeaterViews::kInfo || type > RepeaterViews::kLastChannel) {
        return -1;
    }
    bool found = false;
    for (const RepeaterWindow& entry : m_repeaterWindows) {
        if (entry.window && entry.type == type) {
            m_pMdiArea->setActiveSubWindow(entry.window);
            entry.window->show();
            if (auto* view = qobject_cast<RepeaterView*>(entry.window->widget())) {
                // The data may have changed since the window was opened, so it is shown afresh.
                view->Refresh();
            }
            found = true;
        }
    }
    if (found) {
        return 0;
    }
    RepeaterWindow* free = nullptr;
    for (RepeaterWindow& entry : m_repeaterWindows) {
        if (!entry.window) {
            free = &entry;
            break;
        }
    }
    if (!free) {
        return -1;
    }
    RepeaterView* view = RepeaterViews::Create(type, param, Link());
    if (!view) {
        return -1;
    }
    if (auto* list = qobject_cast<ChannelListView*>(view)) {
        // The list's channel buttons and renames go through the tree's handlers.
        const auto item = [this](int slot) { return FindRepeaterItem(slot + RepeaterViews::kFirstChannel); };
        // The tree's handlers expect an item, so the kind goes with the channels node and a slot
        // is turned into its item through the key. A slot without an item gives null, which the
        // handlers turn away.
        connect(list, &ChannelListView::AddChannelRequested, this, AsCommand<int>([this](int kind) {
                    OnTreeAddChannel(kind, FindRepeaterItem(RepeaterViews::kChannelList));
                }));
        connect(list, &ChannelListView::DeleteChannelRequested, this,
                AsCommand<int>([this, item](int slot) { OnTreeDeleteChannel(item(slot)); }));
        connect(list, &ChannelListView::SetActiveChannelRequested, this,
                AsCommand<int>([this, item](int slot) { OnTreeSetActiveChannel(item(slot)); }));
        connect(list, &ChannelListView::ChannelRenamed, this, [this, item](int slot, const QString& name) {
            if (QTreeWidgetItem* renamed = item(slot)) {
                // Just the tree's text has to follow the list here; without the blocker the change
                // could be handled as a rename made in the tree.
                const QSignalBlocker quiet(m_pTree);
                renamed->setText(0, name);
            }
            RefreshTitle();
        });
    }
    QMdiSubWindow* window = m_pMdiArea->addSubWindow(view);
    // Closing the window destroys it together with the view inside it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(view->Caption());
    free->window = window;
    free->type = type;
    // Connected before the window is shown, so that its first activation counts too. Only a change
    // from inactive to active calls Activated(); maximizing a window that is already active does
    // not.
    connect(window, &QMdiSubWindow::windowStateChanged, view,
            [view](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) {
                    view->Activated();
                }
            });
    window->showMaximized();
    view->Opened();
    return 0;
}

void CMainFrame::CloseRepeaterWindows() {
    for (RepeaterWindow& entry : m_repeaterWindows) {
        if (entry.window) {
            // The entry is emptied before the close, so code that runs while the window closes no
            // longer finds it in the table.
            QMdiSubWindow* window = entry.window;
            entry = {};
            window->close(); // a view stores what the user changed as it closes
        }
    }
}

// Closes the window of this slot and of each later one, since deleting a channel renumbers those:
// from slot 2 on, the windows of slots 0 and 1 stay open.
void CMainFrame::CloseRepeaterChannelWindows(int fromSlot) {
    for (RepeaterWindow& entry : m_repeaterWindows) {
        if (entry.window && entry.type >= RepeaterViews::kFirstChannel + fromSlot &&
            entry.type <= RepeaterViews::kLastChannel) {
            QMdiSubWindow* window = entry.window;
            entry = {};
            window->close();
        }
    }
}

// Does nothing while the channel list is not open; the list is filled from the data when it opens.
void CMainFrame::RefreshChannelList() {
    if (RepeaterView* list = FindRepeaterView(RepeaterViews::kChannelList)) {
        list->Refresh();
    }
}
