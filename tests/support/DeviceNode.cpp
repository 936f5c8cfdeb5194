#include "DeviceNode.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Why the entry at path is not a node of the test's own for the device numbers: empty when it is a character
// device itself (no link to one), with those numbers, on the file system of the folder it was made in, and no
// node of the machine's /dev.
QString NotOwnNode(const QByteArray& path, dev_t numbers) {
    struct stat node {};
    struct stat folder {};
    if (::lstat(path.constData(), &node) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(QFile::decodeName(path)).path()).constData(), &folder) != 0) {
        return QStringLiteral("it cannot be looked at (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISCHR(node.st_mode)) {
        return QStringLiteral("it is no character device itself (a link or another kind of file)");
    }
    if (node.st_rdev != numbers) {
        return QStringLiteral("it has the device numbers %1, %2")
            .arg(major(node.st_rdev))
            .arg(minor(node.st_rdev));
    }
    struct stat system {};
    if (node.st_dev != folder.st_dev || (::stat("/dev", &system) == 0 && node.st_dev == system.st_dev)) {
        return QStringLiteral("it is a node of another file system than its folder's (the machine's own)");
    }
    return {};
}

} // namespace

QString MakeDeviceNode(const QString& path, MemoryDevice device) {
    unsigned minor = 3;
    switch (device) {
    case MemoryDevice::Null:
        break;
    case MemoryDevice::Zero:
        minor = 5;
        break;
    case MemoryDevice::Urandom:
        minor = 9;
        break;
    }
    const QByteArray name = QFile::encodeName(path);
    const dev_t numbers = makedev(1, minor);
    if (::mknod(name.constData(), S_IFCHR | 0666, numbers) != 0) {
        return QStringLiteral("no character device of the test's own: mknod failed (%1); it needs root "
                              "(CAP_MKNOD)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // A test writes to the node on the premise that it is its own: what stands at the path instead fails the
    // test, and goes.
    if (const QString why = NotOwnNode(name, numbers); !why.isEmpty()) {
        ::unlink(name.constData());
        ADD_FAILURE() << "the device node " << name.constData()
                      << " is not the test's own: " << why.toStdString();
        return QStringLiteral("no character device of the test's own: ") + why;
    }
    return {};
}
