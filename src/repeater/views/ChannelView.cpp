#include "repeater/views/ChannelView.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/views/RepeaterTexts.h"
#include "repeater/views/SpinRow.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cmath>

namespace {

constexpr int kToneMin = 670;  // 0.1 Hz
constexpr int kToneMax = 2541; // 0.1 Hz
constexpr int kDcsMax = 0777;

QLineEdit* MakeEdit(QWidget* parent, int id, int limit) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(limit);
    return edit;
}

QComboBox* MakeList(QWidget* parent, int id) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(id));
    return list;
}

QLabel* MakeLabel(QWidget* parent, int id, LangKey key) {
    auto* label = new QLabel(LangText(key), parent);
    label->setObjectName(QString::number(id));
    return label;
}

bool OnlyNumberChars(const QString& text) {
    for (QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

} // namespace

ChannelView::ChannelView(int index, int kind, QWidget* parent)
    : RepeaterView(RepeaterTexts::kFirstChannelType + index, parent), m_nIndex(index), m_nKind(kind) {
    if (const RepeaterChannel* channel = RepeaterFiles::Current().GetChannel(index);
        channel && channel->type != kRepeaterChannelEmpty) {
        m_nKind = channel->type;
    }
    Build();
    Load();
}

QString ChannelView::Caption() const {
    return LangText("chnset"_key);
}

void ChannelView::Build() {
    auto* grid = new QGridLayout(this);
    m_pInfo = new QLabel(this);
    m_pInfo->setObjectName(QStringLiteral("3041"));
    grid->addWidget(m_pInfo, 0, 0, 1, 4);

    m_pPower = MakeList(this, 3013);
    grid->addWidget(MakeLabel(this, 3025, "send_pow"_key), 1, 0);
    grid->addWidget(m_pPower, 1, 1);
    m_pBandwidth = MakeList(this, 3014);
    grid->addWidget(MakeLabel(this, 3026, "band_width"_key), 1, 2);
    grid->addWidget(m_pBandwidth, 1, 3);

    m_pColourCode = MakeEdit(this, 3021, 2);
    m_pColourCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pColourCode));
    QLabel* ccLabel = MakeLabel(this, 3027, "color_code"_key);
    grid->addWidget(ccLabel, 2, 0);
    QWidget* ccRow = SpinRow::Numeric(m_pColourCode, 3049, 0, 15, 1);
    grid->addWidget(ccRow, 2, 1);
    m_digitalOnly = {ccLabel, ccRow};
    m_pSquelch = MakeList(this, 3264);
    QLabel* sqlLabel = MakeLabel(this, 3263, "sql"_key);
    grid->addWidget(sqlLabel, 2, 2);
    grid->addWidget(m_pSquelch, 2, 3);

    const auto makeSide = [this](LangKey title, int groupId, int freqId, int freqLabelId, int kindId,
                                 int kindLabelId, int ctcssId, int ctcssLabelId, int ctcssSpinId, int dcsId,
                                 int dcsLabelId, int dcsSpinId, QLineEdit*& freq, Side& side) {
        auto* group = new QGroupBox(LangText(title), this);
        group->setObjectName(QString::number(groupId));
        auto* form = new QGridLayout(group);
        freq = MakeEdit(group, freqId, 10);
        form->addWidget(MakeLabel(group, freqLabelId, "freq"_key), 0, 0);
        form->addWidget(freq, 0, 1);
        side.kind = MakeList(group, kindId);
        side.ctcss = MakeEdit(group, ctcssId, 5);
        side.dcs = MakeEdit(group, dcsId, 3);
        QLabel* kindLabel = MakeLabel(group, kindLabelId, "csstype"_key);
        QLabel* ctcssLabel = MakeLabel(group, ctcssLabelId, "ctcssfreq"_key);
        QLabel* dcsLabel = MakeLabel(group, dcsLabelId, "cdcsscode"_key);
        form->addWidget(kindLabel, 1, 0);
        form->addWidget(side.kind, 1, 1);
        form->addWidget(ctcssLabel, 2, 0);
        QWidget* ctcssRow = SpinRow::Numeric(side.ctcss, ctcssSpinId, kToneMin / 10.0, kToneMax / 10.0, 0.1);
        QWidget* dcsRow = SpinRow::Octal(side.dcs, dcsSpinId);
        form->addWidget(ctcssRow, 2, 1);
        form->addWidget(dcsLabel, 3, 0);
        form->addWidget(dcsRow, 3, 1);
        for (QWidget* w :
             {static_cast<QWidget*>(kindLabel), static_cast<QWidget*>(side.kind),
              static_cast<QWidget*>(ctcssLabel), ctcssRow, static_cast<QWidget*>(dcsLabel), dcsRow}) {
            m_analogOnly.push_back(w);
        }
        return group;
    };
    grid->addWidget(
        makeSide("tx"_key, 3038, 3011, 3023, 3018, 3045, 3035, 3036, 3050, 3046, 3047, 3051, m_pTxFreq, m_tx),
        3, 0, 1, 2);
    grid->addWidget(
        makeSide("rx"_key, 3053, 3012, 3024, 3019, 3056, 3048, 3052, 3055, 3057, 3058, 3059, m_pRxFreq, m_rx),
        3, 2, 1, 2);
    m_analogOnly.push_back(sqlLabel);
    m_analogOnly.push_back(m_pSquelch);

    m_pOffset = MakeEdit(this, 3251, 7);
    m_pOffset->setText(QStringLiteral("10.0"));
    grid->addWidget(MakeLabel(this, 3250, "offset"_key), 4, 0);
    grid->addWidget(m_pOffset, 4, 1);
    auto* copyTx = new QPushButton(LangText("copytx"_key), this);
    copyTx->setObjectName(QStringLiteral("3252"));
    auto* copyRx = new QPushButton(LangText("copyrx"_key), this);
    copyRx->setObjectName(QStringLiteral("3253"));
    grid->addWidget(copyTx, 4, 2);
    grid->addWidget(copyRx, 4, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(4, 1);

    // What each kind of channel shows: the squelch groups on analog and mixed, the colour code on digital and
    // mixed.
    for (QWidget* w : m_analogOnly) {
        w->setVisible(m_nKind != kRepeaterChannelDigital);
    }
    for (QWidget* w : m_digitalOnly) {
        w->setVisible(m_nKind != kRepeaterChannelAnalog);
    }

    for (QLineEdit* edit :
         {m_pTxFreq, m_pRxFreq, m_pColourCode, m_tx.ctcss, m_rx.ctcss, m_tx.dcs, m_rx.dcs}) {
        edit->installEventFilter(this);
    }
    for (QLineEdit* edit : {m_pTxFreq, m_pRxFreq, m_pColourCode, m_tx.ctcss, m_rx.ctcss}) {
        connect(edit, &QLineEdit::textChanged, this, &ChannelView::Store);
    }
    for (QLineEdit* edit : {m_tx.dcs, m_rx.dcs}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnDcsEdited(edit); });
    }
    for (QComboBox* list : {m_pPower, m_pBandwidth, m_pSquelch}) {
        connect(list, &QComboBox::currentIndexChanged, this, &ChannelView::Store);
    }
    for (Side* side : {&m_tx, &m_rx}) {
        connect(side->kind, &QComboBox::currentIndexChanged, this, [this, side] {
            EnableTones(*side);
            Store();
        });
    }
    connect(copyTx, &QPushButton::clicked, this, &ChannelView::OnCopyTx);
    connect(copyRx, &QPushButton::clicked, this, &ChannelView::OnCopyRx);
}

