/*
 * Edits one repeater channel in place. The constructor builds the boxes, then fills them from the
 * channel table; after that each user change reaches Store with the keys it touched, and Store
 * overwrites just those fields in a copy of the channel and hands it back with the keys it really
 * wrote. Watched line edits report twice: a changed text is stored as typed, and once typing ends
 * a clamp method tidies the text and, where needed, stores the corrected value. The channel is
 * looked up by index on each load and store, so no pointer into the table is kept between calls.
 */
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
#include "repeater/views/UserEdit.h"
#include "ui/FieldTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Tones are integer tenths of a hertz, 670 for 67.0 Hz, so comparing and clamping them is exact.
constexpr int kToneMin = 670;  // 0.1 Hz
constexpr int kToneMax = 2541; // 0.1 Hz
// An octal literal, 511 in decimal: the largest code that three octal digits can spell.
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

// Looks at characters only: a minus sign or an exponent fails, but an empty text and 1.2.3 pass.
// Whether the text converts to a number is checked where it is stored.
bool OnlyNumberChars(const QString& text) {
    for (QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

// These limit length, not value: two characters still let a colour code of 99 through until
// ClampColourCode runs.
constexpr int kFreqLimit = 10;
constexpr int kColourCodeLimit = 2;
constexpr int kToneLimit = 5;
constexpr int kDcsLimit = 3;

} // namespace

// The index finds the channel in the table and also picks the view's type number. The kind passed
// in counts only while the table holds no typed channel at that index.
ChannelView::ChannelView(int index, int kind, QWidget* parent)
    : RepeaterView(RepeaterTexts::kFirstChannelType + index, parent), m_nIndex(index), m_nKind(kind) {
    if (const RepeaterChannel* channel = RepeaterFiles::Current().GetChannel(index);
        channel && channel->type != kRepeaterChannelEmpty) {
        m_nKind = channel->type;
    }
    // Build reads m_nKind to decide which boxes show, so the kind must be settled before it, and
    // Load needs the boxes to exist.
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

    m_pColourCode = MakeEdit(this, 3021, kColourCodeLimit);
    // With digits only and two characters at most, the cast to uint8_t in Store sees 0 to 99 and
    // cannot wrap.
    m_pColourCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pColourCode));
    QLabel* ccLabel = MakeLabel(this, 3027, "color_code"_key);
    grid->addWidget(ccLabel, 2, 0);
    CSubSpin* ccSpin = nullptr;
    QWidget* ccRow = SpinRow::Numeric(m_pColourCode, 3049, 0, 15, 1, &ccSpin);
    grid->addWidget(ccRow, 2, 1);
    // The whole row is listed rather than the edit, so the arrows are hidden along with it.
    m_digitalOnly = {ccLabel, ccRow};
    m_pSquelch = MakeList(this, 3264);
    QLabel* sqlLabel = MakeLabel(this, 3263, "sql"_key);
    grid->addWidget(sqlLabel, 2, 2);
    grid->addWidget(m_pSquelch, 2, 3);

    // One direction's group: its frequency, squelch kind and tones; the spins of the tones are handed back.
    struct SideIds {
        LangKey title;
        int group, freq, freqLabel, kind, kindLabel, ctcss, ctcssLabel, ctcssSpin, dcs, dcsLabel, dcsSpin;
    };
    // The edit, side and spin parameters are references to the caller's variables, so the widgets
    // made here land in the members and in toneSpins, ready for the Watch calls further down.
    // Everything but the frequency joins m_analogOnly, which leaves a digital channel with a group
    // that holds its frequency alone.
    const auto makeSide = [this](const SideIds& ids, QLineEdit*& freq, Side& side, CSubSpin*& ctcssSpin,
                                 CSubSpin*& dcsSpin) {
        auto* group = new QGroupBox(LangText(ids.title), this);
        group->setObjectName(QString::number(ids.group));
        auto* form = new QGridLayout(group);
        freq = MakeEdit(group, ids.freq, kFreqLimit);
        form->addWidget(MakeLabel(group, ids.freqLabel, "freq"_key), 0, 0);
        form->addWidget(freq, 0, 1);
        side.kind = MakeList(group, ids.kind);
        side.ctcss = MakeEdit(group, ids.ctcss, kToneLimit);
        side.dcs = MakeEdit(group, ids.dcs, kDcsLimit);
        QLabel* kindLabel = MakeLabel(group, ids.kindLabel, "csstype"_key);
        QLabel* ctcssLabel = MakeLabel(group, ids.ctcssLabel, "ctcssfreq"_key);
        QLabel* dcsLabel = MakeLabel(group, ids.dcsLabel, "cdcsscode"_key);
        form->addWidget(kindLabel, 1, 0);
        form->addWidget(side.kind, 1, 1);
        form->addWidget(ctcssLabel, 2, 0);
        QWidget* ctcssRow =
            SpinRow::Numeric(side.ctcss, ids.ctcssSpin, kToneMin / 10.0, kToneMax / 10.0, 0.1, &ctcssSpin);
        QWidget* dcsRow = SpinRow::Octal(side.dcs, ids.dcsSpin, &dcsSpin);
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
    // The keys go in first, with null widget pointers that makeSide then fills; assigning them
    // after makeSide would wipe the pointers. The keys are string literals, so the copies captured
    // by the lambdas below stay valid.
    m_tx = {nullptr, nullptr, nullptr, "css_type_tx", "ctcss_freq_tx", "cdcss_code_tx"};
    m_rx = {nullptr, nullptr, nullptr, "css_type_rx", "ctcss_freq_rx", "cdcss_code_rx"};
    // The first index is the direction, 0 for m_tx and 1 for m_rx; the second is 0 for CTCSS and 1
    // for DCS. The loop over sides below relies on this order.
    CSubSpin* toneSpins[2][2] = {};
    // The numbers match SideIds by position and are all int, so a swapped pair would still compile
    // and give two widgets each other's object names.
    grid->addWidget(makeSide({"tx"_key, 3038, 3011, 3023, 3018, 3045, 3035, 3036, 3050, 3046, 3047, 3051},
                             m_pTxFreq, m_tx, toneSpins[0][0], toneSpins[0][1]),
                    3, 0, 1, 2);
    grid->addWidget(makeSide({"rx"_key, 3053, 3012, 3024, 3019, 3056, 3048, 3052, 3055, 3057, 3058, 3059},
                             m_pRxFreq, m_rx, toneSpins[1][0], toneSpins[1][1]),
                    3, 2, 1, 2);
    m_analogOnly.push_back(sqlLabel);
    m_analogOnly.push_back(m_pSquelch);

    // The offset is no field of the channel: it has no key, is not stored, and starts at 10.0 in
    // each new view.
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

    Watch(m_pTxFreq, nullptr, "send_freq", &ChannelView::ClampFrequency);
    Watch(m_pRxFreq, nullptr, "recv_freq", &ChannelView::ClampFrequency);
    Watch(m_pColourCode, ccSpin, "cc", &ChannelView::ClampColourCode);
    Side* sides[] = {&m_tx, &m_rx};
    for (int i = 0; i < 2; ++i) {
        Side* side = sides[i];
        Watch(side->ctcss, toneSpins[i][0], side->ctcssKey, &ChannelView::ClampTone);
        // Only octal digits stay in a DCS code (the filter runs before the store).
        QLineEdit* dcs = side->dcs;
        connect(dcs, &QLineEdit::textEdited, this, [this, dcs] { OnDcsEdited(dcs); });
        Watch(dcs, toneSpins[i][1], side->dcsKey, &ChannelView::ClampDcs);
        // QComboBox emits activated for a choice by the user but not for setCurrentIndex, so Load
        // and Copy can set the list without triggering a store. The captured pointer leads to m_tx
        // or m_rx, not into the local array.
        connect(side->kind, &QComboBox::activated, this, [this, side] {
            EnableTones(*side);
            // A new kind brings its tone into use, so the tone keys go along: choosing index 1
            // stores the kind and the CTCSS tone on show, while StoreSide passes over the DCS key.
            Store({side->kindKey, side->ctcssKey, side->dcsKey});
        });
    }
    const struct {
        QComboBox* list;
        const char* key;
    } kLists[] = {{m_pPower, "pow_level"}, {m_pBandwidth, "band_width"}, {m_pSquelch, "sql"}};
    for (const auto& list : kLists) {
        const char* key = list.key;
        connect(list.list, &QComboBox::activated, this, [this, key] { Store({key}); });
    }
    connect(copyTx, &QPushButton::clicked, this, &ChannelView::OnCopyTx);
    connect(copyRx, &QPushButton::clicked, this, &ChannelView::OnCopyRx);
}

