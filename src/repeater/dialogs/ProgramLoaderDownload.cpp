// The loader's Download on the system and application tabs: the console opened, the step driver started with
// the images, addresses and MAC of the dialog, the TFTP server bound to the TFTP address, and the log.
#include "repeater/dialogs/ProgramLoader.h"

#include "common/Base.h"
#include "common/LangKeyTexts.h"
#include "common/controls/CommProgress.h"
#include "common/controls/PromptService.h"
#include "platform/RegularFile.h"
#include "repeater/loader/LoaderStepDriver.h"
#include "repeater/loader/SerialConsole.h"
#include "repeater/loader/TelnetConsole.h"
#include "repeater/loader/TftpServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

using namespace LoaderImageScan;

namespace {

uint16_t s_telnetPort = CTelnetConsole::kTelnetPort;
uint16_t s_tftpPort = CTftpServer::kPort;

// The file begins with the UTF-16LE byte-order mark FF FE. Only a regular file is opened: a FIFO chosen in
// the row would hold the window, a device feed it for ever.
bool IsUtf16File(const QString& path) {
    QFile file;
    return RegularFile::Open(file, path) && file.read(2) == QByteArray("\xff\xfe", 2);
}

} // namespace

void CProgramLoader::SetTelnetPort(uint16_t port) {
    s_telnetPort = port;
}

void CProgramLoader::SetTftpPort(uint16_t port) {
    s_tftpPort = port;
}

void CProgramLoader::OnClearLog() {
    m_strLog.clear();
    m_pLog->setPlainText(m_strLog);
    m_nShownLogLength = 0;
}

