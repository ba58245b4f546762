/*
 * Runs the instrument inside the host: each block turns parameters, MIDI and the imported voice
 * into sound, then passes it through echo, gain, limiter and meter. The message thread owns the
 * state tree, and what the audio thread needs from it crosses over through atomics and
 * publish/refresh pairs, so processBlock never reads the tree. Program changes go the other way,
 * as one atomic number that a timer picks up. Restoring a state replaces the tree first and then
 * hands its voice, settings and tuning over again.
 */
#include "plugin/KorvaFmProcessor.h"

#include "formats/Platform.h"
#include "formats/VoiceHex.h"
#include "plugin/BlockSplitter.h"
#include "plugin/VoiceFacts.h"
#include "presets/FactoryPack.h"
#include "presets/PresetApply.h"
#include "state/ParameterWriter.h"
#include "state/PluginState.h"
#include "synth/SettingsBuilder.h"
#include "synth/TuningFiles.h"

#include <cmath>
#include <cstring>

namespace kf
{

namespace
{
constexpr int kProgramPollMs = 20; // how soon a program change from the MIDI loads its preset

// The readers' words about a file may quote its bytes; what is not UTF-8 shows as '?'.
juce::String textOf(const std::string& s)
{
    if (juce::CharPointer_UTF8::isValidString(s.data(), static_cast<int>(s.size())))
        return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
    // Each byte is replaced on its own, so a two-byte character shows as two question marks.
    std::string ascii = s;
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return juce::String(ascii.c_str());
}
} // namespace

KorvaFmProcessor::KorvaFmProcessor(EditorFactory editorFactory)
    : KorvaFmProcessor(platform::userPresetFolder(), std::move(editorFactory))
{
}

KorvaFmProcessor::KorvaFmProcessor(const juce::File& userPresetFolder, EditorFactory editorFactory)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      makeEditor(std::move(editorFactory)),
      parameters(*this, nullptr, kStateType, params::createParameterLayout()),
      presets(
          parameters, [this](const ParameterValues& values) { applyValues(values); }, userPresetFolder,
          builtInFactoryPack())
{
    // The atomics are looked up by ID once here, so the audio thread can read values by index
    // without searching for strings.
    for (int i = 0; i < params::count; ++i)
    {
        rawValues[static_cast<size_t>(i)] = parameters.getRawParameterValue(params::idOf(i));
        jassert(rawValues[static_cast<size_t>(i)] != nullptr);
    }
    importedVoice.clear();
    parameters.state.addListener(this);
    startTimer(kProgramPollMs);
}

KorvaFmProcessor::~KorvaFmProcessor()
{
    // The timer stops before any member is destroyed, since its callback loads presets through the
    // parameters.
    stopTimer();
    parameters.state.removeListener(this);
}

const juce::String KorvaFmProcessor::getProgramName(int)
{
    // VST3 hosts and validators reject an unnamed program-list entry.
    return "Default";
}

juce::AudioProcessorEditor* KorvaFmProcessor::createEditor()
{
    // An empty factory, or one that returns null, falls through to the generic editor.
    if (makeEditor)
        if (auto* editor = makeEditor(*this))
            return editor;
    auto* editor = new juce::GenericAudioProcessorEditor(*this);
    editor->setSize(900, 560);
    return editor;
}

bool KorvaFmProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // An instrument takes no audio input, and only stereo output is accepted.
    return layouts.getMainInputChannels() == 0 &&
           layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void KorvaFmProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    synth.prepare(sampleRate);
    synth.resetVoices();
    liveMidi.discard();
    echo.prepare(sampleRate);
    output.prepare(sampleRate);
    // At least one sample is allocated, even when the host announces a block size of 0.
    const int n = std::max(maximumExpectedSamplesPerBlock, 1);
    if (sendBuffer.getNumChannels() != 2 || sendBuffer.getNumSamples() != n)
        sendBuffer.setSize(2, n);
}