// The spin is null for a box without arrows, as with the frequencies. The clamp method stores
// under a key it works out from the edit, which has to agree with the key given here.
void ChannelView::Watch(QLineEdit* edit, CSubSpin* spin, const char* key,
                        void (ChannelView::*finished)(QLineEdit*)) {
    auto* user = new UserEdit(edit, spin);
    connect(user, &UserEdit::Changed, this, [this, key] { Store({key}); });
    connect(user, &UserEdit::Finished, this, [this, edit, finished] { (this->*finished)(edit); });
}

// Fills the boxes without storing anything; a missing channel leaves them as they are. The lists
// are cleared before they are filled, since this runs again on every activation and would
// otherwise repeat their entries.
void ChannelView::Load() {
    RepeaterData& data = RepeaterFiles::Current();
    const RepeaterChannel* found = data.GetChannel(m_nIndex);
    if (!found) {
        return;
    }
    RepeaterChannel channel = *found;
    FieldBinding::SetTextFitting(m_pTxFreq, RepeaterTexts::MHz(channel.send_freq));
    FieldBinding::SetTextFitting(m_pRxFreq, RepeaterTexts::MHz(channel.recv_freq));
    m_pPower->clear();
    m_pPower->addItems(RepeaterTexts::PowerNames());
    m_pPower->setCurrentIndex(channel.pow_level < m_pPower->count() ? channel.pow_level : -1);
    m_pBandwidth->clear();
    m_pBandwidth->addItems(RepeaterTexts::Bandwidths());
    // For North America the first bandwidth is shown whatever the channel holds, and the list is
    // locked. Elsewhere only an analog channel can change it.
    const bool northAmerica = RepeaterTexts::NorthAmerica();
    m_pBandwidth->setCurrentIndex(northAmerica ? 0 : channel.band_width < 3 ? channel.band_width : -1);
    m_pBandwidth->setEnabled(!northAmerica && m_nKind == kRepeaterChannelAnalog);
    m_pSquelch->clear();
    m_pSquelch->addItems(RepeaterTexts::SquelchLevels());
    // A level the list does not offer shows no selection and is kept (as every list of the views keeps it).
    m_pSquelch->setCurrentIndex(channel.sql < m_pSquelch->count() ? channel.sql : -1);
    FieldBinding::SetTextFitting(m_pColourCode, QString::number(channel.cc));
    const auto loadSide = [](const Side& side, const QStringList& kinds, uint8_t kind, uint16_t ctcss,
                             uint16_t dcs) {
        side.kind->clear();
        side.kind->addItems(kinds);
        side.kind->setCurrentIndex(kind < kinds.size() ? kind : -1);
        // No tone yet shows the lowest, which a choice of CTCSS then stores.
        FieldBinding::SetTextFitting(side.ctcss,
                                     QString::asprintf("%.1f", (ctcss == 0 ? kToneMin : ctcss) / 10.0));
        // Codes are stored as plain numbers and shown in octal with three digits: 19 reads 023.
        FieldBinding::SetTextFitting(side.dcs, QString::asprintf("%03o", static_cast<unsigned>(dcs)));
    };
    loadSide(m_tx, RepeaterTexts::TxSquelchKinds(), channel.css_type_tx, channel.ctcss_freq_tx,
             channel.cdcss_code_tx);
    loadSide(m_rx, RepeaterTexts::RxSquelchKinds(), channel.css_type_rx, channel.ctcss_freq_rx,
             channel.cdcss_code_rx);
    EnableTones(m_tx);
    EnableTones(m_rx);
    m_pInfo->setText(QStringLiteral("%1 (%2)").arg(channel.chn_name, RepeaterTexts::KindName(m_nKind)));
}