void ChannelView::Load() {
    RepeaterData& data = RepeaterFiles::Current();
    const RepeaterChannel* found = data.GetChannel(m_nIndex);
    if (!found) {
        return;
    }
    RepeaterChannel channel = *found;
    m_bLoading = true;
    m_pTxFreq->setText(RepeaterTexts::MHz(channel.send_freq));
    m_pRxFreq->setText(RepeaterTexts::MHz(channel.recv_freq));
    m_pPower->clear();
    m_pPower->addItems(RepeaterTexts::PowerNames());
    m_pPower->setCurrentIndex(channel.pow_level < m_pPower->count() ? channel.pow_level : -1);
    m_pBandwidth->clear();
    m_pBandwidth->addItems(RepeaterTexts::Bandwidths());
    const bool northAmerica = RepeaterTexts::NorthAmerica();
    m_pBandwidth->setCurrentIndex(northAmerica ? 0 : channel.band_width < 3 ? channel.band_width : -1);
    m_pBandwidth->setEnabled(!northAmerica && m_nKind == kRepeaterChannelAnalog);
    m_pSquelch->clear();
    m_pSquelch->addItems(RepeaterTexts::SquelchLevels());
    // A level the list does not offer shows no selection and is kept (as every list of the views keeps it).
    m_pSquelch->setCurrentIndex(channel.sql < m_pSquelch->count() ? channel.sql : -1);
    m_pColourCode->setText(QString::number(channel.cc));
    const auto loadSide = [](const Side& side, const QStringList& kinds, uint8_t kind, uint16_t ctcss,
                             uint16_t dcs) {
        side.kind->clear();
        side.kind->addItems(kinds);
        side.kind->setCurrentIndex(kind < kinds.size() ? kind : -1);
        side.ctcss->setText(QString::asprintf("%.1f", (ctcss == 0 ? kToneMin : ctcss) / 10.0));
        side.dcs->setText(QString::asprintf("%03o", static_cast<unsigned>(dcs)));
    };
    loadSide(m_tx, RepeaterTexts::TxSquelchKinds(), channel.css_type_tx, channel.ctcss_freq_tx,
             channel.cdcss_code_tx);
    loadSide(m_rx, RepeaterTexts::RxSquelchKinds(), channel.css_type_rx, channel.ctcss_freq_rx,
             channel.cdcss_code_rx);
    EnableTones(m_tx);
    EnableTones(m_rx);
    m_pInfo->setText(QStringLiteral("%1 (%2)").arg(channel.chn_name, RepeaterTexts::KindName(m_nKind)));
    m_bLoading = false;
}

