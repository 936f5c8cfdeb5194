#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

#include <array>

class CDtmfEdit;
class QCheckBox;

// The 16 five-tone decode definitions: up to three received sequences under one five-tone system, a
// group-call flag for every tone of each sequence, the decode type, the acknowledge entries sent back and
// the alert and behaviour options. The number of sequences decides which sequence rows can be edited and
// each sequence's length which of its group-call boxes can be ticked.
class C5TDecodeDefineFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    static constexpr int kSequences = 3;
    static constexpr int kTones = 16;

    enum : int {
        kDecodeType = 1614,
        kDecodeTypeLabel = 1605,
        kSequenceCount = 1624,
        kSequenceCountLabel = 1623,
        kSystem = 1626,
        kSystemLabel = 1625,
        kSequenceGroup = 1622,
        kOptionGroup = 1633,
        kIndividualAlert = 1634,
        kGroupAlert = 1635,
        kMissedAlert = 1636,
        kMissedIndicator = 1637,
        kDecodeIndicator = 1651,
        kExternalAlarm = 1638,
        kAutoReset = 1639,
        kAnswerTimer = 1640,
        kCallBack = 1641,
        kFirstTone = 1386,
        kFirstToneSpin = 1649,
        kFirstToneLabel = 1648,
        kAutoAck = 1643,
        kAutoAckLabel = 1642,
        kForwardAck = 1645,
        kForwardAckLabel = 1644,
        kMatchingTelegram = 1647,
        kMatchingTelegramLabel = 1646,
        kOutputControl = 1653,
        kOutputControlLabel = 1652,
    };
    // Per sequence: its edit, its label, the label of its group-call row, the first group-call box and the
    // first position label above the boxes.
    static constexpr std::array<int, kSequences> kSequenceEdit{1650, 1007, 1008};
    static constexpr std::array<int, kSequences> kSequenceLabel{1628, 1630, 1632};
    static constexpr std::array<int, kSequences> kGroupRowLabel{1627, 1629, 1631};
    static constexpr std::array<int, kSequences> kFirstGroupBox{1283, 1299, 1315};
    static constexpr std::array<int, kSequences> kFirstPositionLabel{1654, 1670, 1686};

    C5TDecodeDefineFrm();

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;

private:
    void FillLists();
    void ApplySequenceCount();
    void UpdateGroupBits(int sequence);
    void OnSequenceCountChanged();
    bool Editable(int sequence, int tone) const;

    std::array<CDtmfEdit*, kSequences> m_sequence{};
    std::array<std::array<QCheckBox*, kTones>, kSequences> m_groupBox{};
    std::array<bool, kSequences> m_rowOn{};
};
