// The main frame's network use: the switch, the network button and the repeater link it keeps to the
// address box's address.
#include "app/MainFrame.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterLink.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>

void CMainFrame::OnUseNetwork() {
    m_bUseNetwork = m_bUseNetwork ? 0 : 1;
    const bool on = m_bUseNetwork != 0;
    m_pAddressBox->setEnabled(on);
    for (QAction* action : findChildren<QAction*>(QStringLiteral("33735"))) {
        action->setCheckable(true);
        action->setChecked(on);
    }
    if (QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"))) {
        button->setChecked(on);
    }
    if (on) {
        m_strButtonAddress = m_pAddressBox->text().trimmed();
    }
    UpdateRepeaterLinkTarget();
    RefreshTitle();
}

namespace {
uint16_t& RepeaterPort() {
    static uint16_t port = RepeaterLink::kPort;
    return port;
}
} // namespace

void CMainFrame::SetRepeaterPort(uint16_t port) {
    RepeaterPort() = port;
}

void CMainFrame::StartRepeaterLink() {
    m_pRepeaterLink = std::make_unique<RepeaterLink>();
    connect(m_pRepeaterLink.get(), &RepeaterLink::ConnectionChanged, this, [this](bool connected) {
        m_bLinkConnected = connected;
        RefreshTitle();
    });
    // The link gave up on a busy repeater: the button comes up, as the link went down, and the user is told.
    const auto givenBack = [this](const QString& why) {
        if (QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"))) {
            button->setChecked(false);
        }
        UpdateRepeaterLinkTarget();
        Prompt::MessageBox(this, why);
    };
    connect(m_pRepeaterLink.get(), &RepeaterLink::RepeaterBusy, this,
            [givenBack] { givenBack(LangText("netbusy"_key)); });
    connect(m_pRepeaterLink.get(), &RepeaterLink::RepeaterStillBusy, this,
            [givenBack] { givenBack(CBase::GetLangText(99040_txt)); });
    // A request that keeps the repeater's views and dialogs waiting shows it: the busy cursor and the status
    // bar's message, while the window goes on painting.
    connect(m_pRepeaterLink.get(), &RepeaterLink::Waiting, this, [this](bool waiting) {
        if (waiting) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            statusBar()->showMessage(LangText("waitrepeater"_key));
        } else {
            QGuiApplication::restoreOverrideCursor();
            statusBar()->clearMessage();
        }
    });
    connect(m_pAddressBox, &QLineEdit::textChanged, this, &CMainFrame::UpdateRepeaterLinkTarget);
    UpdateRepeaterLinkTarget();
}

void CMainFrame::UpdateRepeaterLinkTarget() {
    if (!m_pRepeaterLink) {
        return;
    }
    const QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"));
    const bool pressed = button && button->isChecked() && m_bUseNetwork != 0;
    m_pRepeaterLink->SetTarget(m_pAddressBox->text().trimmed(), pressed, RepeaterPort());
}

void CMainFrame::OnUseNetworkButton() {
    // The button's own state is the switch; it stays released while the network is not used.
    QAction* button = m_pToolBar->findChild<QAction*>(QStringLiteral("33846"));
    const QString typed = m_pAddressBox->text().trimmed();
    if (button && m_bUseNetwork == 0) {
        button->setChecked(false);
    } else if (button && !button->isChecked() && typed != m_strButtonAddress &&
               RepeaterLink::IsRepeaterAddress(typed)) {
        // The first click after typing another address asks for that address, however soon or late it comes
        // and whether or not the link has followed the box meanwhile: the button stays down and the link
        // goes there. A click on the address of the last click releases the link.
        button->setChecked(true);
    }
    if (button && button->isChecked()) {
        m_strButtonAddress = typed;
    }
    UpdateRepeaterLinkTarget();
}
