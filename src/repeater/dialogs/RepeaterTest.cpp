#include "repeater/dialogs/RepeaterTest.h"
#include "repeater/dialogs/TestControls.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "common/controls/SettingsStore.h"
#include "common/controls/UfAppUi.h"
#include "common/controls/UiHelpers.h"
#include "repeater/BaseSock.h"
#include "repeater/LineReader.h"
#include "repeater/RepeaterLines.h"
#include "repeater/RepeaterLink.h"
#include "repeater/RepeaterTuningSeries.h"
#include "repeater/views/RepeaterTexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace codec = RepeaterTestCodec;

using TestControls::Button;
using TestControls::Label;

namespace {

constexpr int kBerWindow = 20;
constexpr int kBerPollMs = 500;
constexpr int kBerReadWaitMs = 100;
const QString kCheckFreq = QStringLiteral("CHECKFREQ");

QLineEdit* ReadOnlyEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    return edit;
}

// A key text with "(RX)" or "(TX)" after it.
QString KeyWith(LangKey key, const char* side) {
    return LangText(key) + QLatin1String(side);
}

QString SquelchKind(uint32_t type) {
    static constexpr LangKey kKinds[] = {"csq"_key, "ctcss"_key, "cdcss"_key, "rcdcss"_key};
    return LangText(kKinds[type <= 3 ? type : 0]);
}

} // namespace

CRepeaterTest::CRepeaterTest(RepeaterLink* link, QWidget* parent) : QDialog(parent), m_pLink(link) {
    setObjectName(QStringLiteral("456"));
    setWindowTitle(LangText("test_mode"_key)); // the command that opens it
    m_band = RepeaterAlignment::BandFromLimits(g_dMinRxFreq, g_dMaxRxFreq);
    for (int k = 0; k < 8; ++k) {
        m_checkRx[k] = CBase::ReadIniString(kCheckFreq, QStringLiteral("recvfreq%1").arg(k)).toInt();
        m_checkTx[k] = CBase::ReadIniString(kCheckFreq, QStringLiteral("sendfreq%1").arg(k)).toInt();
    }

    // The panels scroll when the screen is too small for them; the console and the buttons stay below.
    auto* layout = new QVBoxLayout(this);
    m_pScroll = new QScrollArea(this);
    m_pScroll->setFocusPolicy(Qt::NoFocus);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    auto* panels = new QWidget(m_pScroll);
    auto* top = new QHBoxLayout(panels);
    top->setContentsMargins(0, 0, 0, 0);
    m_pTestPanel = new QGroupBox(panels);
    m_pTestPanel->setObjectName(QStringLiteral("3179"));
    BuildTestPanel(m_pTestPanel);
    top->addWidget(m_pTestPanel);
    m_pAdjustBox = new QWidget(panels);
    BuildAdjustPanel(m_pAdjustBox);
    top->addWidget(m_pAdjustBox);
    m_pScroll->setWidget(panels);
    layout->addWidget(m_pScroll, 1);

    m_pConsole = new QPlainTextEdit(this);
    m_pConsole->setObjectName(QString::number(kConsole));
    m_pConsole->setReadOnly(true);
    m_pConsole->setMinimumHeight(120);
    layout->addWidget(m_pConsole);

    auto* buttons = new QHBoxLayout;
    QPushButton* clear = Button(this, kClear, CBase::GetLangText(5246_txt));
    connect(clear, &QPushButton::clicked, m_pConsole, &QPlainTextEdit::clear);
    m_pModeButton = Button(this, kAdjustMode, CBase::GetLangText(5234_txt));
    connect(m_pModeButton, &QPushButton::clicked, this, &CRepeaterTest::ToggleAdjustMode);
    m_pClose = Button(this, kClose, CBase::GetLangText(5232_txt));
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* help = Button(this, kHelp, CBase::GetLangText(90040_txt));
    connect(help, &QPushButton::clicked, this,
            [] { CUfAppUi::ShowHelpTopic(CBase::GetLangText(92207_txt)); });
    for (QPushButton* b : {clear, m_pModeButton, m_pClose, help}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    m_pBerTimer = new QTimer(this);
    m_pBerTimer->setInterval(kBerPollMs);
    connect(m_pBerTimer, &QTimer::timeout, this, &CRepeaterTest::PollBer);
    m_pSendTimer = new QTimer(this);
    m_pSendTimer->setSingleShot(true);
    connect(m_pSendTimer, &QTimer::timeout, this, &CRepeaterTest::SendCurrentValue);
    m_pSqlTimer = new QTimer(this);
    m_pSqlTimer->setInterval(400);
    connect(m_pSqlTimer, &QTimer::timeout, this, &CRepeaterTest::PollSql);

    ShowFrequencies();
    m_pAdjustBox->hide();
    ShowChannelInfo(std::nullopt);
    CUfAppUi::ApplyUiFont(this);
    FitToScreen();
}

void CRepeaterTest::FitToScreen() {
    // As large as the panels shown need, with the console and the buttons below them, within the screen.
    m_pScroll->widget()->adjustSize();
    const QSize panels = m_pScroll->widget()->sizeHint();
    const int below = m_pConsole->minimumHeight() + m_pClose->sizeHint().height();
    UiHelpers::FitToScreen(this, QSize(panels.width() + 40, panels.height() + below + 80));
}

CRepeaterTest::~CRepeaterTest() {
    // An edit that loses the focus while the dialog is being destroyed finishes its editing; by then this
    // dialog is no longer whole, so its edits say nothing more to it.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        disconnect(edit, nullptr, this, nullptr);
    }
}

