/*
 * Makes a null, a zero and a urandom node in a temporary folder and checks type, device numbers
 * and file system of each.
 */
#include "support/DeviceNode.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Each node is a character device itself, in the test's folder, with the kernel's numbers of its device.
TEST(DeviceNode, IsANodeOfTheTestsOwnInItsFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
    const struct {
        const char* name;
        MemoryDevice device;
        unsigned minor;
    } kNodes[] = {{"null", MemoryDevice::Null, 3},
                  {"zero", MemoryDevice::Zero, 5},
                  {"urandom", MemoryDevice::Urandom, 9}};
    for (const auto& node : kNodes) {
        SCOPED_TRACE(node.name);
        const QString path = dir.filePath(QLatin1String(node.name));
        const QString why = MakeDeviceNode(path, node.device);
        // Creating device nodes usually needs root, so a failure skips the test for other users
        // but fails it for root.
        if (!why.isEmpty() && ::geteuid() != 0) {
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        struct stat st {};
        // lstat does not follow links, so a symbolic link to the machine's own device would fail
        // the next check.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "no character device itself";
        // Major number 1 is the Linux memory devices; the minor tells them apart, such as 1:3 for
        // null.
        EXPECT_EQ(st.st_rdev, makedev(1, node.minor));
        EXPECT_EQ(st.st_dev, folder.st_dev) << "not on the file system of the test's folder";
    }
}
