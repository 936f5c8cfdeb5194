/*
 * Fills a form from the current RepeaterData and writes the user's changes back as they are made.
 * The constructor builds most number boxes from NumberBox rows, names each control after its
 * numeric id and ties the signals to the Store methods; Box and Load find edits again by those
 * ids. Where a setter takes a whole group of values, a list of keys names the ones meant. Only the
 * period can wait: m_bPeriodPending holds it back until FinishPeriod runs, at the end of the edit
 * or from Exchange.
 */
#include "repeater/views/GeneralView.h"

#include "repeater/views/SpinRow.h"
#include "repeater/views/UserEdit.h"
#include "repeater/views/ViewControls.h"
#include "ui/FieldTable.h"

#include "common/LangKeyTexts.h"
#include "common/ModuleIni.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <utility>

using ViewControls::Clamped;
using ViewControls::kIdMax;
using ViewControls::MakeCaption;
using ViewControls::ShowClamped;

// The device id, the hang times and the access range: the clamp before each store, and what stores.
struct GeneralView::NumberBox {
    int id;
    int captionId;
    LangKey caption;
    int limit; // 0: none
    // Both ends are allowed values. They bound the stored number, the shown number and the arrows
    // alike.
    uint32_t min, max;
    const char* key;
    int spinId; // 0: none; the arrows step by 500
};

namespace {

constexpr int kHangMax = 7000;
constexpr int kPeriodMin = 15;
constexpr int kPeriodMax = 240;
constexpr int kHangStep = 500;
// Counted in characters, so the point takes one of them: 1.05 fits.
constexpr int kDeviationLimit = 4;
// Three digits still allow 999, so the clamp to kPeriodMax is needed as well.
constexpr int kPeriodLimit = 3;

// The validator limits which characters may be typed, not the value: the empty text passes, and
// with the deviation's pattern so does 1..2, which is why the deviation is parsed again before
// use. The object name is what Box searches for.
QLineEdit* Edit(QWidget* parent, int id, int limit, const char* chars = "[0-9]*") {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    if (limit > 0) {
        edit->setMaxLength(limit);
    }
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(chars)), edit));
    return edit;
}

} // namespace

