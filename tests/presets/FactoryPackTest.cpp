// The factory pack built into the plug-in: what it holds, and that every preset plays as a
// preset of its TYPE that sounds like something of its own.
#include "formats/PackFile.h"
#include "plugin/KorvaFmProcessor.h"
#include "presets/FactoryPack.h"
#include "state/ParameterWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

kf::PresetDocument builtInPack()
{
    kf::PresetDocument document;
    EXPECT_EQ(kf::readPackFile(kf::builtInFactoryPack(), document), kf::sealedOk);
    return document;
}

// A held chord, then two melody notes (an octave lower for basses), from silence.
juce::AudioBuffer<float> renderPhrase(kf::KorvaFmProcessor& p, bool low)
{
    const int shift = low ? -12 : 0;
    struct Note
    {
        int key;
        double start, length;
    };
    const Note notes[] = {{48 + shift, 0.0, 1.0}, {55 + shift, 0.0, 1.0}, {64 + shift, 0.0, 1.0},
                          {72 + shift, 1.05, 0.25}, {67 + shift, 1.35, 0.3}};
    const int total = static_cast<int>(2.4 * kRate);
    juce::AudioBuffer<float> out(2, total);
    p.setPlayConfigDetails(0, 2, kRate, kBlock);
    p.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < total; pos += kBlock)
    {
        const int n = std::min(kBlock, total - pos);
        buffer.setSize(2, n, false, false, true);
        midi.clear();
        for (const auto& note : notes)
        {
            const auto on = static_cast<int>(std::lround(note.start * kRate));
            const auto off = static_cast<int>(std::lround((note.start + note.length) * kRate));
            if (on >= pos && on < pos + n)
                midi.addEvent(juce::MidiMessage::noteOn(1, note.key, juce::uint8(100)), on - pos);
            if (off >= pos && off < pos + n)
                midi.addEvent(juce::MidiMessage::noteOff(1, note.key), off - pos);
        }
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, pos, buffer, ch, 0, n);
    }
    return out;
}

// What a listener tells sounds apart by: the level over time of the low, middle and high part of
// the spectrum (split at about 300 Hz and 2 kHz) of the middle and of the side signal (how wide
// and where the sound is), in 20 ms frames, in dB.
std::vector<float> fingerprint(const juce::AudioBuffer<float>& audio)
{
    constexpr int frame = 960;
    const float lowCut = 1.0f - std::exp(-2.0f * juce::MathConstants<float>::pi * 300.0f / float(kRate));
    const float highCut = 1.0f - std::exp(-2.0f * juce::MathConstants<float>::pi * 2000.0f / float(kRate));
    auto toDb = [](double energy) { return static_cast<float>(std::max(10.0 * std::log10(energy / frame + 1e-12), -70.0)); };
    std::vector<float> result;
    const float* left = audio.getReadPointer(0);
    const float* right = audio.getReadPointer(1);
    for (const float sign : {1.0f, -1.0f})
    {
        std::vector<float> x(static_cast<size_t>(audio.getNumSamples()));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.5f * (left[i] + sign * right[i]);
        float low = 0.0f, belowHigh = 0.0f;
        for (int start = 0; start + frame <= audio.getNumSamples(); start += frame)
        {
            double bands[3] = {};
            for (size_t i = size_t(start); i < size_t(start + frame); ++i)
            {
                low += lowCut * (x[i] - low);
                belowHigh += highCut * (x[i] - belowHigh);
                const double parts[3] = {low, belowHigh - low, x[i] - belowHigh};
                for (int b = 0; b < 3; ++b)
                    bands[b] += parts[b] * parts[b];
            }
            for (double energy : bands)
                result.push_back(toDb(energy));
        }
    }
    return result;
}

// Mean difference of two fingerprints in dB. Renders a listener can tell apart differ by well
// over 1 dB; resources/factory/audition.py gives the fuller picture when designing presets.
constexpr float kAudibleDifference = 1.0f;

