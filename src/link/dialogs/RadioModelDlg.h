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

    // The IF typed in MHz as whole Hz, rounded half up to 10 Hz (49.950015 gives 49,950,020); 0 when the
    // text is no positive number or the Hz do not fit the record's unsigned 32-bit field.
    static uint32_t IfHzFromMhz(double mhz);
    // Why a custom band cannot be stored, as a language text number, or 0 when it can: both edges whole MHz
    // from 1 to 65535 (their 16-bit fields), the low edge below the high one, and an IF that IfHzFromMhz
    // takes.
    static int CustomBandFault(double low, double high, double ifMhz);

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
