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

// What a radio is known to owe the radio link: the further frames of a reply whose first frames came, and
// replies it has not begun to hand over.
// givenUp: the link has waited for it in vain (a whole wait for each piece); lastWait: the radio was opened
// anew since it was owed, and what does not come within the next wait for it is no longer owed.
// cut: a request of several frames stopped going out after some of them, so the radio may hold the start of
// a message it still waits to complete: it then takes the next request's first frame as a wrong continuation
// and drops both. Nothing is owed for it.
// replyCode: the reply code of the latest request whose reply is owed, kept when the debt is forgiven, so
// that a reply that still comes after that is known for what it is (0: none).
struct RadioLinkOwed {
    int frames = 0;
    int replies = 0;
    bool givenUp = false;
    bool lastWait = false;
    bool cut = false;
    uint16_t replyCode = 0;

    bool Any() const { return frames > 0 || replies > 0; }
};

// Kept by the radio link about a radio between its exchanges: whether the link is out of step with it (the
// radio may still hold, or still hand over, what the link no longer waited for) and what the radio owes. It
// belongs to the radio, not to one device opened on it, and any thread may use it.
//
// What the radio owes stays owed until it is read away: a debt the link waited for in vain (a whole wait for
// each piece) is kept, and every request waits for it again before it may go out, until the radio pays it or
// is opened anew (Forgive).
class RadioLinkMark {
public:
    // The link is out of step; what is owed is added to what was owed (given up when either was).
    void Set(RadioLinkOwed owed = {});
    // Whether the link was out of step; the mark is taken off, and what was owed handed over.
    bool Take(RadioLinkOwed* owed);
    // The radio is opened anew (it may have been plugged in again, and then owes nothing): a debt the link
    // has given up waiting for is forgiven, and one it has not waited for yet is waited for once more, and
    // forgiven when it does not come. The link stays out of step, so what the radio holds is still read away
    // before the next request, and the code of the reply forgiven is kept: should it come after all, it is
    // not taken for the next request's reply.
    void Forgive();

private:
    std::mutex m_lock;
    std::atomic<bool> m_set{false};
    RadioLinkOwed m_owed;
};

class RadioDevice {
public:
    virtual ~RadioDevice();
    virtual int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) = 0;
    virtual int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) = 0;

    // The radio link's mark of the radio behind this device. A device has a mark of its own until it shares
    // the mark of the radio it was opened on (OpenRadioDevice).
    RadioLinkMark& LinkMark() const { return *m_linkMark; }
    void ShareLinkMark(std::shared_ptr<RadioLinkMark> mark) { m_linkMark = std::move(mark); }

private:
    std::shared_ptr<RadioLinkMark> m_linkMark = std::make_shared<RadioLinkMark>();
};

// The two vendor commands in Cdb[0]; Cdb[1] to Cdb[11] are 0.
inline constexpr uint8_t kScsiRadioWrite = 0x9A;
inline constexpr uint8_t kScsiRadioRead = 0x98;

// Opens the radio device at a path the disk scan handed out: a Unix socket (the radiosim development tool)
// gets a socket client, anything else is taken as an SG_IO node (/dev/sgN). Null when it cannot be opened.
//
// Every device opened at the same path (its symbolic links resolved) shares the radio link's mark of the
// radio there, whichever dialog or thread opens it, so that an operation finds what the one before it left
// on that radio. The path is the radio's identity for it: what a radio holds back lives only as long as it
// stays attached at its node, and one plugged in again holds nothing, so the mark it finds there costs it at
// most a wait for something it no longer owes. Opening it forgives a debt the link gave up waiting for
// (RadioLinkMark::Forgive): each new operation on the radio starts without it.
std::unique_ptr<RadioDevice> OpenRadioDevice(const QString& path);

// Whether the last OpenRadioDevice on this thread failed because the system refused this user access to the
// device node (the radio is there, the udev rule that grants access is missing).
bool LastRadioOpenRefused();

// Replaces how OpenRadioDevice opens paths (tests attach the radio simulator this way); an empty function
// restores the real opener. The paths then lead to other radios: the marks kept for them are dropped.
using RadioDeviceOpener = std::function<std::unique_ptr<RadioDevice>(const QString& path)>;
void SetRadioDeviceOpener(RadioDeviceOpener opener);

// The socket named by the environment variable RADIO_SIM_SOCKET when it names an existing Unix socket, else
// empty. The disk scan reports that socket as an attached radio.
QString RadioSimSocketFromEnvironment();
