#include "ThreadMountNamespace.h"

#include <QByteArrayList>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kThreadNamespace[] = "/proc/thread-self/ns/mnt";

// True when a mount of the calling thread's namespace is shared with a peer group: a mount made under it
// would reach the namespaces of its peers. Each line of mountinfo holds optional fields ("shared:N",
// "master:N", ...) between the mount options and a lone "-".
bool AnyMountShared() {
    QFile table(QStringLiteral("/proc/thread-self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) {
        return true; // nothing told: no premise held
    }
    const QByteArrayList lines = table.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QByteArrayList fields = line.split(' ');
        for (qsizetype i = 6; i < fields.size() && fields[i] != "-"; ++i) {
            if (fields[i].startsWith("shared:")) {
                return true;
            }
        }
    }
    return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

ThreadMountNamespace::ThreadMountNamespace() {
    // Kept to go back to afterwards: the namespace of this thread and its working folder.
    m_savedNamespace = ::open(kThreadNamespace, O_RDONLY | O_CLOEXEC);
    m_savedFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat before {};
    struct stat now {};
    if (m_savedNamespace < 0 || m_savedFolder < 0 || ::fstat(m_savedNamespace, &before) != 0) {
        m_failed = "opening this thread's mount namespace";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        m_failed = "unshare(CLONE_NEWNS)";
    } else if (::stat(kThreadNamespace, &now) != 0 || SameFile(before, now)) {
        PremiseFails("the thread is in a mount namespace of its own");
    } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // Nothing mounted here may reach the namespace the thread came from.
        m_failed = "making the mounts private";
    } else if (AnyMountShared()) {
        PremiseFails("no mount of the thread's namespace is shared with another namespace");
    }
}

ThreadMountNamespace::~ThreadMountNamespace() {
    if (m_savedNamespace >= 0) {
        // Joining a namespace moves the thread to its root folder: the working folder is restored after.
        if (::setns(m_savedNamespace, CLONE_NEWNS) == 0 && m_savedFolder >= 0) {
            [[maybe_unused]] const int back = ::fchdir(m_savedFolder);
        }
        ::close(m_savedNamespace);
    }
    if (m_savedFolder >= 0) {
        ::close(m_savedFolder);
    }
}

bool ThreadMountNamespace::CheckUnseenOutside(const QByteArray& path) {
    struct stat inside {};
    struct stat outside {};
    bool looked = false;
    // A thread of its own joins the namespace this thread came from (which needs a file-system context of its
    // own) and looks at the folder there.
    std::thread witness([&] {
        looked = ::unshare(CLONE_FS) == 0 && ::setns(m_savedNamespace, CLONE_NEWNS) == 0 &&
                 ::stat(path.constData(), &outside) == 0;
    });
    witness.join();
    if (!looked || ::stat(path.constData(), &inside) != 0) {
        PremiseFails("the folder mounted on can be looked at from the namespace the thread came from");
        return false;
    }
    if (SameFile(inside, outside)) {
        PremiseFails("what is mounted in the thread's namespace is not seen from the namespace it came from");
        return false;
    }
    return true;
}

void ThreadMountNamespace::PremiseFails(const char* premise) {
    m_failed = premise;
    ADD_FAILURE() << "private mount namespace of the thread: it does not hold that " << premise;
}
