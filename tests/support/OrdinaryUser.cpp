#include "OrdinaryUser.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

OrdinaryUser::OrdinaryUser() {
    if (::geteuid() != 0) {
        m_checked = true;
        return;
    }
    // setfsuid returns the identity before the call; asking again tells whether the change took.
    m_savedGroup = static_cast<gid_t>(::setfsgid(kNobody));
    m_savedUser = static_cast<uid_t>(::setfsuid(kNobody));
    m_switched = true;
    m_checked = static_cast<uid_t>(::setfsuid(kNobody)) == kNobody;
}

OrdinaryUser::~OrdinaryUser() {
    if (m_switched) {
        ::setfsuid(m_savedUser);
        ::setfsgid(m_savedGroup);
    }
}