std::optional<double> KorvaFmProcessor::readHostBpm()
{
    // The play head, its position and the tempo can each be absent; any gap gives no value, and
    // the callers decide what stands in for it.
    if (auto* head = getPlayHead())
        if (auto position = head->getPosition())
            if (auto bpm = position->getBpm())
                return *bpm;
    return std::nullopt;
}

void KorvaFmProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    // The voices are mixed into this buffer, so whatever the host left in it must go first.
    buffer.clear();

    if (sendBuffer.getNumChannels() < 2 || sendBuffer.getNumSamples() < numSamples)
        sendBuffer.setSize(2, numSamples, false, false, true); // only for a block longer than any before
    sendBuffer.clear(0, numSamples);
    // The send for this block: the first numSamples samples of both channels.
    const AudioChannels send{sendBuffer.getArrayOfWritePointers(), 2, numSamples};
    const AudioChannels out{buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples};

    const std::optional<double> hostBpm = readHostBpm();
    // Without a host tempo the echo runs at 120 BPM, while buildSynthSettings below receives the
    // missing tempo as such.
    echo.setParameters(rawValues[params::space]->load(std::memory_order_relaxed), hostBpm.value_or(120.0));

    std::array<float, params::count> raw{};
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = rawValues[i]->load(std::memory_order_relaxed);
    // blockVoice and its flag belong to the audio thread; the editor's snapshot refreshes a
    // separate pair, so the two threads never write to the same copy.
    const VoiceParams* voice = importedVoice.refresh(blockVoice, blockVoiceValid);
    synth.setSettings(buildSynthSettings(raw.data(), hostBpm, voice));
    const InstrumentSettings instrument =
        InstrumentSettings::unpack(instrumentWord.load(std::memory_order_relaxed));
    synth.setInstrumentSettings(instrument);
    if (tuningHandOver.refresh(blockTuning))
        synth.setTuning(blockTuning);

    // Every event, the host's and the live ones, takes this one road into the synthesizer.
    const auto playEvent = [&](const juce::uint8* data, int size) { synth.handleMidiEvent(data, size); };
    // Live events are played after the new settings are in place and before the first host event,
    // so they take effect at the start of the block.
    liveMidi.drain(playEvent);
    // The voices mix into the output alone: the echo's send is their sum too, and the output
    // holds nothing else yet, so the send is a copy of it, the same bits the voices would add into
    // a second buffer.
    const bool sendIsOutput = synth.getSettings().spatialOn && out.numChannels >= 2;
    const AudioChannels voiceSend = sendIsOutput ? AudioChannels{} : send;
    splitBlockAtEvents(
        midi, numSamples, [&](int start, int count) { synth.playRange(out, start, count, voiceSend); },
        playEvent);
    synth.finishRanges();
    // The copy must wait until the voices have finished and be made before the echo and the gain
    // change the output.
    if (sendIsOutput)
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy(send.channels[ch], out.channels[ch], static_cast<size_t>(numSamples) * sizeof(float));
    // Only the number crosses to the message thread, which loads the preset.
    const int program = synth.takeProgramRequest();
    // A newer program change overwrites one still waiting, so only the latest is loaded. The
    // release store pairs with the exchange in loadRequestedProgram.
    if (program >= 0 && instrument.programChange)
        requestedProgram.store(program, std::memory_order_release);

    echo.process(send, out, numSamples);

    output.applyGain(out, numSamples, raw[params::out]);
    // Bad values may still sit in the voices or the echo's memory and would return in the next
    // block, so both are reset. The check comes before the limiter and the meter, so they work on
    // the guarded signal.
    if (output.guardNonFinite(out, numSamples))
    {
        synth.resetVoices();
        echo.reset();
    }
    output.limit(out, numSamples);
    output.meter(out, numSamples);
}

void KorvaFmProcessor::applyValues(const std::map<juce::String, float>& values)
{
    for (auto* p : getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (param == nullptr)
            continue;
        // The loop runs over the parameters, not the map, so an ID in the map that no parameter
        // has is simply ignored.
        const auto it = values.find(param->getParameterID());
        if (it == values.end())
            continue;
        writeParameter(*param, it->second);
    }
}

