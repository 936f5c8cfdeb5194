#include "support/ThreadMountNamespace.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The inode of the calling thread's mount namespace.
ino_t NamespaceOfThread() {
    struct stat st {};
    return ::stat("/proc/thread-self/ns/mnt", &st) == 0 ? st.st_ino : 0;
}

// What one run on a thread of its own saw.
struct Seen {
    const char* setUp = nullptr; // the step of the test's own set-up that failed
    const char* namespaceFailed = nullptr;
    bool mounted = false;
    bool seenOutside = true;    // the witness found the mount in the namespace the thread came from
    bool checkedUnseen = false; // what the namespace's own check said
    bool backInOwnNamespace = false;
};

} // namespace

// The thread takes a namespace of its own and mounts in it while every mount around it is shared, as "/" is
// on most machines: neither a thread that stayed in the namespace it came from nor the namespace's own check
// sees the mount, and the thread goes back afterwards. All of it runs in a namespace the test made for
// itself, whose mounts are private from the machine's, so a namespace that lost a step reaches no folder of
// the machine's.
TEST(ThreadMountNamespace, WhatTheThreadMountsIsNotSeenOutsideWhereMountsAreShared) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mount namespaces need root (CAP_SYS_ADMIN)";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray shared = QFile::encodeName(dir.path());
    const QByteArray inner = shared + "/inner";
    Seen seen;
    std::thread([&] {
        // The test's own namespace, private from the machine's, with a shared tmpfs in it.
        if (::unshare(CLONE_FS | CLONE_NEWNS) != 0) {
            seen.setUp = "unshare";
            return;
        }
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", shared.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0 ||
            ::mount(nullptr, shared.constData(), nullptr, MS_SHARED, nullptr) != 0 ||
            ::mkdir(inner.constData(), 0700) != 0) {
            seen.setUp = "a shared tmpfs";
            return;
        }
        const ino_t own = NamespaceOfThread();
        // A thread that stays in this namespace looks at the folder once the mount is made.
        std::promise<void> mountMade;
        std::thread witness([&, made = mountMade.get_future()] {
            made.wait();
            struct stat st {};
            struct stat under {};
            seen.seenOutside = ::stat(inner.constData(), &st) != 0 ||
                               ::stat(shared.constData(), &under) != 0 || st.st_dev != under.st_dev;
        });
        {
            ThreadMountNamespace ns;
            seen.namespaceFailed = ns.Failed();
            if (!ns.Failed()) {
                seen.mounted =
                    ::mount("tmpfs", inner.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
                if (seen.mounted) {
                    seen.checkedUnseen = ns.CheckUnseenOutside(inner);
                }
            }
            mountMade.set_value();
            witness.join();
            if (seen.mounted) {
                ::umount2(inner.constData(), MNT_DETACH);
            }
        }
        seen.backInOwnNamespace = NamespaceOfThread() == own;
    }).join();
    ASSERT_EQ(seen.setUp, nullptr) << "the test's own namespace: " << seen.setUp << " failed";
    EXPECT_TRUE(seen.namespaceFailed == nullptr) << seen.namespaceFailed;
    ASSERT_TRUE(seen.mounted);
    EXPECT_FALSE(seen.seenOutside) << "a thread outside the namespace sees its mount";
    EXPECT_TRUE(seen.checkedUnseen);
    EXPECT_TRUE(seen.backInOwnNamespace);
}
