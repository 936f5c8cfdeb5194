/*
 * Splits a path after its last slash, so that folder + fileName gives it back.
 */
#include "repeater/dialogs/LoaderImageEntry.h"

void LoaderImageEntry::SetPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        fileName = path;
        return;
    }
    folder = path.left(slash + 1);
    fileName = path.mid(slash + 1);
}
