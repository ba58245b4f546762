/*
 * Flattens a built table to one integer per key and passes those integers between two threads
 * without blocking the reader. The counter goes 0, 1, 2 over the first publish, and a reader that
 * has seen 0 copies only once it reads 2.
 */
#include "synth/TuningHandOver.h"

#include "engine/FmTables.h"

namespace kf
{

int32_t KeyTuning::offsetOf(int key) const
{
    if (!tuned || key < 0 || key >= kNumMidiKeys)
        return 0;
    const int32_t log = logFreq[static_cast<std::size_t>(key)];
    // The sentinel is INT32_MIN, so subtracting a pitch from it would overflow. A caller tells
    // silence from "no shift" through isSilent.
    if (log == kSilent)
        return 0;
    return log - (key * kLogSemitone + kLogKey0);
}

KeyTuning KeyTuning::fromTable(const TuningTable& table)
{
    KeyTuning t;
    t.tuned = true;
    for (int k = 0; k < kNumMidiKeys; ++k)
    {
        const TunedKey key = table.key(k);
        // Silence needs its own value because 0 is a real pitch: 1 Hz, the lowest that sounds, has
        // log2 0.
        t.logFreq[static_cast<std::size_t>(k)] = key.sounding ? key.logFreq : kSilent;
    }
    return t;
}

void TuningHandOver::publish(const KeyTuning& tuning)
{
    // Two overlapping writers could make the counter even in mid-write.
    std::lock_guard<std::mutex> guard(writerLock);
    sequence.fetch_add(1, std::memory_order_acq_rel); // odd: write in progress
    // Keeps the word stores below from becoming visible ahead of the odd count.
    std::atomic_thread_fence(std::memory_order_release);
    for (int k = 0; k < kNumMidiKeys; ++k)
        words[static_cast<std::size_t>(k)].store(tuning.logFreq[static_cast<std::size_t>(k)],
                                                 std::memory_order_relaxed);
    tuned.store(tuning.tuned ? 1u : 0u, std::memory_order_relaxed);
    sequence.fetch_add(1, std::memory_order_release); // even: complete
}

bool TuningHandOver::refresh(KeyTuning& current) noexcept
{
    const uint32_t before = sequence.load(std::memory_order_acquire);
    if (before == seen || (before & 1u) != 0)
        return false;
    KeyTuning copy;
    for (int k = 0; k < kNumMidiKeys; ++k)
        copy.logFreq[static_cast<std::size_t>(k)] =
            words[static_cast<std::size_t>(k)].load(std::memory_order_relaxed);
    copy.tuned = tuned.load(std::memory_order_relaxed) != 0;
    // Keeps the word loads above from moving past the second counter read.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence.load(std::memory_order_relaxed) != before)
        return false; // a write came in between: try again next block
    seen = before;
    current = copy;
    return true;
}

} // namespace kf
