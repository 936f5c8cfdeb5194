#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ThreadMountNamespace.h"

#include <optional>

// The system's lock folder, where the toolkit's serial port puts the lock file of every port it opens
// (/var/lock/LCK..<port name>, removed again at close), replaced by an empty folder of the test's own while
// the object lives: the calling thread gets a private mount namespace with that folder mounted over the
// system's, and the threads it starts meanwhile (a serial console's worker) share it. A test that opens a
// pseudo-terminal as a serial port then writes no lock file outside its scratch folder, and a lock another
// process holds in the system's folder for a terminal of the same name (a terminal of another pseudo-terminal
// instance, a terminal program) refuses none of its ports. Mounting needs root (CAP_SYS_ADMIN); where that is
// not allowed, Unavailable says why and the test skips with that reason:
//
//     const PrivateLockFolder locks;
//     if (!locks.Unavailable().isEmpty()) {
//         GTEST_SKIP() << locks.Unavailable().toStdString();
//     }
//
// Make it before the console (or the dialog that makes one), so that the console's thread starts inside.
class PrivateLockFolder {
public:
    PrivateLockFolder();
    ~PrivateLockFolder();
    PrivateLockFolder(const PrivateLockFolder&) = delete;
    PrivateLockFolder& operator=(const PrivateLockFolder&) = delete;

    // Empty when the folder stands in for the system's; otherwise why it could not.
    QString Unavailable() const { return m_unavailable; }
    // The folder standing in for the system's lock folder.
    QString Path() const { return m_dir.path(); }
    // The lock files in the folder now.
    QStringList LockFiles() const;

    // The folder the serial port takes for its locks: the first of its folders, which every system the
    // program runs on has.
    static constexpr const char* kSystemFolder = "/var/lock";

private:
    QTemporaryDir m_dir;
    QString m_unavailable;
    QString m_target; // the system's folder, its links resolved, with m_dir mounted on it
    std::optional<ThreadMountNamespace> m_namespace;
    bool m_mounted = false;
};
