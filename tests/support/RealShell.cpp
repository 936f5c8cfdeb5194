#include "support/RealShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

const QString kBusybox = QStringLiteral("/usr/bin/busybox");

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

RealShell::RealShell(QString folder) : folder_(std::move(folder)), process_(QStringLiteral("realshell")) {}

RealShell::~RealShell() {
    Stop();
}

QByteArray RealShell::Prompt(const QByteArray& folder) {
    return "VTR2160:" + folder + "# ";
}

bool RealShell::Start(const Setup& setup) {
    unavailable_.clear();
    failure_.clear();
    const auto unavailable = [this](const QString& reason) {
        (qgetenv("VORL_REAL_SHELL") == "required" ? failure_ : unavailable_) = reason;
        return false;
    };
    if (::geteuid() != 0) {
        return unavailable(QStringLiteral("the real shell needs root (private namespaces and mounts)"));
    }
    if (!QFile::exists(kBusybox)) {
        return unavailable(kBusybox + QStringLiteral(" is not installed (tools/install-deps installs it)"));
    }
    const QString etc = folder_ + QStringLiteral("/shell-etc");
    const QString root = folder_ + QStringLiteral("/shell-root");
    if (!QDir().mkpath(etc) || !QDir().mkpath(root) ||
        !Write(etc + QStringLiteral("/passwd"), "root:x:0:0:root:/root:/sbin/sh\n") ||
        !Write(etc + QStringLiteral("/group"), "root:x:0:\n") ||
        !Write(etc + QStringLiteral("/issue"), setup.issue) ||
        !Write(etc + QStringLiteral("/motd"), setup.motd) ||
        !Write(etc + QStringLiteral("/profile"), "PS1='\\h:\\w# '\nexport PS1\n")) {
        failure_ = QStringLiteral("its /etc could not be written in ") + folder_;
        return false;
    }
    QStringList arguments{"--root",         root,
                          "--etc",          etc,
                          "--busybox",      kBusybox,
                          "--password",     QString::fromUtf8(setup.password),
                          "--cursor-query", setup.cursorQuery ? QStringLiteral("on") : QStringLiteral("off")};
    arguments << QStringLiteral("--login-after") << QString::number(setup.loginAfterMs)
              << QStringLiteral("--issue-line-ms") << QString::number(setup.issueLineMs);
    if (setup.tftpPort > 0) {
        arguments << QStringLiteral("--tftp-port") << QString::number(setup.tftpPort);
    }
    if (!process_.Start(arguments)) {
        failure_ = QStringLiteral("realshell did not start");
        return false;
    }
    const QString line = process_.ServingLine();
    if (line.startsWith(QLatin1String("realshell: unavailable: "))) {
        process_.Stop();
        return unavailable(line.mid(24));
    }
    const QRegularExpressionMatch serving =
        QRegularExpression(QStringLiteral(R"(serving 127\.0\.0\.1:(\d+), root in process (\d+))"))
            .match(line);
    if (!serving.hasMatch()) {
        failure_ = line;
        return false;
    }
    port_ = static_cast<uint16_t>(serving.captured(1).toUInt());
    rootProcess_ = QStringLiteral("/proc/") + serving.captured(2) + QStringLiteral("/root") + root;
    return true;
}

QByteArray RealShell::File(const QString& path) const {
    return rootProcess_.isEmpty() ? QByteArray("<missing>") : Read(rootProcess_ + path);
}

bool RealShell::PutFile(const QString& path, const QByteArray& bytes) const {
    return !rootProcess_.isEmpty() && QDir().mkpath(QFileInfo(rootProcess_ + path).path()) &&
           Write(rootProcess_ + path, bytes);
}

bool RealShell::Stop() {
    rootProcess_.clear();
    return process_.Running() && process_.Stop();
}

QByteArray RealShell::MachineFiles() {
    QByteArray seen;
    for (const char* name :
         {"/etc/passwd", "/etc/shadow", "/etc/group", "/etc/issue", "/etc/motd", "/etc/profile"}) {
        seen += QByteArray(name) + '\n' + Read(QString::fromLatin1(name)) + '\n';
    }
    return seen + QDir(QStringLiteral("/"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System)
                      .join(u' ')
                      .toUtf8();
}
