#pragma once

#include "common/TextTable.h"
#include "link/DownloadFile.h"
#include "link/DownloadFormats.h"
#include "link/DownloadJob.h"

#include <QByteArray>
#include <QDialog>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// Loads one file into the first attached radio: firmware, a language pack, the power-on picture, MPT1327
// trunking data or the radio's table of character strings. File... chooses the file, Download checks the
// file and the radio, sends the mode's load command and, once the radio has taken it, sends the body on a
// worker thread while the dialog shows the progress. Close during a download stops it before its next
// chunk; Close while the file is still being read stops the download before anything reaches the radio. The
// dialog stays open for another download.
class CFileLoadDlg : public QDialog {
    Q_OBJECT
public:
    enum Mode { kFirmware = 1, kLanguage = 2, kPicture = 4, kMptData = 5, kStrings = 6 };

    explicit CFileLoadDlg(int mode, QWidget* parent = nullptr);
    ~CFileLoadDlg() override;

    int Mode() const { return m_nMode; }
    // 0 idle, 1 a worker runs, -1 a stop was asked for while it runs.
    int BusyState() const { return m_nBusy; }
    int TextState() const { return m_nTextState; }
    const QByteArray& Picture() const { return m_picture; }

    void OnBrowse();
    void OnDownload();
    void OnClearLanguage();
    void OnClose();

protected:
    void reject() override;

private:
    // One request of the radio link; false (text 90050 when showMessage) unless the reply is the expected
    // one.
    bool Transact(uint16_t command, const QByteArray& body, uint16_t expected, bool showMessage,
                  QByteArray* reply = nullptr);
    bool RadioStep();
    // True when a file has been chosen; otherwise shows text (choose a file first).
    bool FileChosen(int text);
    // Shows how far the chosen file has been read, on the progress bar.
    DownloadFile::Progress ReadingProgress();
    // Reads the chosen file, Close and Esc taken meanwhile. Nothing when it was not read (its text shown) or
    // when a stop was asked for during the read (nothing shown: nothing is to go to the radio).
    std::optional<QByteArray> ReadChosenFile(qint64 maxBytes);
    bool PrepareFirmware();
    bool PrepareLanguage();
    bool PreparePicture();
    bool PrepareMptData();
    bool PrepareStrings();
    // The text refusing a character-string table for a block of count entries, 0 when it may be sent.
    int StringTableRefusal(CTextTable::MarkedLoad load, int count) const;
    void LoadPicture(const QString& path);
    void StartWorker();
    void OnWorkerFinished(const CDownloadJob::Result& result);
    void OnTimer();
    void DrawProgressText();
    void ClearProgressText();
    void SetMode();

    int m_nMode;
    std::atomic<int> m_nBusy{0};
    int m_nTextState = 0;
    int m_nDotCount = 0;
    QByteArray m_buffer; // the body of the current download
    FirmwareTrailer m_trailer;
    QByteArray m_picture;
    bool m_bPictureRefused = false;
    CTextTable m_table;

    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pDownload = nullptr;
    QPushButton* m_pClose = nullptr;
    QPushButton* m_pClear = nullptr;
    QLabel* m_pNote = nullptr;
    QLabel* m_pPreview = nullptr;
    QLabel* m_pProgressText = nullptr;
    QTimer* m_pTimer = nullptr;
    std::unique_ptr<CDownloadJob> m_pJob;
};
