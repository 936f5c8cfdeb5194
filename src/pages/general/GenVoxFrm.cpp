#include "pages/general/GenVoxFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "common/Globals.h"
#include "common/controls/SubEdit.h"
#include "pages/general/PageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiSubWindow>

CGenVoxFrm::CGenVoxFrm() : CGenFieldPage(0, 92008_txt) {
    CPageForm form(this);
    form.Group(1903)->setTitle(QStringLiteral("VOX"));
    form.Check(kVox);
    form.Check(kPttCancels);
    form.Check(kEntryTone);
    form.Check(kNotWhileReceiving);
    form.Combo(kSensitivity, kSensitivityLabel);
    form.SpinEdit(kHoldTime, kHoldSpin, kHoldLabel);
    form.Buttons();
    const size_t a = GENERAL_VOX_SETTINGS.offset;
    m_fields = {
        {.offset = a + 0, .kind = FieldKind::Check, .control = kVox},
        {.offset = a + 1, .kind = FieldKind::Check, .control = kPttCancels},
        {.offset = a + 2, .kind = FieldKind::Check, .control = kEntryTone},
        {.offset = a + 3, .kind = FieldKind::Check, .control = kNotWhileReceiving},
        {.offset = a + 4, .kind = FieldKind::IndexPlus1, .control = kSensitivity},
        // Tenths of a second.
        {.offset = a + 5,
         .kind = FieldKind::Number,
         .control = kHoldTime,
         .spin = kHoldSpin,
         .min = 0.1,
         .max = 25.5,
         .step = 0.1,
         .factor = 10,
         .truncate = true},
    };
    connect(Ctrl<QCheckBox>(kVox), &QCheckBox::clicked, this, &CGenVoxFrm::OnVoxSwitch);
}

void CGenVoxFrm::InitControls() {
    // The title is the same in every language.
    setWindowTitle(QStringLiteral("VOX"));
    if (QMdiSubWindow* frame = Frame()) {
        frame->setWindowTitle(windowTitle());
    }
    PageText::SetCaptions(this, {{kVox, 1104_txt},
                                 {kPttCancels, 864_txt},
                                 {kEntryTone, 865_txt},
                                 {kNotWhileReceiving, 866_txt},
                                 {kSensitivityLabel, 867_txt},
                                 {kHoldLabel, 868_txt},
                                 {1894, 90008_txt},
                                 {1043, 90040_txt}});
    PageText::FillNumbers(Ctrl<QComboBox>(kSensitivity), 1, 10);
    InitFields();
    Ctrl<CSubEdit>(kHoldTime)->SetAllowedChars(QStringLiteral("0123456789"), true);
    Ctrl<CSubEdit>(kHoldTime)->setMaxLength(4);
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

void CGenVoxFrm::LoadControls() {
    // The option boxes show what is stored (switching VOX on later checks "no VOX while receiving").
    CGenFieldPage::LoadControls();
    EnableOptions(Ctrl<QCheckBox>(kVox)->isChecked());
}

void CGenVoxFrm::SaveControls() {
    CGenFieldPage::SaveControls();
    ClearChannelVox();
}

void CGenVoxFrm::ClearChannelVox() {
    if (!g_pMachineData || FieldBinding::ReadField(GENERAL_VOX_SETTINGS.offset, 1, false) != 0) {
        return;
    }
    for (size_t i = 0; i < kChannelCount; ++i) {
        const size_t record = CHANNEL_TABLE.Record(i);
        const long long number = FieldBinding::ReadField(record + offsetof(CHANNEL_INFO, number), 2, false);
        const size_t vox = record + offsetof(CHANNEL_INFO, vox);
        if (number >= 1 && number <= static_cast<long long>(kChannelCount) &&
            FieldBinding::ReadField(vox, 1, false)) {
            FieldBinding::WriteField(vox, 1, 0);
            g_bDataModified = 1; // the channels lie outside the page's baseline
        }
    }
}
