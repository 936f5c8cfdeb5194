#pragma once

#include "repeater/views/RepeaterView.h"
#include "repeater/views/TimeZones.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The repeater's general settings: device id, work mode, hang times, the radio ids allowed to access, the
// FSK FM deviation and network time synchronisation with its time zone. Every change is stored at once,
// each value clamped to its range first.
class GeneralView : public RepeaterView {
    Q_OBJECT
public:
    explicit GeneralView(QWidget* parent = nullptr);

    QString Caption() const override;
    bool Exchange(bool store, QString* error) override;
    const QList<TimeZoneEntry>& Zones() const { return m_zones; }

private:
    void Load();
    // False when the deviation is no number (the user is told; it keeps its stored value).
    bool Store();
    void OnPeriodEdited();

    QList<TimeZoneEntry> m_zones;
    QLineEdit* m_pDeviceId = nullptr;  // 3000
    QComboBox* m_pWorkMode = nullptr;  // 3006
    QLineEdit* m_pHang[4] = {};        // 3002..3005: group, private, emergency, channel
    QLineEdit* m_pIdMin = nullptr;     // 3602
    QLineEdit* m_pIdMax = nullptr;     // 1006
    QLineEdit* m_pDeviation = nullptr; // 3265
    QCheckBox* m_pSync = nullptr;      // 3606
    QLineEdit* m_pPeriod = nullptr;    // 3609
    QComboBox* m_pZone = nullptr;      // 3611
    bool m_bLoading = false;
};
