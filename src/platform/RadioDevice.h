#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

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

// What the radio link keeps about one radio between its exchanges (what the radio still owes it). The
// platform does not look inside: it carries the record from each device opened on the radio to the next, and
// tells it when the radio is opened anew (it may have been plugged in again since). The rules are the link's.
class RadioLinkRecord {
public:
    virtual ~RadioLinkRecord();
    virtual void Reopened() = 0;
};

// The place of the link's record of one radio, shared by every device opened on it; any thread may use it.
class RadioLinkSeat {
public:
    using MakeRecord = std::unique_ptr<RadioLinkRecord> (*)();
    // The record, made by make when the link has none here yet. Once made, it is one load of a pointer.
    RadioLinkRecord& Record(MakeRecord make) {
        if (RadioLinkRecord* record = m_made.load(std::memory_order_acquire)) {
            return *record;
        }
        return MakeOnce(make);
    }
    void Reopened();

private:
    RadioLinkRecord& MakeOnce(MakeRecord make);

    std::mutex m_lock;
    std::unique_ptr<RadioLinkRecord> m_record;
    std::atomic<RadioLinkRecord*> m_made{nullptr}; // m_record once made; it lives as long as the seat
};

class RadioDevice {
public:
    virtual ~RadioDevice();
    virtual int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) = 0;
    virtual int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) = 0;

    // The seat of the radio link's record of the radio behind this device. A device has a seat of its own
    // until it shares the seat of the radio it was opened on (OpenRadioDevice).
    RadioLinkSeat& LinkSeat() const { return *m_linkSeat; }
    void ShareLinkSeat(std::shared_ptr<RadioLinkSeat> seat) { m_linkSeat = std::move(seat); }

private:
    std::shared_ptr<RadioLinkSeat> m_linkSeat = std::make_shared<RadioLinkSeat>();
};

// The two vendor commands in Cdb[0]; Cdb[1] to Cdb[11] are 0.
inline constexpr uint8_t kScsiRadioWrite = 0x9A;
inline constexpr uint8_t kScsiRadioRead = 0x98;

// Opens the radio device at a path the disk scan handed out: a Unix socket (the radiosim development tool)
// gets a socket client, anything else is taken as an SG_IO node (/dev/sgN). Null when it cannot be opened.
//
// Every device opened at the same path (its symbolic links resolved) shares the seat of the radio link's
// record of the radio there, whichever dialog or thread opens it, so that an operation finds what the one
// before it left on that radio. The path is the radio's identity for it: what a radio holds back lives only
// as long as it stays attached at its node, and one plugged in again holds nothing, so the record it finds
// there costs it at most a wait for something it no longer owes. Each open tells the record
// (RadioLinkRecord::Reopened).
std::unique_ptr<RadioDevice> OpenRadioDevice(const QString& path);

// Whether the last OpenRadioDevice on this thread failed because the system refused this user access to the
// device node (the radio is there, the udev rule that grants access is missing).
bool LastRadioOpenRefused();

// Replaces how OpenRadioDevice opens paths (tests attach the radio simulator this way); an empty function
// restores the real opener. The paths then lead to other radios: the records kept for them are dropped.
using RadioDeviceOpener = std::function<std::unique_ptr<RadioDevice>(const QString& path)>;
void SetRadioDeviceOpener(RadioDeviceOpener opener);

// The socket named by the environment variable RADIO_SIM_SOCKET when it names an existing Unix socket, else
// empty. The disk scan reports that socket as an attached radio.
QString RadioSimSocketFromEnvironment();
