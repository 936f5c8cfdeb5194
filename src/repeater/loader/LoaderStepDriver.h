#pragma once

#include "repeater/loader/ConsoleSteps.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class CRepeaterConsole;
class CTftpServer;

// Runs the console steps of a load: ticks them from a timer at their own period, feeds them the console's
// text, writes their commands to the console in order (keeping the pauses between them), keeps the TFTP
// server's offer in step with them and turns everything the dialog must show into signals.
//
// What the loader dialog calls:
//  - SetConsole(the serial console for the system tab, the Telnet console for the application tab) before a
//    start, after opening it; SetTftpServer(its server) once.
//  - StartUboot(setup) on Download of the system tab, StartApplication(setup, numbered application without a
//    ticked configuration) on Download of the application tab; false and the reason (for a message box) when
//    an input cannot go into a console command. Stop() when the dialog closes.
//  - Answer(yes) after showing Question.
// The log of a load is written to LogFolder() (the per-user data folder unless set).
class CLoaderStepDriver : public QObject, private CConsoleSteps::Host {
    Q_OBJECT
public:
    explicit CLoaderStepDriver(QObject* parent = nullptr);
    ~CLoaderStepDriver() override;

    void SetConsole(CRepeaterConsole* console);
    void SetTftpServer(CTftpServer* server);
    void SetLogFolder(const QString& folder);
    QString LogFolder() const { return logFolder_; }
    // For tests: tick at this period instead of the steps' own, and read the time from this clock (ms).
    void SetTickPeriod(int ms) { tickOverride_ = ms; }
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

    bool StartUboot(const LoaderSetup& setup, QString* refusal);
    bool StartApplication(const LoaderSetup& setup, bool readBack, QString* refusal);
    void Stop();
    void Answer(bool yes);

    bool IsRunning() const { return steps_.IsRunning(); }
    const CConsoleSteps& Steps() const { return steps_; }
    const QString& LogText() const { return steps_.LogText(); }

signals:
    void ProgressChanged(int range, int position);
    void ProgressWindowShown(const QString& caption, int range);
    void ProgressWindowMoved(int position);
    void ProgressWindowHidden();
    void Message(const QString& text, const QString& caption);
    // A Yes/No question; the dialog answers with Answer().
    void Question(CConsoleSteps::Question question, const QString& text, const QString& caption);
    void BoardMac(const QStringList& groups);
    void ConfigReplaced(const QString& path);
    // The console sent text; the whole log so far is LogText().
    void LogGrew();
    void LogWritten(const QString& path);
    void Finished(bool completed);

private:
    // CConsoleSteps::Host
    void Send(const QByteArray& command, int pauseMs) override;
    void SetProgress(int range, int position) override;
    void ShowProgressWindow(const QString& caption, int range) override;
    void SetProgressWindowPos(int position) override;
    void HideProgressWindow() override;
    void ShowMessage(const LoaderText& text, const LoaderText& caption) override;
    void Ask(CConsoleSteps::Question question, const QString& detail) override;
    void ShowBoardMac(const QStringList& groups) override;
    void ReplaceConfig(const QString& path) override;
    void CloseConsole() override;
    void WriteLog(const QString& prefix, const QString& text) override;
    void LoadEnded(bool completed) override;

    void OnTick();
    void OnText(const QByteArray& text);
    void OnConsoleFailed(const QString& reason);
    void WriteNext();
    void Sync();
    void Begin();

    struct Pending {
        QByteArray command;
        int pauseMs;
    };

    CConsoleSteps steps_;
    QPointer<CRepeaterConsole> console_;
    QPointer<CTftpServer> server_;
    QTimer tick_;
    QTimer pause_;
    std::deque<Pending> queue_;
    QString logFolder_;
    int tickOverride_ = 0;
    std::function<int64_t()> clock_;
};
