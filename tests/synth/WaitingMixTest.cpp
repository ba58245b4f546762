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

// A performance over `blocks` host blocks of 512 with, on every channel from 2 up, a note and a
// bend and pressure moving every 37 samples; a chord of 18 notes (so two steal and fade), pedal
// down and up, releases that end notes after their quiet blocks, wheel and slide, and a note-off
// in the middle of the stream.
std::vector<Event> performance(int blocks)
{
    std::vector<Event> e;
    const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
    for (int k = 0; k < 18; ++k)
        e.push_back({3 * k, {u8(0x90 | (1 + k % 15)), u8(40 + 3 * k), 100}});
    const int end = blocks * 512;
    for (int t = 40, i = 0; t < end; t += 37, ++i)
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
    e.push_back({5000, {0x92, 90, 90}});
    std::stable_sort(e.begin(), e.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    return e;
}

// Plays the performance in host blocks of 512, each cut at its events, through renderRange
// (`waiting` false) or playRange and finishRanges.
std::vector<float> play(const std::vector<Event>& events, int blocks, bool mpe, bool waiting)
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

    kf::test::StereoBuffer out(512), send(512);
    std::vector<float> all;
    size_t next = 0;
    for (int b = 0; b < blocks; ++b)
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
        for (; next < events.size() && events[next].at < (b + 1) * 512; ++next)
        {
            range(events[next].at - b * 512);
            const auto& bytes = events[next].bytes;
            synth.handleMidiEvent(bytes.data(), (bytes[0] & 0xF0) == 0xD0 ? 2 : 3);
        }
        range(512);
        if (waiting)
            synth.finishRanges();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                all.push_back(out.getSample(ch, i));
                all.push_back(send.getSample(ch, i));
            }
    }
    return all;
}

TEST(WaitingMix, PlayRangeGivesTheSamplesOfRenderRange)
{
    constexpr int kBlocks = 24;
    const auto events = performance(kBlocks);
    for (const bool mpe : {false, true})
    {
        SCOPED_TRACE(mpe ? "MPE" : "one instrument");
        const auto atOnce = play(events, kBlocks, mpe, false);
        const auto waited = play(events, kBlocks, mpe, true);
        ASSERT_EQ(atOnce.size(), waited.size());
        float loudest = 0.0f;
        size_t differing = 0;
        for (size_t i = 0; i < atOnce.size(); ++i)
        {
            loudest = std::max(loudest, std::abs(atOnce[i]));
            differing += atOnce[i] != waited[i] ? 1 : 0;
        }
        EXPECT_GT(loudest, 0.01f) << "the performance sounds";
        EXPECT_EQ(differing, 0u);
    }
}

} // namespace
