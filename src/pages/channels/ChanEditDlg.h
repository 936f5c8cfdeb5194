#pragma once

#include "codeplug/areas/Channels.h"
#include "codeplug/rules/AreaSet.h"
#include "codeplug/rules/ChannelRules.h"
#include "ui/FieldTable.h"

#include <QComboBox>
#include <QDialog>

#include <initializer_list>
#include <map>
#include <vector>

class CSubSpin;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The edit dialog of one channel, shared by the analog and the digital dialog: the row of the channel in its
// grid with the up-down control that steps through the grid's channels (wrapping at both ends), the name,
// the frequencies with the offset and its copy buttons, the time-out fields, power and the boxes both kinds
// have. The dialog edits a scratch copy of the record and stores it into the image on Close and on each step;
// a dialog closed any other way (Escape and the title bar's close button close it as Cancel) stores nothing.
// Return closes it only on the close button. Each store is announced with ChannelStored, so the grid
// re-renders that channel's row.
class CChanEditDlg : public QDialog {
    Q_OBJECT
public:
    enum Control : int {
        kRow = 1437,
        kRowSpin = 1438,
        kName = 1440,
        kRxFrequency = 1394,
        kTxFrequency = 1395,
        kOffset = 1413,
        kCopyRxToTx = 1067,
        kCopyTxToRx = 1068,
        kTot = 1396,
        kTotSpin = 1397,
        kPreAlert = 1398,
        kPreAlertSpin = 1399,
        kRekey = 1400,
        kRekeySpin = 1401,
        kReset = 1402,
        kResetSpin = 1403,
        kPower = 1392,
        kRxOnly = 1283,
        kVox = 1027,
        kTalkaround = 1352,
        kTalkaroundLock = 1414,
        kAutoScan = 1412,
        kCallIndication = 1408,
        kAlarmIndication = 1410,
        kAlarmAck = 1409,
        kLoneWorker = 1357,
        kWhisper = 1416,
        kBeatShift = 1417,
        kEmergencySystem = 1407,
        kScanList = 1411,
        kGpsReply = 1421,
        kSpacing = 1069,
        kAdmit = 1393,
        kRxGroup = 15009,
        kTxGroup = 15010,
        kClose = 1066,
        kCancel = 1088,
        kHelp = 1043,
    };

    // The edited channel and its grid row (1 = first channel row).
    int Channel() const { return m_nChannel; }
    int Row() const { return m_nRow; }
    // The areas the dialog's rules changed besides the channel table.
    const CAreaSet& Changed() const { return m_changed; }
    // Closed without storing the shown record (the title bar's close button): what the table rules did at
    // once for that record is put back, so that the roam lists or emergency systems never stay changed
    // without the record that caused it.
    void reject() override;

    // The frequency offset last entered in either dialog, shown by the next one.
    static QString& FreqOffset();

signals:
    // Channel n was stored into the image.
    void ChannelStored(int n);

protected:
    struct Kind {
        tablerules::ChannelKind kind;
        int caption;
        int helpText;
    };
    CChanEditDlg(const Kind& kind, int row, QWidget* parent);
    ~CChanEditDlg() override;

    // Builds the controls, fills the lists and loads the channel of the starting row; the derived dialog
    // calls it at the end of its constructor.
    void Start();

    // The kind's own controls, lists, loading and storing of the scratch record.
    virtual void BuildKind(QGridLayout* grid) = 0;
    virtual void LoadKind() = 0;
    virtual void SaveKind() = 0;
    // The rule that follows a change of a frequency.
    virtual void FrequencyRule() = 0;
    // Stores the shown channel as a step does; false (and the message shown) when its name is taken.
    bool Store();

    void keyPressEvent(QKeyEvent* event) override;
    // A table rule ran at once for the shown record (roaming cleared, receive only, another contact): its
    // areas are reloaded after the dialog, and put back as they were when the record was shown should the
    // dialog close without storing it.
    void RuleRan(const CAreaSet& areas);
    // Up and Down in the row edit step through the channels.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Helpers of the layout and of the lists.
    QCheckBox* AddCheck(QGridLayout* grid, int id, int caption);
    QComboBox* AddCombo(QGridLayout* grid, int id, int labelId, int caption);
    QLineEdit* AddEdit(QGridLayout* grid, int id, int labelId, int caption);
    // A control made by the dialog itself, laid out with its label.
    void AddControl(QGridLayout* grid, QWidget* control, int id, int labelId, int caption);
    template <class T>
    T* Ctl(int id) const {
        return findChild<T*>(QString::number(id));
    }
    QCheckBox* Box(int id) const;
    QComboBox* List(int id) const;
    QLineEdit* Edit(int id) const;
    void Enable(std::initializer_list<int> ids, bool enabled);
    void Show(std::initializer_list<int> ids, bool shown);
    // Disables and clears a check box, or enables it.
    void EnableBox(int id, bool enabled);
    // The lists of the record's fields follow the item-reference rule of the page kit
    // (FieldBinding::ShowItem): a value without an item leaves the list without a selection, and storing
    // keeps it.
    static void SelectData(QComboBox* list, int value) { FieldBinding::ShowItem(list, value); }
    // Stores the selected item's data into the field; a list without a selection keeps the stored value.
    static void StoreData(QComboBox* list, uint8_t& field) {
        FieldBinding::StoreItem(list, {0, 1}, {&field, 1});
    }
    // The same for a 16-bit field: the value to store, or the stored one.
    static uint16_t PickedWord(QComboBox* list, uint16_t stored) {
        FieldBinding::StoreItem(list, {0, 2}, {reinterpret_cast<uint8_t*>(&stored), sizeof stored});
        return stored;
    }
    // Shows a stored value in an edit whole: its length limit grows for a longer value, so the value is
    // stored back unchanged (and is the edit's own limit again for the next channel).
    void ShowFitting(int id, const QString& text);
    static void SetBox(QCheckBox* box, int value);
    static void StoreBox(QCheckBox* box, uint8_t& field);
    // A frequency text as a number (the decimal separator of the user's locale); 0 when it is none.
    static double FrequencyValue(const QString& text);
    static QString FrequencyText(double mhz);
    // Whole hertz of a frequency, as the frequency rules compare them.
    static uint32_t Hertz(double mhz);

    void UpdateVoxCheck(bool rxOnly);
    void UpdateAlarmAckCheck();
    void UpdateLoneWorkerCheck();
    virtual void UpdateAutoScanCheck();

    void OnKillFocusRxFreq();
    void OnKillFocusTxFreq();
    bool IsNameDuplicate();

    CHANNEL_INFO m_record{}; // the scratch copy of the shown channel
    CAreaSet m_changed;
    CAreaSet m_unstored;               // the areas rules changed since the shown record was loaded or stored
    std::vector<uint8_t> m_shownImage; // the image as it was then
    tablerules::ChannelKind m_kind;

private:
    void BuildCommon();
    void LoadChannel();
    void SaveChannel();
    void StoreChannel();
    void ShowRow(int row);
    void Step(int delta);
    void OnOK();
    void OnKillFocusOffset();
    void CopyFrequency(int from, int to);

    Kind m_kindInfo;
    QGridLayout* m_pChecks = nullptr; // the check boxes, three to a row
    std::vector<int> m_channels;      // the grid's channels in row order
    int m_nRow = 1;
    int m_nChannel = 0;
    std::map<int, int> m_editLimits; // the length limits of the edits ShowFitting widens
};
