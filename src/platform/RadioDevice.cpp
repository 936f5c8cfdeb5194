#include "platform/RadioDevice.h"

#include "platform/RadioSocketDevice.h"
#include "platform/ScsiPassThroughDevice.h"

#include <QFile>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>

RadioDevice::~RadioDevice() = default;

namespace {

std::mutex g_openerLock;
RadioDeviceOpener g_opener;

bool IsSocket(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

thread_local bool t_openRefused = false;

bool LastRadioOpenRefused() {
    return t_openRefused;
}

std::unique_ptr<RadioDevice> OpenRadioDevice(const QString& path) {
    t_openRefused = false;
    RadioDeviceOpener opener;
    {
        std::lock_guard lock(g_openerLock);
        opener = g_opener;
    }
    if (opener) {
        return opener(path);
    }
    if (IsSocket(path)) {
        return RadioSocketDevice::Connect(path);
    }
    errno = 0;
    auto device = ScsiPassThroughDevice::Open(path);
    t_openRefused = !device && (errno == EACCES || errno == EPERM);
    return device;
}

void SetRadioDeviceOpener(RadioDeviceOpener opener) {
    std::lock_guard lock(g_openerLock);
    g_opener = std::move(opener);
}

QString RadioSimSocketFromEnvironment() {
    const QString path = qEnvironmentVariable("RADIO_SIM_SOCKET");
    return IsSocket(path) ? path : QString();
}
