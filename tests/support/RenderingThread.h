#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace kf::test
{

// A host's audio thread: renders 128-sample blocks without pause until stopped, each block's MIDI
// written by a pattern from the block's number, and counts the blocks and every sample that is
// not finite or beyond a limit. The processor must be prepared before the thread starts.
class RenderingThread
{
public:
    static constexpr int kBlock = 128;
    using Pattern = std::function<void(int block, juce::MidiBuffer& midi)>;

    RenderingThread(juce::AudioProcessor& p, Pattern midiPattern,
                    float sampleLimit = std::numeric_limits<float>::infinity())
        : processor(p), pattern(std::move(midiPattern)), limit(sampleLimit)
    {
        thread = std::thread([this] { run(); });
    }
    ~RenderingThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    // Returns once the thread has rendered `count` more blocks.
    void waitForBlocks(int count)
    {
        const auto target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    }
    int64_t blocksRendered() const { return blocks.load(); }
    int64_t badSamples() const { return bad.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        midi.ensureSize(1024);
        for (int b = 0; running.load(); ++b)
        {
            midi.clear();
            pattern(b, midi);
            processor.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlock; ++i)
                    if (const float s = buffer.getSample(ch, i); !std::isfinite(s) || std::abs(s) > limit)
                        bad.fetch_add(1);
            blocks.fetch_add(1);
            // Leaves the other threads of a loaded machine their turn, as a host's audio thread
            // waits for its device between blocks.
            std::this_thread::yield();
        }
    }

    juce::AudioProcessor& processor;
    const Pattern pattern;
    const float limit;
    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> bad{0};
    std::thread thread;
};

} // namespace kf::test
