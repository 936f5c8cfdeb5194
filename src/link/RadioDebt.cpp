/*
 * Tracks the replies a radio still owes, as a plain Account list and a mutex-guarded RadioDebt
 * around it. Before a request, the sender takes the account out with TakeUnsettled, settles its
 * own copy through Pay and WaitedInVain as frames arrive, and returns the remainder with Add.
 * During a receive, PaidBy and Answered settle the shared account directly.
 */
#include "link/RadioDebt.h"

#include "link/RadioMessage.h"

#include <algorithm>
#include <memory>

bool RadioDebt::Account::WaitsForReply() const {
    return std::any_of(replies.begin(), replies.end(),
                       [](const Reply& reply) { return reply.owing != Owing::Forgiven; });
}

void RadioDebt::Account::Pay(const uint8_t* frame) {
    if (replies.empty()) {
        return; // nothing owed: read away
    }
    // The front entry is a reply already begun, so the frame counts against it whatever it
    // contains.
    if (replies.front().frames > 0) {
        if (--replies.front().frames == 0) {
            replies.erase(replies.begin());
        }
        return;
    }
    const bool begins = BeginsRadioMessage(frame);
    auto paid = replies.begin();
    if (begins) {
        const uint16_t code = FrameMessageCode(frame);
        const auto carried =
            std::find_if(replies.begin(), replies.end(), [code](const Reply& r) { return r.code == code; });
        if (carried != replies.end()) {
            paid = carried;
        }
    }
    // Built before the erase, which invalidates paid. With replies A, B and C owed, a first frame
    // of B with frame[2] = 2 removes A and B and puts an entry of two frames ahead of C.
    const Reply rest{0, begins ? frame[2] : 0, paid->owing};
    replies.erase(replies.begin(), paid + 1);
    if (rest.frames > 0) {
        replies.insert(replies.begin(), rest);
    }
}

// Calling this twice in a row changes nothing more, which GetBackInStep needs: it can do so for
// one failed wait.
void RadioDebt::Account::WaitedInVain() {
    for (Reply& reply : replies) {
        if (reply.owing == Owing::LastWait) {
            reply.owing = Owing::Forgiven;
        } else if (reply.owing == Owing::Due) {
            reply.owing = Owing::GivenUp;
        }
    }
}

RadioDebt& RadioDebt::Of(const RadioDevice& device) {
    // Only the link makes the records it keeps in the seat.
    return static_cast<RadioDebt&>(device.LinkSeat().Record(
        []() -> std::unique_ptr<RadioLinkRecord> { return std::make_unique<RadioDebt>(); }));
}

void RadioDebt::Note() {
    // Forgiven replies keep the flag false, so PaidBy still looks for them.
    m_bClean.store(!m_account.outOfStep && !m_account.cut && m_account.replies.empty(),
                   std::memory_order_release);
}

void RadioDebt::Add(Account more) {
    std::lock_guard lock(m_lock);
    m_account.outOfStep = m_account.outOfStep || more.outOfStep;
    m_account.cut = m_account.cut || more.cut;
    m_account.replies.insert(m_account.replies.end(), more.replies.begin(), more.replies.end());
    Note();
}

bool RadioDebt::TakeUnsettled(Account* account) {
    if (m_bClean.load(std::memory_order_acquire)) {
        return false;
    }
    std::lock_guard lock(m_lock);
    if (!m_account.Unsettled()) {
        return false;
    }
    *account = std::move(m_account);
    // Moving leaves the two bool flags set, so without this reset the radio would still count as
    // unsettled.
    m_account = {};
    Note();
    return true;
}

bool RadioDebt::PaidBy(uint16_t code, bool requestsOwnCode) {
    if (m_bClean.load(std::memory_order_acquire)) {
        return false;
    }
    std::lock_guard lock(m_lock);
    auto& replies = m_account.replies;
    const auto carried =
        std::find_if(replies.begin(), replies.end(), [code, requestsOwnCode](const Reply& r) {
            return r.code == code && !(requestsOwnCode && r.owing == Owing::Forgiven);
        });
    if (carried == replies.end()) {
        return false;
    }
    replies.erase(replies.begin(), carried + 1);
    Note();
    return true;
}

void RadioDebt::Answered() {
    if (m_bClean.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard lock(m_lock);
    // Only the replies go: an outOfStep mark set when a request was sent again still makes the
    // next request drain the radio.
    m_account.replies.clear();
    Note();
}

void RadioDebt::Reopened() {
    // outOfStep and cut outlast the reopening; only the replies change state.
    std::lock_guard lock(m_lock);
    auto& replies = m_account.replies;
    for (Reply& reply : replies) {
        if (reply.owing == Owing::GivenUp) {
            reply.owing = Owing::Forgiven;
        } else if (reply.owing == Owing::Due) {
            reply.owing = Owing::LastWait;
        }
    }
    // The rest of a reply forgiven cannot be told from anything else the radio holds: it is read away with
    // that, before the next request.
    std::erase_if(replies, [](const Reply& r) { return r.owing == Owing::Forgiven && r.frames > 0; });
    Note();
}