float difference(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return static_cast<float>(sum / static_cast<double>(a.size()));
}

} // namespace

TEST(FactoryPack, HoldsAtLeastFivePresetsOfEveryTypeAfterInit)
{
    const auto pack = builtInPack();
    ASSERT_GE(pack.presets.size(), 41u);

    // The first preset is the instrument's default sound, so a fresh plug-in is not "modified".
    EXPECT_EQ(pack.presets[0].name, "INIT");
    EXPECT_TRUE(pack.presets[0].params.empty());
    EXPECT_TRUE(pack.presets[0].voice.isEmpty());

    kf::KorvaFmProcessor processor{juce::File()};
    std::map<juce::String, int> perType;
    std::set<juce::String> names;
    for (size_t i = 1; i < pack.presets.size(); ++i)
    {
        const auto& p = pack.presets[i];
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(names.insert(p.name.toLowerCase()).second) << "names must be unique";
        EXPECT_LE(p.name.length(), 20) << "fits the preset bar";
        const int type = kf::params::typeNames().indexOf(p.category);
        ASSERT_GE(type, 0) << "category " << p.category;
        ++perType[p.category];
        ASSERT_EQ(p.params.count("type"), 1u);
        EXPECT_EQ(p.params.at("type"), static_cast<float>(type)) << "the TYPE it plays is its category";
        for (const auto& [id, value] : p.params)
        {
            auto* parameter = processor.getParameterState().getParameter(id);
            ASSERT_NE(parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            EXPECT_NEAR(kf::legalValue(*parameter, value), value, 1e-4f * std::max(1.0f, std::abs(value)))
                << id << " is stored as it plays";
            EXPECT_TRUE(value >= range.start && value <= range.end) << id;
        }
    }
    for (const auto& type : kf::params::typeNames())
        EXPECT_GE(perType[type], 5) << type;
}

TEST(FactoryPack, EveryPresetPlaysFiniteAudioWithinFullScale)
{
    kf::KorvaFmProcessor processor{juce::File()};
    auto& library = processor.getPresets();
    const int count = library.factoryCount();
    ASSERT_EQ(count, static_cast<int>(builtInPack().presets.size()));

    // Each TYPE's default sound, to compare each preset of that TYPE with.
    std::map<juce::String, std::vector<float>> typeDefaults;
    for (int t = 0; t < kf::params::typeNames().size(); ++t)
    {
        library.load(0);
        processor.applyValues({{"type", static_cast<float>(t)}});
        const auto name = kf::params::typeNames()[t];
        typeDefaults[name] = fingerprint(renderPhrase(processor, name == "BASS"));
    }

    std::vector<std::vector<float>> prints;
    for (int i = 0; i < count; ++i)
    {
        library.load(i);
        const auto& preset = library.entryAt(i).preset;
        SCOPED_TRACE(preset.name);
        EXPECT_EQ(library.currentIndex(), i);
        EXPECT_FALSE(library.isModified());

        const auto audio = renderPhrase(processor, preset.category == "BASS");
        float peak = 0.0f;
        bool finite = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < audio.getNumSamples(); ++s)
            {
                finite = finite && std::isfinite(audio.getSample(ch, s));
                peak = std::max(peak, std::abs(audio.getSample(ch, s)));
            }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.05f) << "audible";
        EXPECT_LT(peak, 0.9f) << "headroom for chords";

        prints.push_back(fingerprint(audio));
        if (i > 0)
        {
            EXPECT_GT(difference(prints.back(), typeDefaults.at(preset.category)), kAudibleDifference)
                << "sounds like the plain " << preset.category;
        }
    }

    // No two presets sound alike.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            EXPECT_GT(difference(prints[size_t(i)], prints[size_t(j)]), kAudibleDifference)
                << library.nameAt(i) << " and " << library.nameAt(j);
}