bool CProgramLoader::CheckAddresses() {
    const int tab = CurrentTab();
    QStringList bad;
    const auto check = [&](const QString& text, LangKey key) {
        uint32_t value = 0;
        if (!LoaderAddresses::ParseIpv4(text, &value) || value == 0) {
            bad << LangText(key);
        }
    };
    check(GetRepeaterIp(), "repip"_key);
    check(GetTftpServerIp(), "tftpip"_key);
    if (tab == kSystemTab && !m_bRestricted && m_pEnv->isChecked()) {
        check(GetGatewayIp(), "gateway"_key);
        check(GetMaskIp(), "mask"_key);
        if (!LoaderAddresses::IsValidMac(GetMacText())) {
            bad << LangText("mac"_key);
        }
    }
    if (!bad.isEmpty()) {
        Prompt::MessageBox(this,
                           LangText("inputerr"_key) + QStringLiteral("\n") + bad.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

void CProgramLoader::OnDownload() {
    if (CurrentTab() == kBootTab) {
        RunBootLoaderLoad();
    } else {
        if (!CheckAddresses() || !CheckImages()) {
            return;
        }
        QString error;
        if (m_bTelnet) {
            m_pTelnet->SetAddress(GetRepeaterIp(), s_telnetPort);
            m_pTelnet->SetPassword(ConsolePassword());
            if (!m_pTelnet->Open(&error)) {
                Prompt::MessageBox(this, error);
                return;
            }
        } else {
            const QString port = m_pCom->currentData().toString();
            if (port.isEmpty()) {
                Prompt::MessageBox(this, LangText("comerr"_key));
                return;
            }
            m_pSerial->SetPortName(port);
            if (!m_pSerial->Open(&error)) {
                Prompt::MessageBox(this, CBase::GetLangText(406) + QStringLiteral("\n") + error);
                return;
            }
        }
        StartConsoleLoad();
    }
    for (LoaderImageEntry& entry : m_entries) {
        entry.delivered = false;
    }
    m_pLogTimer->start();
    RefreshLog();
}

void CProgramLoader::StartConsoleLoad() {
    if (!StartTftpServer(true)) {
        return;
    }
    m_pTftp->SetPeer(QHostAddress(GetRepeaterIp()));
    m_pDriver->SetConsole(m_bTelnet ? static_cast<CRepeaterConsole*>(m_pTelnet.get())
                                    : static_cast<CRepeaterConsole*>(m_pSerial.get()));
    m_pCommProgress->Finish();
    const LoaderSetup setup = BuildSetup();
    QString refusal;
    bool started = false;
    if (!m_bTelnet) {
        m_pProgress->setRange(0, 20);
        started = m_pDriver->StartUboot(setup, &refusal);
    } else {
        // A numbered application first fetches the repeater's own configuration, unless a configuration file
        // is loaded with it.
        bool readBack = false;
        if (IsRowChecked(kArmApp)) {
            m_pProgress->setRange(0, 18);
            const bool numbered = IsNumberedArmApp(m_entries[kArmApp].GetFileName());
            if (m_bRestricted) {
                m_pChecks[kConfig]->setChecked(false);
                readBack = numbered;
            } else if (IsRowChecked(kConfig)) {
                if (numbered && IsUtf16File(m_entries[kConfig].GetFullPath())) {
                    Prompt::MessageBox(this, LangText("invalidconf"_key));
                    return;
                }
            } else {
                readBack = numbered;
            }
        }
        started = m_pDriver->StartApplication(BuildSetup(), readBack, &refusal);
    }
    if (!started && !refusal.isEmpty()) {
        Prompt::MessageBox(this, refusal);
    }
}

bool CProgramLoader::StartTftpServer(bool showFailure) {
    const QHostAddress address(GetTftpServerIp());
    if (m_pTftp->IsBound() && m_pTftp->Address() == address) {
        return true;
    }
    QString error;
    // Only the address on the repeater's subnet is bound, and only while the loader is open.
    if (address.isNull() || !m_pTftp->Start(address, s_tftpPort, &error)) {
        if (showFailure) {
            QString text = QStringLiteral("TFTP %1:%2\n%3").arg(GetTftpServerIp()).arg(s_tftpPort).arg(error);
            if (m_pTftp->BindError() == QAbstractSocket::SocketAccessError) {
                // A port below the first unprivileged one: the README says how to allow it.
                text += QLatin1Char('\n') + LangText("tftpport"_key);
            }
            Prompt::MessageBox(this, text);
        }
        return false;
    }
    return true;
}

LoaderSetup CProgramLoader::BuildSetup() const {
    LoaderSetup setup;
    for (int k = 0; k < IMG_COUNT && k < kEntries; ++k) {
        LoaderImage& image = setup.images[static_cast<size_t>(k)];
        const LoaderImageEntry& entry = m_entries[static_cast<size_t>(k)];
        image.fileName = entry.GetFileName();
        image.fullPath = entry.fileName.isEmpty() ? QString() : entry.GetFullPath();
        image.ticked = k < kRowKinds ? IsRowChecked(k) : k == kRestartScript;
    }
    setup.environment = m_pEnv->isChecked();
    setup.repeaterIp = GetRepeaterIp();
    setup.gatewayIp = GetGatewayIp();
    setup.maskIp = GetMaskIp();
    setup.serverIp = GetTftpServerIp();
    setup.macText = GetMacText();
    return setup;
}

void CProgramLoader::ConnectDriver() {
    CTftpServer* tftp = m_pTftp.get();
    connect(tftp, &CTftpServer::Delivered, this, [this](int entry) {
        if (entry >= 0 && entry < kEntries) {
            m_entries[static_cast<size_t>(entry)].delivered = true;
        }
    });
    connect(tftp, &CTftpServer::SendStarted, this, [this](const QString& path, int blocks) {
        m_pCommProgress->SetRange(blocks, 0, path);
        m_pCommProgress->show();
    });
    connect(tftp, &CTftpServer::SendProgress, this,
            [this](int block) { m_pCommProgress->SetPos(block, QStringLiteral(" ")); });
    connect(tftp, &CTftpServer::SendEnded, this, [this] { m_pCommProgress->Finish(); });

    CLoaderStepDriver* driver = m_pDriver.get();
    // The bar goes back to its start (the load has ended) only once the boxes told before are closed, so that
    // the box that says how the load ended shows over the bar as the load left it; any other move shows at
    // once.
    connect(
        driver, &CLoaderStepDriver::ProgressChanged, this,
        [this](int range, int position) {
            const auto move = [this, range, position] {
                m_pProgress->setRange(0, range);
                m_pProgress->setValue(position);
            };
            if (position == 0) {
                ShowInTurn(move);
            } else {
                move();
            }
        },
        Qt::QueuedConnection);
    connect(driver, &CLoaderStepDriver::ProgressWindowShown, this, [this](const QString& caption, int range) {
        m_pCommProgress->SetRange(range, 0, caption);
        m_pCommProgress->SetPos(0, QStringLiteral(" "));
        m_pCommProgress->show();
    });
    connect(driver, &CLoaderStepDriver::ProgressWindowMoved, this,
            [this](int position) { m_pCommProgress->SetPos(position, QStringLiteral(" ")); });
    connect(driver, &CLoaderStepDriver::ProgressWindowHidden, this, [this] { m_pCommProgress->Finish(); });
    // Boxes are shown after the step that asks has returned, one after the other.
    connect(
        driver, &CLoaderStepDriver::Message, this,
        [this](const QString& text, const QString& caption) {
            // Every box is titled with the program's name, so a caption (the image that failed) goes into the
            // text.
            ShowInTurn([this, text, caption] {
                Prompt::MessageBox(this, caption.isEmpty() ? text : text + QLatin1Char('\n') + caption,
                                   caption);
            });
        },
        Qt::QueuedConnection);
    connect(
        driver, &CLoaderStepDriver::Question, this,
        [this](CConsoleSteps::Question, const QString& text, const QString& caption) {
            ShowInTurn([this, text, caption] {
                const bool yes = Prompt::MessageBox(this, text, caption, Prompt::kYesNo) == Prompt::kIdYes;
                m_pDriver->Answer(yes);
            });
        },
        Qt::QueuedConnection);
    connect(driver, &CLoaderStepDriver::BoardMac, this, [this](const QStringList& groups) {
        for (int i = 0; i < 6 && i < groups.size(); ++i) {
            const QSignalBlocker quiet(m_pMac[static_cast<size_t>(i)]);
            m_pMac[static_cast<size_t>(i)]->setText(groups[i]);
        }
    });
    connect(driver, &CLoaderStepDriver::ConfigReplaced, this, [this](const QString& path) {
        m_entries[kConfig].SetPath(path);
        m_pPaths[kConfig]->setText(path);
        m_pChecks[kConfig]->setChecked(true);
    });
}

void CProgramLoader::ShowInTurn(std::function<void()> box) {
    m_waitingBoxes.push_back(std::move(box));
    if (m_bBoxOpen) {
        return; // the open box's loop shows it once that box is closed
    }
    m_bBoxOpen = true;
    while (!m_waitingBoxes.empty()) {
        const std::function<void()> next = std::move(m_waitingBoxes.front());
        m_waitingBoxes.pop_front();
        next();
    }
    m_bBoxOpen = false;
}

void CProgramLoader::AppendLog(const QByteArray& text) {
    m_strLog += QString::fromLocal8Bit(text);
}

void CProgramLoader::RefreshLog() {
    if (m_strLog.isEmpty() || m_strLog.size() == m_nShownLogLength) {
        return;
    }
    m_pLog->setPlainText(m_strLog);
    m_pLog->verticalScrollBar()->setValue(m_pLog->verticalScrollBar()->maximum());
    m_nShownLogLength = m_strLog.size();
}
