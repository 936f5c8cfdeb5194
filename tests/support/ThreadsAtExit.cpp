/*
 * Lists the process's threads from /proc and holds the exit back until the tests' threads are
 * gone. NoteRuntimeThreads fills a set of thread ids at the start; OtherThreads subtracts that set
 * from each later listing, and WaitUntilOnlyThread polls it. The exit handler turns a thread that
 * outlasts the wait into exit code 1.
 */
#include "support/ThreadsAtExit.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// Never destroyed: the exit check reads it after the static objects have gone.
std::set<std::string>& RuntimeThreads() {
    static auto* ids = new std::set<std::string>;
    return *ids;
}

// The ids of the process's threads other than the calling one.
std::vector<std::string> OtherThreadIds() {
    std::vector<std::string> ids;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return ids;
    }
    // /proc/self/task names its entries by kernel thread id, which gettid gives; a pthread id
    // would match none of them.
    const std::string self = std::to_string(gettid());
    while (const dirent* entry = readdir(tasks)) {
        const std::string id = entry->d_name;
        if (id != "." && id != ".." && id != self) {
            ids.push_back(id);
        }
    }
    closedir(tasks);
    return ids;
}

} // namespace

void NoteRuntimeThreads() {
    std::thread([] {}).join();
    for (const std::string& id : OtherThreadIds()) {
        RuntimeThreads().insert(id);
    }
}

std::vector<std::string> OtherThreads() {
    std::vector<std::string> names;
    for (const std::string& id : OtherThreadIds()) {
        if (RuntimeThreads().count(id)) {
            continue;
        }
        std::ifstream comm("/proc/self/task/" + id + "/comm");
        std::string name;
        if (!std::getline(comm, name)) {
            continue; // ended while we looked
        }
        names.push_back(name + " (" + id + ")");
    }
    return names;
}

std::vector<std::string> WaitUntilOnlyThread(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::vector<std::string> others = OtherThreads();
        // The threads are listed before the clock is looked at, so a limit of 0 still gives one
        // true listing.
        if (others.empty() || std::chrono::steady_clock::now() >= end) {
            return others;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void WaitForThreadsAtExit() {
    const std::vector<std::string> left = WaitUntilOnlyThread(std::chrono::seconds(20));
    if (left.empty()) {
        return;
    }
    std::fputs("Threads still running at exit (a test left them running):\n", stderr);
    for (const std::string& name : left) {
        std::fprintf(stderr, "  %s\n", name.c_str());
    }
    std::fflush(stderr);
    // Calling exit again from an exit handler is undefined; _Exit ends at once and skips the
    // handlers still to run.
    std::_Exit(1);
}
