#pragma once

#include "plugin/EditorSnapshot.h"
#include "presets/PresetLibrary.h"
#include "state/Parameters.h"
#include "state/StateProperties.h"
#include "synth/FmSynth.h"
#include "synth/ImportedVoice.h"
#include "synth/OutputStage.h"
#include "synth/SpaceEcho.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace kf
{

class KorvaFmProcessor : public juce::AudioProcessor, private juce::ValueTree::Listener
{
public:
    static constexpr const char* kStateType = "KORVA_FM";

    // Makes the editor window for a processor. The editor lives in the ui library, which builds
    // on this one, so the plug-in's entry point (in the ui library) hands the maker in; without
    // one the host gets the framework's generic parameter editor.
    using EditorFactory = std::function<juce::AudioProcessorEditor*(KorvaFmProcessor&)>;

    // The preset library works in the user's preset folder (application data / "Tavemark" /
    // "KORVA FM" / "Presets").
    explicit KorvaFmProcessor(EditorFactory editorFactory = {});
    // The preset library works in `userPresetFolder` instead; an empty File gives a library of
    // the factory presets alone (tools, tests).
    explicit KorvaFmProcessor(const juce::File& userPresetFolder, EditorFactory editorFactory = {});
    ~KorvaFmProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return "KORVA FM"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 5.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    bool supportsDoublePrecisionProcessing() const override { return false; }

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    // A state tree of the instrument's root (as readStateBinary returns it) taken as
    // setStateInformation takes the tree it reads. The tree becomes the parameters' own: hand in a
    // copy to keep one.
    void restoreStateTree(juce::ValueTree tree);

    // Sets every parameter the map names (values in each parameter's own units, made legal), each
    // as one host gesture; the others keep their values.
    void applyValues(const std::map<juce::String, float>& values);

    juce::AudioProcessorValueTreeState& getParameterState() { return parameters; }
    PresetLibrary& getPresets() { return presets; }
    const PresetLibrary& getPresets() const { return presets; }
    const FmSynth& getSynth() const { return synth; }
    FmSynth& getSynth() { return synth; }
    const SpaceEcho& getEcho() const { return echo; }
    float getMeterDb() const noexcept { return output.getMeterDb(); }
    bool hasImportedVoice() const noexcept { return importedVoice.hasVoice(); }

    // Reads "syxVoice" from the state tree and publishes it to the audio thread (or clears it).
    void decodeImportedVoice();

    // ---- What the editor and the tools use (message thread) ----------------------------------
    // Fills `out` with what the editor shows: the meter, every voice slot's published place,
    // note and velocity, and the facts of the voice a note would play now (from the current
    // parameter values and the imported voice). Takes no lock; the audio thread is not slowed.
    void readEditorSnapshot(EditorSnapshot& out);

    // Drops the imported voice (and its TYPE category), so the TYPE record plays again. The
    // state tree's listeners hear of it only where something changed.
    void dropImportedVoice();

    // Loads a preset's sound as the preset library does: every parameter (stored value or
    // default), then the imported voice it carries (or none) and its TYPE category.
    void loadPresetSound(const PresetData& preset);

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    std::optional<double> readHostBpm();

    EditorFactory makeEditor;
    juce::AudioProcessorValueTreeState parameters;
    PresetLibrary presets;
    std::array<std::atomic<float>*, params::count> rawValues{};
    FmSynth synth;
    ImportedVoice importedVoice;
    VoiceParams blockVoice;      // the audio thread's copy of the imported voice
    bool blockVoiceValid = false;
    VoiceParams editorVoice;     // the message thread's copy of it, for the editor's snapshot
    bool editorVoiceValid = false;
    SpaceEcho echo;
    OutputStage output;
    juce::AudioBuffer<float> sendBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvaFmProcessor)
};

} // namespace kf
