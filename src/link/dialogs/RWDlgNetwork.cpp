// The read and write dialog with the repeater model: the repeater's configuration is read into the program or
// the program's configuration written to the repeater over the repeater link.
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "link/dialogs/LinkDialogServices.h"
#include "link/dialogs/RWDlg.h"
#include "link/dialogs/RepeaterConfigRun.h"
#include "platform/RegularFile.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/RepeaterLink.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int kReadPieceTimeoutMs = 5000;
constexpr int kCheckPieceTimeoutMs = 500;
constexpr qint64 kMaxTemplateBytes = 64 * 1024;

QString CodedText(int text, int code) {
    return QStringLiteral("%1:%2").arg(CBase::GetLangText(text)).arg(code);
}

// Why a read brought no configuration, where the repeater's answer tells it.
QString ReadFailureReason(const RepeaterExchange::ReadResult& result) {
    using RepeaterExchange::ReadError;
    switch (result.error) {
    case ReadError::BadLength:
        return LangText(result.announced <= 0 ? "noconfig"_key : "badlength"_key);
    case ReadError::BadCheck:
        return LangText("badcheck"_key);
    case ReadError::Deadline:
        return LangText("readtimeout"_key);
    case ReadError::NoAnswer:
        return CBase::GetLangText(81301_txt);
    default:
        return {};
    }
}

QString WithReason(const QString& text, const QString& reason) {
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

} // namespace

void CRWDlg::TellStoppedNetworkRun(int text, bool mustBeTold) {
    m_pStatus->setText(CBase::GetLangText(text));
    if (m_bCloseAsked && mustBeTold) {
        // The dialog closes: what the user must know goes in a box first.
        LinkDialogServices::Current().showResult(this, m_pStatus->text());
    }
}

void CRWDlg::OnStartNetwork() {
    LinkDialogServices& services = LinkDialogServices::Current();
    RepeaterLink* link = services.repeaterLink ? services.repeaterLink() : nullptr;
    if (!link || !link->IsConnected()) {
        Prompt::MessageBox(this, LangText("checkcon"_key));
        return;
    }
    if (IsTransferRunning()) {
        return;
    }
    m_pStartNetwork->setEnabled(false);
    m_pLog->show();
    if (m_bWriteMode) {
        NetworkWrite(link);
    } else {
        NetworkRead(link);
    }
    m_pStartNetwork->setEnabled(true);
    CloseIfAsked();
}

void CRWDlg::RunNetworkRead(RepeaterLink* link, int pieceTimeoutMs, bool showProgress) {
    m_pConfigRun = std::make_unique<CRepeaterConfigRun>(link);
    if (showProgress) {
        connect(m_pConfigRun.get(), &CRepeaterConfigRun::Progress, this, [this](int value, int maximum) {
            m_pProgress->setRange(0, maximum);
            m_pProgress->setValue(value);
        });
        connect(m_pConfigRun.get(), &CRepeaterConfigRun::TextSoFar, m_pLog, &QPlainTextEdit::setPlainText);
    }
    m_pConfigRun->StartRead(pieceTimeoutMs);
    m_pConfigRun->Wait();
}

void CRWDlg::NetworkRead(RepeaterLink* link) {
    m_pProgress->setRange(0, 10);
    m_pProgress->setValue(0);
    RunNetworkRead(link, kReadPieceTimeoutMs, true);
    const RepeaterExchange::ReadResult result = m_pConfigRun->ReadOutcome();
    LinkDialogServices& services = LinkDialogServices::Current();
    if (result.error == RepeaterExchange::ReadError::Stopped) {
        // The connection was closed with the read, so that the repeater stops sending (the link makes a new
        // one).
        TellStoppedNetworkRun(97840_txt, false);
        return;
    }
    if (!result.Ok() || m_pConfigRun->LinkWasDown()) {
        const QString reason = m_pConfigRun->LinkWasDown() ? QString() : ReadFailureReason(result);
        if (result.Code() != 0) {
            services.showResult(this, WithReason(CodedText(234_txt, result.Code()), reason));
            return; // a coded failure leaves the dialog open
        }
        services.showResult(this, WithReason(CBase::GetLangText(234_txt), reason));
        EndRun();
        return;
    }
    // The repeater's configuration replaces the program's; it belongs to no file yet.
    RepeaterData& data = RepeaterFiles::Current();
    data.SetBand(g_dMinRxFreq, g_dMaxRxFreq);
    data.SetConfig(CfgCreateFromText(QString(), result.text));
    ForgetCurrentFile();
    data.AddMissingDefaults();
    RepeaterFiles::ApplyModelInfo();
    services.rebuildForModel();
    m_pProgress->setValue(m_pProgress->maximum());
    g_bReadNotSaved = 1;
    services.showResult(this, CBase::GetLangText(235_txt));
    EndRun();
}

