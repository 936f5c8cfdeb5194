#include "pages/signalling/Signal5TFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/SignallingOptions.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kStepMs = 20; // the millisecond times are stored in steps of 20 ms
}

// The baseline spans the whole signalling block and the general settings, as the other option pages do.
CSignal5TFrm::CSignal5TFrm()
    : CFieldPage(2012_txt, 92000_txt,
                 {SIGNALLING_DIGITAL_SETTINGS, SIGNALLING_ANALOG_SETTINGS, SIGNALLING_FIVE_TONE_SETTINGS,
                  GENERAL_SETTINGS_BLOCK}) {
    using R = SIGNALLING_FIVE_TONE_INFO;
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    form.Group(kGroup, 2012_txt);
    form.SpinEdit(kSequenceTimeout, kSequenceTimeoutSpin, kSequenceTimeoutLabel, 2031_txt,
                  Bind::SecondsInSteps(VORL_FIELD(R, sequenceTimeout), kStepMs, 255 * kStepMs, kStepMs))
        .Chars(digits, 4);
    form.SpinEdit(kWaitAnswer, kWaitAnswerSpin, kWaitAnswerLabel, 2032_txt,
                  Bind::Number(VORL_FIELD(R, waitAnswerTime), 1, 255))
        .Chars(digits, 3);
    form.SpinEdit(kResendCount, kResendCountSpin, kResendCountLabel, 2034_txt,
                  Bind::Number(VORL_FIELD(R, telegramResendCount), 1, 255))
        .Chars(digits, 3);
    form.SpinEdit(kResetTime, kResetTimeSpin, kResetTimeLabel, 899_txt,
                  Bind::Number(VORL_FIELD(GENERAL_MISC_INFO, autoResetTime), 1, 255))
        .Chars(digits, 3);

    // Help and OK carry ids of their own here (1043 is the sequence time-out).
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const auto& [id, text] : {std::pair{kHelp, 90040_txt}, {kOk, 90008_txt}}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(id));
        b->setMinimumWidth(90);
        buttons->addWidget(b);
        form.Caption(id, text);
    }
    qobject_cast<QVBoxLayout*>(layout())->addStretch(1);
    qobject_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    SetCloseButton(kOk);
    BindHelpButton(kHelp);
}