// Every control is created even when module.ini hides it, because Load fills them all without
// asking whether they are shown.
GeneralView::GeneralView(QWidget* parent) : RepeaterView(2, parent), m_zones(TimeZones::Table()) {
    // These tables must be static: the signal handlers below keep the address of their row and use
    // it long after the constructor has returned.
    static const NumberBox kDeviceId = {3000, 3237, "device_id"_key, 8, 1, kIdMax, "bs_id", 0};
    static const NumberBox kHangTimes[] = {
        {3002, 3240, "ghangtime"_key, 0, 0, kHangMax, "group_hangtime", 3043},
        {3003, 3241, "phangtime"_key, 4, 0, kHangMax, "prv_hangtime", 3046},
        {3004, 3242, "ehangtime"_key, 4, 0, kHangMax, "emerg_hangtime", 3047},
        {3005, 3243, "changtime"_key, 4, 0, kHangMax, "hangtime", 3048},
    };
    static const NumberBox kAccessIds[] = {
        {3602, 3601, "radioidmin"_key, 8, 0, kIdMax, "min_access_msid", 0},
        {1006, 3603, "radioidmax"_key, 8, 0, kIdMax, "max_access_msid", 0},
    };
    QFormLayout* form = TopLeftForm();
    // A number box with its caption (and arrows); each change of the user's is stored at once.
    const auto addNumber = [this, form](const NumberBox& box) {
        QLineEdit* edit = Edit(this, box.id, box.limit);
        QLabel* label = MakeCaption(this, box.captionId, LangText(box.caption));
        CSubSpin* spin = nullptr;
        if (box.spinId) {
            form->addRow(label, SpinRow::Numeric(edit, box.spinId, box.min, box.max, kHangStep, &spin));
        } else {
            form->addRow(label, edit);
        }
        auto* user = new UserEdit(edit, spin);
        // The address of the row is copied into the handler; a captured reference to the lambda's
        // own parameter would dangle once addNumber returns.
        connect(user, &UserEdit::Changed, this, [this, at = &box] { StoreNumber(*at); });
        connect(user, &UserEdit::Finished, this, [edit, at = &box] { ShowClamped(edit, at->min, at->max); });
        return std::pair{label, edit};
    };
    addNumber(kDeviceId);
    m_pWorkMode = new QComboBox(this);
    m_pWorkMode->setObjectName(QStringLiteral("3006"));
    // The order of the items is the stored value: index 0 is stored as 0 and index 1 as 1, and
    // Load selects by the same number.
    m_pWorkMode->addItems({LangText("asrepeater"_key), LangText("astxrx"_key)});
    m_pWorkMode->setEnabled(ModuleIni::GetModuleValue(QStringLiteral("t3")) != 0);
    form->addRow(MakeCaption(this, 3238, LangText("workmode"_key)), m_pWorkMode);
    for (const NumberBox& box : kHangTimes) {
        addNumber(box);
    }
    const bool idLimit = ModuleIni::GetModuleValue(QStringLiteral("idlimit")) == 1;
    for (const NumberBox& box : kAccessIds) {
        const auto [label, edit] = addNumber(box);
        label->setVisible(idLimit);
        edit->setVisible(idLimit);
    }
    m_pDeviation = Edit(this, 3265, kDeviationLimit, "[0-9.]*");
    QLabel* devLabel = MakeCaption(this, 3257, QStringLiteral("FSK FM Deviation"));
    CSubSpin* devSpin = nullptr;
    QWidget* devRow = SpinRow::Numeric(m_pDeviation, 3256, 0.8, 1.2, 0.01, &devSpin);
    form->addRow(devLabel, devRow);
    const bool deviation = ModuleIni::GetModuleValue(QStringLiteral("fsk_fm_dev")) == 1;
    devLabel->setVisible(deviation);
    devRow->setVisible(deviation);
    auto* deviationEdit = new UserEdit(m_pDeviation, devSpin);
    connect(deviationEdit, &UserEdit::Changed, this, &GeneralView::StoreDeviation);
    connect(deviationEdit, &UserEdit::Finished, this, &GeneralView::FinishDeviation);
    m_pSync = new QCheckBox(LangText("en_time_sync"_key), this);
    m_pSync->setObjectName(QStringLiteral("3606"));
    m_pPeriod = Edit(this, 3609, kPeriodLimit);
    m_pZone = new QComboBox(this);
    m_pZone->setObjectName(QStringLiteral("3611"));
    for (const TimeZoneEntry& zone : m_zones) {
        m_pZone->addItem(zone.displayName);
    }
    QLabel* periodLabel = MakeCaption(this, 3608, LangText("bs_period"_key));
    QLabel* zoneLabel = MakeCaption(this, 3610, LangText("timezones"_key));
    form->addRow(m_pSync);
    CSubSpin* periodSpin = nullptr;
    QWidget* periodRow = SpinRow::Numeric(m_pPeriod, 3607, kPeriodMin, kPeriodMax, 1, &periodSpin);
    form->addRow(periodLabel, periodRow);
    form->addRow(zoneLabel, m_pZone);
    const bool sync = ModuleIni::GetModuleValue(QStringLiteral("timesync")) == 1;
    // The period is hidden through its row, so that the edit and its arrows go together.
    for (QWidget* w :
         {static_cast<QWidget*>(m_pSync), static_cast<QWidget*>(periodRow), static_cast<QWidget*>(m_pZone),
          static_cast<QWidget*>(periodLabel), static_cast<QWidget*>(zoneLabel)}) {
        w->setVisible(sync);
    }
    auto* period = new UserEdit(m_pPeriod, periodSpin);
    connect(period, &UserEdit::Changed, this, &GeneralView::StorePeriod);
    connect(period, &UserEdit::Finished, this, &GeneralView::FinishPeriod);
    // Filling the controls stores nothing through the three connections below: activated and
    // clicked follow the user's actions, not setCurrentIndex or setChecked.
    Load();
    connect(m_pWorkMode, &QComboBox::activated, this, &GeneralView::StoreWorkMode);
    connect(m_pZone, &QComboBox::activated, this, &GeneralView::StoreZone);
    connect(m_pSync, &QCheckBox::clicked, this, &GeneralView::StoreSyncEnable);
}

