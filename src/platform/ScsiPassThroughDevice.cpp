/*
 * Sends one SCSI command at a time to a generic device node and reduces the driver's answer to a
 * single result. Open yields an object that owns the descriptor. Read and Write differ in
 * direction and in what they return, and both go through Transfer, which fills a fresh request,
 * runs the ioctl and then checks the SCSI status and the host and driver status in turn.
 */
#include "platform/ScsiPassThroughDevice.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int RealIoctl(int fd, unsigned long request, sg_io_hdr_t* hdr) {
    int rc;
    do {
        rc = ::ioctl(fd, request, hdr);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Driver status bits that mean the transfer itself went wrong; DRIVER_SENSE only says sense data came back.
constexpr unsigned kDriverErrorMask = 0x07;

} // namespace

// The header points into the request itself (cmdp, sbp), so the request must stay where it is,
// uncopied, until the ioctl has returned.
void BuildScsiPassThroughRequest(ScsiPassThroughRequest* request, const ScsiCdb& cdb, bool dataIn,
                                 void* buffer, uint32_t length) {
    *request = ScsiPassThroughRequest{};
    std::memcpy(request->cdb, cdb.bytes, sizeof request->cdb);
    sg_io_hdr_t& h = request->hdr;
    h.interface_id = 'S';
    h.dxfer_direction = dataIn ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV;
    h.cmd_len = sizeof request->cdb;
    h.mx_sb_len = kScsiSenseLength;
    h.iovec_count = 0;
    h.dxfer_len = length;
    h.dxferp = buffer;
    h.cmdp = request->cdb;
    h.sbp = request->sense;
    h.timeout = kScsiPassThroughTimeoutMs;
    h.flags = 0;
}

ScsiPassThroughDevice::ScsiPassThroughDevice(int fd, Ioctl ioctlFunction)
    : m_fd(fd), m_ioctl(ioctlFunction ? std::move(ioctlFunction) : Ioctl(RealIoctl)) {}

ScsiPassThroughDevice::~ScsiPassThroughDevice() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::unique_ptr<ScsiPassThroughDevice> ScsiPassThroughDevice::Open(const QString& path) {
    if (path.isEmpty()) {
        return nullptr;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<ScsiPassThroughDevice>(fd);
}

int ScsiPassThroughDevice::Transfer(const ScsiCdb& cdb, bool dataIn, void* buffer, uint32_t length,
                                    uint32_t* transferred) {
    ScsiPassThroughRequest request;
    BuildScsiPassThroughRequest(&request, cdb, dataIn, buffer, length);
    if (m_ioctl(m_fd, SG_IO, &request.hdr) < 0) {
        return -1;
    }
    if (request.hdr.status != 0) {
        return -2;
    }
    // DRIVER_SENSE is 0x08, so a driver status of 0x08 masks to 0 and passes, while 0x06 counts as
    // an error.
    if (request.hdr.host_status != 0 || (request.hdr.driver_status & kDriverErrorMask) != 0) {
        return -1;
    }
    // resid is the part not transferred: length 512 with resid 112 gives 400, a negative resid
    // counts as a full transfer, and one of 512 or more gives 0.
    const int resid = request.hdr.resid;
    *transferred = resid <= 0 ? length : (static_cast<uint32_t>(resid) >= length ? 0 : length - resid);
    return 0;
}

// Gives 0 on success, not a byte count as Read does. In this direction the driver only reads the
// buffer, so the cast changes no data.
int ScsiPassThroughDevice::Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) {
    uint32_t transferred = 0;
    return Transfer(cdb, false, const_cast<uint8_t*>(data), length, &transferred);
}

int ScsiPassThroughDevice::Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) {
    uint32_t transferred = 0;
    const int rc = Transfer(cdb, true, data, length, &transferred);
    if (rc < 0) {
        return rc;
    }
    return static_cast<int>(transferred);
}
