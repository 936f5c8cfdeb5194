#pragma once

#include "ui/FieldPage.h"

#include <QString>

// The radio's PDT home network in the regional layout: network type, province, city and county codes, base
// station number, provincial ID, control-channel and roaming type, and the 14-digit system code composed
// from the type and the four codes.
class CPdtNetQirvanFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kNetworkType = 15401;
    static constexpr int kProvince = 15402; // each edit's spin has the next id
    static constexpr int kCity = 15404;
    static constexpr int kCounty = 15406;
    static constexpr int kBaseStation = 15408;
    static constexpr int kProvincialId = 15410;
    static constexpr int kSystemCode = 15412;
    static constexpr int kControlType = 15413;
    static constexpr int kRoamingType = 15414;
    static constexpr int kClose = 15415;

    CPdtNetQirvanFrm();

protected:
    void PageRules(PageStep step) override;

private:
    void RebuildCode();

    bool m_bControlTypeChosen = false;
    QString m_strLoadedCode; // the stored code as loaded: its bytes stay while the code is not rebuilt
};