QString GeneralView::Caption() const {
    return LangText("genset"_key);
}

// The search goes through nested widgets too, so an edit inside a spin row is found. An id must be
// unique among the view's line edits; an unknown one gives null.
QLineEdit* GeneralView::Box(int id) const {
    return findChild<QLineEdit*>(QString::number(id));
}

// The waiting period is stored before the deviation is checked, so it is kept even when the
// deviation makes the call return false. An empty deviation passes and leaves the stored one
// alone.
bool GeneralView::Exchange(bool store, QString* error) {
    if (!store) {
        Load();
        return true;
    }
    // Every change was stored as it was made, but for a period typed below its range and a deviation that is
    // no number.
    if (m_bPeriodPending) {
        FinishPeriod();
    }
    bool number = false;
    m_pDeviation->text().toDouble(&number);
    if (!number && !m_pDeviation->text().isEmpty()) {
        Prompt::MessageBox(this, LangText("invalid"_key)); // the deviation keeps its stored value
        if (error) {
            *error = LangText("invalid"_key);
        }
        return false;
    }
    return true;
}

// Shows the current data and drops whatever was typed but not stored, such as a waiting period.
void GeneralView::Load() {
    const RepeaterData& data = RepeaterFiles::Current();
    FieldBinding::SetTextFitting(Box(3000), QString::number(data.GetBaseStationId()));
    // A mode the list does not offer shows no selection and is kept.
    const auto workMode = data.GetWorkMode();
    m_pWorkMode->setCurrentIndex(workMode >= 0 && workMode < m_pWorkMode->count() ? static_cast<int>(workMode)
                                                                                  : -1);
    RepeaterHangTimes hang;
    data.GetHangTimes(hang);
    // The order must follow the ids 3002 to 3005, since the loop finds the box for times[i] as
    // 3002 + i.
    const int32_t times[] = {hang.group, hang.privateCall, hang.emergency, hang.hang};
    for (int i = 0; i < 4; ++i) {
        FieldBinding::SetTextFitting(Box(3002 + i), QString::number(times[i]));
    }
    uint32_t min = 0;
    uint32_t max = 0;
    data.GetAccessIdRange(min, max);
    FieldBinding::SetTextFitting(Box(3602), QString::number(min));
    FieldBinding::SetTextFitting(Box(1006), QString::number(max));
    // Shown whole: a deviation such as 1.195 is longer than what the edit lets the user type.
    FieldBinding::SetTextFitting(m_pDeviation, QString::number(data.GetDigitalModCoef() / 1000.0, 'g', 6));
    RepeaterTimeSync sync;
    data.GetTimeSync(sync);
    FieldBinding::SetTextFitting(m_pPeriod, QString::number(sync.period));
    m_bPeriodPending = false;
    m_pSync->setChecked(sync.enable != 0);
    m_pPeriod->setEnabled(sync.enable != 0);
    m_pZone->setEnabled(sync.enable != 0);
    // The first zone whose keyName equals the stored name is selected. Without a stored name the
    // entry with key 1440 is taken; if nothing matches, the index stays -1 and the list shows no
    // selection.
    int selected = -1;
    for (int i = 0; i < m_zones.size() && selected < 0; ++i) {
        if (sync.zoneName.isEmpty() ? m_zones[i].key == 1440 : m_zones[i].keyName == sync.zoneName) {
            selected = i;
        }
    }
    m_pZone->setCurrentIndex(selected);
}

// The id picks the setter. For the access range and the hang times the one value is put in every
// place of the group, and the row's key tells which is meant: 500 typed in box 3602 is passed as
// 500, 500 with min_access_msid.
void GeneralView::StoreNumber(const NumberBox& box) {
    RepeaterData& data = RepeaterFiles::Current();
    const uint32_t value = Clamped(Box(box.id), box.min, box.max);
    if (box.id == 3000) {
        data.SetBaseStationId(value);
    } else if (box.id == 3602 || box.id == 1006) {
        data.SetAccessIdRange(value, value, {box.key});
    } else {
        const auto ms = static_cast<int32_t>(value);
        data.SetHangTimes({ms, ms, ms, ms, ms}, {box.key});
    }
}

