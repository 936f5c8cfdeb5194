#include "link/RadioDiskPath.h"

#include "platform/RadioDevice.h"
#include "platform/RadioDisks.h"

#include <QMutexLocker>

namespace {

RadioDiskPathProvider& Provider() {
    static RadioDiskPathProvider provider;
    return provider;
}

} // namespace

QString FirstRadioDiskPath() {
    if (Provider()) {
        return Provider()();
    }
    {
        // The first radio the disk scan found (the radiosim socket comes after the disks).
        QMutexLocker lock(&g_csDeviceList);
        if (!g_strUsbDiskPath.isEmpty()) {
            return g_strUsbDiskPath;
        }
    }
    // Before the scan's first tick the socket is taken directly.
    return RadioSimSocketFromEnvironment();
}

void SetRadioDiskPathProvider(RadioDiskPathProvider provider) {
    Provider() = std::move(provider);
}
