#pragma once

#include "ui/FieldPage.h"

#include <cstdint>

class QComboBox;

// The two standby channels and the power-on channel, each a (zone, channel) pair from the zones in use and
// the channels of the chosen zone. RefreshZoneCombos keeps an open page in step after zones or channels
// change.
class CGenChanFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kAutoStandby = 1064,
        kStandbyType = 1072,
        kReturnTime = 1073,
        kReturnSpin = 1074,
        kZone1 = 1075,
        kChannel1 = 1026,
        kZone2 = 1031,
        kChannel2 = 1077,
        kPowerOnZone = 1037,
        kPowerOnChannel = 1039,
    };
    CGenChanFrm();

    static void FillZoneChannelCombo(QComboBox* zoneCombo, QComboBox* channelCombo);
    // The zone lists filled again; each pair re-selected from the image. Type, remembered channels and the
    // hidden controls stay as they are.
    void RefreshZoneCombos();
    void RefreshFromImage(int topic) override;

    void OnStandbyType();
    void OnPowerOnZone();
    void OnPowerOnChannel();

protected:
    void PageRules(PageStep step) override;

private:
    struct Pair {
        int zone;
        int channel;
        FieldAt zoneAt;
        FieldAt channelAt;
    };
    static const Pair kPairs[3];

    void LoadPair(const Pair& pair);
    void OnStandbyChannel(int channelId, int otherId, int zoneId, uint16_t& remembered);

    uint16_t m_nRemembered1 = 0xFFFF;
    uint16_t m_nRemembered2 = 0xFFFF;
};
