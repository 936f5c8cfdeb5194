#pragma once

#include <sys/types.h>

// The file system's permission checks as an ordinary user sees them, for the calling thread, while the object
// lives. The tests run as root in CI, and root may write anywhere; this thread then takes the file-system
// identity of "nobody" (setfsuid and setfsgid act on the calling thread alone), which also drops root's right
// to pass over permissions. Run as an ordinary user it changes nothing: the checks apply anyway.
class OrdinaryUser {
public:
    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // True when this thread's file accesses are now checked (always true for an ordinary user).
    bool Checked() const { return m_checked; }

private:
    uid_t m_savedUser = 0;
    gid_t m_savedGroup = 0;
    bool m_switched = false;
    bool m_checked = false;
};