void KorvaFmProcessor::decodeImportedVoice()
{
    const juce::String text = parameters.state.getProperty(stateprops::syxVoice).toString();
    // Text that does not decode clears the voice, so an earlier import cannot keep playing beside
    // a state that no longer holds it.
    if (const auto voice = hexToVoice(text))
        importedVoice.publish(*voice);
    else
        importedVoice.clear();
}

void KorvaFmProcessor::readEditorSnapshot(EditorSnapshot& out)
{
    out.meterDb = getMeterDb();

    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
                  "the voices' display fields must be readable without a lock");
    static_assert(EditorSnapshot::kNumSlots == FmSynth::kNumSlots, "one entry per voice slot");
    for (int slot = 0; slot < FmSynth::kNumSlots; ++slot)
    {
        const auto& v = synth.voice(slot);
        auto& s = out.slots[static_cast<size_t>(slot)];
        s.note = v.displayNote.load(std::memory_order_relaxed);
        s.x = v.displayX.load(std::memory_order_relaxed);
        s.y = v.displayY.load(std::memory_order_relaxed);
        s.velocity = v.displayVelocity.load(std::memory_order_relaxed);
    }

    // The settings a block would build from the parameters now, as the audio thread does.
    std::array<float, params::count> raw{};
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = rawValues[i]->load(std::memory_order_relaxed);
    const VoiceParams* voice = importedVoice.refresh(editorVoice, editorVoiceValid);
    // No tempo is passed because a play head may only be asked for its position during
    // processBlock.
    out.voice = voiceFacts(buildSynthSettings(raw.data(), std::nullopt, voice), synth.getTypeVoices());
}

void KorvaFmProcessor::dropImportedVoice()
{
    // A changed value calls valueTreePropertyChanged, which decodes the property again, so no
    // separate call is needed here.
    parameters.state.setProperty(stateprops::syxVoice, juce::String(), nullptr);
    parameters.state.removeProperty(stateprops::voiceType, nullptr);
}

void KorvaFmProcessor::loadPresetSound(const PresetData& preset)
{
    applyPresetSound(
        parameters, [this](const ParameterValues& values) { applyValues(values); }, preset);
}

void KorvaFmProcessor::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears changes in the parameters' child trees; only the property on the
    // root counts.
    if (property == stateprops::syxVoice && tree == parameters.state)
        decodeImportedVoice();
}

void KorvaFmProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // copyState brings the tree up to date with the parameter values before copying it. The voice,
    // instrument settings and tuning texts are root properties, so they are saved along with it.
    const juce::ValueTree copy = parameters.copyState();
    writeStateBinary(copy, destData);
}

void KorvaFmProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    juce::ValueTree tree = readStateBinary(data, sizeInBytes, kStateType);
    if (!tree.isValid())
        return; // empty, truncated, foreign or unparsable: keep the current sound
    restoreStateTree(std::move(tree));
}

void KorvaFmProcessor::restoreStateTree(juce::ValueTree tree)
{
    // The framework reads "nan" as a value and would hand it on to the parameter, the host and
    // the next saved state; such a parameter starts from its default instead.
    for (auto child : tree)
        if (child.hasProperty("value") && std::isnan(static_cast<double>(child.getProperty("value"))))
            child.removeProperty("value", nullptr);
    parameters.replaceState(tree);
    // Replacing the whole tree sends no property change, so the voice and the instrument state
    // must be handed over explicitly, and only after the new tree is in place.
    decodeImportedVoice();
    applyInstrumentState();
}

InstrumentSettings KorvaFmProcessor::getInstrumentSettings() const
{
    return InstrumentSettings::unpack(instrumentWord.load(std::memory_order_relaxed));
}

void KorvaFmProcessor::setInstrumentSettings(const InstrumentSettings& settings)
{
    // Packing and unpacking reduces the settings to what the atomic word can hold, so the tree and
    // the audio thread get the same values.
    const InstrumentSettings legal = InstrumentSettings::unpack(settings.pack());
    writeInstrumentSettings(parameters.state, legal);
    instrumentWord.store(legal.pack(), std::memory_order_relaxed);
}

