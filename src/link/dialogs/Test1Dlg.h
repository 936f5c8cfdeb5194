#pragma once

#include "common/ThreadMailbox.h"

#include <QDialog>

class QLabel;

// A developer's dialog that exercises a worker thread: Start runs a thread that counts up about twenty
// times a second in a label, Stop ends it and waits for its end. Opened from the main frame it closes again
// at once. The thread hands each count to the dialog's thread through the dialog's mailbox, so the label is
// only touched there, and the Stop handler's wait never holds up the thread. One test thread at a time runs
// in the process; closing the dialog stops and joins it.
class CTest1Dlg : public QDialog {
    Q_OBJECT
public:
    enum : int { kButton1 = 1004, kEdit = 1005, kStartThread = 1149, kStopThread = 1490, kLabel = 1489 };

    explicit CTest1Dlg(QWidget* parent = nullptr);
    ~CTest1Dlg() override;

    // Runs modally; the dialog ends with OK as soon as it is open.
    int exec() override;

    void OnStartThread();
    void OnStopThread();
    // True while this dialog's test thread runs.
    bool ThreadRunning() const;

protected:
    void done(int result) override;

private:
    void OnShowNumber(int number, quint64 run);

    QLabel* m_pLabel = nullptr;
    CThreadMailbox m_mailbox; // the counts of the test thread, which has ended before the mailbox goes
};
