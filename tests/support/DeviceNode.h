#pragma once

#include <QString>

// A character device of the test's own: a new node, made in the test's scratch folder, with the numbers of
// one of the kernel's memory devices. A test that needs a device where a file is expected uses one of these
// and never a link to the system's own /dev/null, /dev/zero or /dev/urandom: a faulty writer that replaced
// its target would then replace a node of the test's, not the machine's; what stands at the path once it is
// made must be that node itself, no link and no node of the machine's /dev, or the test fails. Making a node
// needs root (CAP_MKNOD); where it is refused the case that needs it is skipped with the reason:
//
//     const QString why = MakeDeviceNode(dir.filePath("zero"), MemoryDevice::Zero);
//     if (!why.isEmpty()) {
//         GTEST_SKIP() << why.toStdString();
//     }
enum class MemoryDevice {
    Null,    // takes every byte, reads nothing (1, 3)
    Zero,    // reads zero bytes without end (1, 5)
    Urandom, // reads random bytes without end (1, 9)
};

// Makes the node at path (which must lie in the test's scratch folder); empty when it was made, otherwise why
// it could not be.
QString MakeDeviceNode(const QString& path, MemoryDevice device);