void ChannelView::EnableTones(const Side& side) {
    const int kind = side.kind->currentIndex();
    if (kind < 0 || kind > 3) {
        return;
    }
    side.ctcss->setEnabled(kind == 1);
    side.dcs->setEnabled(kind >= 2);
}

void ChannelView::StoreSide(const Side& side, uint8_t& kind, uint16_t& ctcss, uint16_t& dcs) {
    const int selected = side.kind->currentIndex();
    if (selected < 0) {
        return; // no selection keeps the stored squelch
    }
    kind = static_cast<uint8_t>(selected);
    if (selected == 1) {
        bool ok = false;
        const double hz = side.ctcss->text().toDouble(&ok);
        if (ok) {
            ctcss =
                static_cast<uint16_t>(std::clamp(static_cast<int>(std::fabs(hz) * 10.0 + 1e-6), 0, 65535));
        }
    } else if (selected >= 2) {
        bool ok = false;
        const int code = side.dcs->text().toInt(&ok, 8);
        if (ok) {
            dcs = static_cast<uint16_t>(std::clamp(code, 0, kDcsMax));
        }
    }
}

void ChannelView::Store() {
    if (m_bLoading) {
        return;
    }
    RepeaterData& data = RepeaterFiles::Current();
    const RepeaterChannel* found = data.GetChannel(m_nIndex);
    if (!found || found->type == kRepeaterChannelEmpty) {
        return;
    }
    RepeaterChannel channel = *found;
    channel.type = static_cast<uint8_t>(m_nKind);
    // A text that is no number leaves its field as it was.
    const auto storeFreq = [](const QLineEdit* edit, uint32_t& field) {
        bool ok = false;
        const double mhz = edit->text().toDouble(&ok);
        if (ok && mhz >= 0 && mhz * 1e6 <= 4294967295.0) {
            field = static_cast<uint32_t>(std::llround(mhz * 1e6));
        }
    };
    storeFreq(m_pTxFreq, channel.send_freq);
    storeFreq(m_pRxFreq, channel.recv_freq);
    if (m_pPower->currentIndex() >= 0) {
        channel.pow_level = static_cast<uint8_t>(m_pPower->currentIndex());
    }
    if (m_pBandwidth->currentIndex() >= 0) {
        channel.band_width = static_cast<uint8_t>(m_pBandwidth->currentIndex());
    }
    bool ok = false;
    const int cc = m_pColourCode->text().toInt(&ok);
    if (ok) {
        channel.cc = static_cast<uint8_t>(cc);
    }
    channel.analog_encrypt_type = channel.analog_encrypt_type != 0 ? 1 : 0;
    StoreSide(m_tx, channel.css_type_tx, channel.ctcss_freq_tx, channel.cdcss_code_tx);
    StoreSide(m_rx, channel.css_type_rx, channel.ctcss_freq_rx, channel.cdcss_code_rx);
    if (m_pSquelch->currentIndex() >= 0) {
        channel.sql = static_cast<uint16_t>(m_pSquelch->currentIndex());
    }
    data.SetChannel(channel, m_nIndex);
}

bool ChannelView::ValidateEdits(QString* error) {
    for (QLineEdit* edit : {m_pRxFreq, m_pTxFreq, m_rx.ctcss, m_tx.ctcss}) {
        if (!OnlyNumberChars(edit->text())) {
            const QString text = LangText("invalid"_key);
            Prompt::MessageBox(this, text);
            if (error) {
                *error = text;
            }
            return false;
        }
    }
    return RepeaterFiles::Current().GetChannelCount() > 0;
}

