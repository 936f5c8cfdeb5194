/*
 * Builds the radio-wide VOX page and keeps the option controls in step with its switch. The
 * constructor binds each control to a field of GENERAL_VOX_INFO, and PageRules adds the rest: the
 * title and sensitivity list at Init, the greying of options at Loaded and the channel clean-up at
 * Saved. That clean-up reads the stored switch, not the check box, so it has to run after the
 * write-back.
 */
#include "pages/general/GenVoxFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

CGenVoxFrm::CGenVoxFrm() : CFieldPage(0, 92008_txt, {GENERAL_SETTINGS_BLOCK}) {
    using R = GENERAL_VOX_INFO;
    CPageForm form(this);
    form.Group(1903)->setTitle(QStringLiteral("VOX")); // the same in every language
    form.Check(kVox, 1104_txt, Bind::Check(VORL_FIELD(R, vox)));
    form.Check(kPttCancels, 864_txt, Bind::Check(VORL_FIELD(R, pttCancelsVox)));
    form.Check(kEntryTone, 865_txt, Bind::Check(VORL_FIELD(R, entryTone)));
    form.Check(kNotWhileReceiving, 866_txt, Bind::Check(VORL_FIELD(R, offWhileReceiving)));
    form.Combo(kSensitivity, kSensitivityLabel, 867_txt, Bind::IndexPlus1(VORL_FIELD(R, sensitivity)));
    form.SpinEdit(kHoldTime, kHoldSpin, kHoldLabel, 868_txt, Bind::Tenths(VORL_FIELD(R, holdTime), 0.1, 25.5))
        .Chars(QStringLiteral("0123456789"), 4);
    form.Buttons();
    // clicked comes from the user and not from setChecked, so loading a page with VOX stored on
    // does not run the handler.
    connect(Ctrl<QCheckBox>(kVox), &QCheckBox::clicked, this, &CGenVoxFrm::OnVoxSwitch);
}

void CGenVoxFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // The title is the same in every language.
        setWindowTitle(QStringLiteral("VOX"));
        if (parentWidget()) {
            parentWidget()->setWindowTitle(windowTitle());
        }
        PageText::FillNumbers(Ctrl<QComboBox>(kSensitivity), 1, 10);
        break;
    case PageStep::Loaded:
        // The option boxes show what is stored (switching VOX on later checks "no VOX while receiving").
        EnableOptions(Ctrl<QCheckBox>(kVox)->isChecked());
        break;
    case PageStep::Saved:
        ClearChannelVox();
        break;
    case PageStep::Saving:
        break;
    }
}

void CGenVoxFrm::EnableOptions(bool on) {
    PageText::Enable(this,
                     {kPttCancels, kEntryTone, kNotWhileReceiving, kSensitivity, kSensitivityLabel, kHoldTime,
                      kHoldSpin, kHoldLabel},
                     on);
}

void CGenVoxFrm::OnVoxSwitch() {
    const bool on = Ctrl<QCheckBox>(kVox)->isChecked();
    if (on) {
        Ctrl<QCheckBox>(kNotWhileReceiving)->setChecked(true);
    }
    EnableOptions(on);
}

void CGenVoxFrm::ClearChannelVox() {
    // With no codeplug loaded there is nothing to clear, and with VOX on each channel keeps its
    // own setting.
    if (!g_pMachineData || FieldBinding::Read(VORL_FIELD(GENERAL_VOX_INFO, vox)) != 0) {
        return;
    }
    for (size_t i = 0; i < kChannelCount; ++i) {
        const long long number = FieldBinding::Read(VORL_TABLE_FIELD(CHANNEL_INFO, i, number));
        const FieldAt vox = VORL_TABLE_FIELD(CHANNEL_INFO, i, vox);
        // A number outside 1 to kChannelCount marks an unused slot, which stays as it is; channels
        // already off are not written again.
        if (number >= 1 && number <= static_cast<long long>(kChannelCount) && FieldBinding::Read(vox)) {
            FieldBinding::Write(vox, 0);
        }
    }
}
