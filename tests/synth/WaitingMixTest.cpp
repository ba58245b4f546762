// playRange lets the mix of what the voices rendered ahead wait through expression events; the
// samples must be those of renderRange, which mixes every range at once.
#include "StereoBuffer.h"
#include "synth/FmSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

using kf::FmSynth;

struct Event
{
    int at; // sample of the performance
    std::array<std::uint8_t, 3> bytes;
};

// A performance of about six host blocks of 2048: a chord of 18 notes (so two steal and fade)
// on the channels from 2 up, each channel's bend and pressure moving every 37 samples, wheel,
// slide and key pressure among them, pedal down and up, a note-off in the stream and releases
// that end notes after their quiet blocks; then, after the stream, a burst of notes that steal
// and fade while one bend moves the whole instrument, and nothing more for a long stretch.
std::vector<Event> performance()
{
    std::vector<Event> e;
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    for (int k = 0; k < 18; ++k)
        e.push_back({3 * k, {u8(0x90 | (1 + k % 15)), u8(40 + 3 * k), 100}});
    for (int t = 40, i = 0; t < 4500; t += 37, ++i)
    {
        const int ch = 1 + i % 15;
        const int bend = 8192 + static_cast<int>(4000.0 * std::sin(i * 0.3));
        e.push_back({t, {u8(0xE0 | ch), u8(bend & 0x7F), u8(bend >> 7)}});
        e.push_back({t, {u8(0xD0 | ch), u8(64 + static_cast<int>(60.0 * std::cos(i * 0.2))), 0}});
        if (i % 5 == 0)
            e.push_back({t + 3, {u8(0xB0 | ch), 74, u8(i % 128)}});
        if (i % 7 == 0)
            e.push_back({t + 5, {0xB0, 1, u8((i * 9) % 128)}});
        if (i % 11 == 0)
            e.push_back({t + 7, {u8(0xA0 | ch), u8(40 + 3 * (i % 18)), u8((i * 5) % 128)}});
    }
    e.push_back({700, {0xB0, 64, 127}});
    e.push_back({1500, {0x81, 43, 0}});
    e.push_back({2100, {0xB0, 64, 0}});
    for (int k = 0; k < 9; ++k)
        e.push_back({2600 + 41 * k, {u8(0x80 | (1 + k % 15)), u8(40 + 3 * k), 0}});
    for (int k = 0; k < 17; ++k)
        e.push_back({5000 + k, {0x92, u8(60 + k), 90}});
    e.push_back({5020, {0xE0, 0x00, 0x50}});
    std::stable_sort(e.begin(), e.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    return e;
}

// Plays `samples` of the performance in host blocks of `block`, each cut at its events, through
// renderRange (`waiting` false) or playRange and finishRanges.
std::vector<float> play(const std::vector<Event>& events, int samples, int block, bool mpe, bool waiting)
{
    FmSynth synth;
    synth.prepare(48000.0);
    synth.resetVoices();
    kf::SynthSettings s;
    s.spatialOn = true;
    synth.setSettings(s);
    kf::InstrumentSettings instrument;
    instrument.mpe = mpe;
    synth.setInstrumentSettings(instrument);

    kf::test::StereoBuffer out(block), send(block);
    // Left, left send, right, right send, each in time order.
    const auto total = static_cast<size_t>(samples);
    std::vector<float> all(4 * total);
    size_t next = 0;
    for (int b = 0; b < samples / block; ++b)
    {
        out.clear();
        send.clear();
        int cursor = 0;
        const auto range = [&](int upTo)
        {
            if (upTo <= cursor)
                return;
            if (waiting)
                synth.playRange(out.view(), cursor, upTo - cursor, send.view());
            else
                synth.renderRange(out.view(), cursor, upTo - cursor, send.view());
            cursor = upTo;
        };
        for (; next < events.size() && events[next].at < (b + 1) * block; ++next)
        {
            range(events[next].at - b * block);
            const auto& bytes = events[next].bytes;
            synth.handleMidiEvent(bytes.data(), (bytes[0] & 0xF0) == 0xD0 ? 2 : 3);
        }
        range(block);
        if (waiting)
            synth.finishRanges();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const auto t = static_cast<size_t>(b * block + i);
                all[static_cast<size_t>(2 * ch) * total + t] = out.getSample(ch, i);
                all[static_cast<size_t>(2 * ch + 1) * total + t] = send.getSample(ch, i);
            }
    }
    return all;
}

// Against renderRange in blocks of 512, as the instrument has always played: playRange in
// blocks of 512, and both in blocks of 2048, whose long ranges the mix takes in several chunks.
TEST(WaitingMix, PlayRangeGivesTheSamplesOfRenderRangeInAnyBlocks)
{
    constexpr int kSamples = 6 * 2048;
    const auto events = performance();
    for (const bool mpe : {false, true})
    {
        SCOPED_TRACE(mpe ? "MPE" : "one instrument");
        const auto reference = play(events, kSamples, 512, mpe, false);
        float loudest = 0.0f;
        for (float v : reference)
            loudest = std::max(loudest, std::abs(v));
        EXPECT_GT(loudest, 0.01f) << "the performance sounds";
        for (const int block : {512, 2048})
            for (const bool waiting : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "blocks of " << block << (waiting ? ", waiting" : ""));
                const auto other = play(events, kSamples, block, mpe, waiting);
                ASSERT_EQ(other.size(), reference.size());
                size_t differing = 0;
                for (size_t i = 0; i < other.size(); ++i)
                    differing += other[i] != reference[i] ? 1 : 0;
                EXPECT_EQ(differing, 0u);
            }
    }
}

} // namespace
