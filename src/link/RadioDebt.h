#pragma once

#include "platform/RadioDevice.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// What a radio owes the radio link between two exchanges, and what the link gave up waiting for or cut
// short: one record per radio, which the platform carries from each device opened on the radio to the next.
// Any thread may use it; one exchange runs on a radio at a time. A radio that owes nothing costs an exchange
// a look at one flag, no lock and no allocation.
//
// A reply that does not come whole and right after its request is owed: the radio may hand it over later,
// and it must never be taken for the reply to a later request. The link knows every reply owed, by its code
// and in the order the radio hands them over, and reads each away when it comes: before the next request
// goes out, or in place of that request's own reply.
class RadioDebt : public RadioLinkRecord {
public:
    // How the link stands with one reply owed.
    enum class Owing : uint8_t {
        Due,      // not waited for in full yet: the next request waits for it first
        GivenUp,  // waited for a whole wait in vain: every request waits for it again, until it comes or the
                  // radio is opened anew
        LastWait, // the radio was opened anew before the link gave it up (it may have been plugged in again,
                  // and then owes nothing): waited for once more, then forgiven
        Forgiven, // no longer waited for; should it still come, it is read away
    };
    struct Reply {
        uint16_t code = 0; // the reply's code; 0 for the rest of a reply whose first frame came
        int frames = 0;    // 0: the whole reply, none of it came; else the frames of it still to come
        Owing owing = Owing::Due;
    };

    // Everything the link knows of the radio at one moment.
    struct Account {
        std::vector<Reply> replies; // owed, in the order the radio hands them over
        // The radio may hold what no request of the link waits for (a spoilt reply, the rest of one, a copy):
        // it is read away before the next request.
        bool outOfStep = false;
        // A request of several frames stopped going out part-way: the radio may hold the start of it, and
        // then takes the next request's first frame as a wrong continuation and drops both. Nothing is owed
        // for it.
        bool cut = false;

        // The next request must first get the link back in step: out of step, cut, or a reply waited for.
        bool Unsettled() const { return outOfStep || cut || WaitsForReply(); }
        // A reply is owed that the link still waits for (not forgiven).
        bool WaitsForReply() const;
        // A frame the radio handed over: it pays the reply it belongs to. The first frame of a message pays
        // the reply whose code it carries and every reply owed before it (the radio hands them over in
        // order), else the first one owed; the frames after it are owed in its place.
        void Pay(const uint8_t* frame);
        // The link has waited for what is owed, each piece within a whole wait, and it did not all come: what
        // had its last wait is forgiven, the rest given up.
        void WaitedInVain();
    };

    static RadioDebt& Of(const RadioDevice& device);

    // Adds to what is known: out of step or cut when either is, the replies after those owed already.
    void Add(Account more);
    // When the next request must get back in step first: takes the account out (true). Otherwise leaves it
    // as it is (the forgiven replies stay known).
    bool TakeUnsettled(Account* account);
    // A whole reply with this code came while a request's reply was awaited: true when it is one the radio
    // owed, and then it and every reply owed before it are paid. A reply with the code of the request's own
    // (a leave sent again while the radio still owed the first one's reply) is the one owed when the link
    // still waited for that: the radio hands its replies over in order. A forgiven reply with that code is
    // not told from the request's own: it is taken for that.
    bool PaidBy(uint16_t code, bool requestsOwnCode);
    // A request's own reply came whole and right after it: the radio owes nothing from before it.
    void Answered();
    void Reopened() override;

private:
    // After a change of the account, under the lock: whether it is empty again.
    void Note();

    std::mutex m_lock;
    Account m_account;
    std::atomic<bool> m_bClean{true}; // the account is empty: nothing owed, in step, nothing cut
};
