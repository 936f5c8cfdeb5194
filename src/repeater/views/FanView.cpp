/*
 * Edits the repeater's fan settings: three temperatures, the SWR limit and the fan mode. Each
 * handler reads the current settings, changes its own fields and writes them back with the keys
 * concerned, so the other settings are not named in the write. The temperatures depend on one
 * another and are handled only when typing ends, whereas the SWR is stored on every change and the
 * mode on every choice. Load fills the boxes from the same settings, and storing through Exchange
 * merely finishes edits still open.
 */
#include "repeater/views/FanView.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubSpin.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/views/SpinRow.h"
#include "repeater/views/UserEdit.h"
#include "ui/FieldTable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

// The SWR is kept in tenths: 30 stands for the 3.0 that OnSwrChanged puts in the box.
constexpr int kSwrDefaultTenths = 30;
// Four characters hold 99.9 and 100, the top of the range.
constexpr int kSwrLimit = 4;

// The three temperatures, their boxes and keys, in the order of the view's Temperature.
struct TemperatureBox {
    int id;
    int captionId;
    LangKey key;
    const char* configKey;
    int spinId;
    int min, max;
};
// The row index is shared: Load, OnTemperatureFinished and KeepInOrder all take 0 as switch-on, 1
// as switch-off and 2 as protection. Reordering the rows means changing all of them. The ranges
// are staggered by one so that each neighbour still has room at either end.
constexpr TemperatureBox kTemperatureBoxes[] = {
    {3481, 3471, "fantemp"_key, "fantemp", 3491, 1, 99},
    {3482, 3472, "fantempstop"_key, "fantempstop", 3492, 0, 98},
    {3480, 3470, "powamp"_key, "powamp", 3490, 2, 100},
};

// A box with its arrows over minimum..maximum in steps, captioned; the arrows are handed back.
QLineEdit* AddEdit(QFormLayout* form, QWidget* parent, int id, int captionId, const QString& caption,
                   int limit, int spinId, double minimum, double maximum, double step, CSubSpin** spin) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::number(captionId));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(limit);
    // The row that SpinRow builds around the edit goes into the form, not the edit itself, so box
    // and arrows stay together.
    form->addRow(label, SpinRow::Numeric(edit, spinId, minimum, maximum, step, spin));
    return edit;
}

// The order the temperatures keep once one of them was edited: switch-off below switch-on below protection,
// each within its range. A temperature the rule moves has its own rule applied in turn.
void KeepInOrder(int (&t)[3], int edited) {
    // Edited to 90 from 40, 30, 85, switch-on pushes protection to 91 and leaves switch-off at 30.
    // Protection edited to 30 instead pulls switch-on to 29, and that in turn pulls switch-off to
    // 28.
    int& on = t[0];
    int& off = t[1];
    int& protection = t[2];
    const auto switchOn = [&] {
        on = std::clamp(on, 1, 99);
        if (off >= on) {
            off = on - 1;
        }
        if (protection <= on && protection > 1) {
            protection = on + 1;
        }
    };
    switch (edited) {
    case 0:
        switchOn();
        break;
    case 1:
        // The cap of 98 leaves room above: switch-off at 98 moves switch-on to 99 at most, and
        // protection then to 100.
        off = std::clamp(off, 0, 98);
        if (on <= off && on > 0) {
            on = off + 1;
            switchOn();
        }
        break;
    default:
        // The floor of 2 leaves room below: protection at 2 allows switch-on 1 and switch-off 0.
        protection = std::clamp(protection, 2, 100);
        if (on >= protection) {
            on = protection - 1;
            switchOn();
        }
        break;
    }
}

} // namespace

FanView::FanView(QWidget* parent) : RepeaterView(4, parent) {
    QFormLayout* form = TopLeftForm();
    for (int i = 0; i < kTemperatures; ++i) {
        const TemperatureBox& box = kTemperatureBoxes[i];
        CSubSpin* spin = nullptr;
        m_pTemperature[i] =
            AddEdit(form, this, box.id, box.captionId, LangText(box.key) + QStringLiteral(" (\u00B0C)"), 3,
                    box.spinId, box.min, box.max, 1, &spin);
        m_pTemperature[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pTemperature[i]));
        auto* edit = new UserEdit(m_pTemperature[i], spin);
        const auto which = static_cast<Temperature>(i);
        // Finished is used and not Changed because a half-typed number would drag the others
        // along: the 4 on the way to 45 would already pull a switch-off of 30 down to 3.
        connect(edit, &UserEdit::Finished, this, [this, which] { OnTemperatureFinished(which); });
    }
    CSubSpin* swrSpin = nullptr;
    m_pSwr = AddEdit(form, this, 3483, 3473, LangText("swr"_key), kSwrLimit, 3493, 0.0, 100.0, 0.1, &swrSpin);
    connect(new UserEdit(m_pSwr, swrSpin), &UserEdit::Changed, this, &FanView::OnSwrChanged);
    auto* modeLabel = new QLabel(LangText("fanmode"_key), this);
    modeLabel->setObjectName(QStringLiteral("3474"));
    m_pMode = new QComboBox(this);
    m_pMode->setObjectName(QStringLiteral("3577"));
    m_pMode->addItem(LangText("always_on"_key));
    m_pMode->addItem(LangText("tmper_ctrl"_key));
    form->addRow(modeLabel, m_pMode);
    Load();
    // The mode list offers index 0 for always on and 1 for temperature control, and the index is
    // the stored value. Only a user's choice emits activated, so setting the list in Load stores
    // nothing.
    connect(m_pMode, &QComboBox::activated, this, &FanView::OnModeChosen);
}

