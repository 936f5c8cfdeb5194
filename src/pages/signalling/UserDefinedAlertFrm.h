#pragma once

#include "pages/signalling/AlertPlayer.h"
#include "ui/SettingsPage.h"

#include <memory>

class CMSHFlexGrid;
class CSubEdit;
class CSubTabCtrl;
class QCheckBox;
class QLabel;

// The eight user-defined alert tones, one on each tab: a melody of up to 14 steps (a frequency or a pause,
// and a duration) played a number of times with an interval between the passes. A zero duration ends the
// melody. Alarm clocks and the two-tone and DTMF decode entries name an alert; switching an alert off clears
// them. Play sounds the shown melody on the PC's sound output without holding up the page; changing the tab,
// leaving or closing the page stops it. OK closes the page with what it holds; Cancel (and the frame's close
// box) puts back what the page changed since it opened.
class CUserDefinedAlertFrm : public CSettingsPage {
    Q_OBJECT
public:
    enum : int {
        kTabs = 1006,
        kEnable = 1015,
        kLoops = 1218,
        kLoopsSpin = 1214,
        kLoopsLabel = 1217,
        kInterval = 1215,
        kIntervalSpin = 1216,
        kIntervalLabel = 1219,
        kGrid = 1189,
        kEdit = 1220,
        kPlay = 1529,
        kStop = 1528,
        kIcon = 1532,
        kOk = 1066,
        kCancel = 1088,
    };
    static constexpr int kAlerts = 8;
    static constexpr int kSteps = AlertPattern::kSteps;
    static constexpr int kFrequencyColumn = 1;
    static constexpr int kDurationColumn = 2;

    CUserDefinedAlertFrm();
    ~CUserDefinedAlertFrm() override;

    int ShownAlert() const { return m_nAlert; }
    CMSHFlexGrid* Grid() const { return m_pGrid; }
    CAlertPlayer& Player() { return *m_pPlayer; }
    bool Playing() const { return m_pPlayer->Busy(); }

protected:
    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadAlert(int alert);
    void SaveAlert(int alert);
    void EnableAlertControls(bool on);
    void ShowDefaults();
    void ClearControls();
    void OnEnableClicked();
    void OnTabChanging(int newIndex, bool* allow);
    void OnTabChanged(int index);
    void OnGridClick();
    void CommitEdit();
    void HideEditor();
    void TabToNextCell();
    void OnPlay();
    void OnStop();
    void OnPlayerFinished(const QString& error);
    void ShowPlaying(bool playing);
    AlertPattern Pattern() const;
    bool AlertShownOn() const;

    std::unique_ptr<CAlertPlayer> m_pPlayer;
    CSubTabCtrl* m_pTabs = nullptr;
    QCheckBox* m_pEnable = nullptr;
    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    QLabel* m_pIcon = nullptr;
    int m_nAlert = 0;
    int m_nEditRow = 0; // the cell being edited, 0 when none
    int m_nEditCol = 0;
    bool m_bLoading = false;
};
