#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

class CSubEdit;
class QComboBox;

// The page shared by the three emergency system tables (five-tone, MDC1200 and digital): 32 systems of one
// record layout, eight per tab page. Each table shows its own fields; the others pass their bytes through and
// get the table's defaults when a system is switched on. The alarm type "off" (item data 1) disables the
// fields that depend on it; the alarm mode chooses between the transmit counts and the durations.
class CEmergencyPage : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum class Kind { FiveTone, Mdc, Digital };
    // The controls; each label is its field's id + 30, each spin its field's id + 40.
    enum : int {
        kAlias = 1501,
        kRevert,
        kType,
        kMode,
        kMicrophone,
        kImpolite,
        kPolite,
        kCallCount,
        kHotMic,
        kReceive,
        kPttId,
        kSideTone,
        kLed,
        kTelegram,
        kInterrupt,
        kGroup = 1599,
    };
    static constexpr int kLabel = 30;
    static constexpr int kSpin = 40;
    static constexpr int kTypeOff = 1; // the alarm type that disables the dependent fields

    CEmergencyPage(Kind kind, int titleText, int helpText, const ImageArea& table);

    Kind PageKind() const { return m_kind; }
    // Another table changed (channels, telegrams, contacts): the lists are built anew and the shown system is
    // loaded again; the controls are not saved first.
    void RefreshFromImage(int topic) override;
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    // The revert channel list; the digital page builds its own. True when it lists a channel.
    virtual bool FillRevertChannelCombo();
    void DefaultRecord(int index, uint8_t* record) override;
    // A five-tone or MDC1200 system switched off is used by no analog channel any more.
    CAreaSet RecordRemoved(int number) override;
    void LoadOwnFields(int index, const uint8_t* record) override;
    void SaveOwnFields(int index, uint8_t* record) override;
    void ApplyRules() override;
    void InitControls() override;

    bool Shows(int id) const;
    QComboBox* Combo(int id) const;
    // The item data of a list's first item; fallback when the list is empty.
    int FirstItemData(int id, int fallback) const;

private:
    // The table of the page's systems.
    const ImageArea& OwnTable() const;
    void AddField(int id);
    void FillTelegramCombo();
    void ApplyModeRule();
    void ApplyTypeRule(bool on);
    void OnTypeChanged();
    void OnPttIdKillFocus();
    void Enable(int id, bool on);

    Kind m_kind;
    std::vector<int> m_shown;
    std::vector<ImageArea> m_viewed;
};
