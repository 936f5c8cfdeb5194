#include "app/VorlApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    CVorlApp vorl;
    if (!vorl.InitInstance()) {
        return 1;
    }
    return QApplication::exec();
}
