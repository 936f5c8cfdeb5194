#include "SimProcess.h"

#include <QDeadlineTimer>

SimProcess::SimProcess(QString tool) : m_tool(std::move(tool)) {}

SimProcess::~SimProcess() {
    if (Running()) {
        Kill();
    }
}

QString SimProcess::ToolPath(const QString& tool) {
    return QStringLiteral(VORL_BIN_DIR "/") + tool;
}

bool SimProcess::Start(const QStringList& arguments, int timeoutMs) {
    m_servingLine.clear();
    m_process.setProgram(ToolPath(m_tool));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QIODevice::ReadOnly);
    if (!m_process.waitForStarted(timeoutMs)) {
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            return false;
        }
        m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    m_servingLine = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return true;
}

bool SimProcess::Stop() {
    if (!Running()) {
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(20000)) {
        Kill();
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void SimProcess::Kill() {
    m_process.kill();
    m_process.waitForFinished(20000);
}
