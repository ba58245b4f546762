#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kf
{

// The whole file as bytes; empty when it cannot be read or is larger than kMaxLoadedFileBytes
// (no preset or DX7 file comes near that, and a huge file must not exhaust memory).
std::vector<uint8_t> loadFileBytes(const juce::File& file);

inline constexpr juce::int64 kMaxLoadedFileBytes = 64 * 1024 * 1024;

// Writes `bytes` to `file` without ever leaving it half-written: the parent folder is created
// if needed, the bytes go into a temporary file beside the target, which then replaces it.
// False when any step fails; an existing target is then unchanged.
bool writeFileSafely(const juce::File& file, const std::vector<uint8_t>& bytes);

} // namespace kf
