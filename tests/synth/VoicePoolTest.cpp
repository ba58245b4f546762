#include "StereoBuffer.h"
#include "synth/FmSynth.h"
#include "synth/SettingsBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace
{

using kf::FmSynth;

// Drives the synthesizer directly, as the processor's block loop does.
struct Pool
{
    FmSynth synth;
    kf::test::StereoBuffer out{4096}, send{4096};

    explicit Pool(double rate = 48000.0)
    {
        synth.prepare(rate);
        synth.resetVoices();
        kf::SynthSettings s;
        s.spatialOn = true;
        synth.setSettings(s);
    }
    // MIDI events on channel 1, as raw bytes.
    void midi(std::initializer_list<int> bytes)
    {
        std::vector<std::uint8_t> data;
        for (int b : bytes)
            data.push_back(static_cast<std::uint8_t>(b));
        synth.handleMidiEvent(data.data(), static_cast<int>(data.size()));
    }
    void on(int key, int vel = 100) { midi({0x90, key, vel}); }
    void off(int key) { midi({0x80, key, 0}); }
    void cc(int number, int value) { midi({0xB0, number, value}); }
    void wheel(int value) { midi({0xE0, value & 0x7F, value >> 7}); }
    void render(int n)
    {
        while (n > 0)
        {
            const int chunk = std::min(n, out.getNumSamples());
            out.clear();
            send.clear();
            synth.renderRange(out.view(), 0, chunk, send.view());
            n -= chunk;
        }
    }
    int countWhere(std::function<bool(const kf::FmVoice&)> f) const
    {
        int c = 0;
        for (int i = 0; i < FmSynth::kNumSlots; ++i)
            c += f(synth.voice(i)) ? 1 : 0;
        return c;
    }
    const kf::FmVoice* voiceFor(int key) const
    {
        for (int i = 0; i < FmSynth::kNumSlots; ++i)
            if (synth.voice(i).isActive() && synth.voice(i).getKey() == key)
                return &synth.voice(i);
        return nullptr;
    }
};

TEST(VoicePool, SeventeenthNoteFadesTheOldestOver5ms)
{
    Pool p;
    for (int k = 0; k < 16; ++k)
        p.on(40 + k);
    p.render(64);
    EXPECT_EQ(p.synth.soundingVoiceCount(), 16);
    p.on(80);
    const kf::FmVoice* oldest = p.voiceFor(40);
    ASSERT_NE(oldest, nullptr);
    EXPECT_TRUE(oldest->isFading());
    EXPECT_EQ(oldest->getFadeLength(), 240);
    EXPECT_EQ(p.synth.soundingVoiceCount(), 16);
    EXPECT_EQ(p.synth.activeVoiceCount(), 17);
    p.render(239);
    EXPECT_NE(p.voiceFor(40), nullptr);
    p.render(2);
    // Gone after 240 samples (241 when the float steps leave a hair above zero).
    EXPECT_EQ(p.voiceFor(40), nullptr);
}

TEST(VoicePool, TwentyFirstNoteTakesTheOldestSlotEvenIfFading)
{
    Pool p;
    for (int k = 0; k < 20; ++k)
        p.on(40 + k); // notes 17..20 each fade the oldest sounding note
    EXPECT_EQ(p.synth.activeVoiceCount(), 20);
    EXPECT_EQ(p.synth.soundingVoiceCount(), 16);
    EXPECT_TRUE(p.voiceFor(40)->isFading());
    p.on(90);
    // Note 44 (the oldest sounding) now fades, and note 40's fading slot was reused at once.
    EXPECT_EQ(p.voiceFor(40), nullptr);
    ASSERT_NE(p.voiceFor(90), nullptr);
    EXPECT_FALSE(p.voiceFor(90)->isFading());
    EXPECT_TRUE(p.voiceFor(44)->isFading());
    EXPECT_EQ(p.synth.activeVoiceCount(), 20);
    EXPECT_EQ(p.synth.soundingVoiceCount(), 16);
}

TEST(VoicePool, SameKeyTwiceSoundsTwiceAndOneNoteOffReleasesBoth)
{
    Pool p;
    p.on(60);
    p.on(60);
    EXPECT_EQ(p.countWhere([](auto& v) { return v.isActive() && v.getKey() == 60; }), 2);
    p.off(60);
    EXPECT_EQ(p.countWhere([](auto& v) { return v.isActive() && v.isReleaseRequested(); }), 2);
}

TEST(VoicePool, SustainPedalHoldsUntilReleased)
{
    Pool p;
    p.cc(64, 127);
    p.on(60);
    p.on(64);
    p.off(60);
    p.off(64);
    p.render(256);
    EXPECT_EQ(p.countWhere([](auto& v) { return v.isActive() && v.isKeyReleased() && !v.isReleased() && !v.isReleaseRequested(); }),
              2);
    p.on(60); // struck again while the pedal holds the first one: a second voice
    EXPECT_EQ(p.countWhere([](auto& v) { return v.isActive() && v.getKey() == 60; }), 2);
    p.cc(64, 0);
    // Only the two keys that are up get released at the pedal-up; the held key sounds on.
    EXPECT_EQ(p.countWhere([](auto& v) { return v.isActive() && v.isReleaseRequested(); }), 2);
    EXPECT_EQ(p.countWhere([](auto& v) { return v.isActive() && !v.isKeyReleased(); }), 1);
}

TEST(VoicePool, AllNotesOffReleasesEvenWithPedalDown)
{
    for (int controller : {120, 123})
    {
        Pool p;
        p.cc(64, 100);
        p.on(60);
        p.on(67);
        p.cc(controller, 0);
        EXPECT_EQ(p.countWhere([](auto& v) { return v.isActive() && v.isKeyReleased() && v.isReleaseRequested(); }), 2)
            << controller;
        p.render(48000);
        EXPECT_EQ(p.synth.activeVoiceCount(), 0) << "released notes are freed once quiet";
    }
}

TEST(VoicePool, NoteOffForAFadingVoiceChangesNothing)
{
    Pool p;
    for (int k = 0; k < 17; ++k)
        p.on(40 + k);
    ASSERT_TRUE(p.voiceFor(40)->isFading());
    p.off(40);
    EXPECT_FALSE(p.voiceFor(40)->isKeyReleased());
    EXPECT_FALSE(p.voiceFor(40)->isReleaseRequested());
}

TEST(VoicePool, PitchWheelWords)
{
    struct Case
    {
        int wheel, word;
    };
    for (auto c : {Case{0, 2731}, Case{16383, 13652}, Case{8192, 8192}})
    {
        Pool p;
        p.wheel(c.wheel);
        EXPECT_EQ(p.synth.getPitchBend(), c.wheel);
        EXPECT_EQ(p.synth.enginePitchWord(), c.word);
    }
}

TEST(VoicePool, PhraseClockRestartsAfterSilence)
{
    Pool p;
    p.on(60);
    p.render(1000);
    EXPECT_EQ(p.synth.getPhraseClock(), 1000);
    p.on(64); // joins the phrase
    EXPECT_EQ(p.voiceFor(64)->getMotionTime0(), 1000);
    EXPECT_EQ(p.voiceFor(64)->getStartIndex(), 1);
    p.off(60);
    p.off(64);
    p.render(48000 * 3);
    p.on(62);
    EXPECT_EQ(p.voiceFor(62)->getMotionTime0(), 0);
    EXPECT_EQ(p.voiceFor(62)->getStartIndex(), 0);
}

TEST(VoicePool, ReleaseTakesEffectAtTheNextEngineBlock)
{
    Pool p;
    p.on(60);
    p.render(40); // one 64-sample engine block started, 32-sample blocks at 0 and 32
    p.off(60);
    const kf::FmVoice* v = p.voiceFor(60);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isReleaseRequested());
    EXPECT_FALSE(v->isReleased());
    p.render(24); // up to sample 64: still inside the first engine block
    EXPECT_FALSE(v->isReleased());
    p.render(1); // the next 32-sample block starts engine block 2
    EXPECT_TRUE(v->isReleased());
}

