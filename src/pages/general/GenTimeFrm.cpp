/*
 * Runs the date and clock display settings and four alarm clocks, all bound to the general
 * settings block. The constructor builds the alarms in one loop, taking control ids from kAlarms
 * and fields from arrays with the same index. After a load, PageRules enables each alarm's
 * controls by its box and fits the hours to the time format. User actions take a different path:
 * switching an alarm off also clears it, and changing the format also validates the hours.
 */
#include "pages/general/GenTimeFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

// Values are matched to the members of AlarmIds by position, and all are int, so a swapped pair
// would still compile. In the first row 1386 is the hour edit and 1577 its spin.
const CGenTimeFrm::AlarmIds CGenTimeFrm::kAlarms[4] = {
    {1031, 1567, 1535, 1536, 1537, 1538, 1386, 1577, 1540, 1542, 1570, 1541, 1332, 1568},
    {1032, 1359, 1543, 1544, 1545, 1546, 1387, 1578, 1548, 1550, 1572, 1549, 1006, 1487},
    {1033, 1360, 1551, 1552, 1553, 1554, 1388, 1573, 1556, 1558, 1574, 1557, 1007, 1488},
    {1034, 1361, 1559, 1560, 1561, 1562, 1389, 1575, 1564, 1566, 1576, 1565, 1008, 1489},
};

CGenTimeFrm::CGenTimeFrm() : CFieldPage(998_txt, 92005_txt, {GENERAL_SETTINGS_BLOCK}) {
    using T = GENERAL_TIME_INFO;
    using A = GENERAL_ALARM_FIELDS;
    // The prompts lie outside the alarm records, hence the second array; index k must mean the
    // same alarm in alarms, prompts, enableTexts and kAlarms.
    const FieldAt alarms[4] = {VORL_FIELD(T, alarm1), VORL_FIELD(T, alarm2), VORL_FIELD(T, alarm3),
                               VORL_FIELD(T, alarm4)};
    const FieldAt prompts[4] = {VORL_FIELD(T, prompt1), VORL_FIELD(T, prompt2), VORL_FIELD(T, prompt3),
                                VORL_FIELD(T, prompt4)};
    const int enableTexts[4] = {948_txt, 949_txt, 950_txt, 951_txt};
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    form.Group(0);
    form.Check(kDateDisplay, 822_txt, Bind::Check(VORL_FIELD(T, dateDisplay)))
        .Enables({kDateFormatLabel, kDateFormat});
    form.Combo(kDateFormat, kDateFormatLabel, 819_txt, Bind::Index(VORL_FIELD(T, dateFormat)));
    form.Check(kClockDisplay, 821_txt, Bind::Check(VORL_FIELD(T, clockDisplay)))
        .Enables({kTimeFormatLabel, kTimeFormat});
    form.Combo(kTimeFormat, kTimeFormatLabel, 820_txt, Bind::Index(VORL_FIELD(T, timeFormat)));
    form.Hidden();
    for (int k = 0; k < 4; ++k) {
        const AlarmIds& ids = kAlarms[k];
        const FieldAt a = alarms[k];
        form.Group(0);
        form.Check(ids.enable, enableTexts[k], Bind::Check(Within(a, VORL_MEMBER(A, enable))));
        form.Check(ids.vibrate, 952_txt, Bind::Check(Within(a, VORL_MEMBER(A, vibrate))));
        form.Combo(ids.repeat, ids.repeatLabel, 953_txt, Bind::Index(Within(a, VORL_MEMBER(A, repeat))));
        // Ring tones other than the two built-in ones (a user-defined alert) show none and are kept.
        form.Combo(ids.ring, ids.ringLabel, 956_txt, Bind::ItemRef(Within(a, VORL_MEMBER(A, ringTone))));
        form.SpinEdit(ids.hour, ids.hourSpin, ids.hourLabel, 954_txt,
                      Bind::Number(Within(a, VORL_MEMBER(A, hour)), 0, 11))
            .Chars(digits, 2);
        form.SpinEdit(ids.minute, ids.minuteSpin, ids.minuteLabel, 955_txt,
                      Bind::Number(Within(a, VORL_MEMBER(A, minute)), 0, 59))
            .Chars(digits, 2);
        form.Edit(ids.prompt, ids.promptLabel, 957_txt, Bind::Text(prompts[k], 16));
        // Qt does not emit clicked for setChecked, so loading an alarm that is off does not run
        // the reset in OnAlarmEnable. The index is captured by value because k changes with the
        // loop.
        connect(Ctrl<QCheckBox>(ids.enable), &QCheckBox::clicked, this, [this, k] { OnAlarmEnable(k); });
    }
    form.Hidden(false);
    form.Buttons();
    connect(Ctrl<QComboBox>(kTimeFormat), &QComboBox::activated, this, &CGenTimeFrm::OnSelChangeTimeFormat);
}

void CGenTimeFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        FillLists();
    } else if (step == PageStep::Loaded) {
        for (int k = 0; k < 4; ++k) {
            // AlarmRule is used instead of OnAlarmEnable because it changes no values.
            AlarmRule(k, Ctrl<QCheckBox>(kAlarms[k].enable)->isChecked());
        }
        // Comes after the load because it reads the chosen format and may rewrite the loaded
        // hours.
        TimeFormatRule();
    }
}

void CGenTimeFrm::FillLists() {
    // Item order matters in these lists: TimeFormatRule takes item 0 of the time format as the
    // 12-hour clock, and OnAlarmEnable returns to item 0 of the repeat and ring lists.
    PageText::FillCombo(Ctrl<QComboBox>(kDateFormat), {906_txt, 907_txt, 908_txt});
    PageText::FillCombo(Ctrl<QComboBox>(kTimeFormat), {909_txt, 910_txt});
    for (const AlarmIds& ids : kAlarms) {
        PageText::FillCombo(Ctrl<QComboBox>(ids.repeat), {958_txt, 959_txt, 960_txt, 961_txt, 962_txt,
                                                          963_txt, 964_txt, 965_txt, 966_txt, 967_txt});
        PageText::FillCombo(Ctrl<QComboBox>(ids.ring), {968_txt, 969_txt});
    }
}

void CGenTimeFrm::OnSelChangeTimeFormat() {
    // The new ranges must be set first, since the hours are then validated against their spins.
    TimeFormatRule();
    for (const AlarmIds& ids : kAlarms) {
        CUfAppUi::ValidateEditBySpin(Ctrl<CSubEdit>(ids.hour), Ctrl<CSubSpin>(ids.hourSpin), 0);
    }
}

// An alarm the user switches off is reset: hour and minute 0, no prompt, the first repeat and ring tone.
void CGenTimeFrm::OnAlarmEnable(int alarm) {
    const AlarmIds& ids = kAlarms[alarm];
    const bool on = Ctrl<QCheckBox>(ids.enable)->isChecked();
    // The controls are disabled first, but code can still set them, so the reset below works.
    AlarmRule(alarm, on);
    if (!on) {
        Ctrl<CSubEdit>(ids.hour)->setText(QStringLiteral("0"));
        Ctrl<CSubEdit>(ids.minute)->setText(QStringLiteral("0"));
        Ctrl<CSubEdit>(ids.prompt)->clear();
        Ctrl<QComboBox>(ids.repeat)->setCurrentIndex(0);
        Ctrl<QComboBox>(ids.ring)->setCurrentIndex(0);
    }
}

// An alarm's controls are live while it is on; a stored alarm that is off keeps its values.
void CGenTimeFrm::AlarmRule(int alarm, bool on) {
    const AlarmIds& ids = kAlarms[alarm];
    PageText::Enable(
        this,
        {ids.vibrate, ids.hour, ids.hourSpin, ids.minute, ids.minuteSpin, ids.prompt, ids.repeat, ids.ring},
        on);
}

void CGenTimeFrm::TimeFormatRule() {
    // The first item gives hours 0..11; another index, including -1 for no choice, gives 0..23.
    const bool twelveHours = Ctrl<QComboBox>(kTimeFormat)->currentIndex() == 0;
    for (const AlarmIds& ids : kAlarms) {
        Ctrl<CSubSpin>(ids.hourSpin)->SetNumericRange(0, twelveHours ? 11 : 23, 1);
        if (twelveHours) {
            auto* hour = Ctrl<CSubEdit>(ids.hour);
            const int value = hour->text().toInt();
            if (value > 11) {
                // 13 becomes 1, 23 becomes 11 and 12 becomes 0. The half of the day is not kept,
                // so going back to 24 hours leaves 1 as 1.
                hour->setText(QString::number(value - 12));
            }
        }
    }
}
