/*
 * Hands requests for random bytes to a replaceable source function, which is the operating
 * system's until SetSource puts another in place.
 */
#include "platform/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>

namespace SecureRandom {

namespace {

Source g_source = &SystemSource;

} // namespace

bool SystemSource(std::span<uint8_t> out) {
    size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // getrandom may give less than asked: with 300 bytes wanted and 256 given, the next call
        // asks for 44 at offset 256.
        filled += static_cast<size_t>(n);
    }
    return true;
}

bool Fill(std::span<uint8_t> out) {
    return g_source(out);
}

Source SetSource(Source source) {
    const Source old = g_source;
    g_source = source != nullptr ? source : &SystemSource;
    return old;
}

} // namespace SecureRandom