TEST(VoicePool, ReleasedSilentNotesEndAfterFourQuietEngineBlocks)
{
    // All operators off: every engine block is quiet. Released at once, the notes count quiet
    // blocks from their first engine block (samples 0, 64, 128, 192); the slot ends at the first
    // 32-sample boundary after the fourth, at sample 224. Two notes, so the pool starts their
    // engine blocks together.
    Pool p;
    kf::SynthSettings s = p.synth.getSettings();
    s.opOn.fill(false);
    p.synth.setSettings(s);
    p.on(60);
    p.on(64);
    p.off(60);
    p.off(64);
    p.render(224);
    EXPECT_EQ(p.synth.activeVoiceCount(), 2);
    p.render(1);
    EXPECT_EQ(p.synth.activeVoiceCount(), 0);
}

TEST(VoicePool, ResetClearsEverything)
{
    Pool p;
    p.cc(64, 127);
    p.wheel(100);
    p.on(60);
    p.synth.resetVoices();
    EXPECT_EQ(p.synth.activeVoiceCount(), 0);
    EXPECT_EQ(p.synth.getPitchBend(), 8192);
    EXPECT_FALSE(p.synth.isSustainDown());
    EXPECT_EQ(p.synth.voice(0).displayNote.load(), -1);
}

} // namespace
