#include "DeviceNode.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        return QStringLiteral("no character device of the test's own: mknod failed (%1); it needs root "
                              "(CAP_MKNOD)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}
