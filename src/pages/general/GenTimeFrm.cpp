#include "pages/general/GenTimeFrm.h"
#include "common/controls/UfAppUi.h"

#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "pages/general/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

const CGenTimeFrm::AlarmIds CGenTimeFrm::kAlarms[4] = {
    {1031, 1567, 1535, 1536, 1537, 1538, 1386, 1577, 1540, 1542, 1570, 1541, 1332, 1568},
    {1032, 1359, 1543, 1544, 1545, 1546, 1387, 1578, 1548, 1550, 1572, 1549, 1006, 1487},
    {1033, 1360, 1551, 1552, 1553, 1554, 1388, 1573, 1556, 1558, 1574, 1557, 1007, 1488},
    {1034, 1361, 1559, 1560, 1561, 1562, 1389, 1575, 1564, 1566, 1576, 1565, 1008, 1489},
};

namespace {
// The image offset of each alarm's enable byte; its other fields follow, the prompt after alarm 1's spare
// byte.
const size_t kAlarmStart[4] = {0x04, 0x2D, 0x55, 0x7D};
const size_t kPromptStart[4] = {0x0B, 0x33, 0x5B, 0x83};
} // namespace

CGenTimeFrm::CGenTimeFrm() : CGenFieldPage(998_txt, 92005_txt) {
    CPageForm form(this);
    form.Group(0);
    form.Check(kDateDisplay);
    form.Combo(kDateFormat, kDateFormatLabel);
    form.Check(kClockDisplay);
    form.Combo(kTimeFormat, kTimeFormatLabel);
    form.Hidden();
    for (const AlarmIds& ids : kAlarms) {
        form.Group(0);
        form.Check(ids.enable);
        form.Check(ids.vibrate);
        form.Combo(ids.repeat, ids.repeatLabel);
        form.Combo(ids.ring, ids.ringLabel);
        form.SpinEdit(ids.hour, ids.hourSpin, ids.hourLabel);
        form.SpinEdit(ids.minute, ids.minuteSpin, ids.minuteLabel);
        form.Edit(ids.prompt, ids.promptLabel);
    }
    form.Hidden(false);
    form.Buttons();

    const size_t t = GENERAL_TIME_SETTINGS.offset;
    m_fields = {
        {.offset = t + 3, .kind = FieldKind::Index, .control = kDateFormat},
        {.offset = t + 1, .kind = FieldKind::Index, .control = kTimeFormat},
        {.offset = t + 0, .kind = FieldKind::Check, .control = kClockDisplay},
        {.offset = t + 2, .kind = FieldKind::Check, .control = kDateDisplay},
    };
    for (int k = 0; k < 4; ++k) {
        const AlarmIds& ids = kAlarms[k];
        const size_t a = t + kAlarmStart[k];
        m_fields.insert(m_fields.end(),
                        {
                            {.offset = a + 0, .kind = FieldKind::Check, .control = ids.enable},
                            {.offset = a + 2, .kind = FieldKind::Check, .control = ids.vibrate},
                            {.offset = a + 3,
                             .kind = FieldKind::Number,
                             .control = ids.hour,
                             .spin = ids.hourSpin,
                             .max = 11},
                            {.offset = a + 4,
                             .kind = FieldKind::Number,
                             .control = ids.minute,
                             .spin = ids.minuteSpin,
                             .max = 59},
                            {.offset = t + kPromptStart[k],
                             .width = 34,
                             .kind = FieldKind::Text,
                             .control = ids.prompt,
                             .maxChars = 16},
                            {.offset = a + 1, .kind = FieldKind::Index, .control = ids.repeat},
                            // Ring tones other than the two built-in ones show (and save) the first.
                            {.offset = a + 5, .kind = FieldKind::ItemData, .control = ids.ring},
                        });
        connect(Ctrl<QCheckBox>(ids.enable), &QCheckBox::clicked, this, [this, k] { OnAlarmEnable(k); });
    }
    connect(Ctrl<QCheckBox>(kDateDisplay), &QCheckBox::clicked, this, &CGenTimeFrm::OnDateDisplay);
    connect(Ctrl<QCheckBox>(kClockDisplay), &QCheckBox::clicked, this, &CGenTimeFrm::OnClockDisplay);
    connect(Ctrl<QComboBox>(kTimeFormat), &QComboBox::activated, this, &CGenTimeFrm::OnSelChangeTimeFormat);
}

