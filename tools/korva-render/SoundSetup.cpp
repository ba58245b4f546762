/*
 * Applies the command-line options to the processor in layers: saved state, one preset source,
 * type, single values, then instrument settings and tuning. Later layers act on what earlier ones
 * left, so the order decides the result. Files are found from the working directory, and one that
 * cannot be used throws UsageError. A refused state is the exception: it is reported and returned
 * as false, and the remaining options are still applied. saveState goes the other way and writes
 * the processor's current state out.
 */
#include "tools/korva-render/SoundSetup.h"

#include "tools/korva-render/ParameterList.h"

#include "formats/Dx7Import.h"
#include "formats/Dx7Presets.h"
#include "formats/FileBytes.h"
#include "formats/PackFile.h"
#include "formats/SealedContainer.h"
#include "plugin/TuningFile.h"
#include "state/PluginState.h"

#include <iostream>

namespace kf::render
{

namespace
{

// getChildFile returns an absolute path as it is, so both relative and absolute arguments work.
juce::File fileArg(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

// An empty file gives an empty vector, not an error; judging the content is left to the caller's
// parser.
std::vector<uint8_t> readWhole(const std::string& path)
{
    const juce::File f = fileArg(path);
    if (!f.existsAsFile())
        throw UsageError(path, "file not found");
    juce::MemoryBlock data;
    if (!f.loadFileAsData(data))
        throw UsageError(path, "cannot be read");
    const auto* bytes = static_cast<const uint8_t*>(data.getData());
    return std::vector<uint8_t>(bytes, bytes + data.getSize());
}

bool restoreState(kf::KorvaFmProcessor& processor, const std::string& path)
{
    const auto bytes = readWhole(path);
    // setStateInformation takes an int size, so the length is capped before the cast.
    const int size = static_cast<int>(std::min<size_t>(bytes.size(), static_cast<size_t>(INT32_MAX)));
    // The processor ignores data it cannot use; the tool tells the user.
    const bool accepted = readStateBinary(bytes.data(), size, kf::KorvaFmProcessor::kStateType).isValid();
    // This call returns nothing, so whether the data was usable has to come from the separate
    // parse of the same bytes above.
    processor.setStateInformation(bytes.data(), size);
    if (!accepted)
        std::cerr << "korva-render: " << path << ": the state was not accepted (not a KORVA FM state)\n";
    return accepted;
}

PresetData presetFromPack(const std::string& path, int index)
{
    PresetDocument document;
    // The document is used only when the code is sealedOk; any other code is turned into text for
    // the error.
    const int code = readPackFile(readWhole(path), document);
    if (code != sealedOk)
        throw UsageError(path, std::string("cannot be opened: ") + sealedCodeMeaning(code));
    // The index counts from 1: with three presets, 1 to 3 are accepted and become positions 0 to
    // 2. An empty pack refuses every index. The lower bound is tested first, so a negative number
    // never reaches the unsigned cast.
    if (index < 1 || static_cast<size_t>(index) > document.presets.size())
        throw UsageError("--index",
                         "the file holds " + std::to_string(document.presets.size()) + " preset(s)");
    return document.presets[static_cast<size_t>(index - 1)];
}

PresetData presetFromSyx(const std::string& path, int voice)
{
    const Dx7ParseResult parsed = parseDx7File(readWhole(path));
    if (!parsed.ok())
        throw UsageError(path, parsed.message);
    // Same rule as for packs: voices count from 1, and a file without voices refuses every number.
    if (voice < 1 || static_cast<size_t>(voice) > parsed.voices.size())
        throw UsageError("--voice", "the file holds " + std::to_string(parsed.voices.size()) + " voice(s)");
    // The array access needs the position from 0, but the preset is built with the user's own
    // number, counted from 1.
    return presetFromDx7Voice(parsed.voices[static_cast<size_t>(voice - 1)], voice);
}

// The factory presets are the library's FACTORY section; the tool's library has no user folder,
// so that section holds the built-in pack alone.
int factoryIndexOf(const PresetLibrary& library, int number)
{
    // Only the factory section is counted, so a number cannot reach presets after it. With 40
    // factory presets, 40 gives index 39 and 41 is refused.
    const int count = library.factoryCount();
    if (number < 1 || number > count)
        throw UsageError("--factory", std::to_string(number) +
                                          " is not a factory preset: they are numbered 1 to " +
                                          std::to_string(count) + " (korva-pack list --factory names them)");
    return number - 1;
}

// Names are collected in library order from 0, so a position in `names` is also the library index
// that load expects. If a name occurs twice, the first one is taken.
int factoryIndexOf(const PresetLibrary& library, const std::string& name)
{
    const auto wanted = juce::String::fromUTF8(name.c_str()).trim();
    juce::StringArray names;
    for (int i = 0; i < library.factoryCount(); ++i)
        names.add(library.nameAt(i));
    // Exact spelling is tried first, so that two names differing only in letter case can both be
    // reached; only then is case ignored.
    int index = names.indexOf(wanted);
    if (index < 0)
        index = names.indexOf(wanted, true);
    if (index < 0)
        throw UsageError("--factory-name", "'" + name + "' is not a factory preset; they are: " +
                                               names.joinIntoString(", ").toStdString());
    return index;
}

// The tuning file's text, refused above the size any scale or mapping has (so a wrong file is not
// read whole).
juce::String tuningText(const std::string& path)
{
    constexpr juce::int64 kMaxTuningFileBytes = 64 * 1024;
    const juce::File f = fileArg(path);
    if (!f.existsAsFile())
        throw UsageError(path, "file not found");
    // The limit is 65536 bytes, and a file of exactly that size is still accepted. The test has to
    // stand before readWhole, which loads everything.
    if (f.getSize() > kMaxTuningFileBytes)
        throw UsageError(path, "is larger than 64 KiB: not a scale or keyboard mapping");
    const auto bytes = readWhole(path);
    return juce::String::fromUTF8(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
}

// Starts from the current settings, so an option that was not given keeps what the processor
// already has, such as values from a restored state. The changes are gathered in a copy and handed
// over in one call, so a bad --wheel or --pressure throws before any of them takes effect.
void setUpInstrument(kf::KorvaFmProcessor& processor, const Options& options)
{
    InstrumentSettings s = processor.getInstrumentSettings();
    // The test is whether the option was given, not what it says, so an explicit "off" is applied
    // too.
    if (options.mpe)
        s.mpe = *options.mpe;
    if (options.bendRange)
        s.bendRange = *options.bendRange;
    if (!options.wheelTarget.empty() && !parseWheelTarget(options.wheelTarget, s.wheelTarget))
        throw UsageError("--wheel", "'" + options.wheelTarget + "' is not one of VIBRATO, TIMBRE, BOTH, OFF",
                         true);
    if (!options.pressureTarget.empty() && !parsePressureTarget(options.pressureTarget, s.pressureTarget))
        throw UsageError("--pressure",
                         "'" + options.pressureTarget + "' is not one of BRIGHTNESS, VIBRATO, OFF", true);
    if (options.programChange)
        s.programChange = *options.programChange;
    processor.setInstrumentSettings(s);

    // Both loaders return an error text, empty on success. They get the file's name without its
    // folder, along with the text.
    const auto load = [&](const std::string& path, bool scale)
    {
        const juce::String name = fileArg(path).getFileName();
        const juce::String text = tuningText(path);
        const juce::String error =
            scale ? processor.loadScale(text, name) : processor.loadKeyboardMapping(text, name);
        if (error.isNotEmpty())
            throw UsageError(path, error.toStdString());
    };
    if (!options.sclFile.empty())
        load(options.sclFile, true);
    if (!options.kbmFile.empty())
        load(options.kbmFile, false);
}

} // namespace

bool setUpSound(kf::KorvaFmProcessor& processor, const Options& options)
{
    // Stays true when no --state was given; only a refused state file turns it false.
    bool stateAccepted = true;
    if (!options.stateFile.empty())
        stateAccepted = restoreState(processor, options.stateFile);

    // At most one source is loaded, the first that is set in this order: pack file, SYX file,
    // factory number, factory name. It comes after the state, so the preset is loaded on top of a
    // restored one.
    if (!options.presetFile.empty())
        processor.loadPresetSound(presetFromPack(options.presetFile, options.presetIndex));
    else if (!options.syxFile.empty())
        processor.loadPresetSound(presetFromSyx(options.syxFile, options.syxVoice));
    else if (options.factoryNumber)
        processor.getPresets().load(factoryIndexOf(processor.getPresets(), *options.factoryNumber));
    else if (!options.factoryName.empty())
        processor.getPresets().load(factoryIndexOf(processor.getPresets(), options.factoryName));

    if (!options.typeName.empty())
    {
        // The position in the list is the parameter's value: the third name gives 2. Letter case
        // is ignored.
        const int type = params::typeNames().indexOf(juce::String(options.typeName), true);
        if (type < 0)
            throw UsageError("--type", "'" + options.typeName + "' is not one of " +
                                           params::typeNames().joinIntoString(", ").toStdString());
        processor.applyValues({{params::idOf(params::type), static_cast<float>(type)}});
        // Picking a TYPE drops an imported voice, as the TYPE buttons of the panel do.
        processor.dropImportedVoice();
    }

    // Runs after the preset and the type so that single values have the last word over both. They
    // are applied one by one, so if an id is repeated the later value stands.
    for (const auto& [id, text] : options.sets)
    {
        auto* parameter = processor.getParameterState().getParameter(juce::String(id));
        if (parameter == nullptr)
            throw UsageError("--set " + id, "unknown parameter id (korva-render --list-params lists them)");
        const SetValue set = resolveSetValue(*parameter, text);
        // A note means the value was adjusted, not refused: the user is told and the adjusted
        // value is used.
        if (!set.note.empty())
            std::cerr << "korva-render: " << set.note << "\n";
        processor.applyValues({{juce::String(id), set.value}});
    }
    setUpInstrument(processor, options);
    return stateAccepted;
}

// Takes the state as it is at the moment of the call, so setUpSound has to come first for the
// options to be in it.
void saveState(kf::KorvaFmProcessor& processor, const std::string& path)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    if (!writeFileSafely(fileArg(path), std::vector<uint8_t>(bytes, bytes + block.getSize())))
        throw UsageError(path, "cannot be written");
}

} // namespace kf::render
