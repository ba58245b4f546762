#pragma once

#include "plugin/EditorSnapshot.h"
#include "plugin/LiveMidiInput.h"
#include "presets/PresetLibrary.h"
#include "state/InstrumentState.h"
#include "state/Parameters.h"
#include "state/StateProperties.h"
#include "synth/FmSynth.h"
#include "synth/ImportedVoice.h"
#include "synth/OutputStage.h"
#include "synth/SpaceEcho.h"
#include "synth/TuningHandOver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace kf
{

class KorvaFmProcessor : public juce::AudioProcessor, private juce::ValueTree::Listener, private juce::Timer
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

    // MIDI played on the message thread (the Standalone's keyboard strip): the next block plays
    // what is queued here before the host's events, through the same path.
    LiveMidiInput& getLiveMidi() noexcept { return liveMidi; }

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

    // ---- The player's instrument settings and tuning (message thread) ----------------------
    // Kept in the state tree beside the parameters (never in presets) and handed to the audio
    // thread as one atomic word.
    InstrumentSettings getInstrumentSettings() const;
    void setInstrumentSettings(const InstrumentSettings& settings);

    // Reads the text of a .scl (or .kbm) file and makes it, with the other file in force, the
    // tuning of the notes that start from then on. Returns the one-line reason when the text is
    // refused (or does not fit the other file); then nothing changes.
    juce::String loadScale(const juce::String& text, const juce::String& fileName);
    juce::String loadKeyboardMapping(const juce::String& text, const juce::String& fileName);
    // Back to the instrument's own twelve equal steps.
    void useEqualTemperament();
    bool isTuned() const { return tuningName.isNotEmpty() || mappingName.isNotEmpty(); }
    // The scale's description (its file name when it has none), or empty without a scale; the
    // keyboard mapping's file name, or empty.
    juce::String getScaleName() const { return tuningName; }
    juce::String getKeyboardMappingName() const { return mappingName; }

    // A program change from the MIDI (bank × 128 + program) waits here until the message thread
    // loads that entry of the preset list; -1 when none waits. A timer does it every 20 ms;
    // headless callers that run no message loop call loadRequestedProgram after a block.
    int getRequestedProgram() const noexcept { return requestedProgram.load(std::memory_order_acquire); }
    // Loads the preset of the waiting program change (an entry beyond the list loads nothing);
    // true when a preset was loaded.
    bool loadRequestedProgram();

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    std::optional<double> readHostBpm();
    void timerCallback() override { loadRequestedProgram(); }
    // After a restore: the settings and the tuning the state tree holds, handed to the audio
    // thread. A tuning that no longer reads falls back to equal temperament and is dropped.
    void applyInstrumentState();
    // Builds the tuning from the texts; on success stores them (with the file names) in the tree
    // and publishes the tuning, else returns the reason and changes nothing.
    juce::String setTuningTexts(const juce::String& scale, const juce::String& scaleFile,
                                const juce::String& mapping, const juce::String& mappingFile);

    EditorFactory makeEditor;
    juce::AudioProcessorValueTreeState parameters;
    PresetLibrary presets;
    std::array<std::atomic<float>*, params::count> rawValues{};
    FmSynth synth;
    ImportedVoice importedVoice;
    VoiceParams blockVoice; // the audio thread's copy of the imported voice
    bool blockVoiceValid = false;
    VoiceParams editorVoice; // the message thread's copy of it, for the editor's snapshot
    bool editorVoiceValid = false;
    SpaceEcho echo;
    OutputStage output;
    LiveMidiInput liveMidi;
    juce::AudioBuffer<float> sendBuffer;
    std::atomic<uint32_t> instrumentWord{InstrumentSettings{}.pack()};
    TuningHandOver tuningHandOver;
    KeyTuning blockTuning; // the audio thread's copy
    juce::String tuningName, mappingName;
    std::atomic<int> requestedProgram{-1};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvaFmProcessor)
};

} // namespace kf
