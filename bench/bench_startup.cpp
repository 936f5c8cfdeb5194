// Start-up to the main window and the first pages opened, each run in a fresh process: the program starts on
// a copy of its program folder; the time from the start of main to the window shown, then the first page of
// the session (the first font and style work) chosen half a second after the window showed, a second page,
// and the first page opened again. Without arguments it runs itself several times and prints every run and
// the medians; --runs n runs it n times (the test command's short run takes one).
#include "ProgramFolder.h"
#include "app/MainFrame.h"
#include "app/VorlApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kUserMs = 500; // from the window shown to the first page chosen
constexpr const char* kFirstPage = "CGenAudioFrm";
constexpr const char* kSecondPage = "CGenMicFrm";

// Runs the event loop until the window is shown on the screen.
void WaitUntilShown(QWidget* window) {
    while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    QApplication::processEvents();
}

// Runs the event loop for a while, as the time a user takes to choose the first page.
void Idle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

// Milliseconds of opening a page and painting it.
double OpenMs(CMainFrame* frame, const char* pageClass) {
    QElapsedTimer clock;
    clock.start();
    if (frame->OpenPage(QLatin1String(pageClass)) == nullptr) {
        return -1;
    }
    QApplication::processEvents();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

int RunOnce(int argc, char** argv) {
    QTemporaryDir folder;
    if (!folder.isValid() || !CopyProgramFolder(QStringLiteral(VORL_BIN_DIR), folder.path())) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", VORL_BIN_DIR);
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    CVorlApp vorl;
    if (!vorl.InitInstance(folder.path())) {
        return 1;
    }
    WaitUntilShown(vorl.MainFrame());
    const double startup = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    Idle(kUserMs);
    const double first = OpenMs(vorl.MainFrame(), kFirstPage);
    const double second = OpenMs(vorl.MainFrame(), kSecondPage);
    vorl.MainFrame()->OnCloseAllWindows();
    QApplication::processEvents();
    const double again = OpenMs(vorl.MainFrame(), kFirstPage);
    std::printf("%.1f %.1f %.1f %.1f\n", startup, first, second, again);
    vorl.MainFrame()->OnCloseAllWindows();
    vorl.MainFrame()->close();
    vorl.ExitInstance();
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--once") {
        return RunOnce(argc, argv);
    }
    int runs = kRuns;
    if (argc == 3 && QByteArray(argv[1]) == "--runs") {
        runs = QByteArray(argv[2]).toInt();
        if (runs < 1) {
            std::fprintf(stderr, "--runs takes a number of runs from 1\n");
            return 1;
        }
    }
    const char* names[] = {"start-up to window", "first page", "second page", "first page again"};
    std::array<std::vector<double>, 4> columns;
    std::printf("ms: %s | %s | %s | %s (platform %s)\n", names[0], names[1], names[2], names[3],
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toLocal8Bit().constData());
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--once")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", run + 1);
            return 1;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 4) {
            return 1;
        }
        std::printf("run %d:", run + 1);
        for (size_t i = 0; i < columns.size(); ++i) {
            columns[i].push_back(fields[static_cast<qsizetype>(i)].toDouble());
            std::printf(" %8.1f", columns[i].back());
        }
        std::printf("\n");
    }
    std::printf("median:");
    for (const auto& column : columns) {
        std::printf(" %8.1f", Median(column));
    }
    std::printf("\n");
    return 0;
}
