#pragma once

#include "repeater/RepeaterRecords.h"
#include "repeater/views/RepeaterView.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One repeater channel: frequencies, power, bandwidth, colour code, squelch level and the CTCSS/DCS squelch
// of each direction, with the two buttons that derive one frequency from the other by an offset. Every change
// is written through to the channel table at once; a frequency outside the band and a tone outside its range
// are clamped when their edit loses focus.
class ChannelView : public RepeaterView {
    Q_OBJECT
public:
    ChannelView(int index, int kind, QWidget* parent = nullptr);

    QString Caption() const override;
    bool Exchange(bool store, QString* error) override;
    // The channel list and the tree change the same channel: the view shows the channel as it is now.
    void Activated() override { Load(); }
    int ChannelIndex() const { return m_nIndex; }

    void OnCopyTx();
    void OnCopyRx();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Side {
        QComboBox* kind = nullptr; // squelch kind 0..3
        QLineEdit* ctcss = nullptr;
        QLineEdit* dcs = nullptr;
    };
    void Build();
    void Load();
    void Store();
    // Whether the texts of the number edits hold only digits and "."; the first offending edit is named.
    bool ValidateEdits(QString* error);
    void ClampFrequency(QLineEdit* edit, bool store);
    void ClampTone(QLineEdit* edit);
    void ClampDcs(QLineEdit* edit);
    void ClampColourCode();
    void OnDcsEdited(QLineEdit* edit);
    void EnableTones(const Side& side);
    void Copy(QLineEdit* from, QLineEdit* to, const Side& fromSide, const Side& toSide, bool copyNone);
    static void StoreSide(const Side& side, uint8_t& kind, uint16_t& ctcss, uint16_t& dcs);

    int m_nIndex;
    int m_nKind;
    bool m_bLoading = false;
    QLineEdit* m_pTxFreq = nullptr;     // 3011
    QLineEdit* m_pRxFreq = nullptr;     // 3012
    QComboBox* m_pPower = nullptr;      // 3013
    QComboBox* m_pBandwidth = nullptr;  // 3014
    QLineEdit* m_pColourCode = nullptr; // 3021
    QComboBox* m_pSquelch = nullptr;    // 3264
    QLineEdit* m_pOffset = nullptr;     // 3251
    QLabel* m_pInfo = nullptr;          // 3041
    Side m_tx;                          // 3018, 3035, 3046
    Side m_rx;                          // 3019, 3048, 3057
    std::vector<QWidget*> m_analogOnly;
    std::vector<QWidget*> m_digitalOnly;
};
