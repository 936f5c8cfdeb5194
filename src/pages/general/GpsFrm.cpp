/*
 * Edits how the radio reports its GPS position. Most controls are bound directly to fields of
 * GPS_INFO, and PageRules fills their lists at Init, largely from the static list builders, whose
 * order must match the stored indexes. The report distance has no binding: Loaded turns the stored
 * hundreds into metres or "off", and Saving turns the text back only if it differs from
 * m_strLoadedDistance. Focus-loss checks tidy the identities and the distance while the user
 * works, and Saving applies the same checks to what it writes.
 */
#include "pages/general/GpsFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "ui/PageForm.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

using R = GPS_INFO;
// The stored distance counts these steps: 25 stands for 2500 metres.
constexpr int kDistanceStep = 100;
constexpr int kDistanceMax = 10000;
constexpr int kMinimumIntervals = 1200;

void FillTexts(QComboBox* combo, const QStringList& texts) {
    combo->clear();
    for (int i = 0; i < texts.size(); ++i) {
        combo->addItem(texts[i], i);
    }
}

} // namespace

CGpsFrm::CGpsFrm() : CFieldPage(1131_txt, 92051_txt, {GENERAL_SETTINGS_BLOCK}) {
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    form.Group(kGroup, 1131_txt);
    form.Check(kReportState, 1133_txt, Bind::Check(VORL_FIELD(R, defaultReportStatus)));
    form.Combo(kTimeZone, kTimeZoneLabel, 872_txt, Bind::ItemRef(VORL_FIELD(R, timeZone)));
    form.Edit(kTargetId, kTargetIdLabel, 1145_txt, Bind::Number(VORL_FIELD(R, targetId), 0, 4294967295.0))
        .Chars(digits, 10);
    form.Edit(kCommandId, kCommandIdLabel, 1146_txt, Bind::Number(VORL_FIELD(R, commandId), 0, 4294967295.0))
        .Chars(digits, 10);
    form.Combo(kTimedInterval, kTimedIntervalLabel, 1141_txt,
               Bind::Index(VORL_FIELD(R, timedReportInterval)));
    // The distance is the page's own (off, or hundreds of metres up to 10000).
    form.SpinEdit(kDistance, kDistanceSpin, kDistanceLabel, 1147_txt).Chars(digits, 5);
    form.Combo(kMinInterval, kMinIntervalLabel, 0, Bind::IndexPlus1(VORL_FIELD(R, minimumReportInterval)));

    // These controls stay out of sight but are still built and bound, and PageRules fills their
    // lists as it does for visible ones.
    form.Hidden();
    form.Check(kPowerSave, 1132_txt, Bind::Check(VORL_FIELD(R, powerSave)));
    form.Check(kErrorReport, 1134_txt, Bind::Check(VORL_FIELD(R, errorReport)));
    form.Check(kLeaveInhibit, 1135_txt, Bind::Check(VORL_FIELD(R, leaveInhibitReport)));
    form.Check(kEnterInhibit, 1136_txt, Bind::Check(VORL_FIELD(R, enterInhibitReport)));
    form.Check(kLowBattery, 1137_txt, Bind::Check(VORL_FIELD(R, lowBatteryReport)));
    form.Check(kFixLost, 1138_txt, Bind::Check(VORL_FIELD(R, fixLostReport)));
    form.Check(kRefix, 1139_txt, Bind::Check(VORL_FIELD(R, refixReport)));
    form.SpinEdit(kPowerSaveInterval, kPowerSaveSpin, kPowerSaveLabel, 1149_txt,
                  Bind::Number(VORL_FIELD(R, powerSaveInterval), 1, 30))
        .Chars(digits, 2);
    form.Combo(kReportType, kReportTypeLabel, 1140_txt, Bind::Index(VORL_FIELD(R, defaultReportType)));
    form.SpinEdit(kAlarmRate, kAlarmRateSpin, kAlarmRateLabel, 1148_txt,
                  Bind::Number(VORL_FIELD(R, alarmRateFactor), 1, 10))
        .Chars(digits, 2);
    form.Combo(kLipType, kLipTypeLabel, 1142_txt, Bind::Index(VORL_FIELD(R, lipReportType)));
    form.Combo(kMaxAge, kMaxAgeLabel, 1143_txt, Bind::Index(VORL_FIELD(R, dataMaxValidity)));
    form.Combo(kCheckInterval, kCheckIntervalLabel, 1144_txt, Bind::Index(VORL_FIELD(R, checkInterval)));
    form.Hidden(false);
    form.Buttons();

    // Corrected as the user leaves an edit he worked in; a stored value only passed through keeps its bytes.
    for (int id : {kTargetId, kCommandId}) {
        BindFocusLossCheck(Ctrl<CSubEdit>(id), [this, id] { OnIdKillFocus(id); });
    }
    BindFocusLossCheck(Ctrl<CSubEdit>(kDistance), [this] { OnDistanceKillFocus(); });
    // A step that reaches 0 shows "off".
    connect(Ctrl<CSubEdit>(kDistance), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == QLatin1String("0")) {
            Ctrl<CSubEdit>(kDistance)->setText(CUfApp::GetLangText(90009_txt));
        }
    });
}