juce::String KorvaFmProcessor::setTuningTexts(const juce::String& scale, const juce::String& scaleFile,
                                              const juce::String& mapping, const juce::String& mappingFile)
{
    // The tuning is built from both texts before anything is stored, so a refusal leaves the tree,
    // the names and the playing tuning as they were.
    const TuningLoad load = loadTuning(scale.toStdString(), mapping.toStdString());
    if (!load.ok)
        return textOf(load.error);
    auto& root = parameters.state;
    // An empty value removes its property, so a state without a scale or mapping carries no trace
    // of one.
    const auto keep = [&root](const juce::Identifier& id, const juce::String& value)
    {
        if (value.isEmpty())
            root.removeProperty(id, nullptr);
        else
            root.setProperty(id, value, nullptr);
    };
    keep(stateprops::scaleText, scale);
    keep(stateprops::scaleFile, scale.isEmpty() ? juce::String() : scaleFile);
    keep(stateprops::mappingText, mapping);
    keep(stateprops::mappingFile, mapping.isEmpty() ? juce::String() : mappingFile);
    const juce::String description = textOf(load.scaleName).trim();
    // The description wins over the file name: a scale with a blank description loaded from
    // "a.scl" shows as "a.scl".
    tuningName = scale.isEmpty() ? juce::String() : description.isNotEmpty() ? description : scaleFile;
    mappingName = mapping.isEmpty() ? juce::String() : mappingFile.isNotEmpty() ? mappingFile : "kbm";
    tuningHandOver.publish(load.tuning);
    return {};
}

juce::String KorvaFmProcessor::loadScale(const juce::String& text, const juce::String& fileName)
{
    // Empty text is refused here because setTuningTexts takes it to mean that no scale is wanted,
    // and would drop the current one.
    if (text.isEmpty())
        return "The scale file is empty.";
    const auto& root = parameters.state;
    // The mapping in force is passed along again, so the new scale is checked together with it and
    // the mapping is kept.
    return setTuningTexts(text, fileName, root.getProperty(stateprops::mappingText).toString(),
                          root.getProperty(stateprops::mappingFile).toString());
}

juce::String KorvaFmProcessor::loadKeyboardMapping(const juce::String& text, const juce::String& fileName)
{
    if (text.isEmpty())
        return "The keyboard mapping file is empty.";
    const auto& root = parameters.state;
    return setTuningTexts(root.getProperty(stateprops::scaleText).toString(),
                          root.getProperty(stateprops::scaleFile).toString(), text, fileName);
}

void KorvaFmProcessor::useEqualTemperament()
{
    // Empty texts remove all four properties, clear both names and publish the tuning that
    // loadTuning builds without files.
    setTuningTexts({}, {}, {}, {});
}

void KorvaFmProcessor::applyInstrumentState()
{
    instrumentWord.store(readInstrumentSettings(parameters.state).pack(), std::memory_order_relaxed);
    const auto& root = parameters.state;
    const juce::String error = setTuningTexts(root.getProperty(stateprops::scaleText).toString(),
                                              root.getProperty(stateprops::scaleFile).toString(),
                                              root.getProperty(stateprops::mappingText).toString(),
                                              root.getProperty(stateprops::mappingFile).toString());
    // Falling back also removes the refused texts from the tree, so the next saved state does not
    // carry them.
    if (error.isNotEmpty())
        useEqualTemperament();
}

bool KorvaFmProcessor::loadRequestedProgram()
{
    // Taking the number and leaving -1 is one step, so a request is loaded once, and one that
    // arrives during the load waits for the next call.
    const int program = requestedProgram.exchange(-1, std::memory_order_acq_rel);
    // A number past the list is used up as well: with 10 presets, program 10 loads nothing and is
    // not tried again.
    if (program < 0 || program >= presets.size())
        return false;
    presets.load(program);
    return true;
}

} // namespace kf
