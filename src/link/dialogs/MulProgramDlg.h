#pragma once

#include "link/DownloadFormats.h"
#include "link/DownloadJob.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <array>
#include <atomic>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RadioDevice;

// Loads one firmware file into up to ten radios at once. Each attached radio keeps a slot for the dialog's
// life (a radio unplugged and attached again at the same path gets its slot back); each started slot runs its
// own worker on its own device, and every result shows as text in the slot's progress bar. The dialog does
// not close while a slot runs.
class CMulProgramDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlots = 10;

    explicit CMulProgramDlg(QWidget* parent = nullptr);
    ~CMulProgramDlg() override;

    // The set of attached radios changed: merges the disk scan's list into the slots.
    void RescanDevices();
    void OnBrowse();
    void OnDownloadAll();
    void OnDownloadSlot(int slot); // 1 to 10
    void OnClose();

    // For tests: the slot's path, presence and state (0 idle, 1 running, 2 finished), 1 to 10.
    QString SlotPath(int slot) const { return m_slots[Index(slot)].path; }
    bool SlotPresent(int slot) const { return m_slots[Index(slot)].present; }
    int SlotState(int slot) const { return m_slots[Index(slot)].state; }
    int SlotCount() const { return m_nSlotCount; }
    bool AnySlotRunning() const;

protected:
    void reject() override;

private:
    struct Slot {
        QString path;
        bool present = false;
        std::atomic<int> state{0};
        std::unique_ptr<RadioDevice> device;
        std::unique_ptr<CDownloadJob> job;
        QLabel* status = nullptr;
        QPushButton* download = nullptr;
        QProgressBar* bar = nullptr;
    };
    static size_t Index(int slot) { return static_cast<size_t>(slot - 1); }

    void InitSlots();
    void UpdateSlots();
    bool LoadFirmwareFile();
    // Starts the slot's worker when the slot is present, not running and its radio can be opened.
    void RunSlot(int slot);
    bool OpenSlot(int slot);
    // On the slot's worker: the load command, the family and board rules and the length packet (with the
    // abort when a rule fails). 0 when the body may follow, else the language text for the slot's bar.
    static int StartOnDevice(RadioDevice* device, const FirmwareTrailer& trailer, uint32_t bodyLength);
    void SetBarText(Slot& slot, const QString& text);
    void OnSlotFinished(int slot, const CDownloadJob::Result& result);

    std::array<Slot, kSlots> m_slots;
    int m_nSlotCount = 0;
    bool m_bFirmwareLoaded = false;
    QByteArray m_body; // shared, read-only, by every running worker
    FirmwareTrailer m_trailer;

    QLineEdit* m_pPath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QPushButton* m_pDownloadAll = nullptr;
    QPushButton* m_pClose = nullptr;
    QLabel* m_pNote = nullptr;
};
