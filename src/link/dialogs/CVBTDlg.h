#pragma once

#include "link/VoiceClipTable.h"
#include "link/VoiceWriteJob.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QProgressBar;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTreeWidget;

// The voice-prompt tool: picks up to nine voice groups, gives each of their 16 clips an 8 kHz 16-bit WAV
// file, keeps the assignment in an .asd table file and writes the picked groups to the radio on a worker.
// The dialog does not end while the write runs.
class CCVBTDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCVBTDlg(QWidget* parent = nullptr);
    ~CCVBTDlg() override;

    // The nine group captions in code order.
    static QStringList GroupCaptions();

    void OnPick();
    void OnPutBack();
    void OnPathCellClicked(int row, int column);
    void OnChooseClip();
    void OnBatchAdd();
    void OnNew();
    void OnOpen();
    // Saves the table under a chosen name; false when the choice was cancelled or the save failed.
    bool OnSave();
    void OnWrite();
    void OnExit();

    const VoiceClipTable& Table() const { return m_table; }
    bool IsWriting() const { return m_pJob->IsRunning() || m_bWriting; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    // Says once why the last table did not open, when the tool first shows.
    void showEvent(QShowEvent* event) override;

private:
    void FillControls();
    void ShowSlot(int tab);
    bool SaveTo(const QString& path);
    bool OpenFrom(const QString& path);
    void SetButtonsEnabled(bool enabled);
    void OnWriteFinished(CVoiceWriteJob::Outcome outcome);
    int PickedCount() const;

    VoiceClipTable m_table;
    VoiceClipTable m_baseline;
    QString m_strPath;
    // The last table, which did not open at the start: it stays the last table until the user takes another
    // one (New, Open, Save).
    QString m_strRefusedLast;
    QString m_strStartMessage; // why the last table did not open, shown when the tool first shows
    int m_nRow = -1;           // the grid row being given a file
    bool m_bWriting = false;

    QTreeWidget* m_pListA = nullptr;
    QTreeWidget* m_pListB = nullptr;
    QTabBar* m_pTabs = nullptr;
    QTableWidget* m_pGrid = nullptr;
    QPushButton* m_pChoose = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pWrite = nullptr;
    QPushButton* m_pExit = nullptr;
    std::unique_ptr<CVoiceWriteJob> m_pJob;
};
