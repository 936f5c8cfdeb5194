#include "repeater/loader/ConsolePasswordStore.h"

#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"
#include "platform/UserDataFolder.h"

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
    const QString name = QStringLiteral("repeater-console-password");
    const QString folder = s_fileFolder.isEmpty() ? UserDataFolder::Path() : s_fileFolder;
    return folder.isEmpty() ? name : folder + u'/' + name; // the name alone: there is no folder for it
}

QString ConsolePasswordStore::Load(bool* unreadable) {
    if (unreadable) {
        *unreadable = false;
    }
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
    const QString path = FilePath();
    if (QDir::isRelativePath(path)) {
        return DefaultPassword(); // no data folder: none stored (never a file of the current folder)
    }
    if (const std::optional<QByteArray> bytes = RegularFile::ReadAll(path, kMaxBytes)) {
        const QString password = QString::fromUtf8(*bytes);
        if (!password.isEmpty()) {
            return password;
        }
    } else if (unreadable && RegularFile::WhyUnreadable(path).reason != RegularFile::Unreadable::Missing) {
        *unreadable = true; // none stored is no failure; a file that is there and cannot be read is one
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
    if (QDir::isRelativePath(path)) {
        return {SafeWrite::Failure::MissingFolder, path, {}}; // no data folder to keep it in
    }
    // A folder that cannot be made is named with why; only the user may read the file, from the moment it
    // exists.
    if (SafeWrite::Outcome made = SafeWrite::MakeFolderFor(path); !made) {
        return made;
    }
    return SafeWrite::ReplaceFile(path, password.toUtf8(), SafeWrite::Access::OwnerOnly);
}