void CRepeaterTest::BuildTestPanel(QWidget* panel) {
    auto* grid = new QGridLayout(panel);
    grid->addWidget(Label(panel, 15003, CBase::GetLangText(5235_txt)), 0, 0);
    m_pChannel = new QComboBox(panel);
    m_pChannel->setObjectName(QString::number(kChannelCombo));
    for (int n = 1; n <= 16; ++n) {
        m_pChannel->addItem(QString::number(n));
    }
    m_pChannel->setCurrentIndex(0);
    grid->addWidget(m_pChannel, 0, 1);
    QPushButton* check = Button(panel, kCheck, LangText("set"_key));
    connect(check, &QPushButton::clicked, this, &CRepeaterTest::OnCheckChannel);
    grid->addWidget(check, 0, 2);
    m_pInfo = new QListWidget(panel);
    m_pInfo->setObjectName(QString::number(kChannelInfo));
    m_pInfo->setEnabled(false);
    grid->addWidget(m_pInfo, 1, 0, 1, 3);
    grid->addWidget(Label(panel, 15009, CBase::GetLangText(5247_txt)), 2, 0);
    m_pRxLabel = Label(panel, kRxFrequency, QString());
    grid->addWidget(m_pRxLabel, 2, 1, 1, 2);
    grid->addWidget(Label(panel, 15010, CBase::GetLangText(5248_txt)), 3, 0);
    m_pTxLabel = Label(panel, kTxFrequency, QString());
    grid->addWidget(m_pTxLabel, 3, 1, 1, 2);

    m_pModes = new QButtonGroup(panel);
    m_pModes->setExclusive(true);
    static constexpr LangKey kModeKeys[] = {"testmode0"_key, "testmode1"_key, "testmode2"_key,
                                            "testmode3"_key, "testmode4"_key, "testmode5"_key,
                                            "testmode6"_key};
    for (int mode = 0; mode < 7; ++mode) {
        auto* radio = new QRadioButton(LangText(kModeKeys[mode]), panel);
        radio->setObjectName(QString::number(kFirstTestMode + mode));
        m_pModes->addButton(radio, mode);
        grid->addWidget(radio, 4 + mode, 0, 1, 3);
    }
    m_pModes->button(0)->setChecked(true);
    connect(m_pModes, &QButtonGroup::idClicked, this, &CRepeaterTest::OnTestMode);

    m_pTestPtt = Button(panel, kTestPtt, QStringLiteral("PTT"));
    m_pTestPtt->setEnabled(false);
    SetPttIcon(m_pTestPtt, false);
    connect(m_pTestPtt, &QPushButton::clicked, this, &CRepeaterTest::OnTestPtt);
    grid->addWidget(m_pTestPtt, 11, 0);

    const struct {
        int caption;
        LangKey key;
        int edit;
        QLineEdit** target;
    } fields[] = {
        {3331, "ber"_key, kBer, &m_pBer},
        {3330, "totalframe"_key, kTotalFrames, &m_pTotal},
        {3329, "missedframe"_key, kMissedFrames, &m_pMissed},
    };
    int row = 12;
    for (const auto& f : fields) {
        grid->addWidget(Label(panel, f.caption, LangText(f.key)), row, 0);
        *f.target = ReadOnlyEdit(panel, f.edit);
        grid->addWidget(*f.target, row++, 1, 1, 2);
    }
}

