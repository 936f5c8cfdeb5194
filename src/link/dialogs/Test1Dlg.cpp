#include "link/dialogs/Test1Dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The process's one test thread, the dialog it counts for, and its stop flag. The count of runs tells a
// count of an ended run from one of the running one.
struct TestThread {
    std::thread thread;
    CTest1Dlg* owner = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<quint64> run{0};
};

TestThread& Current() {
    static TestThread t;
    return t;
}

} // namespace

CTest1Dlg::CTest1Dlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("131"));
    setWindowTitle(QStringLiteral("Test1"));
    auto* layout = new QGridLayout(this);
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(QString::number(kEdit));
    layout->addWidget(edit, 0, 0, 1, 4);
    auto* grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("1899"));
    layout->addWidget(grid, 1, 0, 1, 4);
    m_pLabel = new QLabel(QString::fromUtf8("线程测试"), this);
    m_pLabel->setObjectName(QString::number(kLabel));
    layout->addWidget(m_pLabel, 2, 0, 1, 4);
    const struct {
        int id;
        const char* caption;
    } buttons[] = {{kStartThread, "开始线程"},
                   {kStopThread, "停止线程"},
                   {kButton1, "Button1"},
                   {1, "OK"},
                   {2, "Cancel"}};
    int col = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        layout->addWidget(button, 3 + col / 4, col % 4);
        ++col;
        if (b.id == kStartThread) {
            connect(button, &QPushButton::clicked, this, &CTest1Dlg::OnStartThread);
        } else if (b.id == kStopThread) {
            connect(button, &QPushButton::clicked, this, &CTest1Dlg::OnStopThread);
        } else if (b.id == 1) {
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        } else if (b.id == 2) {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        }
    }
}

CTest1Dlg::~CTest1Dlg() {
    if (Current().owner == this) {
        OnStopThread();
    }
}

int CTest1Dlg::exec() {
    // The dialog's opening performs its OK action.
    QTimer::singleShot(0, this, &QDialog::accept);
    return QDialog::exec();
}

bool CTest1Dlg::ThreadRunning() const {
    return Current().owner == this && Current().thread.joinable();
}

void CTest1Dlg::OnStartThread() {
    TestThread& t = Current();
    if (t.thread.joinable()) {
        return; // one test thread at a time
    }
    t.stop = false;
    t.owner = this;
    const quint64 run = ++t.run;
    CTest1Dlg* dialog = this; // lives until it has joined the thread
    CThreadMailbox* mailbox = &m_mailbox;
    t.thread = std::thread([dialog, mailbox, run, &t] {
        int n = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (t.stop) {
                return;
            }
            // Handed to the dialog's thread; a count of an ended run is not shown.
            mailbox->Post([dialog, n, run] { dialog->OnShowNumber(n, run); });
            ++n;
        }
    });
}

void CTest1Dlg::OnStopThread() {
    TestThread& t = Current();
    if (!t.thread.joinable() || t.owner != this) {
        return;
    }
    t.stop = true;
    t.thread.join();
    t.owner = nullptr;
    ++t.run; // counts still on their way belong to the ended run
    m_pLabel->setText(QString::fromUtf8("成功"));
}

void CTest1Dlg::done(int result) {
    OnStopThread();
    QDialog::done(result);
}

void CTest1Dlg::OnShowNumber(int number, quint64 run) {
    if (run != Current().run) {
        return;
    }
    m_pLabel->setText(QString::asprintf("%d", number));
}