// Sorted by offset, while the codes are not: whole hours from -12 to +12 have the code hour + 12,
// and the zones between whole hours and GMT+13:00 use 25 to 33. GMT+05:30 sits at index 22 with
// code 29, so the combo has to be bound by item data, not by index.
const std::vector<CGpsFrm::TimeZone>& CGpsFrm::TimeZones() {
    static const std::vector<TimeZone> zones = {
        {"GMT-12:00", 0},  {"GMT-11:00", 1},  {"GMT-10:00", 2},  {"GMT-09:00", 3},  {"GMT-08:00", 4},
        {"GMT-07:00", 5},  {"GMT-06:00", 6},  {"GMT-05:00", 7},  {"GMT-04:30", 25}, {"GMT-04:00", 8},
        {"GMT-03:30", 26}, {"GMT-03:00", 9},  {"GMT-02:00", 10}, {"GMT-01:00", 11}, {"GMT+00:00", 12},
        {"GMT+01:00", 13}, {"GMT+02:00", 14}, {"GMT+03:00", 15}, {"GMT+03:30", 27}, {"GMT+04:00", 16},
        {"GMT+04:30", 28}, {"GMT+05:00", 17}, {"GMT+05:30", 29}, {"GMT+05:45", 30}, {"GMT+06:00", 18},
        {"GMT+06:30", 31}, {"GMT+07:00", 19}, {"GMT+08:00", 20}, {"GMT+09:00", 21}, {"GMT+09:30", 32},
        {"GMT+10:00", 22}, {"GMT+11:00", 23}, {"GMT+12:00", 24}, {"GMT+13:00", 33},
    };
    return zones;
}

// Minutes are the largest unit: 45 gives "45 S", 120 gives "2 M" and 7204 gives "120 M, 4 S".
QString CGpsFrm::SecondsText(int seconds) {
    if (seconds < 60) {
        return QString::asprintf("%d S", seconds);
    }
    if (seconds % 60 == 0) {
        return QString::asprintf("%d M", seconds / 60);
    }
    return QString::asprintf("%d M, %d S", seconds / 60, seconds % 60);
}

// Works like SecondsText one unit up: 45 gives "45 M", 600 gives "10 H" and 570 gives "9 H, 30 M".
QString CGpsFrm::MinutesText(int minutes) {
    if (minutes < 60) {
        return QString::asprintf("%d M", minutes);
    }
    if (minutes % 60 == 0) {
        return QString::asprintf("%d H", minutes / 60);
    }
    return QString::asprintf("%d H, %d M", minutes / 60, minutes % 60);
}

// Entry i must stay at place i, because PageRules puts the off entry in front, at index 0.
QStringList CGpsFrm::TimedIntervals() {
    QStringList list;
    for (int i = 1; i <= 128; ++i) {
        if (i <= 20) {
            list << SecondsText(30 * i);
        } else if (i <= 40) {
            // Steps of one minute: i = 21 gives 11 M and i = 40 gives 30 M.
            list << QString::asprintf("%d M", i - 10);
        } else if (i <= 94) {
            // Steps of ten minutes: i = 41 gives 410 - 370 = 40 M, and i = 94 gives 570 minutes.
            list << MinutesText(10 * i - 370);
        } else {
            // Steps of half an hour: i = 95 gives 2850 - 2250 = 600 minutes, and i = 128 gives 26
            // H, 30 M.
            list << MinutesText(30 * i - 2250);
        }
    }
    return list;
}

QStringList CGpsFrm::MinimumIntervals(bool lip) {
    QStringList list;
    // Both variants have 1200 entries six seconds apart, so Loaded can swap the texts without
    // moving the selection. The last entry, k = 1199, is 7204 s for LIP and 7200 s otherwise.
    const int start = lip ? 10 : 6;
    for (int k = 0; k < kMinimumIntervals; ++k) {
        list << SecondsText(start + 6 * k);
    }
    return list;
}

// The steps widen as the age grows: 30 + 30 + 14 + 53 = 127 entries. The combo is bound by index,
// so changing one range shifts the meaning of the entries after it.
QStringList CGpsFrm::DataAges() {
    QStringList list;
    for (int s = 1; s <= 30; ++s) {
        list << SecondsText(s);
    }
    for (int s = 35; s <= 180; s += 5) {
        list << SecondsText(s);
    }
    for (int s = 210; s <= 600; s += 30) {
        list << SecondsText(s);
    }
    for (int m = 11; m <= 63; ++m) {
        list << MinutesText(m);
    }
    return list;
}

// Holds 31 + 30 + 67 = 128 entries. Index 0 is "0 S", index 31 is 330 s and the last, 87 minutes,
// reads "1 H, 27 M".
QStringList CGpsFrm::CheckIntervals() {
    QStringList list;
    for (int s = 0; s <= 300; s += 10) {
        list << SecondsText(s);
    }
    for (int s = 330; s <= 1200; s += 30) {
        list << SecondsText(s);
    }
    for (int m = 21; m <= 87; ++m) {
        list << MinutesText(m);
    }
    return list;
}