bool CRepeaterTest::IsLinkConnected() {
    if (m_pLink && m_pLink->IsConnected()) {
        return true;
    }
    TellLinkLost();
    return false;
}

bool CRepeaterTest::ConnectedAfterRequest() {
    if (m_pLink->IsConnected()) {
        return true;
    }
    if (!m_pLink->ToldWhyDown()) { // the link told why it went down meanwhile
        TellLinkLost();
    }
    return false;
}

void CRepeaterTest::TellLinkLost() {
    if (!m_bInCheckconBox && !m_bClosed) {
        m_bInCheckconBox = true;
        Prompt::MessageBox(this, LangText("checkcon"_key));
        m_bInCheckconBox = false;
    }
}

void CRepeaterTest::AppendConsole(const QString& text) {
    if (m_pConsole->document()->characterCount() + text.size() > kConsoleLimit) {
        return; // the console is full until it is cleared
    }
    m_pConsole->moveCursor(QTextCursor::End);
    m_pConsole->insertPlainText(text);
    m_pConsole->moveCursor(QTextCursor::End);
    m_pConsole->ensureCursorVisible();
}

int CRepeaterTest::SendCommand(const QString& line) {
    if (!IsLinkConnected()) {
        return 0;
    }
    AppendConsole(line);
    if (!m_pLink->Send(line)) {
        // The socket gave up on the line and is closed: the repeater did not get it.
        TellLinkLost();
        return -1;
    }
    return static_cast<int>(line.size());
}

std::optional<QList<QByteArray>> CRepeaterTest::ReceiveLines(int waitMs) {
    if (!IsLinkConnected()) {
        return std::nullopt;
    }
    QList<QByteArray> lines;
    if (!m_pLink->Exclusive([&](BaseSock& sock) { lines = LineReader(sock, waitMs).Lines(); })) {
        return std::nullopt;
    }
    for (const QByteArray& line : lines) {
        AppendConsole(QString::fromLocal8Bit(line) + QStringLiteral("\r\n"));
    }
    return lines;
}

void CRepeaterTest::ReportBadReply(const QString& what) {
    Prompt::MessageBox(this, LangText("badreply"_key) + QLatin1Char(' ') + what);
}

RepeaterTuningSeries::QueryResult CRepeaterTest::QueryValues(int kind) {
    using Result = RepeaterTuningSeries::QueryResult;
    const QByteArray name = codec::QueryName(kind);
    if (name.isEmpty()) {
        return Result::NoReply;
    }
    if (!IsLinkConnected()) {
        return Result::NoLink;
    }
    const QString line = codec::Query(kind);
    AppendConsole(line);
    const std::optional<QByteArray> body = RepeaterTuningSeries::RequestValues(*m_pLink, kind);
    if (!body) {
        return ConnectedAfterRequest() ? Result::NoReply : Result::NoLink;
    }
    AppendConsole(QLatin1String(RepeaterLines::kReplyPrefix) + QString::fromLatin1(name + *body) +
                  QStringLiteral("\r\n"));
    if (!RepeaterAlignment::ApplyReply(kind, *body, m_state)) {
        ReportBadReply(ItemNames(RepeaterAlignment::Kinds({kind})));
        return Result::Malformed;
    }
    return Result::Ok;
}

void CRepeaterTest::SendMode(int mode) {
    const int sent = SendCommand(codec::Mode(mode));
    if (mode == 2 && sent > 0) {
        m_pBerTimer->start();
        m_berWindow.clear();
        return;
    }
    m_pBerTimer->stop();
    m_pBer->clear();
    m_pTotal->clear();
    m_pMissed->clear();
}

bool CRepeaterTest::SendParam(int number, int value) {
    return SendCommand(codec::Param(number, value)) > 0;
}