// Index 0 disables both tone boxes, 1 opens CTCSS, 2 and 3 open DCS. Without a selection the boxes
// keep the state they had.
void ChannelView::EnableTones(const Side& side) {
    const int kind = side.kind->currentIndex();
    if (kind < 0 || kind > 3) {
        return;
    }
    side.ctcss->setEnabled(kind == 1);
    side.dcs->setEnabled(kind >= 2);
}

// The fields are references into the caller's copy of the channel, and written collects the keys
// that were really set. With kind 2 and all three keys covered, the kind and the DCS code are
// written and the CTCSS tone keeps its stored value; with kind 0 neither tone is touched.
void ChannelView::StoreSide(const Side& side, const RepeaterKeySet& keys, uint8_t& kind, uint16_t& ctcss,
                            uint16_t& dcs, RepeaterKeySet& written) {
    const int selected = side.kind->currentIndex();
    if (keys.Covers(side.kindKey) && selected >= 0) {
        kind = static_cast<uint8_t>(selected);
        written.Add(side.kindKey);
    }
    // A kind the list does not offer shows no selection and is kept; a tone the user typed all the same is
    // stored as typed.
    if ((selected == 1 || selected < 0) && keys.Covers(side.ctcssKey)) {
        bool ok = false;
        const double hz = side.ctcss->text().toDouble(&ok);
        if (ok) {
            // The limit is what 16 bits hold, not the tone range, because the text may be half
            // typed: the 8 on the way to 88.5 is stored as 80 and replaced by 885 in the end. The
            // 1e-6 keeps a product just under a whole number from losing a tenth in the cast.
            ctcss =
                static_cast<uint16_t>(std::clamp(static_cast<int>(std::fabs(hz) * 10.0 + 1e-6), 0, 65535));
            written.Add(side.ctcssKey);
        }
    }
    if ((selected >= 2 || selected < 0) && keys.Covers(side.dcsKey)) {
        bool ok = false;
        const int code = side.dcs->text().toInt(&ok, 8);
        if (ok) {
            dcs = static_cast<uint16_t>(std::clamp(code, 0, kDcsMax));
            written.Add(side.dcsKey);
        }
    }
}

