#pragma once

#include "engine/VoiceParams.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace kf
{

// Hands the imported DX7 voice from the thread that decodes it to the audio thread.
//
// The writer stores the record word by word between two increments of a sequence counter
// (odd while a write is in progress). The reader copies the words and accepts the copy only
// when the counter was even and unchanged across it; otherwise it keeps the copy it already
// has, which is the record published before the interrupted write. So the audio thread never
// sees a half-written record, never waits and never takes a lock. Writers (message thread,
// state restore) are serialised among themselves by a mutex the reader never touches.
class ImportedVoice
{
public:
    // Message thread: publish a record, or none.
    void publish(const VoiceParams& voice);
    void clear();

    // Audio thread, once per block: refresh `snapshot` from the latest complete record.
    // Returns the record to use for the block, or null when no voice is imported.
    const VoiceParams* refresh(VoiceParams& snapshot, bool& snapshotValid) const noexcept;

    // Index of the published record as the processor reports it: -1 none, otherwise 0.
    bool hasVoice() const noexcept { return valid.load(std::memory_order_acquire) != 0; }

private:
    static constexpr int kWords = VoiceParams::kSize / 4;
    static_assert(VoiceParams::kSize % 4 == 0, "record must pack into whole words");

    void write(const VoiceParams* voice);

    std::mutex writerLock;
    std::atomic<uint32_t> sequence{0};
    std::atomic<uint32_t> valid{0};
    std::array<std::atomic<uint32_t>, kWords> words{};
};

} // namespace kf
