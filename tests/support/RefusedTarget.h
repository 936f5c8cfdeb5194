#pragma once

#include "FullDisk.h"
#include "OrdinaryUser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A file the user chose where it cannot be written: in a folder that is missing, in a folder this user may
// not write into, in a folder inside one this user may not enter, or on a full disk; or a name where a FIFO
// or a device of the test's own stands (kNotFiles). Except in the missing folder an old file stands there,
// which the failed write must leave byte for byte as it was (the FIFO or the device as it was), with nothing
// left beside it.
//
//     RefusedTarget target(place, "radio.dat", oldBytes);
//     if (!target.Unavailable().isEmpty()) {
//         GTEST_SKIP() << target.Unavailable().toStdString();
//     }
//     {
//         const auto refused = target.Refuse(); // the rights under which the write is refused
//         ... the write, on this thread ...
//     }
//     EXPECT_TRUE(target.Untouched());
//
// The full disk exists for the calling thread only: the write must run on the thread that made the target.
// For the locked and the closed folder the thread takes an ordinary user's rights while Refuse's result
// lives; what the program reads meanwhile (its program folder, its language file) must then be open to others
// (OpenToOthers).
class RefusedTarget {
public:
    enum class Place {
        MissingFolder,
        LockedFolder,
        ClosedFolder,
        FullDisk,
        Fifo,
        FifoLink,
        LinkToItself,
        LinkChain,
        DeviceLink
    };
    static constexpr Place kPlaces[] = {Place::MissingFolder, Place::LockedFolder, Place::ClosedFolder,
                                        Place::FullDisk};
    // Something that is not a regular file stands at the path, which no save may replace nor write to: a
    // FIFO, a symbolic link to one, a symbolic link to itself, a chain of more symbolic links than the system
    // follows (to an old file at its end), a symbolic link to a character device. The device is a node of
    // the test's own in its scratch folder (never a link to the system's /dev/null: as root a faulty save
    // would replace the machine's); making it needs root, so it comes last, as the case a test may have to
    // skip.
    static constexpr Place kNotFiles[] = {Place::Fifo, Place::FifoLink, Place::LinkToItself, Place::LinkChain,
                                          Place::DeviceLink};
    // Both kinds; the two that need root (the device and the full disk) last, as the ones a test may have to
    // skip.
    static constexpr Place kEveryPlace[] = {Place::MissingFolder, Place::LockedFolder, Place::ClosedFolder,
                                            Place::Fifo,          Place::FifoLink,     Place::LinkToItself,
                                            Place::LinkChain,     Place::DeviceLink,   Place::FullDisk};

    RefusedTarget(Place place, const QString& name, const QByteArray& old);
    ~RefusedTarget();
    RefusedTarget(const RefusedTarget&) = delete;
    RefusedTarget& operator=(const RefusedTarget&) = delete;

    // Empty when the place is ready; otherwise why it could not be made (a device node and a full disk need
    // root).
    QString Unavailable() const { return m_unavailable; }
    // "a missing folder", "a folder this user may not write into", "a folder inside one this user may not
    // enter", "a full disk", "a FIFO", ...
    const char* What() const;
    QString Path() const { return m_path; }
    // The reason line the user is shown, in English.
    QString ReasonLine() const;
    // While the result lives the calling thread writes with an ordinary user's rights (locked and closed
    // folders only).
    std::unique_ptr<OrdinaryUser> Refuse() const;
    // The old file as it was (no file at all in the missing folder), and no file left beside it.
    ::testing::AssertionResult Untouched() const;

    // Lets others read and search the folder (a test's program folder while the thread is an ordinary user).
    static bool OpenToOthers(const QString& folder);

private:
    QStringList Files() const;
    // What the link at the path leads to: a FIFO, the next link of the chain or a device node beside it, or
    // the link itself.
    QString LinkTarget() const;
    // The old file at the end of the chain.
    QString ChainEnd() const { return m_dir.filePath(QStringLiteral(".end")); }

    Place m_place;
    QTemporaryDir m_dir;
    std::unique_ptr<::FullDisk> m_disk;
    QString m_folder;
    QString m_path;
    QByteArray m_old;
    QStringList m_files;
    QString m_unavailable;
};
