// The live MIDI queue between the message thread (the Standalone's keyboard strip) and the
// audio thread: what is pushed arrives in order and whole, malformed or surplus messages are
// refused instead of corrupting the ring, the processor plays it without allocating, and a
// restart of the audio drops what waited while nothing played.
#include "plugin/KorvaFmProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using kf::LiveMidiInput;

std::vector<std::vector<int>> drained(LiveMidiInput& in)
{
    std::vector<std::vector<int>> out;
    in.drain([&](const juce::uint8* d, int n) { out.emplace_back(d, d + n); });
    return out;
}

TEST(LiveMidiInput, KeepsOrderAndRefusesWhatIsMalformedOrDoesNotFit)
{
    LiveMidiInput in;
    const struct
    {
        std::vector<juce::uint8> bytes;
        bool accepted;
    } cases[] = {
        {{0x90, 60, 100}, true},
        {{0xE0, 0x7F, 0x7F}, true},
        {{0xC3, 5}, true},        // two-byte program change
        {{0x3C, 60, 100}, false}, // no status byte
        {{0xF0, 1, 2}, false},    // system messages are not played live
        {{}, false},
        {{0x90, 60, 100, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(in.push(c.bytes.data(), static_cast<int>(c.bytes.size())), c.accepted);
    EXPECT_FALSE(in.push(nullptr, 3));
    EXPECT_EQ(drained(in), (std::vector<std::vector<int>>{{0x90, 60, 100}, {0xE0, 0x7F, 0x7F}, {0xC3, 5}}));
    EXPECT_TRUE(drained(in).empty());

    // A full ring refuses the surplus; what it holds stays intact, and room comes back once read.
    // The ring wraps around: reading and writing across its end keeps every message whole.
    for (int round = 0; round < 3; ++round)
    {
        int accepted = 0;
        for (int i = 0; i < LiveMidiInput::kCapacity + 10; ++i)
            accepted += in.push(0x90, static_cast<juce::uint8>(i & 0x7F), 1) ? 1 : 0;
        EXPECT_EQ(accepted, LiveMidiInput::kCapacity - 1); // one slot keeps full and empty apart
        const auto all = drained(in);
        ASSERT_EQ(static_cast<int>(all.size()), accepted);
        for (int i = 0; i < accepted; ++i)
            ASSERT_EQ(all[static_cast<size_t>(i)], (std::vector<int>{0x90, i & 0x7F, 1}));
        for (int i = 0; i < 100; ++i) // leaves the next round starting mid-ring
            in.push(0x80, 1, 0);
        in.discard();
    }
}

TEST(LiveMidiInput, TheProcessorPlaysItWithoutAllocatingAndDropsWhatWaitedAcrossARestart)
{
    kf::KorvaFmProcessor processor{juce::File()};
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    const auto held = [&]
    {
        int n = 0;
        for (int slot = 0; slot < kf::FmSynth::kNumSlots; ++slot)
            n += processor.getSynth().voice(slot).isHeld() ? 1 : 0;
        return n;
    };
    processor.processBlock(buffer, midi); // the first block sets up what it needs

    processor.getLiveMidi().push(0x90, 60, 100);
    processor.getLiveMidi().push(0x90, 64, 100);
    {
        kf::test::AllocationScope scope;
        processor.processBlock(buffer, midi);
        EXPECT_EQ(scope.count(), 0u);
    }
    EXPECT_EQ(held(), 2);
    EXPECT_GT(buffer.getMagnitude(0, 256), 0.0f);

    // Played while the audio was stopped: not played late after a restart.
    processor.getLiveMidi().push(0x90, 67, 100);
    processor.prepareToPlay(48000.0, 256);
    processor.processBlock(buffer, midi);
    EXPECT_EQ(held(), 0);
}

// One thread pushes, another drains, as the message and audio threads do: nothing arrives torn,
// twice or out of order, and everything arrives (the writer waits while the ring is full, so the
// two run against each other over many laps of the ring).
TEST(LiveMidiInputThreads, AWriterAndAReaderAtOnce)
{
    LiveMidiInput in;
    constexpr int kMessages = 100000;
    std::atomic<bool> writing{true};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < kMessages; ++i)
                while (!in.push(0xB0, static_cast<juce::uint8>(i & 0x7F),
                                static_cast<juce::uint8>((i >> 7) & 0x7F)))
                    std::this_thread::yield();
            writing = false;
        });
    std::vector<int> received;
    received.reserve(kMessages);
    bool whole = true;
    const auto read = [&]
    {
        in.drain(
            [&](const juce::uint8* d, int n)
            {
                whole = whole && n == 3 && d[0] == 0xB0;
                received.push_back(d[1] | (d[2] << 7));
            });
    };
    while (writing)
        read();
    writer.join();
    read();
    EXPECT_TRUE(whole);
    ASSERT_EQ(received.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i & 0x3FFF) << "message " << i;
}

} // namespace
