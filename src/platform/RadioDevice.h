#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The device behind the radio link: a radio attached by USB shows itself as a disk and takes two vendor SCSI
// commands, one that carries data to the radio and one that fetches data from it. Each call is one transfer
// with its 12-byte command block.
//
// Results of Write: 0 when done, -1 when the transfer could not be made at all (device gone, closed
// handle, transport failure), -2 when the radio answered with a SCSI status that is not good.
// Results of Read: the number of bytes actually read, -1 or -2 as for Write.
//
// Implementations: the SG_IO pass-through on /dev/sgN (ScsiPassThroughDevice), the client of the radiosim
// socket (RadioSocketDevice) and, in the tests, the radio simulator.
struct ScsiCdb {
    uint8_t bytes[12] = {};
};

class RadioDevice {
public:
    virtual ~RadioDevice();
    virtual int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) = 0;
    virtual int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) = 0;

    // Kept by the radio link, which uses a device for one exchange at a time: the link is out of step with
    // the radio (it may still hold a reply the link no longer waited for), and whether that reply is still to
    // come because a stop cut the wait for it short.
    bool linkOutOfStep = false;
    bool linkReplyOwed = false;
};

// The two vendor commands in Cdb[0]; Cdb[1] to Cdb[11] are 0.
inline constexpr uint8_t kScsiRadioWrite = 0x9A;
inline constexpr uint8_t kScsiRadioRead = 0x98;

// Opens the radio device at a path the disk scan handed out: a Unix socket (the radiosim development tool)
// gets a socket client, anything else is taken as an SG_IO node (/dev/sgN). Null when it cannot be opened.
std::unique_ptr<RadioDevice> OpenRadioDevice(const QString& path);

// Whether the last OpenRadioDevice on this thread failed because the system refused this user access to the
// device node (the radio is there, the udev rule that grants access is missing).
bool LastRadioOpenRefused();

// Replaces how OpenRadioDevice opens paths (tests attach the radio simulator this way); an empty function
// restores the real opener.
using RadioDeviceOpener = std::function<std::unique_ptr<RadioDevice>(const QString& path)>;
void SetRadioDeviceOpener(RadioDeviceOpener opener);

// The socket named by the environment variable RADIO_SIM_SOCKET when it names an existing Unix socket, else
// empty. The disk scan reports that socket as an attached radio.
QString RadioSimSocketFromEnvironment();
