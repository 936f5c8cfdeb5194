/*
 * Opens radio devices and gives each the seat shared by its path. OpenRadioDevice goes through the
 * set opener, the socket client or the SCSI node, then tells the seat's record of the reopening
 * before the device gets the seat. One lock guards the opener and the seat map; each seat has its
 * own for its record.
 */
#include "platform/RadioDevice.h"

#include "platform/RadioSocketDevice.h"
#include "platform/ScsiPassThroughDevice.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <map>
#include <mutex>
#include <sys/stat.h>

RadioDevice::~RadioDevice() = default;

RadioLinkRecord::~RadioLinkRecord() = default;

RadioLinkRecord& RadioLinkSeat::MakeOnce(MakeRecord make) {
    std::lock_guard lock(m_lock);
    // Two threads may both have found m_made empty; the second to get the lock must use the first
    // one's record.
    if (!m_record) {
        m_record = make();
        m_made.store(m_record.get(), std::memory_order_release);
    }
    return *m_record;
}

void RadioLinkSeat::Reopened() {
    std::lock_guard lock(m_lock);
    if (m_record) {
        m_record->Reopened();
    }
}

namespace {

std::mutex g_openerLock;
RadioDeviceOpener g_opener;
// The seats of the radios opened so far, by path (guarded by g_openerLock).
std::map<QString, std::shared_ptr<RadioLinkSeat>> g_seats;

std::shared_ptr<RadioLinkSeat> SeatOfRadioAt(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    std::lock_guard lock(g_openerLock);
    // A path that does not resolve is its own key, since canonicalFilePath gives an empty text for
    // it.
    std::shared_ptr<RadioLinkSeat>& seat = g_seats[canonical.isEmpty() ? path : canonical];
    if (!seat) {
        seat = std::make_shared<RadioLinkSeat>();
    }
    return seat;
}

bool IsSocket(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

thread_local bool t_openRefused = false;

bool LastRadioOpenRefused() {
    return t_openRefused;
}

namespace {

std::unique_ptr<RadioDevice> OpenDevice(const QString& path) {
    RadioDeviceOpener opener;
    {
        std::lock_guard lock(g_openerLock);
        // Copied so that the opener runs without the lock, which is not recursive.
        opener = g_opener;
    }
    if (opener) {
        return opener(path);
    }
    if (IsSocket(path)) {
        return RadioSocketDevice::Connect(path);
    }
    // Cleared so that an older EACCES is not taken for this open's result.
    errno = 0;
    auto device = ScsiPassThroughDevice::Open(path);
    t_openRefused = !device && (errno == EACCES || errno == EPERM);
    return device;
}

} // namespace

std::unique_ptr<RadioDevice> OpenRadioDevice(const QString& path) {
    t_openRefused = false;
    std::unique_ptr<RadioDevice> device = OpenDevice(path);
    if (device) {
        std::shared_ptr<RadioLinkSeat> seat = SeatOfRadioAt(path);
        seat->Reopened();
        device->ShareLinkSeat(std::move(seat));
    }
    return device;
}

void SetRadioDeviceOpener(RadioDeviceOpener opener) {
    std::lock_guard lock(g_openerLock);
    g_opener = std::move(opener);
    // Devices still open keep their old seats alive through their shared pointers.
    g_seats.clear();
}

QString RadioSimSocketFromEnvironment() {
    const QString path = qEnvironmentVariable("RADIO_SIM_SOCKET");
    return IsSocket(path) ? path : QString();
}
