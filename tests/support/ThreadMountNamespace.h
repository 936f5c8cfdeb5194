#pragma once

#include <QByteArray>

// A private mount namespace of the calling thread while the object lives: what the test mounts meanwhile
// reaches nobody outside (the threads it starts meanwhile share it), and the thread goes back to its own
// namespace and working folder afterwards. Unmount what was mounted before the object goes. It needs root
// (CAP_SYS_ADMIN); Failed names the step that failed, errno telling why.
//
// It checks its own premise before the caller mounts anything: the thread is in a namespace other than the
// one it came from, and none of the namespace's mounts passes mounts on to another (no mount of it is shared,
// which on most machines "/" is). After a mount, CheckUnseenOutside looks at the folder from the namespace
// the thread came from. A premise that does not hold fails the test (it is no want of rights, which a test
// skips for): a test that went on would mount over the machine's own folders.
class ThreadMountNamespace {
public:
    ThreadMountNamespace();
    ~ThreadMountNamespace();
    ThreadMountNamespace(const ThreadMountNamespace&) = delete;
    ThreadMountNamespace& operator=(const ThreadMountNamespace&) = delete;

    // nullptr when the thread is in a namespace of its own; otherwise the step that failed.
    const char* Failed() const { return m_failed; }

    // Call after mounting on path: true when the namespace the thread came from does not see that mount (the
    // folder there is another); otherwise the test fails, Failed names the check and false is returned.
    bool CheckUnseenOutside(const QByteArray& path);

private:
    // Fails the test with the premise that does not hold.
    void PremiseFails(const char* premise);

    int m_savedNamespace = -1;
    int m_savedFolder = -1;
    const char* m_failed = nullptr;
};
