/*
 * Starts a child process with its standard output on a pipe, waits for its first line and later
 * ends it by signal. Start sets m_pid, and Wait, which Stop and Kill share, clears it once the
 * child has been reaped. Running() therefore stays true for a child that has exited but was not
 * yet waited for.
 */
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

SimProcess::SimProcess(QString tool) : m_tool(std::move(tool)) {}

SimProcess::~SimProcess() {
    if (Running()) {
        Kill();
    }
    if (m_output >= 0) {
        ::close(m_output);
    }
}

QString SimProcess::ToolPath(const QString& tool) {
    return QStringLiteral(VORL_BIN_DIR "/") + tool;
}

// After a time-out the child keeps running and m_pid stays set, so Stop, Kill or the destructor
// can still end it.
bool SimProcess::Start(const QStringList& arguments, int timeoutMs) {
    m_servingLine.clear();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    std::vector<QByteArray> words{QFile::encodeName(ToolPath(m_tool))};
    for (const QString& argument : arguments) {
        words.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves close-on-exec off on the copy, so the tool keeps the pipe only as its standard
    // output. The parent must close its own write end too, or read would not see the pipe end when
    // the tool exits.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_output = pipeFds[0];
    if (spawned != 0) {
        m_pid = -1;
        return false;
    }
    // The serving line: everything up to the first line end.
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray line;
    while (!line.endsWith('\n')) {
        pollfd p{m_output, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))) <= 0) {
            return false;
        }
        char c = 0;
        if (::read(m_output, &c, 1) != 1) {
            return false; // the tool ended without serving
        }
        line.append(c);
    }
    m_servingLine = QString::fromLocal8Bit(line).trimmed();
    return true;
}

// -1 covers two cases: on a time-out m_pid stays set, while with no child left it is cleared. Stop
// tells them apart through Running().
int SimProcess::Wait(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return status;
        }
        if (done < 0 && errno != EINTR) {
            m_pid = -1; // no child of ours any more
            return -1;
        }
        if (deadline.hasExpired()) {
            return -1;
        }
        QThread::msleep(5);
    }
}

bool SimProcess::Stop() {
    if (!Running()) {
        return false;
    }
    ::kill(m_pid, SIGTERM);
    const int status = Wait(20000);
    if (Running()) {
        Kill();
        return false;
    }
    // Exit code 0 gives true; exit code 1, or death by the SIGTERM itself, gives false.
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SimProcess::Signal(int signal) {
    return Running() && ::kill(m_pid, signal) == 0;
}

void SimProcess::Kill() {
    if (!Running()) {
        return;
    }
    ::kill(m_pid, SIGKILL);
    Wait(20000);
}
