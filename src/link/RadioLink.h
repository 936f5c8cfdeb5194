#pragma once

#include "link/RadioCommand.h"
#include "link/RadioMessage.h"
#include "platform/RadioDevice.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

// The lowest layer between the program and a radio: raw 512-byte transfers with their retries, and framed
// radio messages on top of them. Every function blocks its caller's thread until done; the waits are bounded
// by the retry count and the device's own time-outs.
//
// Raw transfers return 0 (write) or the bytes read (read) on success, -1 when the device could not make the
// transfer and -2 when the radio answered with a SCSI error. Functions without a handle work on the radio
// disk handle g_hUsbDisk; the ...OnHandle twins work on the device they are given (the batch download talks
// to several radios at once that way).
//
// The message functions keep their message and frame buffers per thread: a body handed out by a receive
// stays valid until the same thread's next send or receive. One exchange per radio at a time.

// The radio disk handle: the device opened by the dialog that starts working with a radio; null when closed.
extern std::unique_ptr<RadioDevice> g_hUsbDisk;

// Non-zero while a pass-through call is in progress on any thread (it counts the calls under way). A read
// waits until it is clear before starting; writes do not wait.
extern std::atomic<int> g_bScsiBusy;

// Retries: tries and the pause between them in milliseconds.
inline constexpr int g_nRetryCount = 300;
inline constexpr int g_nRetryDelay = 5;

// Closes the radio disk handle if open and opens the device at path; false when it cannot be opened.
bool OpenRadioDisk(const QString& path);
// After OpenRadioDisk failed: the language text that tells the user how to get access when the system refused
// it (the udev rule), else 0.
int RadioOpenRefusedText();
void CloseRadioDisk();

int RawWrite(const uint8_t* buffer, uint32_t length);
int RawRead(uint8_t* buffer, uint32_t length);
int RawWriteOnHandle(RadioDevice* handle, const uint8_t* buffer, uint32_t length);
int RawReadOnHandle(RadioDevice* handle, uint8_t* buffer, uint32_t length);

// Up to g_nRetryCount writes, g_nRetryDelay ms apart, while the radio answers with a SCSI error; true at the
// first accepted write, false at once when the device fails.
bool RawWriteRetry(const uint8_t* buffer, uint32_t length);
bool RawWriteRetryOnHandle(RadioDevice* handle, const uint8_t* buffer, uint32_t length);

// Up to g_nRetryCount reads, g_nRetryDelay ms apart, while fewer than length bytes come back; true at the
// first full read, false at once on any error (a SCSI error included).
//
// The retries of the calling thread's exchanges also end, as failed, at the first pause after the thread's
// stop flag (SetLinkStopFlag) was set.
bool RawReadRetry(uint8_t* buffer, uint32_t length);
bool RawReadRetryOnHandle(RadioDevice* handle, uint8_t* buffer, uint32_t length);

// Sends one message (the length is cut to 16 bits); 0 when every frame went out, -1 otherwise (also for a
// body longer than the message buffer allows, or a null body with a non-zero length).
//
// Nothing is taken as the answer to a request unless it answers it. After an exchange whose reply did not
// come whole and right after its request (no reply in time, a stop that cut the wait, a reply whose code is
// not the request's with bit 15 set, a refused frame, a request that did not all go out), the link is out of
// step with that radio, whichever device is opened on it next (RadioDebt keeps what the radio owes): the next
// send to it first reads away, after a 50 ms pause, what the radio owes (each reply whose wait ran out or was
// cut short by a stop, or the frames of one that stopped coming), each within a whole wait, then everything
// else it holds. When what it owes has not all come by then, or a stop or a failed device ends that first,
// the request does not go out (-1, LastRadioLinkFailure OutOfStep for what did not come): the radio still
// owes it, and every later send waits for it again, until the radio hands it over or is opened anew (a debt
// the link gave up waiting for is then forgiven, and one it had not is waited for once more, then forgiven).
// Every reply owed or forgiven that comes after all in place of the reply to a later request is known by its
// code: it is read away, and the request's own reply waited for within the same wait.
// A request of several frames that stopped going out part-way may leave the radio holding the start of it:
// the next request's first frame then only ends that message, so a request sent after such a cut that nothing
// answers goes out once more, within its receive.
// Exchanges that go through cost nothing more.
//
// A request that takes the radio out of a mode (LeavesMode) goes out also while the radio still owes a reply
// the link has waited for in vain, so that no radio stays in a mode for it. The debt stays owed, and so does
// this request's reply when it does not come. When the debt is a reply with this request's own code (a
// release of PTT after a press that was never answered), the one reply that comes is this request's own once
// nothing follows it within a whole wait: the earlier one never came, and is owed no longer.
int SendRadioMessage(uint16_t command, int length, const uint8_t* data);
int SendRadioMessageOnHandle(RadioDevice* handle, uint16_t command, int length, const uint8_t* data);

// Receives one message: 0 with its command, body length and body (null when empty); -1 when a transfer or a
// check fails; -2 when an out-argument is null (nothing is read then). Only a read of a whole 512-byte frame
// is taken as a frame: a shorter one counts as nothing ready yet and is tried again.
int ReceiveRadioMessage(uint16_t* command, uint16_t* length, const uint8_t** data);
int ReceiveRadioMessageOnHandle(RadioDevice* handle, uint16_t* command, uint16_t* length,
                                const uint8_t** data);

// For a caller that found a reply with the right code that still does not answer its request (an echo that is
// not what was sent): the link is out of step with the radio behind the handle, and the next send to it first
// reads away everything the radio still holds.
void MarkRadioLinkOutOfStep(RadioDevice* handle);

// Why the last message send or receive of the calling thread failed: the radio gave no answer (every retry
// found it busy or with nothing ready), the link failed (the device failed, or what came back was no valid
// message), or the send did not go out because the radio still owes the reply to an earlier request, which
// the link has waited for in vain (it would be taken for this request's reply). None after a message that
// went through, and after a send a stop ended.
enum class RadioLinkFailure : uint8_t { None, NoAnswer, LinkError, OutOfStep };
RadioLinkFailure LastRadioLinkFailure();
// Whether the calling thread's last send put nothing at all on the way to the radio: the link held the
// request back (the radio still owed an earlier reply, a stop or a failed device ended getting back in step
// first) or refused it (a body it cannot carry). False once a frame of it was handed to the device.
bool LastSendHeldBack();

// A flag the link looks at between the tries of the calling thread's exchanges (null: none). Once it reads
// true, a request that waits for the radio ends as failed after the transfer under way, so that a stop is
// honoured within one transfer.
void SetLinkStopFlag(const std::atomic<bool>* flag);
const std::atomic<bool>* LinkStopFlag();

// While it lives, the calling thread's exchanges look at the flag given (null: none, for what a stop must not
// cut short, such as the leave of a mode); then the flag before it again.
class LinkStopScope {
public:
    explicit LinkStopScope(const std::atomic<bool>* flag) : m_previous(LinkStopFlag()) {
        SetLinkStopFlag(flag);
    }
    ~LinkStopScope() { SetLinkStopFlag(m_previous); }
    LinkStopScope(const LinkStopScope&) = delete;
    LinkStopScope& operator=(const LinkStopScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
};

// The pause between retries. Tests replace it to count the pauses without waiting; null restores the real
// sleep.
using LinkSleepFunction = void (*)(int milliseconds);
void SetLinkSleepFunction(LinkSleepFunction function);
// A pause the radio needs between steps of an exchange, through the same sleep function.
void LinkPause(int milliseconds);
