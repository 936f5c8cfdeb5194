#include "repeater/loader/ConsolePasswordStore.h"

#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>

namespace {

std::atomic<bool> s_desktopAllowed{true};
QString s_fileFolder;

const QStringList kAttributes = {QStringLiteral("application"), QStringLiteral("vorl"),
                                 QStringLiteral("secret"), QStringLiteral("repeater-console-password")};

QString SecretTool() {
    return QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
}

} // namespace

QString ConsolePasswordStore::DefaultPassword() {
    return QStringLiteral("Ktmolxre");
}

void ConsolePasswordStore::SetDesktopStoreAllowed(bool allowed) {
    s_desktopAllowed = allowed;
}

void ConsolePasswordStore::SetFileFolder(const QString& folder) {
    s_fileFolder = folder;
}

bool ConsolePasswordStore::DesktopStoreAvailable() {
    return s_desktopAllowed && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           !SecretTool().isEmpty();
}

QString ConsolePasswordStore::FilePath() {
    const QString folder = s_fileFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : s_fileFolder;
    return folder + QStringLiteral("/repeater-console-password");
}

QString ConsolePasswordStore::Load() {
    if (DesktopStoreAvailable()) {
        QProcess tool;
        tool.start(SecretTool(), QStringList{QStringLiteral("lookup")} + kAttributes);
        if (tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0) {
            const QString password = QString::fromUtf8(tool.readAllStandardOutput());
            if (!password.isEmpty()) {
                return password;
            }
        }
    }
    QFile file(FilePath());
    if (file.open(QIODevice::ReadOnly)) {
        const QString password = QString::fromUtf8(file.readAll());
        if (!password.isEmpty()) {
            return password;
        }
    }
    return DefaultPassword();
}

SafeWrite::Outcome ConsolePasswordStore::Save(const QString& password) {
    if (DesktopStoreAvailable()) {
        QProcess tool;
        tool.start(SecretTool(),
                   QStringList{QStringLiteral("store"), QStringLiteral("--label=Repeater console")} +
                       kAttributes);
        if (tool.waitForStarted(5000)) {
            tool.write(password.toUtf8());
            tool.closeWriteChannel();
            if (tool.waitForFinished(5000) && tool.exitStatus() == QProcess::NormalExit &&
                tool.exitCode() == 0) {
                QFile::remove(FilePath()); // no second copy outside the store
                return {};
            }
        }
    }
    const QString path = FilePath();
    // A folder that cannot be made is named with why; only the user may read the file, from the moment it
    // exists.
    if (SafeWrite::Outcome made = SafeWrite::MakeFolderFor(path); !made) {
        return made;
    }
    return SafeWrite::ReplaceFile(path, password.toUtf8(), SafeWrite::Access::OwnerOnly);
}
