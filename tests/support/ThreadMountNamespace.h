#pragma once

// A private mount namespace of the calling thread while the object lives: what the test mounts meanwhile
// reaches nobody outside (the threads it starts meanwhile share it), and the thread goes back to its own
// namespace and working folder afterwards. Unmount what was mounted before the object goes. It needs root
// (CAP_SYS_ADMIN); Failed names the step that failed, errno telling why.
class ThreadMountNamespace {
public:
    ThreadMountNamespace();
    ~ThreadMountNamespace();
    ThreadMountNamespace(const ThreadMountNamespace&) = delete;
    ThreadMountNamespace& operator=(const ThreadMountNamespace&) = delete;

    // nullptr when the thread is in a namespace of its own; otherwise the step that failed.
    const char* Failed() const { return m_failed; }

private:
    int m_savedNamespace = -1;
    int m_savedFolder = -1;
    const char* m_failed = nullptr;
};
