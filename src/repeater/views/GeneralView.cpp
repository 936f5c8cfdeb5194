#include "repeater/views/GeneralView.h"

#include "repeater/views/SpinRow.h"
#include "repeater/views/ViewControls.h"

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

#include <cmath>

using ViewControls::kIdMax;
using ViewControls::MakeCaption;

namespace {

constexpr int kHangMax = 7000;
constexpr int kPeriodMin = 15;
constexpr int kPeriodMax = 240;
constexpr int kHangStep = 500;
constexpr int kDeviationLimit = 4;
constexpr int kHangSpins[] = {3043, 3046, 3047, 3048};

QLineEdit* Edit(QWidget* parent, int id, int limit, const char* chars = "[0-9]*") {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    if (limit > 0) {
        edit->setMaxLength(limit);
    }
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(chars)), edit));
    return edit;
}

// The edit's number clamped to the range; an empty text counts as 0.
uint32_t Clamped(QLineEdit* edit, uint32_t min, uint32_t max) {
    const uint64_t value = edit->text().toULongLong();
    const auto clamped = static_cast<uint32_t>(std::clamp<uint64_t>(value, min, max));
    if (edit->text() != QString::number(clamped)) {
        const QSignalBlocker quiet(edit);
        edit->setText(QString::number(clamped));
    }
    return clamped;
}

} // namespace

GeneralView::GeneralView(QWidget* parent) : RepeaterView(2, parent), m_zones(TimeZones::Table()) {
    QFormLayout* form = TopLeftForm();
    m_pDeviceId = Edit(this, 3000, 8);
    form->addRow(MakeCaption(this, 3237, LangText("device_id"_key)), m_pDeviceId);
    m_pWorkMode = new QComboBox(this);
    m_pWorkMode->setObjectName(QStringLiteral("3006"));
    m_pWorkMode->addItems({LangText("asrepeater"_key), LangText("astxrx"_key)});
    m_pWorkMode->setEnabled(ModuleIni::GetModuleValue(QStringLiteral("t3")) != 0);
    form->addRow(MakeCaption(this, 3238, LangText("workmode"_key)), m_pWorkMode);
    const LangKey hangKeys[] = {"ghangtime"_key, "phangtime"_key, "ehangtime"_key, "changtime"_key};
    for (int i = 0; i < 4; ++i) {
        m_pHang[i] = Edit(this, 3002 + i, i == 0 ? 0 : 4);
        form->addRow(MakeCaption(this, 3240 + i, LangText(hangKeys[i])),
                     SpinRow::Numeric(m_pHang[i], kHangSpins[i], 0, kHangMax, kHangStep));
    }
    const bool idLimit = ModuleIni::GetModuleValue(QStringLiteral("idlimit")) == 1;
    m_pIdMin = Edit(this, 3602, 8);
    m_pIdMax = Edit(this, 1006, 8);
    QLabel* minLabel = MakeCaption(this, 3601, LangText("radioidmin"_key));
    QLabel* maxLabel = MakeCaption(this, 3603, LangText("radioidmax"_key));
    form->addRow(minLabel, m_pIdMin);
    form->addRow(maxLabel, m_pIdMax);
    for (QWidget* w : {static_cast<QWidget*>(minLabel), static_cast<QWidget*>(maxLabel),
                       static_cast<QWidget*>(m_pIdMin), static_cast<QWidget*>(m_pIdMax)}) {
        w->setVisible(idLimit);
    }
    m_pDeviation = Edit(this, 3265, kDeviationLimit, "[0-9.]*");
    QLabel* devLabel = MakeCaption(this, 3257, QStringLiteral("FSK FM Deviation"));
    QWidget* devRow = SpinRow::Numeric(m_pDeviation, 3256, 0.8, 1.2, 0.01);
    form->addRow(devLabel, devRow);
    const bool deviation = ModuleIni::GetModuleValue(QStringLiteral("fsk_fm_dev")) == 1;
    devLabel->setVisible(deviation);
    devRow->setVisible(deviation);
    m_pSync = new QCheckBox(LangText("en_time_sync"_key), this);
    m_pSync->setObjectName(QStringLiteral("3606"));
    m_pPeriod = Edit(this, 3609, 3);
    m_pZone = new QComboBox(this);
    m_pZone->setObjectName(QStringLiteral("3611"));
    for (const TimeZoneEntry& zone : m_zones) {
        m_pZone->addItem(zone.displayName);
    }
    QLabel* periodLabel = MakeCaption(this, 3608, LangText("bs_period"_key));
    QLabel* zoneLabel = MakeCaption(this, 3610, LangText("timezones"_key));
    form->addRow(m_pSync);
    QWidget* periodRow = SpinRow::Numeric(m_pPeriod, 3607, kPeriodMin, kPeriodMax, 1);
    form->addRow(periodLabel, periodRow);
    form->addRow(zoneLabel, m_pZone);
    const bool sync = ModuleIni::GetModuleValue(QStringLiteral("timesync")) == 1;
    for (QWidget* w :
         {static_cast<QWidget*>(m_pSync), static_cast<QWidget*>(periodRow), static_cast<QWidget*>(m_pZone),
          static_cast<QWidget*>(periodLabel), static_cast<QWidget*>(zoneLabel)}) {
        w->setVisible(sync);
    }
    Load();
    for (QLineEdit* edit :
         {m_pDeviceId, m_pHang[0], m_pHang[1], m_pHang[2], m_pHang[3], m_pIdMin, m_pIdMax, m_pDeviation}) {
        connect(edit, &QLineEdit::textChanged, this, &GeneralView::Store);
    }
    connect(m_pPeriod, &QLineEdit::textChanged, this, &GeneralView::OnPeriodEdited);
    connect(m_pWorkMode, &QComboBox::currentIndexChanged, this, &GeneralView::Store);
    connect(m_pZone, &QComboBox::currentIndexChanged, this, &GeneralView::Store);
    connect(m_pSync, &QCheckBox::toggled, this, [this](bool on) {
        m_pPeriod->setEnabled(on);
        m_pZone->setEnabled(on);
        Store();
    });
}

