#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class CSubEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

// The choice of radio kind, model, sub-type and band (with the limits, intermediate frequency and options of
// a custom band). A confirmed new choice closes every page, sets the current-model globals, resets the image
// to the new model's defaults and rebuilds tree and menus.
class CRadioModelDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRadioModelDlg(QWidget* parent = nullptr);

    void OnSelchangeKind();
    void OnSelchangeModel();
    void OnSelchangeBand();
    void OnOk();

    // 1 while the custom band's section is shown.
    bool IsExpanded() const { return m_bExpanded; }

    // The IF typed in MHz as whole Hz, rounded half up to 10 Hz (49.950015 gives 49,950,020).
    static uint32_t IfHzFromMhz(double mhz);

private:
    void FillKindList();
    void FillModelList();
    void FillBandList();
    void FillDigitalSubTypes();
    void FillAnalogSubTypes();
    void LoadFromCurrent();
    void ShowBandFields();
    void UpdateLayout();
    QString DisplayName(const QString& model) const;
    QString BandModel(const QString& text) const;

    QComboBox* m_pKind = nullptr;
    QComboBox* m_pModel = nullptr;
    QComboBox* m_pSubType = nullptr;
    QComboBox* m_pBand = nullptr;
    QLineEdit* m_pLow = nullptr;
    QLineEdit* m_pHigh = nullptr;
    CSubEdit* m_pIf = nullptr;
    QCheckBox* m_pDoubling = nullptr;
    QComboBox* m_pConversion = nullptr;
    QComboBox* m_pPolarity = nullptr;
    QGroupBox* m_pLower = nullptr;
    bool m_bExpanded = true;
    std::array<uint8_t, 264> m_info{}; // the working RADIO_INFO record
};
