#include "ThreadMountNamespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

ThreadMountNamespace::ThreadMountNamespace() {
    // Kept to go back to afterwards: the namespace of this thread and its working folder.
    m_savedNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    m_savedFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_savedNamespace < 0 || m_savedFolder < 0) {
        m_failed = "opening this thread's mount namespace";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        m_failed = "unshare(CLONE_NEWNS)";
    } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // Nothing mounted here may reach the namespace the thread came from.
        m_failed = "making the mounts private";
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
