#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "ThreadMountNamespace.h"

#include <optional>

// A small disk that a test fills (or makes read-only): a tmpfs of a few KiB mounted on a temporary folder
// inside a private mount namespace of the calling thread, so that nothing outside the test sees it. The test
// puts its good files there, calls Fill, and then asks a writer to replace one of them. Mounting needs root
// (CAP_SYS_ADMIN); where that is not allowed, Unavailable says why and the test skips with that reason:
//
//     FullDisk disk;
//     if (!disk.Unavailable().isEmpty()) {
//         GTEST_SKIP() << disk.Unavailable().toStdString();
//     }
//
// Everything that writes to the disk must run on the thread that made it.
class FullDisk {
public:
    // room: the tmpfs size in bytes (a whole number of pages).
    explicit FullDisk(int room = 64 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Empty when the disk is mounted; otherwise why it could not be.
    QString Unavailable() const { return m_unavailable; }

    QString FilePath(const QString& name) const;
    // Writes a file on the disk (before Fill); its path, or empty when it did not fit.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    // Takes every byte left with a file of its own; true when the disk is then full.
    bool Fill() const;
    // Mounts the disk again read-only: nothing more is written or made on it, by root neither; true when it
    // is then read-only.
    bool MakeReadOnly() const;

private:
    QTemporaryDir m_dir;
    QString m_unavailable;
    std::optional<ThreadMountNamespace> m_namespace;
    bool m_mounted = false;
};
