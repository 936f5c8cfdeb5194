#pragma once

#include "platform/SafeWrite.h"

#include <QString>

// Where the repeater's root console password is kept for the user: the desktop's secret store when one is
// reachable (secret-tool over the session bus), otherwise a file only the user can read (mode 0600) in the
// user's data folder. The password is never written to a log.
class ConsolePasswordStore {
public:
    // The repeater firmware's factory password, used until the user stores another.
    static QString DefaultPassword();
    // Far above any password; a larger file is no password file of ours and is not read.
    static constexpr qint64 kMaxBytes = 4096;

    // The stored password, or the default when none was stored. The file is read as every document is: only
    // a regular file of a password's size, a FIFO or a device refused at once. When a file stands there that
    // cannot be read so (a folder, a device, a file this user may not read), the default is given and
    // *unreadable is set, so that the caller can tell the user why (ReadFailureMessage on FilePath()).
    static QString Load(bool* unreadable = nullptr);
    // Stores the password; the outcome names the file and why when it could not be stored.
    static SafeWrite::Outcome Save(const QString& password);

    // The file used without a desktop secret store; its name alone when the user has no data folder (nothing
    // is then read or stored).
    static QString FilePath();
    // Tests keep the desktop's store out of reach, and the file in a folder of their own (empty: the user's
    // data folder).
    static void SetDesktopStoreAllowed(bool allowed);
    static void SetFileFolder(const QString& folder);

private:
    static bool DesktopStoreAvailable();
};