void GeneralView::StoreDeviation() {
    bool ok = false;
    const double deviation = m_pDeviation->text().toDouble(&ok);
    if (ok) {
        // Stored in thousandths. The added half thousandth turns the cut of the cast into
        // rounding: 0.95 gives 950.5 and is stored as 950, where a product a hair under 950 would
        // end as 949. While 0.95 is typed, the leading 0 is clamped and stored as 800.
        RepeaterFiles::Current().SetDigitalModCoef(
            static_cast<uint32_t>((std::clamp(deviation, 0.8, 1.2) + 0.0005) * 1000));
    }
}

// This only tells the user. The text stays in the box, so Exchange goes on refusing until it is a
// number, is emptied or is loaded anew.
void GeneralView::FinishDeviation() {
    bool ok = false;
    m_pDeviation->text().toDouble(&ok);
    if (!ok && !m_pDeviation->text().isEmpty()) {
        Prompt::MessageBox(this, LangText("invalid"_key)); // the deviation keeps its stored value
    }
}

void GeneralView::StorePeriod() {
    // A period below its range is not stored while it is typed: 9 may become 90.
    m_bPeriodPending = m_pPeriod->text().toInt() < kPeriodMin;
    if (m_bPeriodPending) {
        return;
    }
    // The current group is read first, so that the fields not edited here go back as they were.
    RepeaterTimeSync sync;
    RepeaterFiles::Current().GetTimeSync(sync);
    // With 300 typed, 3 waits, 30 is stored as it stands and 300 is stored as 240.
    sync.period = Clamped(m_pPeriod, kPeriodMin, kPeriodMax);
    RepeaterFiles::Current().SetTimeSync(sync, {"time_broadcast_period"});
}

// The box shows the clamped period in any case, but a store is needed only if StorePeriod held the
// value back: 9 becomes 15 in the box and in the data. Clearing the flag keeps a later Exchange
// from storing it again.
void GeneralView::FinishPeriod() {
    const uint32_t period = ShowClamped(m_pPeriod, kPeriodMin, kPeriodMax);
    if (m_bPeriodPending) {
        RepeaterTimeSync sync;
        RepeaterFiles::Current().GetTimeSync(sync);
        sync.period = period;
        RepeaterFiles::Current().SetTimeSync(sync, {"time_broadcast_period"});
        m_bPeriodPending = false;
    }
}

// Switching off only disables the period and the zone; their stored values are kept for the next
// time.
void GeneralView::StoreSyncEnable() {
    const bool on = m_pSync->isChecked();
    m_pPeriod->setEnabled(on);
    m_pZone->setEnabled(on);
    RepeaterTimeSync sync;
    RepeaterFiles::Current().GetTimeSync(sync);
    sync.enable = on ? 1 : 0;
    RepeaterFiles::Current().SetTimeSync(sync, {"enable_net_time_sync"});
}

void GeneralView::StoreZone() {
    const int zone = m_pZone->currentIndex();
    if (zone < 0 || zone >= m_zones.size()) {
        return;
    }
    RepeaterTimeSync sync;
    RepeaterFiles::Current().GetTimeSync(sync);
    // The number and the name are stored together, under two keys, so that they describe the same
    // zone. Load goes by the name.
    sync.zone = static_cast<uint32_t>(m_zones[zone].key);
    sync.zoneName = m_zones[zone].keyName;
    RepeaterFiles::Current().SetTimeSync(sync, {"time_zone", "tz_stand_name"});
}

void GeneralView::StoreWorkMode() {
    // No selection means Load met a mode the list does not offer; nothing is stored then.
    if (m_pWorkMode->currentIndex() >= 0) {
        RepeaterFiles::Current().SetWorkMode(m_pWorkMode->currentIndex() == 1 ? 1 : 0);
    }
}
