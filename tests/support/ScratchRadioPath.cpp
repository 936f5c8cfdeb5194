#include "support/ScratchRadioPath.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

QString ScratchRadioPath(const QString& name) {
    static const QTemporaryDir folder;
    if (!folder.isValid()) {
        // A path outside the scratch folder could reach a system device: the tests stop here.
        std::fprintf(stderr, "no scratch folder for the radio paths: %s\n", qPrintable(folder.errorString()));
        std::abort();
    }
    return folder.filePath(name);
}
