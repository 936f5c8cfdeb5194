// The main of every test executable: GoogleTest inside a Qt application object. Widget tests get a
// QApplication on the offscreen platform, the others a QCoreApplication.
#include "support/ThreadsAtExit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if VORL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// Every test process has a home of its own in a scratch folder, and the user's data, configuration, cache and
// state folders in it: what a test reaches through them (the program's data folder with its logs and the
// console password, the toolkit's test-mode folders, a tool a test starts) stays in that folder, even when
// the code under test is broken. So does the user's runtime folder, where the toolkit and the sound server's
// client keep their sockets and locks: without one they make folders of their own in the system's temporary
// folder (runtime-<user>, pulse-<random>), which nobody removes. A test that changes them puts them back.
void UseScratchHome(const QTemporaryDir& home) {
    if (!home.isValid()) {
        std::fprintf(stderr, "no scratch home: %s\n", qPrintable(home.errorString()));
        std::exit(2);
    }
    // The runtime folder must be the user's alone (0700), or the toolkit does not take it.
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    if (!QDir().mkdir(runtime) ||
        !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        std::fprintf(stderr, "no scratch runtime folder %s\n", qPrintable(runtime));
        std::exit(2);
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        qunsetenv(name); // the desktop's own places under HOME
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir home;
    UseScratchHome(home);
    // Before any thread of the tests: the sanitizer's own threads are no test's.
    NoteRuntimeThreads();
    // Registered first, it runs after the exit handlers registered later (the toolkit's clean-up, which ends
    // the pool threads) and before the leak check: no thread may still be ending when the check runs.
    std::atexit(WaitForThreadsAtExit);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
