// The main frame's title and status bar panes: band, marker files, file, version, radio and link state,
// clock.
#include "app/MainFrame.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/LangKeyTexts.h"
#include "common/ModelNames.h"
#include "common/ShellGlobals.h"
#include "link/dialogs/MulProgramDlg.h"
#include "repeater/RepeaterLink.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMutexLocker>
#include <QStatusBar>

#include <algorithm>

namespace {

// Indexes into m_pPanes. They must follow the order of kPanes in CreateStatusBar, which fills the
// array by position.
constexpr int kPaneFile = 0;
constexpr int kPaneVersion = 1;
constexpr int kPaneLink = 2;
constexpr int kPaneClock = 3;

QString AppFolderFile(const char* name) {
    return g_strAppDir + u'/' + QLatin1String(name);
}

// The clock pane's text: the local time.
QString ClockText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void CMainFrame::CreateStatusBar() {
    struct Pane {
        const char* id;
        const char* initial;
        int width;
    };
    static const Pane kPanes[] = {
        {"137", "参数文件:", 0}, {"55557", "Ver", 80}, {"136", "USB", 80}, {"55556", "时间", 120}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kPanes[i].initial), this);
        label->setObjectName(QLatin1String(kPanes[i].id));
        // Width 0 marks the stretching pane on the left. The others become permanent widgets on
        // the right, which temporary status messages do not cover.
        if (kPanes[i].width > 0) {
            // At least the pane's width, and wide enough for its longest text in this font.
            const QString widest =
                i == kPaneClock ? QStringLiteral("0000-00-00 00:00:00 ") : QStringLiteral("Version:0.00 ");
            label->setMinimumWidth(std::max(kPanes[i].width, label->fontMetrics().horizontalAdvance(widest)));
            statusBar()->addPermanentWidget(label);
        } else {
            statusBar()->addWidget(label, 1);
        }
        m_pPanes[i] = label;
    }
    m_pPanes[kPaneVersion]->setText(CBase::GetLangText(97309_txt) + g_strAppVersion); // "Version:"
    m_pPanes[kPaneClock]->setText(ClockText()); // the time from the start, not the pane's placeholder
    statusBar()->show();
}

// An index outside 0 to 3 gives an empty string. For the others CreateStatusBar must have run,
// since the label is dereferenced.
QString CMainFrame::PaneText(int index) const {
    return index >= 0 && index < 4 ? m_pPanes[index]->text() : QString();
}

void CMainFrame::OnUsbListChanged() {
    bool found = false;
    {
        // The flag is copied under the device list's lock and the lock released before the title
        // and the batch dialog are updated, so that this work does not hold up a thread waiting
        // for the list.
        QMutexLocker lock(&g_csDeviceList);
        found = g_bUsbDeviceFound != 0;
    }
    SetUsbDeviceFound(found);
    if (m_pBatchDlg) {
        m_pBatchDlg->RescanDevices();
    }
}

void CMainFrame::SetUsbDeviceFound(bool found) {
    // Stored before the refresh, because LinkStateText reads the member for both the title and the
    // link pane.
    m_bUsbDeviceFound = found;
    RefreshTitle();
}

QString CMainFrame::LinkStateText() const {
    if (m_bUseNetwork) {
        return LangText(m_bLinkConnected ? "netok"_key : "netxx"_key);
    }
    // An XR410 with IPconfig.txt in the program folder still follows the USB flag here; only the
    // wording changes to Net.
    if (g_strRadioModel == models::kXR410 && CBase::FileExists(AppFolderFile("IPconfig.txt"))) {
        return m_bUsbDeviceFound ? QStringLiteral(" [Net ok]") : QStringLiteral(" [Net xx]");
    }
    return m_bUsbDeviceFound ? QStringLiteral(" [USB OK]") : QStringLiteral(" [USB XX]");
}

// Without network mode, a repeater link or a connected address, the pane shows the same state text
// as the title.
QString CMainFrame::LinkPaneText() const {
    // The pane names the repeater the link is connected to.
    const QString address =
        m_bUseNetwork && m_pRepeaterLink ? m_pRepeaterLink->ConnectedAddress() : QString();
    return address.isEmpty() ? LinkStateText() : LinkStateText() + u' ' + address;
}

QString CMainFrame::ComposeTitle() const {
    // The North America marker is looked for in the current directory.
    QString title = CBase::FileExists(QStringLiteral("NAmerica.txt")) ? QStringLiteral("Vorl(NA)_")
                                                                      : QStringLiteral("Vorl_");
    title += QLatin1String(kAppVersionText);
    // The casts drop the fraction: limits of 136.5 and 174.9 show as (136-174MHz).
    title += QStringLiteral("(%1-%2MHz)")
                 .arg(static_cast<long long>(g_dMinRxFreq))
                 .arg(static_cast<long long>(g_dMaxRxFreq));
    title += LinkStateText();
    return title;
}

// Puts the composed title back whenever another one is set. The comparison ends the recursion,
// since setWindowTitle raises this event again.
void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) {
        const QString title = ComposeTitle();
        if (windowTitle() != title) {
            setWindowTitle(title); // a second change event finds the title composed
        }
    }
}

// Needs the panes from CreateStatusBar, as it writes to their labels.
void CMainFrame::RefreshTitle() {
    setWindowTitle(ComposeTitle());
    m_pPanes[kPaneLink]->setText(LinkPaneText());
    UpdateFilePane();
}

void CMainFrame::UpdateFilePane() {
    const QString file = g_strCurrentFile.isEmpty() ? CBase::GetLangText(90007_txt) : g_strCurrentFile;
    m_pPanes[kPaneFile]->setText(CBase::GetLangText(213_txt) + QStringLiteral(": ") + file);
}

void CMainFrame::OnTimer() {
    m_pPanes[kPaneClock]->setText(ClockText());
    // Read again at each tick, so a new g_strCurrentFile shows up without a notification.
    UpdateFilePane();
    // In network mode the link state is polled here; the USB state arrives through
    // SetUsbDeviceFound instead.
    if (m_bUseNetwork) {
        RefreshTitle();
    }
}
