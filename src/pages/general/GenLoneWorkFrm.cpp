#include "pages/general/GenLoneWorkFrm.h"

#include "common/Globals.h"
#include "pages/general/PageForm.h"

CGenLoneWorkFrm::CGenLoneWorkFrm() : CGenFieldPage(1626_txt, 92012_txt, EMERGENCY_OTHER_SETTINGS.offset, 13) {
    CPageForm form(this);
    form.Group(1907);
    form.Check(kBackup);
    form.Check(kPreAlertTone);
    form.SpinEdit(kResponse, kResponseSpin, 1175);
    form.SpinEdit(kPreAlert, kPreAlertSpin, 1177);
    form.Hidden();
    form.Check(kLoneWorker);
    form.SpinEdit(kInquiry, kInquirySpin, 1166);
    form.Hidden(false);
    form.Buttons();
    m_fields = LoneWorkerFields();
}

FieldTable CGenLoneWorkFrm::LoneWorkerFields() {
    const size_t a = EMERGENCY_OTHER_SETTINGS.offset;
    auto seconds = [](size_t offset, int edit, int spin, double min) {
        return FieldRow{
            .offset = a + offset, .kind = FieldKind::Number, .control = edit, .spin = spin, .min = min};
    };
    return {
        {.offset = a + 0, .kind = FieldKind::Check, .control = kLoneWorker},
        {.offset = a + 1, .kind = FieldKind::Check, .control = kBackup},
        {.offset = a + 2, .kind = FieldKind::Check, .control = kPreAlertTone},
        seconds(5, kInquiry, kInquirySpin, 0),
        seconds(3, kResponse, kResponseSpin, 1), // minutes
        seconds(4, kPreAlert, kPreAlertSpin, 0),
    };
}

void CGenLoneWorkFrm::InitControls() {
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {1907, 4028_txt},
                                 {kLoneWorker, 4028_txt},
                                 {kBackup, 4029_txt},
                                 {kPreAlertTone, 4030_txt},
                                 {1166, 4033_txt},
                                 {1175, 4031_txt},
                                 {1177, 4032_txt}});
    InitFields();
}
