// korva-render: renders MIDI through the instrument's processor, headless, to a float WAV.

#include "tools/korva-render/CommandLine.h"
#include "tools/korva-render/FactoryTour.h"
#include "tools/korva-render/ParameterList.h"
#include "tools/korva-render/RenderSession.h"
#include "tools/korva-render/SoundSetup.h"

#include <iostream>

namespace
{

// No tail is passed on: renderFactoryTour sets its own for each preset, so the tail option has no
// effect here. Without a tempo option the play head reports 120 BPM.
int renderTour(const kf::render::Options& options)
{
    using namespace kf::render;
    RenderSettings settings;
    settings.sampleRate = options.rate;
    settings.blockSize = options.block;
    settings.bpm = options.tempo.value_or(120.0);

    kf::KorvaFmProcessor processor{juce::File()};
    std::vector<TourStop> stops;
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(options.outFile);
    juce::String error;
    if (!renderFactoryTour(processor, settings, out, stops, error))
    {
        std::cerr << "korva-render: " << options.outFile << ": " << error << "\n";
        return 1;
    }
    // Reached only after the WAV is in place, so the printed list always belongs to a finished
    // file.
    for (const auto& stop : stops)
    {
        // Rounding to whole tenths comes before the split into minutes and seconds, so carries
        // work: 59.96 seconds becomes 600 tenths and prints as 1:00.0. Rounding only the seconds
        // would give 0:60.0.
        const int tenths = static_cast<int>(stop.startSeconds * 10.0 + 0.5);
        std::cout << tenths / 600 << ":" << juce::String((tenths / 10) % 60).paddedLeft('0', 2) << "."
                  << tenths % 10 << "\tF" << juce::String(stop.number).paddedLeft('0', 2) << "\t" << stop.name
                  << "\t" << stop.category << "\n";
    }
    return 0;
}

// The options that only print are handled first, before a processor exists. Returns 0 when done
// and 1 when the output could not be written; bad input leaves as UsageError.
int run(const std::vector<std::string>& args)
{
    using namespace kf::render;
    const Options options = parseCommandLine(args);
    if (options.help)
    {
        std::cout << kUsage << "\n" << kHelp;
        return 0;
    }
    if (options.version)
    {
        std::cout << "korva-render " << KORVA_VERSION << "\n";
        return 0;
    }
    if (options.listParams)
    {
        std::cout << listParameters();
        return 0;
    }

    if (options.factoryTour)
        return renderTour(options);

    EventList events;
    try
    {
        // A MIDI file wins over a note list, and the demo phrase plays when neither is given.
        if (!options.midiFile.empty())
            events = readMidiFile(juce::File::getCurrentWorkingDirectory().getChildFile(options.midiFile));
        else if (!options.notes.empty())
            events = parseNoteList(options.notes);
        else
            events = demoPhrase();
    }
    catch (const std::runtime_error& e)
    {
        // The readers know the reason but not which argument it belongs to. That is added here,
        // and the type changes to UsageError, the only one main catches.
        throw UsageError(!options.midiFile.empty() ? options.midiFile : "--notes", e.what());
    }

    RenderSettings settings;
    settings.sampleRate = options.rate;
    settings.blockSize = options.block;
    // The tempo option comes first, then the MIDI file's first tempo, then 120. It sets only what
    // the play head reports; event times are already in seconds and do not move.
    settings.bpm = options.tempo.value_or(events.firstTempo.value_or(120.0));
    settings.tailSeconds = options.tail;
    // Checked before anything is set up or written. At 48000 Hz the limit of 2147483647 samples is
    // a little over 12 hours.
    if (renderLength(events, settings) > std::numeric_limits<int>::max())
        throw UsageError("--out", "the render would be longer than a WAV file can hold");

    // The tool plays what its options say, never the user's own presets: no user folder.
    kf::KorvaFmProcessor processor{juce::File()};
    setUpSound(processor, options);
    // Saved before the render, because program changes among the events can load other presets
    // while it runs.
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
    // Declared first so that it is destroyed last: JUCE must be up before run creates a processor
    // and stay up until that processor is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::string> args(argv + 1, argv + argc);
    try
    {
        return run(args);
    }
    catch (const kf::render::UsageError& e)
    {
        std::cerr << "korva-render: " << e.what() << "\n";
        if (e.showUsage)
            std::cerr << kf::render::kUsage;
        // Exit code 2 means the arguments or an input could not be used; 1 is what run returns
        // when writing the output failed.
        return 2;
    }
}
