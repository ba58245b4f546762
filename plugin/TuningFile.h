#pragma once

#include <juce_core/juce_core.h>

namespace kf
{

// The text of a .scl or .kbm file the player picked, read for the processor's tuning readers.
// At most kMaxBytes + 1 bytes are read, so a file too big to be a scale is refused without
// reading it all. The text is decoded as UTF-8 (a byte-order mark dropped), or byte by byte
// as Latin-1 when it is not valid UTF-8 (older Scala files write accented names that way).
struct TuningFile
{
    enum class Problem
    {
        none,
        unreadable,
        tooLarge,
        binary, // a NUL byte: the text would end there, so the readers could not see it
    };

    static constexpr size_t kMaxBytes = 64 * 1024;

    Problem problem = Problem::none;
    juce::String text;

    static TuningFile read(const juce::File& file);
    static TuningFile decode(const void* data, size_t size);
};

} // namespace kf
