#pragma once

#include "synth/TuningTable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace kf
{

// The tuning the voices play: for each key its engine log-frequency, or silent. Without a
// loaded tuning (`tuned` false) the keys play the engine's own twelve equal steps and nothing
// is looked up, so the untuned instrument plays exactly as before tunings existed.
struct KeyTuning
{
    static constexpr int32_t kSilent = INT32_MIN;

    bool tuned = false;
    std::array<int32_t, kNumMidiKeys> logFreq{};

    bool isSilent(int key) const
    {
        return tuned && (key < 0 || key >= kNumMidiKeys || logFreq[static_cast<std::size_t>(key)] == kSilent);
    }
    // The log-frequency the key's pitch moves by against its equal-tempered pitch (0 untuned).
    int32_t offsetOf(int key) const;

    static KeyTuning fromTable(const TuningTable& table);
};

// Hands the tuning from the message thread (a loaded .scl/.kbm) to the audio thread, as the
// imported voice is handed over: the writer stores the words between two increments of a
// sequence counter; the reader copies them at block start when the counter moved and was even
// and unchanged across the copy, and otherwise keeps the tuning it has. The audio thread never
// waits, never takes a lock and never allocates.
class TuningHandOver
{
public:
    // Message thread.
    void publish(const KeyTuning& tuning);

    // Audio thread, once per block: brings `current` up to date; true when it changed.
    bool refresh(KeyTuning& current) noexcept;

private:
    std::mutex writerLock;
    std::atomic<uint32_t> sequence{0};
    std::atomic<uint32_t> tuned{0};
    std::array<std::atomic<int32_t>, kNumMidiKeys> words{};
    uint32_t seen = 0; // the reader's: the sequence of the tuning it holds
};

} // namespace kf
