// korva-render: renders MIDI through the instrument's processor, headless, to a float WAV.

#include "tools/korva-render/CommandLine.h"
#include "tools/korva-render/RenderSession.h"
#include "tools/korva-render/SoundSetup.h"

#include <iostream>

namespace
{

int run(const std::vector<std::string>& args)
{
    using namespace kf::render;
    const Options options = parseCommandLine(args);

    EventList events;
    try
    {
        if (!options.midiFile.empty())
            events = readMidiFile(juce::File::getCurrentWorkingDirectory().getChildFile(options.midiFile));
        else if (!options.notes.empty())
            events = parseNoteList(options.notes);
        else
            events = demoPhrase();
    }
    catch (const std::runtime_error& e)
    {
        throw UsageError(!options.midiFile.empty() ? options.midiFile : "--notes", e.what());
    }

    RenderSettings settings;
    settings.sampleRate = options.rate;
    settings.blockSize = options.block;
    settings.bpm = options.tempo.value_or(events.firstTempo.value_or(120.0));
    settings.tailSeconds = options.tail;
    if (renderLength(events, settings) > std::numeric_limits<int>::max())
        throw UsageError("--out", "the render would be longer than a WAV file can hold");

    // The tool plays what its options say, never the user's own presets: no user folder.
    KorvaFmProcessor processor{juce::File()};
    setUpSound(processor, options);
    if (!options.saveStateFile.empty())
        saveState(processor, options.saveStateFile);

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(options.outFile);
    juce::String error;
    if (!renderToWav(processor, events, settings, out, error))
    {
        std::cerr << "korva-render: " << options.outFile << ": " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::string> args(argv + 1, argv + argc);
    try
    {
        return run(args);
    }
    catch (const kf::render::UsageError& e)
    {
        std::cerr << "korva-render: " << e.what() << "\n";
        return 2;
    }
}
