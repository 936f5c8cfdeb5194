#pragma once

#include "repeater/views/RepeaterView.h"

class QComboBox;
class QLineEdit;

// The fan settings: switch-on, switch-off and power-amplifier protection temperatures, the SWR limit and the
// fan mode. Every change is stored at once; the three temperatures are kept in order (switch-off below
// switch-on below protection) as they are typed.
class FanView : public RepeaterView {
    Q_OBJECT
public:
    explicit FanView(QWidget* parent = nullptr);

    QString Caption() const override;
    bool Exchange(bool store, QString* error) override;

private:
    void Load();
    void Store();
    void OnSwitchOnChanged();
    void OnSwitchOffChanged();
    void OnProtectionChanged();

    QLineEdit* m_pSwitchOn = nullptr;   // 3481
    QLineEdit* m_pSwitchOff = nullptr;  // 3482
    QLineEdit* m_pProtection = nullptr; // 3480
    QLineEdit* m_pSwr = nullptr;        // 3483
    QComboBox* m_pMode = nullptr;       // 3577
    bool m_bLoading = false;
};
