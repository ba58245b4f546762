#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kf
{

// A source of cryptographic random bytes: fills `size` bytes at `out`, or returns false when
// it cannot. Sealing takes one, so tests can hand it a source that fails.
using RandomSource = std::function<bool(uint8_t* out, size_t size)>;

// The operating system's cryptographic generator (the only platform-specific code of the
// preset files lives behind this function).
bool fillSystemRandom(uint8_t* out, size_t size);

// The message of the error sealing raises when its random source fails.
extern const char* const kRandomFailureMessage;

} // namespace kf