uint32_t CGpsFrm::IdOfText(const QString& text) {
    const QString digits = text.trimmed();
    unsigned long long value = 0;
    for (QChar c : digits) {
        // One stray character makes the whole identity 0; empty text also ends as 0, since the
        // loop does not run.
        if (!c.isDigit()) {
            return 0;
        }
        value = value * 10 + static_cast<unsigned>(c.digitValue());
        // Tested after each digit, so value stays far below the 64-bit limit however long the text
        // is. 4294967296 comes back as 4294967295.
        if (value > 0xFFFFFFFFull) {
            return 0xFFFFFFFFu;
        }
    }
    return static_cast<uint32_t>(value);
}

void CGpsFrm::OnIdKillFocus(int id) {
    auto* edit = Ctrl<CSubEdit>(id);
    // Rewrites the text in plain form: 007 becomes 7.
    edit->setText(QString::number(IdOfText(edit->text())));
}

void CGpsFrm::OnDistanceKillFocus() {
    auto* edit = Ctrl<CSubEdit>(kDistance);
    const QString off = CUfApp::GetLangText(90009_txt);
    if (edit->text() == off) {
        return;
    }
    const long long value = edit->text().trimmed().toLongLong();
    // Text that is no number converts to 0 and so also ends as off. A value such as 250 is left as
    // typed.
    if (value < kDistanceStep) {
        edit->setText(off);
    } else if (value > kDistanceMax) {
        edit->setText(QString::number(kDistanceMax));
    }
}

void CGpsFrm::PageRules(PageStep step) {
    const FieldAt distance = VORL_FIELD(R, reportDistance);
    switch (step) {
    case PageStep::Init: {
        auto* zones = Ctrl<QComboBox>(kTimeZone);
        for (const TimeZone& zone : TimeZones()) {
            zones->addItem(QString::fromLatin1(zone.name), zone.code);
        }
        FillTexts(Ctrl<QComboBox>(kTimedInterval),
                  QStringList{CUfApp::GetLangText(1150_txt)} + TimedIntervals());
        FillTexts(Ctrl<QComboBox>(kReportType),
                  {QStringLiteral("ETSI LIP"), QStringLiteral("GGA"), QStringLiteral("GLL")});
        PageText::FillCombo(Ctrl<QComboBox>(kLipType), {1151_txt, 1152_txt});
        FillTexts(Ctrl<QComboBox>(kMaxAge), DataAges());
        FillTexts(Ctrl<QComboBox>(kCheckInterval), CheckIntervals());
        FillTexts(Ctrl<QComboBox>(kMinInterval), MinimumIntervals(true));
        // The distance steps by 100 and wraps from off to 10000 and back.
        Ctrl<CSubSpin>(kDistanceSpin)->SetNumericRange(0, kDistanceMax, kDistanceStep);
        break;
    }
    case PageStep::Loaded: {
        const long long hundreds = FieldBinding::Read(distance, Store());
        m_strLoadedDistance =
            hundreds == 0 ? CUfApp::GetLangText(90009_txt) : QString::number(hundreds * kDistanceStep);
        Ctrl<CSubEdit>(kDistance)->setText(m_strLoadedDistance);
        // The minimum report interval starts at 10 s for LIP reports and at 6 s for the others.
        const bool lip = FieldBinding::Read(VORL_FIELD(R, defaultReportType), Store()) == 0;
        auto* minimum = Ctrl<QComboBox>(kMinInterval);
        const QStringList texts = MinimumIntervals(lip);
        // Only the texts are replaced; clearing and refilling the list would lose the selected
        // entry.
        for (int k = 0; k < texts.size() && k < minimum->count(); ++k) {
            minimum->setItemText(k, texts[k]);
        }
        Ctrl<QLabel>(kMinIntervalLabel)->setText(CUfApp::GetLangText(lip ? 1153_txt : 1154_txt));
        break;
    }
    case PageStep::Saving: {
        for (int id : {kTargetId, kCommandId}) {
            OnIdKillFocus(id);
        }
        // Must come before OnDistanceKillFocus, which would change a loaded 20000 to 10000 and
        // make an untouched distance look edited.
        if (Ctrl<CSubEdit>(kDistance)->text() == m_strLoadedDistance) {
            break; // unchanged: the stored byte stays as it is
        }
        OnDistanceKillFocus();
        const QString text = Ctrl<CSubEdit>(kDistance)->text();
        // The division drops what is below 100 metres: 250 is stored as 2.
        const long long hundreds =
            text == CUfApp::GetLangText(90009_txt) ? 0 : text.trimmed().toLongLong() / kDistanceStep;
        FieldBinding::Write(distance, hundreds, Store());
        break;
    }
    case PageStep::Saved:
        break;
    }
}
