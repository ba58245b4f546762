#pragma once

#include "support/AudioCompare.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Many instances of the instrument in one process, each with a sound and a performance of its
// own: a way of telling whether one instance's sound depends on what the others do. Each
// instance renders its performance alone (no other instance exists), then all of them render
// together on two threads while the message thread opens and closes their editors; any state
// the instances share (a cache, a table, a static) that one of them changes shows as a
// difference between the two renderings. Used by the VST3 host program (instances loaded from
// the bundle) and by korva_tests (processors made directly, so the thread sanitizer sees it).
namespace kf::test
{

constexpr int kManyInstances = 32;
constexpr int kManyInstancesBlock = 256;

// The processor's parameter of a name ("HOLD MOVE"), or null.
inline juce::AudioProcessorParameter* parameterNamed(juce::AudioProcessor& processor,
                                                     const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName(64) == name)
            return p;
    return nullptr;
}

// Sets a parameter to the value its text stands for ("ORBIT", "50"); false when there is none.
inline bool setParameterText(juce::AudioProcessor& processor, const juce::String& name,
                             const juce::String& text)
{
    auto* p = parameterNamed(processor, name);
    if (p == nullptr)
        return false;
    p->setValueNotifyingHost(p->getValueForText(text));
    return true;
}

// The sound of instance k: a TYPE, a placement, a motion and a SPLIT of its own, so that the
// 32 instances cover every TYPE, every HOLD MOVE and every NOTE KORVA. Message thread, before
// the instance is prepared. False when a parameter is missing.
inline bool setInstanceSound(juce::AudioProcessor& processor, int k)
{
    static const char* const types[] = {"E.PIANO", "BELL", "BASS", "PAD", "ORGAN", "BRASS", "MALLET", "CLAV"};
    static const char* const moves[] = {"OFF", "DRIFT", "ORBIT", "RISE", "FOLLOW", "ORBIT CW", "ORBIT CCW"};
    static const char* const places[] = {"CENTER", "PITCH", "SPREAD", "ALT", "SCATTER"};
    static const char* const rates[] = {"1/4", "1/2", "1 BAR"};
    bool ok = setParameterText(processor, "TYPE", types[k % 8]);
    ok = setParameterText(processor, "HOLD MOVE", moves[k % 7]) && ok;
    ok = setParameterText(processor, "NOTE KORVA", places[(k / 2) % 5]) && ok;
    ok = setParameterText(processor, "MOVE RATE", rates[k % 3]) && ok;
    ok = setParameterText(processor, "SPLIT", juce::String((k % 3) * 50)) && ok;
    ok = setParameterText(processor, "SPACE", juce::String(10 + (k * 7) % 80)) && ok;
    return ok;
}

// Instance k's performance: chords on keys of its own, struck every 24 blocks and released
// after 16, with TONE and KORVA X automated on every fourth block and the TYPE changed half
// way through. `renderBlock` runs on whichever thread renders the instance.
class InstancePerformance
{
public:
    InstancePerformance(juce::AudioProcessor& processorIn, int k, int blockCount)
        : processor(processorIn), index(k), blocks(blockCount), output(2, blockCount * kManyInstancesBlock),
          buffer(2, kManyInstancesBlock), tone(parameterNamed(processorIn, "TONE")),
          korvaX(parameterNamed(processorIn, "KORVA X")), type(parameterNamed(processorIn, "TYPE"))
    {
        output.clear();
        midi.ensureSize(256);
    }

    // Whether the parameters it automates exist.
    bool valid() const { return tone != nullptr && korvaX != nullptr && type != nullptr; }
    bool done() const { return next >= blocks; }
    bool halfDone() const { return next >= blocks / 2; }

    void renderBlock()
    {
        const int b = next++;
        midi.clear();
        const int root = 36 + (index * 5) % 36;
        if (b % 24 == 0)
            for (int i = 0; i < 3 + index % 4; ++i)
                midi.addEvent(
                    juce::MidiMessage::noteOn(1, root + 4 * i + (b / 24) % 3, juce::uint8(50 + 9 * i)),
                    (i * 37 + index) % kManyInstancesBlock);
        if (b % 24 == 16)
            for (int i = 0; i < 3 + index % 4; ++i)
                midi.addEvent(juce::MidiMessage::noteOff(1, root + 4 * i + (b / 24) % 3),
                              (i * 11) % kManyInstancesBlock);
        if (b % 4 == 0)
        {
            tone->setValueNotifyingHost(0.5f + 0.45f * std::sin(0.05f * float(b) + float(index)));
            korvaX->setValueNotifyingHost(0.5f + 0.5f * std::cos(0.03f * float(b) * float(1 + index % 3)));
        }
        if (b == blocks / 2)
            type->setValueNotifyingHost(type->getValueForText(index % 2 == 0 ? "BELL" : "BASS"));
        buffer.clear();
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom(ch, b * kManyInstancesBlock, buffer, ch, 0, kManyInstancesBlock);
    }

    const juce::AudioBuffer<float>& rendered() const { return output; }

private:
    juce::AudioProcessor& processor;
    const int index;
    const int blocks;
    int next = 0;
    juce::AudioBuffer<float> output, buffer;
    juce::MidiBuffer midi;
    juce::AudioProcessorParameter *tone, *korvaX, *type;
};

// Instance k's whole performance on a processor that plays nothing else; nothing when the
// processor lacks a parameter the performance automates.
inline std::optional<juce::AudioBuffer<float>> renderAlone(juce::AudioProcessor& processor, int k, int blocks)
{
    InstancePerformance performance(processor, k, blocks);
    if (!performance.valid())
        return std::nullopt;
    while (!performance.done())
        performance.renderBlock();
    return performance.rendered();
}

inline float peakOf(const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            peak = std::max(peak, std::abs(audio.getSample(ch, i)));
    return peak;
}

// Renders the performances on two threads at once, each thread taking every other instance
// block by block (one forwards, one backwards through its list), and calls `meanwhile` on the
// calling thread (the message thread) until both are done. Half way through, the threads wait
// until `meanwhile` has returned twice, so that however fast the machine renders, at least two
// of its rounds (editors opened and closed) fall inside the rendering.
inline void renderTogether(std::vector<std::unique_ptr<InstancePerformance>>& performances,
                           const std::function<void(int round)>& meanwhile)
{
    std::atomic<int> running{2}, rounds{0};
    auto work = [&](int first, bool backwards)
    {
        std::vector<InstancePerformance*> mine;
        for (size_t i = size_t(first); i < performances.size(); i += 2)
            mine.push_back(performances[i].get());
        if (backwards)
            std::reverse(mine.begin(), mine.end());
        for (bool more = true, waited = false; more;)
        {
            if (!waited && !mine.empty() && mine.front()->halfDone())
            {
                while (rounds.load() < 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                waited = true;
            }
            more = false;
            for (auto* p : mine)
                if (!p->done())
                {
                    p->renderBlock();
                    more = true;
                }
        }
        running.fetch_sub(1);
    };
    std::thread a(work, 0, false), b(work, 1, true);
    for (int round = 0; running.load() > 0; ++round)
    {
        meanwhile(round);
        rounds.fetch_add(1);
    }
    a.join();
    b.join();
}

} // namespace kf::test
