#pragma once

#include "support/DeviceNode.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

// Files a download must refuse without reading them, named *.bin as the file chooser gives them: a FIFO that
// nobody writes to, a link to a zero device (a node of the test's own, never the system's /dev/zero), a
// folder, and a sparse file one byte longer than a firmware file can be (a body of 4 GB behind its 10-byte
// trailer).
struct RefusedDownloadFiles {
    QString fifo;
    QString zero;
    QString folder;
    QString huge;

    // False when one of them could not be made (the device node needs root).
    bool Make(const QTemporaryDir& dir) {
        fifo = dir.filePath(QStringLiteral("fifo.bin"));
        zero = dir.filePath(QStringLiteral("zero.bin"));
        folder = dir.filePath(QStringLiteral("folder.bin"));
        huge = dir.filePath(QStringLiteral("huge.bin"));
        QFile file(huge);
        return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 &&
               MakeDeviceNode(dir.filePath(QStringLiteral(".zero")), MemoryDevice::Zero).isEmpty() &&
               QFile::link(dir.filePath(QStringLiteral(".zero")), zero) &&
               QDir(dir.path()).mkdir(QStringLiteral("folder.bin")) && file.open(QIODevice::WriteOnly) &&
               file.resize(0xFFFFFFFFLL + 10 + 1);
    }
};