void CRepeaterTest::SetPttIcon(QPushButton* button, bool keyed) {
    button->setIcon(style()->standardIcon(keyed ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
    button->setProperty("iconId", keyed ? kIconKeyed : kIconReleased);
}

void CRepeaterTest::ReleasePtt() {
    SetPttIcon(m_pTestPtt, false);
    SetPttIcon(m_pAdjustPtt, false);
    SendParam(1, 0);
    m_bPttKeyed = false;
}

void CRepeaterTest::OnTestMode(int mode) {
    m_pTestPtt->setEnabled(mode >= 3);
    SendMode(mode);
}

void CRepeaterTest::OnTestPtt() {
    if (m_bPttKeyed) {
        ReleasePtt();
        return;
    }
    if (!SendParam(1, 1)) {
        return; // the repeater was not keyed: the icon stays released
    }
    SetPttIcon(m_pTestPtt, true);
    m_bPttKeyed = true;
}

void CRepeaterTest::OnCheckChannel() {
    if (m_pModes->checkedId() != 0) {
        m_pModes->button(0)->setChecked(true);
        m_pTestPtt->setEnabled(false);
        SendMode(0);
    }
    if (m_bPttKeyed) {
        ReleasePtt();
    }
    QueryChannel(m_pChannel->currentIndex());
}

void CRepeaterTest::QueryChannel(int channel, bool quiet) {
    if (!IsLinkConnected()) {
        return;
    }
    const QString line = codec::Check(channel);
    AppendConsole(line);
    // Only the report of this channel: one of a channel checked before, come late, is not its answer.
    const std::optional<QByteArray> body =
        m_pLink->Request(line, "CHECK", 3, 1000,
                         [channel](const QByteArray& reply) { return codec::AnswersCheck(reply, channel); });
    if (!body) {
        if (quiet) {
            return;
        }
        // The information shown is an earlier check's: it goes, and the tests it allowed with it.
        ShowChannelInfo(codec::ChannelCheck{-1, -1, {}, {}});
        if (ConnectedAfterRequest()) {
            Prompt::MessageBox(this, CBase::GetLangText(98720_txt).arg(m_pChannel->itemText(channel)));
        }
        return;
    }
    AppendConsole(QLatin1String(RepeaterLines::kReplyPrefix) + QStringLiteral("CHECK") +
                  QString::fromLatin1(*body) + QStringLiteral("\r\n"));
    const auto check = codec::ParseCheck(*body);
    if (quiet) {
        return;
    }
    if (!check) {
        ShowChannelInfo(codec::ChannelCheck{-1, -1, {}, {}});
        ReportBadReply(QStringLiteral("CHECK"));
        return;
    }
    ShowChannelInfo(check);
}

void CRepeaterTest::ShowChannelInfo(const std::optional<codec::ChannelCheck>& check) {
    for (int mode = 1; mode < 7; ++mode) {
        m_pModes->button(mode)->setEnabled(false);
    }
    m_pInfo->clear();
    if (!check) {
        m_pInfo->addItem(LangText("chninfo"_key));
        return;
    }
    if (check->channel < 0) {
        return; // a damaged report: the list stays empty
    }
    if (check->error > 0) {
        m_pInfo->addItem(LangText("nochninfo"_key));
        return;
    }
    const auto& f = check->fields;
    const uint32_t kind = f[0];
    const auto add = [this](const QString& caption, const QString& value) {
        m_pInfo->addItem(caption + QStringLiteral(": ") + value);
    };
    const auto mhz = [](uint32_t hz) { return QString::asprintf("%04f MHz", hz / 1000000.0); };
    add(LangText("chn_no"_key), QString::number(check->channel));
    add(LangText("chn_name"_key), QString::fromLatin1(check->name));
    add(LangText("chn_type"_key), kind == 1   ? LangText("digitalchn"_key)
                                  : kind == 2 ? LangText("analogchn"_key)
                                  : kind == 3 ? LangText("mixedchn"_key)
                                              : QString());
    add(LangText("recv_freq"_key), mhz(f[1]));
    m_pRxLabel->setText(mhz(f[1]));
    add(LangText("send_freq"_key), mhz(f[2]));
    m_pTxLabel->setText(mhz(f[2]));
    add(LangText("send_pow"_key), RepeaterTexts::PowerName(static_cast<int>(f[3])));
    add(LangText("band_width"_key), f[4] == 1   ? QStringLiteral("20")
                                    : f[4] == 2 ? QStringLiteral("25")
                                                : QStringLiteral("12.5"));
    const auto squelch = [&](int typeField, const char* side) {
        const uint32_t type = f[typeField] <= 3 ? f[typeField] : 0;
        add(KeyWith("csstype"_key, side), SquelchKind(type));
        if (type == 1) {
            add(KeyWith("ctcssfreq"_key, side), QString::asprintf("%.1f Hz", f[typeField + 1] / 10.0));
        } else if (type == 2 || type == 3) {
            add(KeyWith("cdcsscode"_key, side), QString::asprintf("%03o", f[typeField + 2]));
        }
    };
    if (kind == 1 || kind == 3) {
        add(LangText("color_code"_key), QString::number(f[5]));
    }
    if (kind != 1) {
        squelch(6, "(RX)");
        if (kind == 2) {
            add(LangText("sql"_key), LangText(f[9] == 1 ? "sql1"_key : "sql0"_key));
        }
        squelch(10, "(TX)");
    }
    // The tests the kind allows: digital the bit-error, O.153 and +3 +3 -3 -3 tests; analog the analog
    // receive, single carrier and analog transmit tests; any other kind all six.
    static const int kDigital[] = {2, 3, 5};
    static const int kAnalog[] = {1, 4, 6};
    if (kind == 1) {
        for (int mode : kDigital) {
            m_pModes->button(mode)->setEnabled(true);
        }
    } else if (kind == 2) {
        for (int mode : kAnalog) {
            m_pModes->button(mode)->setEnabled(true);
        }
    } else {
        for (int mode = 1; mode < 7; ++mode) {
            m_pModes->button(mode)->setEnabled(true);
        }
    }
}

void CRepeaterTest::AddBerSample(uint16_t error) {
    if (m_berWindow.size() >= kBerWindow) {
        m_berWindow.removeFirst();
    }
    m_berWindow.append(error);
}

void CRepeaterTest::PollBer() {
    const std::optional<QList<QByteArray>> lines = ReceiveLines(kBerReadWaitMs);
    if (!lines) {
        m_pBerTimer->stop();
        return;
    }
    QByteArray text = lines->join("\r\n") + "\r\n";
    const QList<codec::BerReport> reports = codec::TakeBerReports(text);
    if (reports.isEmpty()) {
        return;
    }
    for (const codec::BerReport& report : reports) {
        AddBerSample(report.error);
    }
    double sum = 0;
    for (uint16_t value : m_berWindow) {
        sum += value;
    }
    m_pBer->setText(QString::asprintf("%2.2f", sum / m_berWindow.size() / 10.0));
    m_pTotal->setText(QString::number(reports.last().total));
    m_pMissed->setText(QString::number(reports.last().missed));
}

void CRepeaterTest::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // Enter never closes the dialog
        return;
    }
    QDialog::keyPressEvent(event);
}

void CRepeaterTest::done(int result) {
    if (!m_bClosed) {
        if (!m_pLink || !m_pLink->IsConnected()) {
            m_bClosed = true; // nothing can be sent: no message for each closing command
        }
        if (m_pModes->checkedId() > 0) {
            SendCommand(codec::Mode(0));
        }
        if (m_bPttKeyed) {
            SendParam(1, 0);
            m_bPttKeyed = false;
        }
        if (m_bAdjust) {
            LeaveAdjustMode(true);
        }
        m_pBerTimer->stop();
        m_pSendTimer->stop();
        m_pSqlTimer->stop();
        QueryChannel(16, true);
        std::vector<SettingsStore::Setting> frequencies;
        for (int k = 0; k < 8; ++k) {
            frequencies.push_back(
                {kCheckFreq, QStringLiteral("recvfreq%1").arg(k), QString::number(m_checkRx[k])});
            frequencies.push_back(
                {kCheckFreq, QStringLiteral("sendfreq%1").arg(k), QString::number(m_checkTx[k])});
        }
        SettingsStore::Store(this, frequencies);
        m_bClosed = true;
    }
    QDialog::done(result);
}
