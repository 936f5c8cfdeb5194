// The main of every test executable: GoogleTest inside a Qt application object. Widget tests get a
// QApplication on the offscreen platform, the others a QCoreApplication.
#include "support/ThreadsAtExit.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if VORL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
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
