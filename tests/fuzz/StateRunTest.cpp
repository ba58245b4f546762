// The state fuzzer's harness reuses one processor for every input. That is only sound when an
// input gives the same result whatever ran before it: otherwise a finding would not reproduce
// on its own, and a check could pass or fail by the order of the corpus.
#include "fuzz/StateRun.h"
#include "state/PluginState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// A state saved by a new processor after these parameter values and root properties.
std::vector<uint8_t> savedState(const std::map<juce::String, float>& values,
                                 const std::map<juce::String, juce::String>& properties = {})
{
    kf::KorvaFmProcessor processor;
    processor.applyValues(values);
    for (const auto& [name, value] : properties)
        processor.getParameterState().state.setProperty(juce::Identifier(name), value, nullptr);
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    return {bytes, bytes + block.getSize()};
}

// A state that names one parameter only: the others keep whatever the processor held.
std::vector<uint8_t> partialState()
{
    juce::ValueTree tree(kf::KorvaFmProcessor::kStateType);
    tree.appendChild(juce::ValueTree("PARAM").setProperty("id", "tone", nullptr).setProperty("value", 80.0, nullptr),
                     nullptr);
    juce::MemoryBlock block;
    kf::writeStateBinary(tree, block);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    return {bytes, bytes + block.getSize()};
}

struct Outcome
{
    bool accepted = false;
    std::vector<float> audio;
    juce::MemoryBlock saved;
    bool operator==(const Outcome& o) const { return accepted == o.accepted && audio == o.audio && saved == o.saved; }
};

Outcome runOn(kf::fuzz::StateRun& run, const std::vector<uint8_t>& input)
{
    run.run(input.data(), input.size());
    Outcome o;
    o.accepted = run.accepted();
    for (int ch = 0; ch < run.played().getNumChannels(); ++ch)
        o.audio.insert(o.audio.end(), run.played().getReadPointer(ch),
                       run.played().getReadPointer(ch) + run.played().getNumSamples());
    o.saved = run.saved();
    return o;
}

TEST(StateRun, SameInputGivesTheSameResultWhateverRanBefore)
{
    const std::string voice(312, '3'); // every byte 0x33
    const std::map<std::string, std::vector<uint8_t>> inputs{
        {"new instance", savedState({})},
        // SCATTER draws places from a generator that a load never reseeds; loud, with echo.
        {"scatter and echo", savedState({{"note_korva", 4.0f}, {"space", 100.0f}, {"out", 6.0f}, {"type", 3.0f}})},
        // ALT alternates sides by a counter that a load never resets; an imported voice.
        {"alt and a voice", savedState({{"note_korva", 3.0f}}, {{"syxVoice", juce::String(voice)}})},
        {"one parameter", partialState()},
        {"refused", {'V', 'C', '2', '!', 0xff, 0xff, 0xff, 0x7f, '<'}},
    };

    std::map<std::string, Outcome> alone;
    for (const auto& [name, bytes] : inputs)
    {
        kf::fuzz::StateRun fresh;
        alone[name] = runOn(fresh, bytes);
    }
    // The inputs differ where the processor could carry something over.
    EXPECT_FALSE(alone["refused"].accepted);
    EXPECT_TRUE(alone["one parameter"].accepted);
    EXPECT_NE(alone["scatter and echo"].audio, alone["new instance"].audio);
    EXPECT_NE(alone["alt and a voice"].audio, alone["new instance"].audio);
    EXPECT_NE(alone["one parameter"].saved, alone["scatter and echo"].saved);

    // One processor for all, each input after different ones and after itself.
    const char* order[] = {"scatter and echo", "scatter and echo", "one parameter", "alt and a voice",
                           "alt and a voice",  "refused",          "scatter and echo", "new instance",
                           "one parameter",    "refused",          "alt and a voice",  "new instance"};
    kf::fuzz::StateRun reused;
    for (const char* name : order)
        EXPECT_TRUE(runOn(reused, inputs.at(name)) == alone[name]) << name;
}

} // namespace
