#pragma once

#include "repeater/views/RepeaterView.h"

class QComboBox;
class QLineEdit;
class UserEdit;

// The fan settings: switch-on, switch-off and power-amplifier protection temperatures, the SWR limit and the
// fan mode. Every change is stored at once; a temperature once the user has finished typing it, when the
// three are put in order (switch-off below switch-on below protection).
class FanView : public RepeaterView {
    Q_OBJECT
public:
    explicit FanView(QWidget* parent = nullptr);

    QString Caption() const override;
    bool Exchange(bool store, QString* error) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum Temperature { kSwitchOn, kSwitchOff, kProtection, kTemperatures };

    void Load();
    // The edited temperature and those its rule moved, stored.
    void OnTemperatureFinished(Temperature edited);
    void OnSwrChanged();
    void OnModeChosen();

    QLineEdit* m_pTemperature[kTemperatures] = {}; // 3481, 3482, 3480
    QLineEdit* m_pSwr = nullptr;                   // 3483
    QComboBox* m_pMode = nullptr;                  // 3577
};
