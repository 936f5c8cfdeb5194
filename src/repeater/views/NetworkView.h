#pragma once

#include "repeater/RepeaterKeySet.h"
#include "repeater/views/RepeaterView.h"

#include <cstdint>

class CIpAddressEdit;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The repeater's network settings: address mode, link mode with server and ports, time slots, beacon, link
// encryption, AIS registration with the link timers, SNMP and the T3 controller. Unlike the other views it
// loads when its window becomes active and stores when it stops being active, when one of its buttons is
// clicked and when the main frame asks; it stores the keys of what the user changed, nothing else. Settings
// the repeater cannot work with (no local or server address, server port 0, a community or key it cannot
// take) are not stored; the main frame's store names the field.
class NetworkView : public RepeaterView {
    Q_OBJECT
public:
    explicit NetworkView(QWidget* parent = nullptr);

    QString Caption() const override;
    bool Exchange(bool store, QString* error) override;
    void Opened() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void Load();
    // Clamps the numbers, then stores both records; false (error names the field) when the network record
    // cannot be stored; the timers are stored all the same.
    bool Store(QString* error);
    void StoreQuietly();
    void ClampNumbers();
    void ApplyLinkState(int state);
    // True when the key's text changed.
    bool SetKeyLength(int digits);
    void EnableAis();
    void OnEncryptClicked();
    void OnSpin(int id);
    // The control's key is to be stored: the user changed it, or a change of the user's changed it.
    void Mark(int id);
    void OnActiveChanged(bool active);

    QRadioButton* Radio(int id) const;
    QLineEdit* Edit(int id) const;
    CIpAddressEdit* Address(int id) const;
    QCheckBox* Check(int id) const;
    void Enable(std::initializer_list<int> ids, bool enable);
    void ShowNumber(int id, uint32_t value);

    bool m_bLoading = false;
    RepeaterKeySet m_pending; // the keys of what the user changed that are not stored yet
    bool m_bUnstored = false; // the last quiet store was refused: the controls keep what the user typed
    // module.ini shows the SNMP group, or the stored community cannot be sent
    bool m_bSnmpShown = false;
};