// A key that is named but has no usable value, such as a number that does not convert, stays out
// of written, so SetChannel is not told to change it.
void ChannelView::Store(const RepeaterKeySet& keys) {
    RepeaterData& data = RepeaterFiles::Current();
    const RepeaterChannel* found = data.GetChannel(m_nIndex);
    if (!found || found->type == kRepeaterChannelEmpty) {
        return;
    }
    RepeaterChannel channel = *found;
    RepeaterKeySet written;
    // A text that is no number leaves its field as it was.
    const auto storeFreq = [&](const QLineEdit* edit, const char* key, uint32_t& field) {
        bool ok = false;
        const double mhz = edit->text().toDouble(&ok);
        // The value in hertz has to fit uint32_t, whose maximum is 4294967295. The band is not
        // checked here, as a frequency still being typed may lie outside it; ClampFrequency does
        // that at the end.
        if (keys.Covers(key) && ok && mhz >= 0 && mhz * 1e6 <= 4294967295.0) {
            // Rounding instead of cutting makes 145.6125 MHz give 145612500 Hz even when the
            // product falls a fraction short.
            field = static_cast<uint32_t>(std::llround(mhz * 1e6));
            written.Add(key);
        }
    };
    storeFreq(m_pTxFreq, "send_freq", channel.send_freq);
    storeFreq(m_pRxFreq, "recv_freq", channel.recv_freq);
    const auto storeList = [&](const QComboBox* list, const char* key, auto& field) {
        if (keys.Covers(key) && list->currentIndex() >= 0) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(list->currentIndex());
            written.Add(key);
        }
    };
    storeList(m_pPower, "pow_level", channel.pow_level);
    storeList(m_pBandwidth, "band_width", channel.band_width);
    storeList(m_pSquelch, "sql", channel.sql);
    bool ok = false;
    const int cc = m_pColourCode->text().toInt(&ok);
    if (keys.Covers("cc") && ok) {
        channel.cc = static_cast<uint8_t>(cc);
        written.Add("cc");
    }
    StoreSide(m_tx, keys, channel.css_type_tx, channel.ctcss_freq_tx, channel.cdcss_code_tx, written);
    StoreSide(m_rx, keys, channel.css_type_rx, channel.ctcss_freq_rx, channel.cdcss_code_rx, written);
    // An emptied frequency box, for example, yields no key, and the table is then left alone.
    if (!written.IsEmpty()) {
        data.SetChannel(channel, m_nIndex, written);
    }
}

// Stops at the first text that fails, shows the message and copies it to error unless that is
// null. The result also depends on the table holding at least one channel.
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

// With store false the boxes are reloaded from the table. With store true nothing is gathered from
// them as a whole; false tells the caller that a text was not acceptable.
bool ChannelView::Exchange(bool store, QString* error) {
    if (!store) {
        Load();
        return true;
    }
    if (!ValidateEdits(error)) {
        return false;
    }
    // What leaving a box the user is still typing in would clamp is clamped before the configuration is saved
    // or sent; every change is stored already.
    FinishEdits();
    return true;
}

void ChannelView::ClampFrequency(QLineEdit* edit) {
    bool ok = false;
    const double mhz = edit->text().toDouble(&ok);
    if (!ok) {
        return;
    }
    const double clamped = std::clamp(mhz, g_dMinRxFreq, g_dMaxRxFreq);
    if (clamped != mhz) {
        edit->setText(QString::asprintf("%.4f", clamped));
        Store({edit == m_pTxFreq ? "send_freq" : "recv_freq"});
    }
}

