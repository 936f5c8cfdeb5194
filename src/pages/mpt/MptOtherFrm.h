#pragma once

#include "codeplug/rules/AreaSet.h"
#include "ui/AreaViewer.h"
#include "ui/FieldPage.h"

#include <QString>

#include <cstdint>
#include <vector>

// The radio's own MPT identity and the numbering rules of the current MPT system: dial rule, numbering
// variant, own prefix, fleets and number, standby group, emergency alarm address, trunking-system variant and
// the audio switches. A change of the dial rule or the numbering variant rebuilds the tables that depend on
// it at once (closing the pages that show them first); invalid entries silently get the last accepted value
// back. A stored value the page shows corrected is stored corrected only once the user edits it.
class CMptOtherFrm : public CFieldPage, public CAreaViewer {
    Q_OBJECT
public:
    static constexpr int kPrefix = 1933;
    static constexpr int kOwnFleet = 1935;
    static constexpr int kOwnFleetSpin = 3650;
    static constexpr int kGroupFleet = 1937;
    static constexpr int kGroupFleetSpin = 3664;
    static constexpr int kGroupFleetLabel = 1936;
    static constexpr int kOwnNumber = 1939;
    static constexpr int kStandby = 3480;
    static constexpr int kDialRule = 1998;
    static constexpr int kVariant = 1999;
    static constexpr int kAlarmAddress = 1946;
    static constexpr int kAlarmLabel = 1947;
    static constexpr int kCurrentGroup = 3643;
    static constexpr int kSystemVariants[6] = {3637, 3638, 3639, 3033, 3640, 3659};
    static constexpr int kSwitch1 = 3641;
    static constexpr int kSwitch2 = 3642;
    static constexpr int kCompanding = 1356;
    static constexpr int kScrambling = 3645;
    static constexpr int kEmphasis = 1424;
    static constexpr int kClose = 1148;

    CMptOtherFrm();

    // Its own blocks, and the contacts its standby group list offers.
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void PageRules(PageStep step) override;

private:
    int Rule() const;
    void LoadIrregular();
    void SaveIrregular();
    void FillStandbyList();
    void OnDialRuleChange(bool loading);
    void OnFleetSizeChange(bool loading);
    void CheckPrefix();
    void CheckOwnFleet();
    void CheckGroupFleet();
    void CheckOwnNumber();
    void CheckAlarmAddress();
    void ApplyCurrentGroup();
    void SetAlarmAddress(const QString& text);
    void Changed(const CAreaSet& areas);

    QString m_strPrefix;
    QString m_strOwnFleet;
    QString m_strOwnNumber;
    QString m_strAlarm;
    // The dial rule and the texts of the identity edits as the page loaded them (a value out of range shown
    // corrected): an edit the user left as it was under the same rule keeps its bytes.
    struct LoadedIdentity {
        int rule = -1;
        QString prefix, ownFleet, ownNumber, groupFleet, alarm;
    };
    LoadedIdentity m_loaded;
    std::vector<uint16_t> m_ownFleets;
    std::vector<uint16_t> m_groupFleets;
};
