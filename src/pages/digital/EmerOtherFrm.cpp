/*
 * Binds the lone-worker fields to the start of the emergency settings and claims just that range,
 * so the bytes after it stay with the page they belong to. The inquiry field is tied to
 * FiveToneSet in its binding, and PageRules applies the same test to its label.
 */
#include "pages/digital/EmerOtherFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/Emergency.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QWidget>

namespace {

bool FiveToneSet() {
    return g_nSubTypeLow == 2;
}

constexpr size_t kLoneWorkerAndManDownBytes = 13;

} // namespace

CEmerOtherFrm::CEmerOtherFrm()
    : CFieldPage(4040_txt, 92012_txt, {Range{EMERGENCY_OTHER_SETTINGS.offset, kLoneWorkerAndManDownBytes}}) {
    using R = EMERGENCY_OTHER_INFO;
    CPageForm form(this);
    form.Group(1907, 4028_txt);
    form.Check(kBackup, 4029_txt, Bind::Check(VORL_FIELD(R, loneWorkerBackup)));
    form.Check(kPreAlertTone, 4030_txt, Bind::Check(VORL_FIELD(R, loneWorkerPreAlertTone)));
    // The response time starts at 1, while the two pre-alert times may be 0.
    form.SpinEdit(kResponse, kResponseSpin, kResponseLabel, 4031_txt,
                  Bind::Number(VORL_FIELD(R, loneWorkerResponseTime), 1, 255)); // minutes
    form.SpinEdit(kPreAlert, kPreAlertSpin, kPreAlertLabel, 4032_txt,
                  Bind::Number(VORL_FIELD(R, loneWorkerPreAlertTime), 0, 255));
    form.SpinEdit(kInquiry, kInquirySpin, kInquiryLabel, 4033_txt,
                  Bind::Number(VORL_FIELD(R, safetyQueryPreAlertTime), 0, 255).ShownWhen(&FiveToneSet));
    form.Buttons(kOk);
}

void CEmerOtherFrm::PageRules(PageStep step) {
    // The test runs once, at set-up; a later change of g_nSubTypeLow does not reach the label.
    if (step == PageStep::Init) {
        Control(kInquiryLabel)->setVisible(FiveToneSet());
    }
}
