#pragma once

#include "repeater/views/RepeaterView.h"
#include "repeater/views/TimeZones.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class UserEdit;

// The repeater's general settings: device id, work mode, hang times, the radio ids allowed to access, the
// FSK FM deviation and network time synchronisation with its time zone. Each change of the user's is stored
// at once, a number clamped to its range first; what the user leaves alone is kept as it is stored.
class GeneralView : public RepeaterView {
    Q_OBJECT
public:
    explicit GeneralView(QWidget* parent = nullptr);

    QString Caption() const override;
    bool Exchange(bool store, QString* error) override;
    const QList<TimeZoneEntry>& Zones() const { return m_zones; }

private:
    // A number box: its control, caption, character limit, range and the key it stores.
    struct NumberBox;
    void Load();
    // The number the user changes, clamped and stored as it is typed; the box shows it clamped once the edit
    // is finished.
    void StoreNumber(const NumberBox& box);
    // A deviation that is a number is stored as it is typed; one that is no number when the edit is finished
    // is told to the user and keeps its stored value.
    void StoreDeviation();
    void FinishDeviation();
    // A period below its range waits until the edit is finished (9 may become 90), then is stored clamped.
    void StorePeriod();
    void FinishPeriod();
    void StoreSyncEnable();
    void StoreZone();
    void StoreWorkMode();
    QLineEdit* Box(int id) const;

    QList<TimeZoneEntry> m_zones;
    QComboBox* m_pWorkMode = nullptr;  // 3006
    QLineEdit* m_pDeviation = nullptr; // 3265
    QCheckBox* m_pSync = nullptr;      // 3606
    QLineEdit* m_pPeriod = nullptr;    // 3609
    QComboBox* m_pZone = nullptr;      // 3611
    bool m_bPeriodPending = false;     // typed below its range: stored, clamped, by the next store asked for
};
