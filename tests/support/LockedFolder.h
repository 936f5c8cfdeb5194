#pragma once

#include "OrdinaryUser.h"

#include <QString>

#include <memory>

// A folder (a test's program folder) that the calling thread may read but not write into while the object
// lives: the folder is made read-only and the thread takes an ordinary user's rights. Afterwards the folder
// is open to its owner again and readable by others.
//
//     LockedFolder locked(folder.Path());
//     ASSERT_TRUE(locked.Checked()) << "this thread could not take an ordinary user's rights";
class LockedFolder {
public:
    explicit LockedFolder(const QString& folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // True when the folder is locked and this thread's writes are checked against it.
    bool Checked() const { return m_locked && m_user && m_user->Checked(); }

private:
    QString m_folder;
    bool m_locked = false;
    std::unique_ptr<OrdinaryUser> m_user;
};
