#pragma once

#include "platform/RadioDevice.h"

#include <scsi/sg.h>

#include <functional>

// One SCSI pass-through request as it goes to the SG_IO ioctl: the header, the 12-byte command block and the
// 24-byte sense area the driver fills (and nobody reads).
struct ScsiPassThroughRequest {
    sg_io_hdr_t hdr{};
    uint8_t cdb[12] = {};
    uint8_t sense[24] = {};
};

// A transfer the radio does not finish within a few seconds has failed: a hung radio must not hold the
// program (every radio transfer is one 512-byte frame or one raw chunk and takes milliseconds).
inline constexpr unsigned kScsiPassThroughTimeoutMs = 5000u;
inline constexpr uint8_t kScsiSenseLength = 24;

// Fills the request for one transfer: data out (write) or data in (read) of length bytes at buffer.
void BuildScsiPassThroughRequest(ScsiPassThroughRequest* request, const ScsiCdb& cdb, bool dataIn,
                                 void* buffer, uint32_t length);

// The radio's /dev/sgN node, reached through the SG_IO ioctl. -1 when the ioctl fails or the transport
// reports that the command did not get through (host or driver error), -2 when the SCSI status is not good.
class ScsiPassThroughDevice : public RadioDevice {
public:
    using Ioctl = std::function<int(int fd, unsigned long request, sg_io_hdr_t* hdr)>;

    // Takes ownership of fd (closed by the destructor when not negative). The ioctl can be replaced for
    // tests.
    explicit ScsiPassThroughDevice(int fd, Ioctl ioctlFunction = {});
    ~ScsiPassThroughDevice() override;
    ScsiPassThroughDevice(const ScsiPassThroughDevice&) = delete;
    ScsiPassThroughDevice& operator=(const ScsiPassThroughDevice&) = delete;

    // Opens the node for reading and writing; null when it cannot be opened.
    static std::unique_ptr<ScsiPassThroughDevice> Open(const QString& path);

    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override;
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override;

private:
    int Transfer(const ScsiCdb& cdb, bool dataIn, void* buffer, uint32_t length, uint32_t* transferred);

    int m_fd;
    Ioctl m_ioctl;
};
