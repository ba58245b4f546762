#include "plugin/KorvaFmProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// The guard in the processor's chain. A host can set a parameter to NaN, and the framework
// passes it on; for SPACE it turns the echo's feedback into NaN, which the line then carries
// into the output once SPACE is a number again. The guard must silence that block and restart
// the voices.
TEST(OutputStage, ProcessorSilencesANonFiniteBlockAndRestartsItsVoices)
{
    kf::KorvaFmProcessor p;
    p.prepareToPlay(48000.0, 480);
    p.applyValues({{"type", 4.0f}}); // ORGAN holds its level while the key is down

    auto process = [&](juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> b(2, 480);
        p.processBlock(b, midi);
        return b;
    };
    juce::MidiBuffer noteOn;
    noteOn.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    process(noteOn);
    for (int i = 0; i < 10; ++i)
        process({});
    ASSERT_EQ(p.getSynth().activeVoiceCount(), 1);

    p.getParameterState().getParameter("space")->setValueNotifyingHost(
        std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(std::isnan(p.getParameterState().getRawParameterValue("space")->load()));
    process({});
    p.applyValues({{"space", 30.0f}});

    int silencedAt = -1;
    for (int block = 0; block < 200 && silencedAt < 0; ++block)
    {
        const auto out = process({});
        bool silent = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < 480; ++j)
            {
                ASSERT_TRUE(std::isfinite(out.getSample(ch, j)));
                ASSERT_LE(std::abs(out.getSample(ch, j)), 1.0f);
                silent = silent && out.getSample(ch, j) == 0.0f;
            }
        if (p.getSynth().activeVoiceCount() == 0)
        {
            EXPECT_TRUE(silent) << "the block that held NaN must be output as silence";
            silencedAt = block;
        }
        else
        {
            ASSERT_FALSE(silent) << "the held note went quiet without the guard, block " << block;
        }
    }
    ASSERT_GE(silencedAt, 0) << "the NaN never reached the guard";
    EXPECT_FLOAT_EQ(p.getMeterDb(), -120.0f);

    // The next block starts with no voices and an empty echo, and new notes play again.
    const auto after = process({});
    EXPECT_EQ(after.getMagnitude(0, 480), 0.0f); // both channels
    EXPECT_EQ(p.getSynth().activeVoiceCount(), 0);
    process(noteOn);
    const auto again = process({});
    EXPECT_GT(again.getMagnitude(0, 480), 1e-3f);
}

} // namespace