void CGenTimeFrm::InitControls() {
    PageText::SetCaptions(this, {{kDateDisplay, 822_txt},
                                 {kDateFormatLabel, 819_txt},
                                 {kClockDisplay, 821_txt},
                                 {kTimeFormatLabel, 820_txt},
                                 {1894, 90008_txt},
                                 {1043, 90040_txt}});
    const int enableTexts[4] = {948_txt, 949_txt, 950_txt, 951_txt};
    for (int k = 0; k < 4; ++k) {
        const AlarmIds& ids = kAlarms[k];
        PageText::SetCaptions(this, {{ids.enable, enableTexts[k]},
                                     {ids.vibrate, 952_txt},
                                     {ids.repeatLabel, 953_txt},
                                     {ids.ringLabel, 956_txt},
                                     {ids.hourLabel, 954_txt},
                                     {ids.minuteLabel, 955_txt},
                                     {ids.promptLabel, 957_txt}});
    }
    FillLists();
    InitFields();
    for (const AlarmIds& ids : kAlarms) {
        for (int id : {ids.hour, ids.minute}) {
            Ctrl<CSubEdit>(id)->setMaxLength(2);
        }
    }
}

void CGenTimeFrm::FillLists() {
    PageText::FillCombo(Ctrl<QComboBox>(kDateFormat), {906_txt, 907_txt, 908_txt});
    PageText::FillCombo(Ctrl<QComboBox>(kTimeFormat), {909_txt, 910_txt});
    for (const AlarmIds& ids : kAlarms) {
        PageText::FillCombo(Ctrl<QComboBox>(ids.repeat), {958_txt, 959_txt, 960_txt, 961_txt, 962_txt,
                                                          963_txt, 964_txt, 965_txt, 966_txt, 967_txt});
        PageText::FillCombo(Ctrl<QComboBox>(ids.ring), {968_txt, 969_txt});
    }
}

void CGenTimeFrm::ApplyRules() {
    OnDateDisplay();
    OnClockDisplay();
    for (int k = 0; k < 4; ++k) {
        AlarmRule(k, Ctrl<QCheckBox>(kAlarms[k].enable)->isChecked());
    }
    TimeFormatRule();
}

void CGenTimeFrm::OnDateDisplay() {
    PageText::Enable(this, {kDateFormatLabel, kDateFormat}, Ctrl<QCheckBox>(kDateDisplay)->isChecked());
}

void CGenTimeFrm::OnClockDisplay() {
    PageText::Enable(this, {kTimeFormatLabel, kTimeFormat}, Ctrl<QCheckBox>(kClockDisplay)->isChecked());
}

void CGenTimeFrm::OnSelChangeTimeFormat() {
    TimeFormatRule();
    for (const AlarmIds& ids : kAlarms) {
        CUfAppUi::ValidateEditBySpin(Ctrl<CSubEdit>(ids.hour), Ctrl<CSubSpin>(ids.hourSpin), 0);
    }
}

void CGenTimeFrm::OnAlarmEnable(int alarm) {
    AlarmRule(alarm, Ctrl<QCheckBox>(kAlarms[alarm].enable)->isChecked());
}

void CGenTimeFrm::AlarmRule(int alarm, bool on) {
    const AlarmIds& ids = kAlarms[alarm];
    PageText::Enable(
        this,
        {ids.vibrate, ids.hour, ids.hourSpin, ids.minute, ids.minuteSpin, ids.prompt, ids.repeat, ids.ring},
        on);
    if (!on) {
        Ctrl<CSubEdit>(ids.hour)->setText(QStringLiteral("0"));
        Ctrl<CSubEdit>(ids.minute)->setText(QStringLiteral("0"));
        Ctrl<CSubEdit>(ids.prompt)->clear();
        Ctrl<QComboBox>(ids.repeat)->setCurrentIndex(0);
        Ctrl<QComboBox>(ids.ring)->setCurrentIndex(0);
    }
}

void CGenTimeFrm::TimeFormatRule() {
    const bool twelveHours = Ctrl<QComboBox>(kTimeFormat)->currentIndex() == 0;
    for (const AlarmIds& ids : kAlarms) {
        Ctrl<CSubSpin>(ids.hourSpin)->SetNumericRange(0, twelveHours ? 11 : 23, 1);
        if (twelveHours) {
            auto* hour = Ctrl<CSubEdit>(ids.hour);
            const int value = hour->text().toInt();
            if (value > 11) {
                hour->setText(QString::number(value - 12));
            }
        }
    }
}
