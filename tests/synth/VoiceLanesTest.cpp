// The pool starts the engine blocks of all voices due together, their feedback chains side by
// side in vector lanes on AVX2 and in plain pairs on the baseline: the whole pool's output must
// be the same bits on every instruction set.

#include "../engine/CodePath.h"
#include "StereoBuffer.h"
#include "synth/FmSynth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

struct Played
{
    std::vector<float> samples; // output left, right, send left, right, chunk after chunk
    int64_t inLanes = 0;
};

// Chords of `notes` keys one sample apart, struck again (stealing the oldest) every 0.2 s, in
// ranges of odd lengths.
Played play(const kf::SynthSettings& settings, int notes)
{
    kf::FmSynth synth;
    synth.prepare(48000.0);
    synth.resetVoices();
    synth.setSettings(settings);
    kf::test::StereoBuffer out{700}, send{700};
    Played played;
    const auto render = [&](int n)
    {
        out.clear();
        send.clear();
        synth.renderRange(out.view(), 0, n, send.view());
        for (const kf::test::StereoBuffer* b : {&out, &send})
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    played.samples.push_back(b->getSample(ch, i));
    };
    for (int strike = 0; strike < 4; ++strike)
    {
        for (int k = 0; k < notes; ++k)
        {
            const uint8_t on[3] = {0x90, static_cast<uint8_t>(36 + 3 * k + strike), 100};
            synth.handleMidiEvent(on, 3);
            render(1);
        }
        for (int samples = 0; samples < 9600; samples += 651)
            render(651);
    }
    played.inLanes = synth.getEngineBlockCounts().inLanes;
    return played;
}

TEST(VoiceLanes, EveryInstructionSetRendersThePoolsBits)
{
    struct Case
    {
        const char* what;
        int typeIndex;
        int notes;
        float split;
        int holdMove;
    };
    const Case cases[] = {{"E.PIANO, 16 notes", 0, 16, 0.0f, 0},
                          {"E.PIANO, 24 notes, SPLIT, ORBIT", 0, 24, 100.0f, 2},
                          {"BRASS, 7 notes", 5, 7, 0.0f, 0},
                          {"ORGAN, 16 notes, SPLIT, ORBIT", 4, 16, 100.0f, 2}};
    for (const Case& c : cases)
    {
        kf::SynthSettings s;
        s.typeIndex = c.typeIndex;
        s.spatialOn = true;
        s.split = c.split;
        s.holdMove = c.holdMove;
        Played reference;
        {
            const kf::test::CodePath baseline(kf::SimdLevel::baseline);
            reference = play(s, c.notes);
        }
        EXPECT_EQ(reference.inLanes, 0) << c.what; // plain code only
        for (kf::SimdLevel level : kf::test::levelsHere())
        {
            const kf::test::CodePath path(level);
            const Played p = play(s, c.notes);
            ASSERT_EQ(p.samples, reference.samples) << c.what << kf::test::levelName(level);
            if (level >= kf::SimdLevel::avx2 && c.typeIndex == 0)
            {
                EXPECT_GT(p.inLanes, 0) << c.what << kf::test::levelName(level); // the lanes did run
            }
        }
    }
}

} // namespace
