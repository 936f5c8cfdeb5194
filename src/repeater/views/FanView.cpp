#include "repeater/views/FanView.h"

#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "repeater/views/SpinRow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

int IntOf(const QLineEdit* edit) {
    return edit->text().toInt();
}

void SetInt(QLineEdit* edit, int value) {
    edit->setText(QString::number(value));
}

// The edit with its arrows over minimum..maximum in steps.
QLineEdit* AddEdit(QFormLayout* form, QWidget* parent, int id, int captionId, LangKey key, int limit,
                   bool digitsOnly, int spinId, double minimum, double maximum, double step) {
    auto* label = new QLabel(LangText(key) + QStringLiteral(" (\u00B0C)"), parent);
    if (!digitsOnly) {
        label->setText(LangText(key));
    }
    label->setObjectName(QString::number(captionId));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(limit);
    if (digitsOnly) {
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    form->addRow(label, SpinRow::Numeric(edit, spinId, minimum, maximum, step));
    return edit;
}

constexpr int kSwrDefaultTenths = 30;

} // namespace

FanView::FanView(QWidget* parent) : RepeaterView(4, parent) {
    QFormLayout* form = TopLeftForm();
    m_pSwitchOn = AddEdit(form, this, 3481, 3471, "fantemp"_key, 3, true, 3491, 1, 99, 1);
    m_pSwitchOff = AddEdit(form, this, 3482, 3472, "fantempstop"_key, 3, true, 3492, 0, 98, 1);
    m_pProtection = AddEdit(form, this, 3480, 3470, "powamp"_key, 3, true, 3490, 2, 100, 1);
    m_pSwr = AddEdit(form, this, 3483, 3473, "swr"_key, 4, false, 3493, 0.0, 100.0, 0.1);
    auto* modeLabel = new QLabel(LangText("fanmode"_key), this);
    modeLabel->setObjectName(QStringLiteral("3474"));
    m_pMode = new QComboBox(this);
    m_pMode->setObjectName(QStringLiteral("3577"));
    m_pMode->addItem(LangText("always_on"_key));
    m_pMode->addItem(LangText("tmper_ctrl"_key));
    form->addRow(modeLabel, m_pMode);
    Load();
    connect(m_pSwitchOn, &QLineEdit::textChanged, this, &FanView::OnSwitchOnChanged);
    connect(m_pSwitchOff, &QLineEdit::textChanged, this, &FanView::OnSwitchOffChanged);
    connect(m_pProtection, &QLineEdit::textChanged, this, &FanView::OnProtectionChanged);
    connect(m_pSwr, &QLineEdit::textChanged, this, &FanView::Store);
    connect(m_pMode, &QComboBox::currentIndexChanged, this, &FanView::Store);
}

QString FanView::Caption() const {
    return LangText("fanctrl"_key);
}

bool FanView::Exchange(bool store, QString* /*error*/) {
    if (store) {
        Store();
    } else {
        Load();
    }
    return true;
}

void FanView::Load() {
    RepeaterFanSettings fan{40, 30, 85, kSwrDefaultTenths, 1};
    RepeaterFiles::Current().GetFanSettings(fan);
    m_bLoading = true;
    SetInt(m_pSwitchOn, fan.fantemp);
    SetInt(m_pSwitchOff, fan.fantempstop);
    SetInt(m_pProtection, fan.powamp);
    m_pSwr->setText(QString::asprintf("%.1f", fan.swr / 10.0));
    // A mode the list does not offer shows no selection and is kept.
    m_pMode->setCurrentIndex(fan.fanmode >= 0 && fan.fanmode < m_pMode->count() ? fan.fanmode : -1);
    m_bLoading = false;
}

void FanView::Store() {
    if (m_bLoading) {
        return;
    }
    const QString swrText = m_pSwr->text();
    bool valid = true;
    for (QChar c : swrText) {
        if (!c.isDigit() && c != QLatin1Char('.')) {
            valid = false;
            break;
        }
    }
    bool isNumber = false;
    double swr = swrText.toDouble(&isNumber);
    if (!isNumber) {
        swr = 0.0; // an empty or unfinished text ("", ".") counts as 0 until more is typed
    }
    if (!valid || swr > 100.0 || swr < 0.0) {
        // The message first, then the text: the reset raises a change of its own, which stores 3.0.
        Prompt::MessageBox(this, LangText("invalid"_key));
        m_pSwr->setText(QStringLiteral("3.0"));
        return;
    }
    RepeaterFanSettings fan{40, 30, 85, kSwrDefaultTenths, 1};
    RepeaterFiles::Current().GetFanSettings(fan); // a list without a selection keeps the stored mode
    fan.fantemp = IntOf(m_pSwitchOn);
    fan.fantempstop = IntOf(m_pSwitchOff);
    fan.powamp = IntOf(m_pProtection);
    fan.swr = static_cast<int32_t>(swr * 10.0 + 1e-9);
    if (m_pMode->currentIndex() >= 0) {
        fan.fanmode = m_pMode->currentIndex();
    }
    RepeaterFiles::Current().SetFanSettings(fan);
}

void FanView::OnSwitchOnChanged() {
    int on = IntOf(m_pSwitchOn);
    if (on >= 100 || on <= 0) {
        on = on >= 100 ? 99 : 1;
        SetInt(m_pSwitchOn, on); // raises this handler again with the clamped value
        return;
    }
    if (IntOf(m_pSwitchOff) >= on) {
        SetInt(m_pSwitchOff, on - 1);
    }
    const int protection = IntOf(m_pProtection);
    if (protection <= on && protection > 1) {
        SetInt(m_pProtection, on + 1);
    }
    Store();
}

void FanView::OnSwitchOffChanged() {
    int off = IntOf(m_pSwitchOff);
    if (off > 98 || off < 0) {
        SetInt(m_pSwitchOff, off > 98 ? 98 : 0);
        return;
    }
    const int on = IntOf(m_pSwitchOn);
    if (on <= off && on > 0) {
        SetInt(m_pSwitchOn, off + 1);
    }
    Store();
}

void FanView::OnProtectionChanged() {
    int protection = IntOf(m_pProtection);
    if (protection > 100 || protection < 2) {
        SetInt(m_pProtection, protection > 100 ? 100 : 2);
        return;
    }
    const int on = IntOf(m_pSwitchOn);
    if (on >= protection) {
        SetInt(m_pSwitchOn, protection - 1);
    }
    Store();
}
