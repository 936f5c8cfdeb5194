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

void RadioLinkMark::Set(RadioLinkOwed owed) {
    std::lock_guard lock(m_lock);
    // Waited for only once more when every part of it is.
    const bool lastWait =
        (m_owed.Any() || owed.Any()) && (!m_owed.Any() || m_owed.lastWait) && (!owed.Any() || owed.lastWait);
    m_owed.frames += owed.frames;
    m_owed.replies += owed.replies;
    m_owed.givenUp = m_owed.givenUp || owed.givenUp;
    m_owed.lastWait = lastWait;
    m_owed.cut = m_owed.cut || owed.cut;
    if (owed.replyCode != 0) {
        m_owed.replyCode = owed.replyCode;
    }
    m_set.store(true, std::memory_order_release);
}

bool RadioLinkMark::Take(RadioLinkOwed* owed) {
    if (!m_set.load(std::memory_order_acquire)) {
        return false; // an exchange that went through costs no lock
    }
    std::lock_guard lock(m_lock);
    *owed = m_owed;
    m_owed = {};
    return m_set.exchange(false, std::memory_order_acq_rel);
}

void RadioLinkMark::Forgive() {
    std::lock_guard lock(m_lock);
    if (m_owed.givenUp) {
        RadioLinkOwed forgiven;
        forgiven.cut = m_owed.cut;
        forgiven.replyCode = m_owed.replyCode;
        m_owed = forgiven;
    }
    m_owed.lastWait = m_owed.Any();
}

namespace {

std::mutex g_openerLock;
RadioDeviceOpener g_opener;
// The marks of the radios opened so far, by path (guarded by g_openerLock).
std::map<QString, std::shared_ptr<RadioLinkMark>> g_marks;

std::shared_ptr<RadioLinkMark> MarkOfRadioAt(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    std::lock_guard lock(g_openerLock);
    std::shared_ptr<RadioLinkMark>& mark = g_marks[canonical.isEmpty() ? path : canonical];
    if (!mark) {
        mark = std::make_shared<RadioLinkMark>();
    }
    return mark;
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

} // namespace

std::unique_ptr<RadioDevice> OpenRadioDevice(const QString& path) {
    t_openRefused = false;
    std::unique_ptr<RadioDevice> device = OpenDevice(path);
    if (device) {
        std::shared_ptr<RadioLinkMark> mark = MarkOfRadioAt(path);
        mark->Forgive();
        device->ShareLinkMark(std::move(mark));
    }
    return device;
}

void SetRadioDeviceOpener(RadioDeviceOpener opener) {
    std::lock_guard lock(g_openerLock);
    g_opener = std::move(opener);
    g_marks.clear();
}

QString RadioSimSocketFromEnvironment() {
    const QString path = qEnvironmentVariable("RADIO_SIM_SOCKET");
    return IsSocket(path) ? path : QString();
}
