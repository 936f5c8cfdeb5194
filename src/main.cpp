/*
 * Runs the program: Qt first, then the application object's setup, event loop and shutdown.
 */
#include "app/VorlApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    CVorlApp vorl;
    if (!vorl.InitInstance()) {
        return 1;
    }
    const int code = QApplication::exec();
    vorl.ExitInstance();
    return code;
}
