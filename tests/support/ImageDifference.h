#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The first offset where the image at now differs from the copy before; -1 when none does. The image is
// large and the tests are compiled unoptimised: memcmp answers the usual case (no byte differs) at once.
inline long long FirstImageDifference(const std::vector<uint8_t>& before, const uint8_t* now) {
    if (std::memcmp(before.data(), now, before.size()) == 0) {
        return -1;
    }
    return std::mismatch(before.begin(), before.end(), now).first - before.begin();
}
