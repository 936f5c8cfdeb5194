/*
 * Lays out one group of analog signalling options, binding each check box, the polite wait list
 * and the reset time to a field of the same settings record. The constructor builds the controls
 * through a form helper; the polite wait list gets its items later, when PageRules is called for
 * the Init step.
 */
#include "pages/signalling/Signal2TFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/SignallingOptions.h"
#include "common/Globals.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"

#include <QComboBox>

namespace {
constexpr int kPoliteWaitSeconds = 127;
}

// The baseline spans the whole signalling block and the general settings, as the other option pages do.
CSignal2TFrm::CSignal2TFrm()
    : CFieldPage(916_txt, 92000_txt,
                 {SIGNALLING_DIGITAL_SETTINGS, SIGNALLING_ANALOG_SETTINGS, SIGNALLING_FIVE_TONE_SETTINGS,
                  GENERAL_SETTINGS_BLOCK}) {
    using R = SIGNALLING_ANALOG_INFO;
    CPageForm form(this);
    form.Group(kGroup, 916_txt);
    form.Check(kCallAlert, 2014_txt, Bind::Check(VORL_FIELD(R, callAlertEncode)));
    form.Check(kSelectiveCall, 2015_txt, Bind::Check(VORL_FIELD(R, selectiveCallEncode)));
    form.Check(kRadioCheck, 2016_txt, Bind::Check(VORL_FIELD(R, radioCheckEncode)));
    form.Check(kRemoteMonitor, 2017_txt, Bind::Check(VORL_FIELD(R, remoteMonitorEncode)));
    form.Check(kEmergencyMonitor, 2018_txt, Bind::Check(VORL_FIELD(R, emergencyRemoteMonitorEncode)));
    form.Check(kMessage, 2020_txt, Bind::Check(VORL_FIELD(R, messageEncode)));
    form.Check(kStatus, 2021_txt, Bind::Check(VORL_FIELD(R, statusEncode)));
    form.Combo(kPoliteWait, kPoliteWaitLabel, 2023_txt, Bind::ItemRef(VORL_FIELD(R, politeWaitTime)));
    // The number is kept within 1 to 255, so three digits are enough and 0 is outside the range.
    form.SpinEdit(kResetTime, kResetTimeSpin, kResetTimeLabel, 2024_txt,
                  Bind::Number(VORL_FIELD(R, autoResetTime), 1, 255))
        .Chars(QStringLiteral("0123456789"), 3);
    form.Buttons(kOk, 90008_txt);
}

void CSignal2TFrm::PageRules(PageStep step) {
    // The list does not depend on the settings, so it is filled once at Init and other steps do
    // nothing.
    if (step == PageStep::Init) {
        CUfAppUi::FillComboNumbers(Ctrl<QComboBox>(kPoliteWait), 2040_txt, true, kPoliteWaitSeconds, 0);
    }
}