QString FanView::Caption() const {
    return LangText("fanctrl"_key);
}

bool FanView::Exchange(bool store, QString* /*error*/) {
    if (store) {
        FinishEdits(); // every other change is stored already
    } else {
        Load();
    }
    return true;
}

// An edit still open is finished when this view is closed on its own, but not while the whole
// frame is closing.
void FanView::closeEvent(QCloseEvent* event) {
    if (!g_bFrameClosing) {
        FinishEdits();
    }
    RepeaterView::closeEvent(event);
}

void FanView::Load() {
    // These values show for any field that GetFanSettings does not fill; they already keep the
    // order 30 below 40 below 85.
    RepeaterFanSettings fan{40, 30, 85, kSwrDefaultTenths, 1};
    RepeaterFiles::Current().GetFanSettings(fan);
    const int32_t temperatures[kTemperatures] = {fan.fantemp, fan.fantempstop, fan.powamp};
    for (int i = 0; i < kTemperatures; ++i) {
        FieldBinding::SetTextFitting(m_pTemperature[i], QString::number(temperatures[i]));
    }
    FieldBinding::SetTextFitting(m_pSwr, QString::asprintf("%.1f", fan.swr / 10.0));
    // A mode the list does not offer shows no selection and is kept.
    m_pMode->setCurrentIndex(fan.fanmode >= 0 && fan.fanmode < m_pMode->count() ? fan.fanmode : -1);
}

// Takes all three numbers from the boxes, lets KeepInOrder settle them, and writes the edited one
// plus those the rule moved. A box that was not moved keeps its text and its key is not named.
void FanView::OnTemperatureFinished(Temperature edited) {
    int before[kTemperatures];
    int after[kTemperatures];
    for (int i = 0; i < kTemperatures; ++i) {
        before[i] = m_pTemperature[i]->text().toInt();
        after[i] = before[i];
    }
    KeepInOrder(after, edited);
    RepeaterFanSettings fan;
    RepeaterFiles::Current().GetFanSettings(fan);
    int32_t* fields[kTemperatures] = {&fan.fantemp, &fan.fantempstop, &fan.powamp};
    RepeaterKeySet keys{kTemperatureBoxes[edited].configKey};
    for (int i = 0; i < kTemperatures; ++i) {
        // The edited box is written even when its number did not change, because before and after
        // both come from the box and cannot show that the user typed a new value.
        if (i == edited || after[i] != before[i]) {
            keys.Add(kTemperatureBoxes[i].configKey);
            *fields[i] = after[i];
            m_pTemperature[i]->setText(QString::number(after[i]));
        }
    }
    RepeaterFiles::Current().SetFanSettings(fan, keys);
}

// Runs on every change, so unfinished input has to be tolerated: digits and dots that do not form
// a number are stored as 0 for the moment. A foreign character or a value above 100 brings a
// message and resets both box and setting to 3.0.
void FanView::OnSwrChanged() {
    const QString swrText = m_pSwr->text();
    const bool valid = std::all_of(swrText.cbegin(), swrText.cend(),
                                   [](QChar c) { return c.isDigit() || c == QLatin1Char('.'); });
    bool isNumber = false;
    double swr = swrText.toDouble(&isNumber);
    if (!isNumber) {
        swr = 0.0; // an empty or unfinished text ("", ".") counts as 0 until more is typed
    }
    RepeaterFanSettings fan;
    RepeaterFiles::Current().GetFanSettings(fan);
    if (!valid || swr > 100.0 || swr < 0.0) {
        Prompt::MessageBox(this, LangText("invalid"_key));
        m_pSwr->setText(QStringLiteral("3.0"));
        fan.swr = kSwrDefaultTenths;
    } else {
        // The small addend keeps a product just below a whole number of tenths from being cut to
        // the tenth beneath it; 2.5 is stored as 25.
        fan.swr = static_cast<int32_t>(swr * 10.0 + 1e-9);
    }
    RepeaterFiles::Current().SetFanSettings(fan, {"swr"});
}

void FanView::OnModeChosen() {
    // Without a selection there is no index to store, and -1 must not reach the settings as a
    // mode.
    if (m_pMode->currentIndex() < 0) {
        return;
    }
    RepeaterFanSettings fan;
    RepeaterFiles::Current().GetFanSettings(fan);
    fan.fanmode = m_pMode->currentIndex();
    RepeaterFiles::Current().SetFanSettings(fan, {"fanmode"});
}
