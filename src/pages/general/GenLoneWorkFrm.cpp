/*
 * Ties the lone-worker controls to single fields of the emergency settings, so the constructor is
 * the whole page and needs no rules or handlers of its own.
 */
#include "pages/general/GenLoneWorkFrm.h"

#include "codeplug/areas/Emergency.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

CGenLoneWorkFrm::CGenLoneWorkFrm()
    : CFieldPage(1626_txt, 92012_txt,
                 {Range{EMERGENCY_OTHER_SETTINGS.offset, sizeof(EMERGENCY_OTHER_INFO)}}) {
    using R = EMERGENCY_OTHER_INFO;
    CPageForm form(this);
    form.Group(1907, 4028_txt);
    form.Check(kBackup, 4029_txt, Bind::Check(VORL_FIELD(R, loneWorkerBackup)));
    form.Check(kPreAlertTone, 4030_txt, Bind::Check(VORL_FIELD(R, loneWorkerPreAlertTone)));
    form.SpinEdit(kResponse, kResponseSpin, 1175, 4031_txt,
                  Bind::Number(VORL_FIELD(R, loneWorkerResponseTime), 1, 255)); // minutes
    // Zero is accepted here, while the response time above starts at 1.
    form.SpinEdit(kPreAlert, kPreAlertSpin, 1177, 4032_txt,
                  Bind::Number(VORL_FIELD(R, loneWorkerPreAlertTime), 0, 255));
    // Controls added between the two Hidden calls stay out of sight but are bound like the rest.
    form.Hidden();
    form.Check(kLoneWorker, 4028_txt, Bind::Check(VORL_FIELD(R, loneWorker)));
    form.SpinEdit(kInquiry, kInquirySpin, 1166, 4033_txt,
                  Bind::Number(VORL_FIELD(R, safetyQueryPreAlertTime), 0, 255));
    form.Hidden(false);
    form.Buttons();
}
