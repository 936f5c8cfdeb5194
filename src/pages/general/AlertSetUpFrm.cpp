/*
 * Builds a page of tone controls bound to ALERT_TONE_INFO and keeps their enabled state in step
 * with two checkboxes. PageRules fills the talk permit list at Init and, once stored values are
 * loaded, runs OnAllTonesOff, which hands on to OnLowBattery while tones are on. User clicks end
 * in the same two methods, so loading and clicking lead to the same enabled state.
 */
#include "pages/general/AlertSetUpFrm.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

CAlertSetUpFrm::CAlertSetUpFrm()
    : CFieldPage(1622_txt, 92002_txt, {ALERT_TONE_SETTINGS, USER_ALERT_TONE_TABLE}) {
    using R = ALERT_TONE_INFO;
    CPageForm form(this);
    form.Group(1919, 1622_txt);
    form.Check(kAllOff, 1000_txt, Bind::Check(VORL_FIELD(R, allTonesOff)));
    form.Check(kLowBattery, 1004_txt, Bind::Check(VORL_FIELD(R, lowBatteryTone)));
    // Shown in seconds, stored in units of five seconds.
    form.SpinEdit(kInterval, kIntervalSpin, kIntervalLabel, 1006_txt,
                  Bind::SecondsInSteps(VORL_FIELD(R, lowBatteryInterval), 0, 635, 5))
        .Chars(QStringLiteral("0123456789"), 3);
    form.Hidden();
    form.Check(kRising, 1001_txt, Bind::Check(VORL_FIELD(R, ascendingTone)));
    form.Combo(kTalkPermit, kTalkPermitLabel, 1002_txt, Bind::Index(VORL_FIELD(R, talkPermitTone)));
    form.Check(kChannelFree, 1003_txt, Bind::Check(VORL_FIELD(R, channelFreeTone)));
    form.SpinEdit(kVolumeOffset, kVolumeOffsetSpin, kVolumeOffsetLabel, 1005_txt,
                  Bind::Number(VORL_FIELD(R, volumeOffset), -25, 25).Signed());
    form.Hidden(false);
    form.Buttons(1066); // OK
    // The user turning all tones off turns the low-battery tone off too: the radio must not beep then.
    connect(Ctrl<QCheckBox>(kAllOff), &QCheckBox::clicked, this, [this](bool off) {
        // The clicked signal comes from the user only, not from setChecked, so loading a codeplug
        // with the switch on leaves the stored low-battery flag as it is.
        if (off) {
            Ctrl<QCheckBox>(kLowBattery)->setChecked(false);
        }
        OnAllTonesOff();
    });
    connect(Ctrl<QCheckBox>(kLowBattery), &QCheckBox::clicked, this, &CAlertSetUpFrm::OnLowBattery);
}

void CAlertSetUpFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        PageText::FillCombo(Ctrl<QComboBox>(kTalkPermit), {1011_txt, 1012_txt, 1013_txt, 1014_txt});
    } else if (step == PageStep::Loaded) {
        OnAllTonesOff();
    }
}

void CAlertSetUpFrm::OnAllTonesOff() {
    const bool tones = !Ctrl<QCheckBox>(kAllOff)->isChecked();
    PageText::Enable(this,
                     {kInterval, kIntervalSpin, kIntervalLabel, kVolumeOffset, kVolumeOffsetSpin,
                      kVolumeOffsetLabel, kRising, kChannelFree, kLowBattery, kTalkPermit, kTalkPermitLabel},
                     tones);
    // This must follow the group enable above, which has just enabled the interval too: with the
    // low-battery tone clear, OnLowBattery disables it again. While all tones are off it is
    // skipped, because a ticked low-battery box would bring the interval back.
    if (tones) {
        OnLowBattery();
    }
}

void CAlertSetUpFrm::OnLowBattery() {
    PageText::Enable(this, {kInterval, kIntervalSpin, kIntervalLabel},
                     Ctrl<QCheckBox>(kLowBattery)->isChecked());
}