bool ChannelView::Exchange(bool store, QString* error) {
    if (!store) {
        Load();
        return true;
    }
    if (!ValidateEdits(error)) {
        return false;
    }
    // What a focus loss would clamp is clamped before the configuration is saved or sent.
    ClampFrequency(m_pTxFreq, false);
    ClampFrequency(m_pRxFreq, false);
    ClampColourCode();
    Store();
    return true;
}

bool ChannelView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_pTxFreq || watched == m_pRxFreq) {
            ClampFrequency(static_cast<QLineEdit*>(watched), true);
        } else if (watched == m_pColourCode) {
            ClampColourCode();
        } else if (watched == m_tx.ctcss || watched == m_rx.ctcss) {
            ClampTone(static_cast<QLineEdit*>(watched));
        } else if (watched == m_tx.dcs || watched == m_rx.dcs) {
            ClampDcs(static_cast<QLineEdit*>(watched));
        }
    }
    return RepeaterView::eventFilter(watched, event);
}

void ChannelView::ClampFrequency(QLineEdit* edit, bool store) {
    bool ok = false;
    const double mhz = edit->text().toDouble(&ok);
    if (!ok) {
        return;
    }
    const double clamped = std::clamp(mhz, g_dMinRxFreq, g_dMaxRxFreq);
    if (clamped != mhz) {
        edit->setText(QString::asprintf("%.4f", clamped)); // the change stores
    } else if (store) {
        Store();
    }
}

void ChannelView::ClampColourCode() {
    const int cc = m_pColourCode->text().toInt();
    const int clamped = std::clamp(cc, 0, 15);
    if (clamped != cc || m_pColourCode->text().isEmpty()) {
        m_pColourCode->setText(QString::number(clamped));
    }
}

void ChannelView::ClampTone(QLineEdit* edit) {
    bool ok = false;
    const double hz = edit->text().toDouble(&ok);
    if (!ok) {
        return;
    }
    const int tenths = static_cast<int>(hz * 10.0 + 1e-6);
    const int clamped = std::clamp(tenths, kToneMin, kToneMax);
    const QSignalBlocker quiet(edit); // the shown value; only a clamped one is stored below
    edit->setText(QString::asprintf("%.1f", clamped / 10.0));
    if (clamped != tenths) {
        Store();
    }
}

void ChannelView::ClampDcs(QLineEdit* edit) {
    const int code = std::clamp(edit->text().toInt(nullptr, 8), 0, kDcsMax);
    const QSignalBlocker quiet(edit);
    edit->setText(QString::asprintf("%03o", static_cast<unsigned>(code)));
}

void ChannelView::OnDcsEdited(QLineEdit* edit) {
    QString text = edit->text();
    if (!text.isEmpty() && (text.contains(QLatin1Char('8')) || text.contains(QLatin1Char('9')))) {
        const int caret = edit->cursorPosition();
        text.remove(QLatin1Char('8')).remove(QLatin1Char('9'));
        const QSignalBlocker quiet(edit);
        edit->setText(text);
        edit->setCursorPosition(std::max(0, caret - 1));
    }
    Store();
}

void ChannelView::Copy(QLineEdit* from, QLineEdit* to, const Side& fromSide, const Side& toSide,
                       bool copyNone) {
    bool ok = false;
    const double offset = m_pOffset->text().toDouble(&ok);
    const double base = from->text().toDouble();
    const double target = (ok ? offset : 0.0) + base;
    if (target < g_dMinRxFreq || target > g_dMaxRxFreq) {
        Prompt::MessageBox(this, LangText("freqover"_key));
        return;
    }
    m_bLoading = true; // one store once everything is copied
    to->setText(RepeaterTexts::MHzValue(target));
    if (m_nKind != kRepeaterChannelDigital && (copyNone || fromSide.kind->currentIndex() != 0)) {
        toSide.kind->setCurrentIndex(fromSide.kind->currentIndex());
    }
    toSide.ctcss->setText(fromSide.ctcss->text());
    toSide.dcs->setText(fromSide.dcs->text());
    toSide.ctcss->setEnabled(fromSide.ctcss->isEnabled());
    toSide.dcs->setEnabled(fromSide.dcs->isEnabled());
    m_bLoading = false;
    Store();
}

void ChannelView::OnCopyTx() {
    Copy(m_pTxFreq, m_pRxFreq, m_tx, m_rx, m_nKind != kRepeaterChannelMixed);
}

void ChannelView::OnCopyRx() {
    Copy(m_pRxFreq, m_pTxFreq, m_rx, m_tx, true);
}
