#pragma once

#include "common/ThreadMailbox.h"
#include "link/TestFrequencyDefaults.h"
#include "link/TuningTable.h"
#include "link/TuningTransfer.h"
#include "repeater/ChcuTuningRecord.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <functional>

class CCommProgress;
class CMSHFlexGrid;
class CSubEdit;
class QLabel;

// The radio's tuning table on the bench: read from the radio, shown and edited in a grid (the 24 adjust
// rows, then the two blocks of per-MHz values), kept in .bat files, reset to its defaults and written back.
// The test points' frequencies have a grid of their own. Radio exchanges run on a worker thread; the dialog
// shows a waiting text meanwhile and stays responsive, and closing it then asks the exchange to stop.
class CTunningGridDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        kTuningGrid = 1189,
        kFrequencyGrid = 1899,
        kTuningEdit = 1047,
        kFrequencyEdit = 1048,
        kWaitText = 1940,
        kOpen = 1521,
        kSave = 1522,
        kRead = 1523,
        kWrite = 1524,
        kInitialize = 1582,
        kClose = 1148,
        kFrequencyBox = 1283,
        kTuningBox = 1284,
    };

    explicit CTunningGridDlg(QWidget* parent = nullptr);
    ~CTunningGridDlg() override;

    CMSHFlexGrid* TuningGrid() const { return m_pGrid; }
    CMSHFlexGrid* FrequencyGrid() const { return m_pFreqGrid; }
    const CTuningTable::Points& Points() const { return m_points; }
    // True while a radio exchange runs.
    bool Busy() const { return m_bBusy; }
    // Close, Esc and the window's close box: while a radio exchange runs, a request to stop it, and the
    // dialog closes once the radio was let go and the user was told how the exchange ended.
    // Values changed since they were last read, opened, initialised, saved or written are asked about first:
    // Yes keeps them (saved to a file, with the repeater written to it) and closes when that worked, No drops
    // them, Esc stays. Otherwise the dialog ends.
    void reject() override;

    void OnOpen();
    void OnSave();
    void OnInitialize();
    void ReadTuning();
    void OnWrite();

    // With the repeater model the dialog handles the repeater's alignment record over the repeater link.
    static bool IsRepeaterMode();
    const ChcuTuningRecord& RepeaterRecord() const { return m_record; }
    CCommProgress* Progress() const { return m_pProgress; }
    // The pauses between the lines of a repeater write (tests set their own).
    static std::function<void(int)>& RepeaterWait();

signals:
    void TransferDone();

private:
    void InitTuningGrid(int rows);
    void InitFrequencyGrid();
    void ShowTable();
    void ShowPointBlocks();
    // From the codeplug's test channels (fromImage), else from the table when it holds them, else from the
    // defaults (useDefaults) or the codeplug.
    void ShowTestFrequencies(bool fromImage, bool useDefaults = false);
    // The default test frequencies of the radio's band (band index, model): kept until the next entry.
    void SetDefaultTestFrequencies(int band, const QString& model);
    // The captions of the value columns for the selected row.
    void ShowColumnCaptions(int row);
    void TakeTable();
    void TakePointBlocks();
    void TakeTestFrequencies();
    bool HasData() const;
    // Enables the buttons that can act now: none but Close while a radio exchange runs, Save and Write only
    // with a table in the grid, and with the repeater neither the radio's files nor its defaults.
    void EnableButtons();
    bool Editable(int row, int col) const;
    int BlockRow(int row) const; // 0 for a main row
    void OnTuningGridClick();
    void OnFrequencyGridClick();
    void CommitTuningEdit();
    void CommitFrequencyEdit();
    // The editor closed, its cell as it was.
    void CloseTuningEdit();
    void CloseFrequencyEdit();
    void OpenEditor(CSubEdit* edit, CMSHFlexGrid* grid, int row, int col);
    void StartTransfer(bool write);
    void OnTransferFinished(bool write, int failure, const CTuningTable& table,
                            const TuningTransfer::Entry& entry);
    void SetWaitText(int text);
    // Both grids' texts as they are now; the values written are those taken at the last MarkWritten.
    QStringList GridTexts() const;
    void MarkWritten();
    bool Unwritten() const;
    // Saves the grids to a data file of the user's choice; false when nothing was saved (a file that could
    // not be written is reported with the file and why).
    bool SaveToFile();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SetUpRepeaterMode();
    static QString NormalizeRepeaterCell(const QString& text, int row);
    void ShowRepeaterRecord();
    void TakeRepeaterRecord();
    void ReadRepeaterTuning();
    void WriteRepeaterTuning();
    // The repeater record's column captions for the selected row: the points F1..F8 but on the clock row.
    void ShowRepeaterColumnCaptions(int row);
    // The title followed by the repeater link's state.
    void ShowRepeaterTitle();

    CMSHFlexGrid* m_pGrid = nullptr;
    CMSHFlexGrid* m_pFreqGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    CSubEdit* m_pFreqEdit = nullptr;
    QLabel* m_pWait = nullptr;
    CTuningTable m_table;
    CTuningTable::Points m_points;
    // The band the table shown was made for; a write goes only to a radio of that band.
    TuningTransfer::Band m_band;
    TestFrequencyDefaults::Points m_defaults;
    int m_nValueBytes = CTuningTable::kValueBytes;
    int m_nEditRow = 0;
    int m_nEditCol = 0;
    int m_nFreqRow = 0;
    int m_nFreqCol = 0;
    bool m_bBusy = false;
    class QThread* m_pWorker = nullptr;
    std::atomic<bool> m_bStopAsked{false}; // read by the worker's exchange
    bool m_bCloseAsked = false;            // the dialog closes once the exchange under way has ended
    CThreadMailbox m_mailbox;              // the transfer's outcome to the dialog's thread
    bool m_bRepeater = IsRepeaterMode();
    QStringList m_written; // GridTexts at the last read, open, initialise, save or write
    QStringList m_sending; // GridTexts as a radio write began
    ChcuTuningRecord m_record;
    CCommProgress* m_pProgress = nullptr;
};
