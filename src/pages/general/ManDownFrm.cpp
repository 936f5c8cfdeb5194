/*
 * Builds the man-down page from bound controls, so that the base class can move the values between
 * page and bytes. The motionless controls are created hidden, and the Init step shows or hides
 * them according to the radio model.
 */
#include "pages/general/ManDownFrm.h"

#include "codeplug/areas/Emergency.h"
#include "common/Globals.h"
#include "common/ModelNames.h"
#include "ui/ModelGroups.h"
#include "ui/PageForm.h"

#include <QComboBox>

CManDownFrm::CManDownFrm()
    : CFieldPage(1473_txt, 92021_txt,
                 {Range{EMERGENCY_OTHER_SETTINGS.offset, sizeof(EMERGENCY_OTHER_INFO)}}) {
    using R = EMERGENCY_OTHER_INFO;
    // Gives the eleven values 10, 15, 20 and so on up to 60, used both for the binding and for the
    // item texts.
    std::vector<int> angles;
    for (int degrees = 10; degrees <= 60; degrees += 5) {
        angles.push_back(degrees);
    }
    CPageForm form(this);
    form.Group(0);
    form.Check(kManDown, 1473_txt, Bind::Check(VORL_FIELD(R, manDown)))
        .Enables({1169, kDelay, kDelaySpin, 1172, kPreAlert, kPreAlertSpin, 1938, kAngle});
    form.SpinEdit(kDelay, kDelaySpin, 1169, 4034_txt, Bind::Number(VORL_FIELD(R, manDownDelay), 10, 240));
    form.SpinEdit(kPreAlert, kPreAlertSpin, 1172, 4035_txt,
                  Bind::Number(VORL_FIELD(R, manDownPreAlertTime), 10, 240));
    // Any other angle shows no item and is kept until the user chooses one.
    auto* angle = form.Combo(kAngle, 1938, 4043_txt, Bind::Values(VORL_FIELD(R, manDownTiltAngle), angles))
                      .As<QComboBox>();
    // The items carry no data, so their order must stay that of the bound values: item 2 reads 20,
    // as does angles[2].
    for (int degrees : angles) {
        angle->addItem(QString::number(degrees));
    }
    // Controls added from here on start hidden, up to the call that switches this off again before
    // the buttons.
    form.Hidden();
    form.Check(kMotionless, 4048_txt, Bind::Check(VORL_FIELD(R, motionlessAlarm)))
        .Enables({1179, kMotionDelay, kMotionDelaySpin, 1180, kMotionPreAlert, kMotionPreAlertSpin});
    form.SpinEdit(kMotionDelay, kMotionDelaySpin, 1179, 4049_txt,
                  Bind::Number(VORL_FIELD(R, motionlessAlarmDelay), 10, 240));
    form.SpinEdit(kMotionPreAlert, kMotionPreAlertSpin, 1180, 4050_txt,
                  Bind::Number(VORL_FIELD(R, motionlessAlarmPreAlertTime), 10, 240));
    form.Hidden(false);
    form.Buttons();
}

// The list names the labels 1179 and 1180 as well as the controls, so that no caption is left
// standing alone.
void CManDownFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        PageText::Show(
            this,
            {kMotionless, 1179, kMotionDelay, kMotionDelaySpin, 1180, kMotionPreAlert, kMotionPreAlertSpin},
            ModelGroups::IsModel(models::kNB305D));
    }
}
