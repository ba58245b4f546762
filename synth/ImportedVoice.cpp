#include "synth/ImportedVoice.h"

#include <cstring>

namespace kf
{

void ImportedVoice::publish(const VoiceParams& voice) { write(&voice); }

void ImportedVoice::clear() { write(nullptr); }

void ImportedVoice::write(const VoiceParams* voice)
{
    std::lock_guard<std::mutex> guard(writerLock);
    sequence.fetch_add(1, std::memory_order_acq_rel); // odd: write in progress
    std::atomic_thread_fence(std::memory_order_release);
    if (voice != nullptr)
    {
        for (int w = 0; w < kWords; ++w)
        {
            uint32_t word;
            std::memcpy(&word, voice->data() + 4 * w, 4);
            words[static_cast<size_t>(w)].store(word, std::memory_order_relaxed);
        }
    }
    valid.store(voice != nullptr ? 1u : 0u, std::memory_order_relaxed);
    sequence.fetch_add(1, std::memory_order_release); // even: record complete
}

const VoiceParams* ImportedVoice::refresh(VoiceParams& snapshot, bool& snapshotValid) const noexcept
{
    // A writer holds the sequence odd only for a few hundred nanoseconds; a couple of tries
    // almost always succeed, and if not, the previous snapshot is still a complete record.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const uint32_t before = sequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        VoiceParams copy;
        for (int w = 0; w < kWords; ++w)
        {
            const uint32_t word = words[static_cast<size_t>(w)].load(std::memory_order_relaxed);
            std::memcpy(copy.data() + 4 * w, &word, 4);
        }
        const bool isValid = valid.load(std::memory_order_relaxed) != 0;
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) != before)
            continue;
        snapshotValid = isValid;
        if (isValid)
            snapshot = copy;
        break;
    }
    return snapshotValid ? &snapshot : nullptr;
}

} // namespace kf
