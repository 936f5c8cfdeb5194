#pragma once

#include <cstdint>
#include <span>

// Random bytes for keys, from the operating system's secure source (getrandom). Tests can put a source of
// their own in its place.
namespace SecureRandom {

using Source = bool (*)(std::span<uint8_t> out);

// Fills out with random bytes from the current source; false when the source failed (out is then unusable).
bool Fill(std::span<uint8_t> out);

// Puts source in place of the current one (nullptr: the operating system's source again) and returns the
// one it replaced.
Source SetSource(Source source);

// The operating system's source: getrandom, retried when interrupted.
bool SystemSource(std::span<uint8_t> out);

} // namespace SecureRandom