void ChannelView::ClampColourCode(QLineEdit* edit) {
    const int cc = edit->text().toInt();
    const int clamped = std::clamp(cc, 0, 15);
    // An empty text converts to 0, which equals its clamped value, so it needs its own test to
    // become a stored 0. A 42 becomes 15.
    if (clamped != cc || edit->text().isEmpty()) {
        edit->setText(QString::number(clamped));
        Store({"cc"});
    }
}

void ChannelView::ClampTone(QLineEdit* edit) {
    bool ok = false;
    const double hz = edit->text().toDouble(&ok);
    if (!ok) {
        return;
    }
    // This cuts to tenths just as StoreSide does: 88.57 gives 885 in both, so the 88.5 shown next
    // agrees with what is already stored.
    const int tenths = static_cast<int>(hz * 10.0 + 1e-6);
    const int clamped = std::clamp(tenths, kToneMin, kToneMax);
    edit->setText(QString::asprintf("%.1f", clamped / 10.0)); // the shown value; only a clamped one is stored
    if (clamped != tenths) {
        Store({edit == m_tx.ctcss ? m_tx.ctcssKey : m_rx.ctcssKey});
    }
}

// Padding does not alter the code, 23 and 023 both being 19, so nothing is stored again here.
void ChannelView::ClampDcs(QLineEdit* edit) {
    const int code = std::clamp(edit->text().toInt(nullptr, 8), 0, kDcsMax);
    edit->setText(QString::asprintf("%03o", static_cast<unsigned>(code)));
}

void ChannelView::OnDcsEdited(QLineEdit* edit) {
    QString text = edit->text();
    if (!text.isEmpty() && (text.contains(QLatin1Char('8')) || text.contains(QLatin1Char('9')))) {
        // setText moves the caret to the end, so its place is read first and put back one to the
        // left for the digit removed: 18 with the caret at 2 becomes 1 with the caret at 1.
        // setText emits no textEdited, so this slot does not call itself.
        const int caret = edit->cursorPosition();
        text.remove(QLatin1Char('8')).remove(QLatin1Char('9'));
        edit->setText(text);
        edit->setCursorPosition(std::max(0, caret - 1));
    }
}

// Sets the target boxes first and stores them at the end; a target frequency outside the band
// shows a message and changes nothing. copyNone decides whether a source kind at index 0 may
// replace the target's kind.
void ChannelView::Copy(QLineEdit* from, QLineEdit* to, const char* toKey, const Side& fromSide,
                       const Side& toSide, bool copyNone) {
    bool ok = false;
    const double offset = m_pOffset->text().toDouble(&ok);
    const double base = from->text().toDouble();
    // Both buttons add the offset, so a shift downwards needs a negative one: 440 with -10.0 gives
    // 430. An unreadable offset counts as 0.
    const double target = (ok ? offset : 0.0) + base;
    if (target < g_dMinRxFreq || target > g_dMaxRxFreq) {
        Prompt::MessageBox(this, LangText("freqover"_key));
        return;
    }
    to->setText(RepeaterTexts::MHzValue(target));
    RepeaterKeySet copied{toKey};
    if (m_nKind != kRepeaterChannelDigital) {
        if (copyNone || fromSide.kind->currentIndex() != 0) {
            toSide.kind->setCurrentIndex(fromSide.kind->currentIndex());
        }
        toSide.ctcss->setText(fromSide.ctcss->text());
        toSide.dcs->setText(fromSide.dcs->text());
        toSide.ctcss->setEnabled(fromSide.ctcss->isEnabled());
        toSide.dcs->setEnabled(fromSide.dcs->isEnabled());
        copied.Add(toSide.kindKey).Add(toSide.ctcssKey).Add(toSide.dcsKey);
    }
    Store(copied); // one store once everything is copied
}

// On a mixed channel a transmit kind at index 0 does not replace the receive kind; the opposite
// direction copies the kind whatever it is.
void ChannelView::OnCopyTx() {
    Copy(m_pTxFreq, m_pRxFreq, "recv_freq", m_tx, m_rx, m_nKind != kRepeaterChannelMixed);
}

void ChannelView::OnCopyRx() {
    Copy(m_pRxFreq, m_pTxFreq, "send_freq", m_rx, m_tx, true);
}
