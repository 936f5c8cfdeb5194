#include "pages/general/ManDownFrm.h"

#include "common/Globals.h"
#include "pages/general/ModelGroups.h"
#include "pages/general/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

CManDownFrm::CManDownFrm() : CGenFieldPage(1473_txt, 92021_txt, EMERGENCY_OTHER_SETTINGS.offset, 13) {
    CPageForm form(this);
    form.Group(0);
    form.Check(kManDown);
    form.SpinEdit(kDelay, kDelaySpin, 1169);
    form.SpinEdit(kPreAlert, kPreAlertSpin, 1172);
    form.Combo(kAngle, 1938);
    form.Hidden();
    form.Check(kMotionless);
    form.SpinEdit(kMotionDelay, kMotionDelaySpin, 1179);
    form.SpinEdit(kMotionPreAlert, kMotionPreAlertSpin, 1180);
    form.Hidden(false);
    form.Buttons();
    std::vector<int> angles;
    for (int degrees = 10; degrees <= 60; degrees += 5) {
        Ctrl<QComboBox>(kAngle)->addItem(QString::number(degrees));
        angles.push_back(degrees);
    }

    const size_t a = EMERGENCY_OTHER_SETTINGS.offset;
    auto seconds = [](size_t offset, int edit, int spin) {
        return FieldRow{.offset = a + offset,
                        .kind = FieldKind::Number,
                        .control = edit,
                        .spin = spin,
                        .min = 10,
                        .max = 240};
    };
    m_fields = {
        {.offset = a + 9, .kind = FieldKind::Check, .control = kManDown},
        seconds(6, kDelay, kDelaySpin),
        seconds(7, kPreAlert, kPreAlertSpin),
        // Any other angle shows (and saves) 30.
        {.offset = a + 8,
         .kind = FieldKind::ValueItem,
         .control = kAngle,
         .values = angles,
         .defaultItem = 4},
        {.offset = a + 0xC, .kind = FieldKind::Check, .control = kMotionless},
        seconds(0xA, kMotionDelay, kMotionDelaySpin),
        seconds(0xB, kMotionPreAlert, kMotionPreAlertSpin),
    };
    connect(Ctrl<QCheckBox>(kManDown), &QCheckBox::clicked, this, &CManDownFrm::OnManDown);
    connect(Ctrl<QCheckBox>(kMotionless), &QCheckBox::clicked, this, &CManDownFrm::OnMotionless);
}

void CManDownFrm::InitControls() {
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {kManDown, 1473_txt},
                                 {1169, 4034_txt},
                                 {1172, 4035_txt},
                                 {1938, 4043_txt},
                                 {kMotionless, 4048_txt},
                                 {1179, 4049_txt},
                                 {1180, 4050_txt}});
    PageText::Show(
        this, {kMotionless, 1179, kMotionDelay, kMotionDelaySpin, 1180, kMotionPreAlert, kMotionPreAlertSpin},
        ModelGroups::IsModel("NB305D"));
    InitFields();
}

void CManDownFrm::ApplyRules() {
    OnManDown();
    OnMotionless();
}

void CManDownFrm::OnManDown() {
    PageText::Enable(this, {1169, kDelay, kDelaySpin, 1172, kPreAlert, kPreAlertSpin, 1938, kAngle},
                     Ctrl<QCheckBox>(kManDown)->isChecked());
}

void CManDownFrm::OnMotionless() {
    PageText::Enable(this, {1179, kMotionDelay, kMotionDelaySpin, 1180, kMotionPreAlert, kMotionPreAlertSpin},
                     Ctrl<QCheckBox>(kMotionless)->isChecked());
}