void CRWDlg::NetworkWrite(RepeaterLink* link) {
    LinkDialogServices& services = LinkDialogServices::Current();
    RepeaterData& data = RepeaterFiles::Current();
    if (!data.Config()) {
        return;
    }
    // The agent template the repeater gets after its configuration; it is installed with the program.
    const std::optional<QByteArray> snmpTemplate =
        RegularFile::ReadAll(g_strAppDir + QStringLiteral("/snmpd_template.conf"), kMaxTemplateBytes);
    if (!snmpTemplate) {
        Prompt::MessageBox(this, CBase::GetLangText(81015_txt));
        return;
    }
    // The community becomes a word of the repeater's SNMP agent lines: one that could end a line or start
    // another word is not sent (a file may hold anything).
    const QString community =
        CfgGetString(data.Config(), QStringLiteral("SECTION_NETSET"), QStringLiteral("snmp_community"))
            .value_or(QString());
    if (!RepeaterExchange::IsValidCommunity(community)) {
        Prompt::MessageBox(this, LangText("cannotstore"_key) + QLatin1Char(' ') +
                                     LangText("snmp_community"_key) + QLatin1Char('\n') +
                                     LangText("badcommunity"_key) + QLatin1Char('\n') +
                                     CBase::GetLangText(81302_txt).arg(LangText("netset"_key)));
        return;
    }
    if (!CBase::FileExists(g_strAppDir + QStringLiteral("/supermode.txt"))) {
        // The repeater must hold the model the program works on.
        RunNetworkRead(link, kCheckPieceTimeoutMs, false);
        const RepeaterExchange::ReadResult check = m_pConfigRun->ReadOutcome();
        if (check.error == RepeaterExchange::ReadError::Stopped) {
            TellStoppedNetworkRun(97840_txt, false);
            return;
        }
        if (check.Ok() && !m_pConfigRun->LinkWasDown()) {
            RepeaterModel model;
            data.GetModelInfoFromText(model, QStringLiteral("received"), check.text);
            if (model.type != g_nRadioKind || model.freqno != g_nFreqNo || model.model != g_strRadioModel) {
                Prompt::MessageBox(this, CBase::GetLangText(80009_txt));
                return;
            }
        } else {
            // Without the repeater's configuration its model cannot be compared: the user decides.
            const int answer = Prompt::MessageBox(this, CBase::GetLangText(81013_txt), QString(),
                                                  Prompt::kYesNo, Prompt::kQuestion);
            if (answer != Prompt::kIdYes) {
                return;
            }
        }
    }
    if (CBase::FileExists(QStringLiteral("NAmerica.txt"))) {
        for (int i = 0; i < kRepeaterChannelSlots; ++i) {
            const RepeaterChannel* channel = data.GetChannel(i);
            if (channel && channel->type != kRepeaterChannelEmpty && channel->band_width != 0) {
                RepeaterChannel narrow = *channel;
                narrow.band_width = 0;
                data.SetChannel(narrow, i);
            }
        }
    }
    const QString text = CfgToText(data.Config()).mid(1); // without the mark, which the bytes carry
    RepeaterExchange::WriteInput input;
    input.bytes = RepeaterExchange::ConfigurationBytes(text);
    input.community = community.toLatin1(); // printable ASCII, checked above
    CfgGetValue(data.Config(), QStringLiteral("SECTION_NETSET"), QStringLiteral("snmp_manager_address"),
                &input.managerAddress, CFG_IPV4);
    input.snmpTemplate = *snmpTemplate;
    input.localTime = QDateTime::currentDateTime();

    m_pProgress->setRange(0, RepeaterExchange::PieceCount(input.bytes.size()));
    m_pProgress->setValue(0);
    m_pLog->setPlainText(text);
    m_pConfigRun = std::make_unique<CRepeaterConfigRun>(link);
    connect(m_pConfigRun.get(), &CRepeaterConfigRun::Progress, m_pProgress, &QProgressBar::setValue);
    m_pConfigRun->StartWrite(input);
    m_pConfigRun->Wait();
    const RepeaterExchange::WriteResult result = m_pConfigRun->WriteOutcome();
    using RepeaterExchange::WriteError;
    switch (m_pConfigRun->LinkWasDown() ? WriteError::SendFailed : result.error) {
    case WriteError::None:
        services.showResult(this, CBase::GetLangText(233_txt));
        break;
    case WriteError::SendFailed:
        services.showResult(this, CBase::GetLangText(232_txt));
        QDialog::reject();
        return;
    case WriteError::Refused:
        services.showResult(this, CodedText(232_txt, result.code));
        break;
    case WriteError::NotConfirmed:
        services.showResult(this, CBase::GetLangText(81014_txt));
        break;
    case WriteError::Stopped:
        // The write was left after its header, and the connection closed with it (the link makes a new one):
        // the repeater lacks the configuration.
        TellStoppedNetworkRun(97641_txt, true);
        return;
    case WriteError::NoReply:
        services.showResult(this, WithReason(CBase::GetLangText(232_txt), CBase::GetLangText(81301_txt)));
        break;
    }
    EndRun();
}
