/*
 * Sets up the accessory connector's pins, the alarm and ignition settings and their times. The
 * constructor lays out the controls and binds nearly all of them to fields; PageRules then fills
 * the lists and attaches the checks that run when an edit loses the focus. The pin lists start out
 * the same and are cut down by pin number. The working duration has no binding, because its zero
 * is shown as a word, so PageRules loads and saves it itself and compares it with
 * m_strLoadedDuration to see whether it was changed.
 */
#include "pages/general/AccessoriesFrm.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

// A row's index is also the index of the pin's record in the image: row 0 is pin 17 and row 6 is
// pin 26. Changing the order would attach the controls to other pins' records.
const CAccessoriesFrm::Pin CAccessoriesFrm::kPinTable[kPins] = {
    {17, 2015, 5604_txt, 1776, 1775, 1771, 1777, 1774}, {19, 2016, 5605_txt, 1779, 1778, 1781, 1780, 1782},
    {20, 2017, 5606_txt, 1784, 1783, 1786, 1785, 1787}, {21, 2018, 5607_txt, 1797, 1788, 1806, 1805, 1809},
    {22, 2019, 5608_txt, 1814, 1813, 1816, 1815, 1817}, {24, 2020, 5609_txt, 1819, 1818, 1821, 1820, 1822},
    {26, 2021, 5610_txt, 1824, 1823, 1826, 1825, 1827},
};

