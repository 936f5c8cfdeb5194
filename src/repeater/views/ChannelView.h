#pragma once

#include "repeater/RepeaterKeySet.h"
#include "repeater/RepeaterRecords.h"
#include "repeater/views/RepeaterView.h"

#include <vector>

class CSubSpin;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One repeater channel: frequencies, power, bandwidth, colour code, squelch level and the CTCSS/DCS squelch
// of each direction, with the two buttons that derive one frequency from the other by an offset. Every change
// of the user's is written through to the channel table at once, and only it; a frequency outside the band
// and a tone outside its range are clamped once the user has finished typing them.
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

private:
    // The squelch of one direction: its kind list, tone boxes and their keys.
    struct Side {
        QComboBox* kind = nullptr; // squelch kind 0..3
        QLineEdit* ctcss = nullptr;
        QLineEdit* dcs = nullptr;
        const char* kindKey = nullptr;
        const char* ctcssKey = nullptr;
        const char* dcsKey = nullptr;
    };
    void Build();
    // The edit (with its arrows) stores its key as the user changes it; finished, its check runs.
    void Watch(QLineEdit* edit, CSubSpin* spin, const char* key, void (ChannelView::*finished)(QLineEdit*));
    void Load();
    // Writes the keys named from what the boxes show: a tone only while its side's squelch kind uses it, a
    // list's value only while it shows one. The other keys of the channel stay as they are.
    void Store(const RepeaterKeySet& keys);
    // Whether the texts of the number edits hold only digits and "."; the first offending edit is named.
    bool ValidateEdits(QString* error);
    void ClampFrequency(QLineEdit* edit);
    void ClampTone(QLineEdit* edit);
    void ClampDcs(QLineEdit* edit);
    void ClampColourCode(QLineEdit* edit);
    void OnDcsEdited(QLineEdit* edit);
    void EnableTones(const Side& side);
    void Copy(QLineEdit* from, QLineEdit* to, const char* toKey, const Side& fromSide, const Side& toSide,
              bool copyNone);
    static void StoreSide(const Side& side, const RepeaterKeySet& keys, uint8_t& kind, uint16_t& ctcss,
                          uint16_t& dcs, RepeaterKeySet& written);

    int m_nIndex;
    int m_nKind;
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