QString GeneralView::Caption() const {
    return LangText("genset"_key);
}

bool GeneralView::Exchange(bool store, QString* error) {
    if (!store) {
        Load();
        return true;
    }
    const bool stored = Store();
    if (!stored && error) {
        *error = LangText("invalid"_key);
    }
    return stored;
}

void GeneralView::Load() {
    const RepeaterData& data = RepeaterFiles::Current();
    m_bLoading = true;
    m_pDeviceId->setText(QString::number(data.GetBaseStationId()));
    // A mode the list does not offer shows no selection and is kept.
    const auto workMode = data.GetWorkMode();
    m_pWorkMode->setCurrentIndex(workMode >= 0 && workMode < m_pWorkMode->count() ? static_cast<int>(workMode)
                                                                                  : -1);
    RepeaterHangTimes hang;
    data.GetHangTimes(hang);
    const int32_t times[] = {hang.group, hang.privateCall, hang.emergency, hang.hang};
    for (int i = 0; i < 4; ++i) {
        m_pHang[i]->setText(QString::number(times[i]));
    }
    uint32_t min = 0;
    uint32_t max = 0;
    data.GetAccessIdRange(min, max);
    m_pIdMin->setText(QString::number(min));
    m_pIdMax->setText(QString::number(max));
    // Shown whole: a deviation such as 1.195 is longer than what the edit lets the user type.
    const QString deviation = QString::number(data.GetDigitalModCoef() / 1000.0, 'g', 6);
    m_pDeviation->setMaxLength(std::max<int>(kDeviationLimit, static_cast<int>(deviation.size())));
    m_pDeviation->setText(deviation);
    RepeaterTimeSync sync;
    data.GetTimeSync(sync);
    m_pPeriod->setText(QString::number(sync.period));
    m_pSync->setChecked(sync.enable != 0);
    m_pPeriod->setEnabled(sync.enable != 0);
    m_pZone->setEnabled(sync.enable != 0);
    int selected = -1;
    for (int i = 0; i < m_zones.size() && selected < 0; ++i) {
        if (sync.zoneName.isEmpty() ? m_zones[i].key == 1440 : m_zones[i].keyName == sync.zoneName) {
            selected = i;
        }
    }
    m_pZone->setCurrentIndex(selected);
    m_bLoading = false;
}

void GeneralView::OnPeriodEdited() {
    if (m_pPeriod->text().toInt() >= kPeriodMin) {
        Store();
    }
}

bool GeneralView::Store() {
    if (m_bLoading) {
        return true;
    }
    RepeaterData& data = RepeaterFiles::Current();
    data.SetBaseStationId(Clamped(m_pDeviceId, 1, kIdMax));
    RepeaterHangTimes hang;
    data.GetHangTimes(hang);
    int32_t* times[] = {&hang.group, &hang.privateCall, &hang.emergency, &hang.hang};
    for (int i = 0; i < 4; ++i) {
        *times[i] = static_cast<int32_t>(Clamped(m_pHang[i], 0, kHangMax));
    }
    data.SetHangTimes(hang);
    bool valid = true;
    bool ok = false;
    const double deviation = m_pDeviation->text().toDouble(&ok);
    if (ok) {
        data.SetDigitalModCoef(static_cast<uint32_t>((std::clamp(deviation, 0.8, 1.2) + 0.0005) * 1000));
    } else if (!m_pDeviation->text().isEmpty()) {
        Prompt::MessageBox(this, LangText("invalid"_key)); // the deviation keeps its stored value
        valid = false;
    }
    data.SetAccessIdRange(Clamped(m_pIdMin, 0, kIdMax), Clamped(m_pIdMax, 0, kIdMax));
    RepeaterTimeSync sync;
    data.GetTimeSync(sync);
    sync.enable = m_pSync->isChecked() ? 1 : 0;
    if (m_pPeriod->text().toInt() >= kPeriodMin) {
        sync.period = Clamped(m_pPeriod, kPeriodMin, kPeriodMax);
    }
    if (const int zone = m_pZone->currentIndex(); zone >= 0 && zone < m_zones.size()) {
        sync.zone = static_cast<uint32_t>(m_zones[zone].key);
        sync.zoneName = m_zones[zone].keyName;
    } // no selection keeps the stored zone
    data.SetTimeSync(sync);
    if (m_pWorkMode->currentIndex() >= 0) {
        data.SetWorkMode(m_pWorkMode->currentIndex() == 1 ? 1 : 0);
    }
    return valid;
}