namespace {

using R = ACCESSORY_INFO;

struct PinFunction {
    int code;
    int text;
};
// The code is the combo's item data, and the removals in PageRules go by it, so the order here
// affects only the order in the list.
const PinFunction kFunctions[] = {
    {0, 5612_txt},  {1, 5613_txt},   {2, 5622_txt},   {8, 5630_txt},   {9, 5631_txt},
    {10, 5632_txt}, {129, 5616_txt}, {144, 5619_txt}, {145, 5620_txt}, {147, 5621_txt},
    {24, 5651_txt}, {25, 5652_txt},  {26, 5653_txt},  {27, 5654_txt},  {28, 5655_txt},
};
// The telemetry functions, offered on pins 19 to 24 only with the telemetry marker file.
constexpr int kTelemetry[] = {24, 25, 26, 27, 28};

// A member of pin k's record.
FieldAt PinField(int k, FieldAt member) {
    // Steps over k whole pin records from the start of the array, then narrows to the member
    // inside that record, so k must be below kPins.
    const FieldAt pins = VORL_FIELD(R, pins);
    return Within(FieldAt{pins.offset + static_cast<size_t>(k) * sizeof(ACCESSORY_PIN_INFO),
                          static_cast<int>(sizeof(ACCESSORY_PIN_INFO))},
                  member);
}

void Remove(QComboBox* combo, std::initializer_list<int> codes) {
    for (int code : codes) {
        CUfAppUi::DeleteComboItemByData(combo, code);
    }
}

// Text that is empty or not a number counts as 0, so the callers can clamp the result without a
// check of their own.
int Number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

CAccessoriesFrm::CAccessoriesFrm() : CFieldPage(5629_txt, 92060_txt, {ACCESSORY_SETTINGS}) {
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    form.Group(2014);
    form.SpinEdit(kDebounceTime, kDebounceSpin, kDebounceLabel, 5600_txt,
                  Bind::Number(VORL_FIELD(R, debounceTime), 0, 700))
        .Chars(digits, 3);
    for (int k = 0; k < kPins; ++k) {
        const Pin& pin = kPinTable[k];
        form.Group(pin.group, pin.caption);
        form.Combo(pin.function, pin.functionLabel, 5601_txt,
                   Bind::ItemRef(PinField(k, VORL_MEMBER(ACCESSORY_PIN_INFO, function))));
        form.Combo(pin.level, pin.levelLabel, 5602_txt,
                   Bind::ItemRef(PinField(k, VORL_MEMBER(ACCESSORY_PIN_INFO, activeLevel))));
        form.Check(pin.debounce, 5603_txt,
                   Bind::Check(PinField(k, VORL_MEMBER(ACCESSORY_PIN_INFO, debounce))));
    }
    form.Group(2022, 5615_txt);
    form.Combo(kAlarmType, kAlarmTypeLabel, 5615_txt, Bind::ItemRef(VORL_FIELD(R, alarmType)));
    // The working duration is the page's own: unlimited (stored 0) or 1..32 s.
    form.SpinEdit(kWorkDuration, kWorkDurationSpin, kWorkDurationLabel, 5611_txt);
    form.SpinEdit(kDelay, kDelaySpin, kDelayLabel, 5617_txt, Bind::Number(VORL_FIELD(R, delayTime), 0, 15))
        .Chars(digits, 2);
    form.Group(2023, 5625_txt);
    form.Combo(kIgnitionType, kIgnitionTypeLabel, 5625_txt, Bind::ItemRef(VORL_FIELD(R, ignitionType)));
    form.SpinEdit(kHours, kHoursSpin, kHoursLabel, 5627_txt,
                  Bind::Number(VORL_FIELD(R, shutdownHours), 0, kMaxShutdownSeconds / 3600))
        .Chars(digits, 2);
    form.SpinEdit(kMinutes, kMinutesSpin, kMinutesLabel, 5628_txt,
                  Bind::Number(VORL_FIELD(R, shutdownMinutes), 0, 59))
        .Chars(digits, 2);
    form.SpinEdit(kSeconds, kSecondsSpin, kSecondsLabel, 5624_txt,
                  Bind::Number(VORL_FIELD(R, shutdownSeconds), 0, 59))
        .Chars(digits, 2);
    form.Buttons(1066); // OK
}

// Puts in every function for every pin; PageRules removes afterwards what a pin does not offer.
void CAccessoriesFrm::FillPinFunctionCombo(QComboBox* combo) {
    combo->clear();
    for (const PinFunction& f : kFunctions) {
        combo->addItem(CUfApp::GetLangText(f.text), f.code);
    }
}

void CAccessoriesFrm::OnWorkDurationKillFocus() {
    auto* edit = Ctrl<CSubEdit>(kWorkDuration);
    const QStringList& values = Ctrl<CSubSpin>(kWorkDurationSpin)->Values();
    // The spin's values double as the list of permitted texts. Anything else, such as 40 or an
    // empty edit, becomes the first value, which is "unlimited". With no values in the list the
    // edit is left alone.
    if (!values.isEmpty() && !values.contains(edit->text().trimmed())) {
        edit->setText(values.first());
    }
}

// Limits each part by itself, then the sum, because the highest hour together with some minutes
// can exceed kMaxShutdownSeconds. Excess is cut off, not carried over: 0 h 75 min 20 s becomes 0 h
// 59 min 20 s, a total of 3560 s, as long as that is within the limit.
void CAccessoriesFrm::OnShutdownKillFocus() {
    const int hours = std::clamp(Number(Ctrl<CSubEdit>(kHours)->text()), 0, kMaxShutdownSeconds / 3600);
    const int minutes = std::clamp(Number(Ctrl<CSubEdit>(kMinutes)->text()), 0, 59);
    const int seconds = std::clamp(Number(Ctrl<CSubEdit>(kSeconds)->text()), 0, 59);
    const int total = std::min(hours * 3600 + minutes * 60 + seconds, kMaxShutdownSeconds);
    Ctrl<CSubEdit>(kHours)->setText(QString::number(total / 3600));
    Ctrl<CSubEdit>(kMinutes)->setText(QString::number(total % 3600 / 60));
    Ctrl<CSubEdit>(kSeconds)->setText(QString::number(total % 60));
}

void CAccessoriesFrm::PageRules(PageStep step) {
    const FieldAt duration = VORL_FIELD(R, workDuration);
    const QString unlimited = CUfApp::GetLangText(2250_txt);
    switch (step) {
    case PageStep::Init: {
        const bool telemetry = CBase::FileExists(g_strAppDir + QStringLiteral("/Telemtry.txt"));
        // Of the 15 functions, pin 26 keeps 0, 1, 2, 8, 9 and 10. Pin 17 keeps 0, 8, 9, 10, 129,
        // 144, 145 and 147, and the pins between them keep the same eight, plus the five telemetry
        // functions when the marker file exists.
        for (const Pin& pin : kPinTable) {
            auto* combo = Ctrl<QComboBox>(pin.function);
            FillPinFunctionCombo(combo);
            if (pin.number == 17) {
                Remove(combo, {1, 2});
            } else if (pin.number == 26) {
                Remove(combo, {129, 144, 145, 147});
            } else {
                Remove(combo, {1, 2});
            }
            if (pin.number == 17 || pin.number == 26 || !telemetry) {
                for (int code : kTelemetry) {
                    CUfAppUi::DeleteComboItemByData(combo, code);
                }
            }
            CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(pin.level), 5618_txt);
        }
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kAlarmType), 5614_txt);
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kIgnitionType), 5626_txt);
        auto* spin = Ctrl<CSubSpin>(kWorkDurationSpin);
        spin->ClearValues();
        // Must be added first, because OnWorkDurationKillFocus falls back to the first value.
        spin->AddValue(unlimited);
        for (int s = 1; s <= 32; ++s) {
            // Plain digits, the same form in which a stored duration is shown, so a loaded 5 is
            // found in the list.
            spin->AddValue(QString::asprintf("%d", s));
        }
        // Corrected as the user leaves an edit he worked in; a stored value only passed through keeps its
        // bytes.
        BindFocusLossCheck(Ctrl<CSubEdit>(kWorkDuration), [this] { OnWorkDurationKillFocus(); });
        // The three edits share one check, since the limit applies to their total and correcting
        // one may change the others.
        for (int id : {kHours, kMinutes, kSeconds}) {
            BindFocusLossCheck(Ctrl<CSubEdit>(id), [this] { OnShutdownKillFocus(); });
        }
        break;
    }
    case PageStep::Loaded: {
        const long long seconds = FieldBinding::Read(duration, Store());
        // The stored number is shown even if it is outside 1 to 32, and the text is remembered for
        // the comparison at saving.
        m_strLoadedDuration = seconds == 0 ? unlimited : QString::number(seconds);
        Ctrl<CSubEdit>(kWorkDuration)->setText(m_strLoadedDuration);
        break;
    }
    case PageStep::Saving: {
        const QString text = Ctrl<CSubEdit>(kWorkDuration)->text().trimmed();
        // An untouched duration is not written, so a stored 45 survives a save, while a 45 typed
        // over another value is turned into "unlimited" and stored as 0.
        if (text != m_strLoadedDuration) {
            // Repeated here because a save can come while the edit still has the focus, before its
            // own check has run.
            OnWorkDurationKillFocus();
            const QString shown = Ctrl<CSubEdit>(kWorkDuration)->text();
            FieldBinding::Write(duration, shown == unlimited ? 0 : Number(shown), Store());
        }
        break;
    }
    case PageStep::Saved:
        break;
    }
}
