// korva_compat_fixtures: makes the compatibility fixtures of tests/compat (README there).
//
//   korva_compat_fixtures inputs DIR    the saved states and preset files, as this build writes
//                                       them; only when a new fixture set is started, since they
//                                       stand for files players already keep
//   korva_compat_fixtures renders DIR   renders every case from the files in DIR and writes
//                                       DIR/renders.txt and the reference WAVs beside DIR
#include "compat/CompatRenders.h"
#include "formats/Dx7Fixtures.h"
#include "formats/Dx7Import.h"
#include "formats/Dx7Presets.h"
#include "formats/PackFile.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <fstream>
#include <iostream>

namespace
{

using kf::ParameterValues;

// The cases whose first half second is also kept as a WAV file, to look at or listen to when a
// render differs.
const char* const kWavCases[] = {"type-EPIANO-ORBIT-EACH", "factory-12", "state-imported-voice"};
// The test reads a reference WAV only for renders at 48000 Hz, so this rate has to match the one
// in describeAgainstWav.
constexpr double kWavRate = 48000.0;
constexpr double kWavSeconds = 0.5;

// Creates the parent folder first, so callers can write into presets/ or states/ before either
// exists. createDirectory also succeeds when the folder is already there.
bool writeFile(const juce::File& file, const void* data, size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData(data, size);
}

bool writeFile(const juce::File& file, const std::vector<uint8_t>& bytes)
{
    return writeFile(file, bytes.data(), bytes.size());
}

// A file that cannot be read gives an empty string, the same answer the test's fixtureBytes gives
// for a missing path, so a case sees the same input in both programs. The explicit size keeps zero
// bytes in binary files.
std::string readFile(const juce::File& file)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block))
        return {};
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

bool saveState(kf::KorvaFmProcessor& p, const juce::File& file)
{
    juce::MemoryBlock state;
    p.getStateInformation(state);
    return writeFile(file, state.getData(), state.getSize());
}

// A value away from the parameter's default for every parameter, spread over the ranges.
ParameterValues awayFromDefaults(kf::KorvaFmProcessor& p, bool keepOperatorsOn)
{
    // Values are in each parameter's own units, not 0..1: the default is converted before it is
    // compared, and the range's start and end are used directly.
    ParameterValues values;
    // Counts only the ranged parameters, since others are skipped before the increment. Every
    // value below depends on it, so inserting or reordering parameters changes the states this
    // makes.
    int index = 0;
    for (auto* base : p.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (param == nullptr)
            continue;
        const auto id = param->getParameterID();
        const auto& range = param->getNormalisableRange();
        const float def = param->convertFrom0to1(param->getDefaultValue());
        float value;
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(param))
        {
            // The step added to the default runs from 1 to n - 1, so the result wraps round the
            // list without landing on the default again. With 4 choices, default 3 and index 5 the
            // step is 1 + 5 % 3 = 3, giving 6 % 4 = 2. The list needs at least two choices, as n -
            // 1 is a divisor.
            const int n = choice->choices.size();
            value = float((int(def) + 1 + index % (n - 1)) % n);
        }
        else if (dynamic_cast<juce::AudioParameterBool*>(param) != nullptr)
            value = def > 0.5f ? 0.0f : 1.0f;
        else
        {
            // Multiplying by 37 scatters neighbouring parameters between 0.2 and 0.794 of their
            // range: index 3 gives 111 % 100 = 11, so 0.2 + 0.6 * 0.11 = 0.266. A value within a
            // thousandth of the range from the default is replaced by one at 0.9, above anything
            // this formula reaches.
            const float fraction = 0.2f + 0.6f * float((index * 37) % 100) / 100.0f;
            value = range.snapToLegalValue(range.start + (range.end - range.start) * fraction);
            if (std::abs(value - def) < 0.001f * (range.end - range.start))
                value = range.snapToLegalValue(range.start + 0.9f * (range.end - range.start));
        }
        // Comes last so that it overrides the value chosen above. A state made this way may
        // therefore hold defaults for the operator switches.
        if (keepOperatorsOn && id.endsWith("_on"))
            value = 1.0f;
        values[id] = value;
        ++index;
    }
    return values;
}

int makeInputs(const juce::File& dir)
{
    // Only reserves a unique temporary path; the folder made there holds the user folders and the
    // import source, so nothing of them ends up among the fixtures.
    juce::TemporaryFile scratchHolder;
    const auto scratch = scratchHolder.getFile();
    scratch.createDirectory();
    const auto presetsDir = dir.getChildFile("presets");
    const auto statesDir = dir.getChildFile("states");
    bool ok = true;
    // A failed step is reported and remembered, but the later steps still run, so one run lists
    // every failure and the exit code still tells of it.
    auto check = [&](bool done, const char* what)
    {
        if (!done)
            std::cerr << "failed: " << what << "\n";
        ok = ok && done;
    };

    // A DX7 bank of 32 voices, with everything seven-bit data may hold (out-of-range bytes too),
    // the pack the import makes of it, and one single voice.
    const auto bank = dx7fixtures::makeBank(2026);
    check(writeFile(presetsDir.getChildFile("dx7-bank.syx"), bank), "dx7-bank.syx");
    // The pack is built from the same bytes as the bank file, so both fixtures describe the same
    // voices.
    const auto parsed = kf::parseDx7File(bank);
    check(parsed.ok(), "parse the bank");
    check(writeFile(presetsDir.getChildFile("dx7-pack.kvfm"), kf::writePackFile(kf::documentFromDx7Voices(parsed.voices))),
          "dx7-pack.kvfm");
    const auto single = dx7fixtures::makeSingle("COMPAT ONE", 1116);
    check(writeFile(presetsDir.getChildFile("dx7-single.syx"), single), "dx7-single.syx");

    // A user preset saved by the library.
    {
        const auto folder = scratch.getChildFile("user");
        kf::KorvaFmProcessor p(folder);
        // The values have to be in place before saveAs, which stores the sound the instrument has
        // at that moment.
        p.applyValues({{"type", 1.0f}, {"tone", 64.0f}, {"length", 30.0f}, {"character", 72.0f}, {"space", 45.0f},
                       {"width", 80.0f}, {"note_korva", 3.0f}, {"hold_move", 6.0f}, {"move_depth", 70.0f},
                       {"split", 35.0f}, {"e_a_ratio", 58.0f}, {"op2_wave", 4.0f}, {"op3_fb", 5.0f},
                       {"op4_pos", 60.0f}, {"lfo_vibrato", 12.0f}, {"lfo_rate", 62.0f}});
        check(p.getPresets().saveAs("Compat Bell"), "save the user preset");
        const auto saved = folder.getChildFile("Compat Bell.kvfm");
        check(saved.copyFileTo(presetsDir.getChildFile("user-preset.kvfm")), "user-preset.kvfm");
    }

    // Saved states.
    {
        kf::KorvaFmProcessor p(juce::File{});
        check(saveState(p, statesDir.getChildFile("fresh.state")), "fresh.state");
    }
    // Both states come from the same formula and differ only in the ids ending in "_on". The first
    // leaves no parameter at its default, which EveryParameterStateHoldsNoDefault relies on.
    for (bool sounding : {false, true})
    {
        kf::KorvaFmProcessor p(juce::File{});
        p.applyValues(awayFromDefaults(p, sounding));
        const auto name = sounding ? "every-parameter-sounding.state" : "every-parameter.state";
        check(saveState(p, statesDir.getChildFile(name)), name);
    }
    {
        const auto folder = scratch.getChildFile("imported");
        kf::KorvaFmProcessor p(folder);
        const auto file = scratch.getChildFile("dx7-single.syx");
        check(writeFile(file, single), "scratch syx");
        // The import comes before applyValues, so the saved state holds an imported voice with
        // edits made on top of it.
        check(p.getPresets().importFile(file), "import the single voice");
        check(p.hasImportedVoice(), "the single voice plays");
        p.applyValues({{"tone", 70.0f}, {"hold_move", 2.0f}, {"korva_x", -0.4f}});
        check(saveState(p, statesDir.getChildFile("imported-voice.state")), "imported-voice.state");
    }
    {
        kf::KorvaFmProcessor p(juce::File{});
        p.getPresets().load(12);
        check(saveState(p, statesDir.getChildFile("factory-preset.state")), "factory-preset.state");
    }
    {
        const auto folder = scratch.getChildFile("pack");
        kf::KorvaFmProcessor p(folder);
        // Reads the pack written to presets/ earlier in this function, so that step must stay
        // ahead of this one. The file name is also part of the reference looked up next.
        check(p.getPresets().importFile(presetsDir.getChildFile("dx7-pack.kvfm")), "import the pack");
        const int index = p.getPresets().findRef("P:dx7-pack.kvfm#9");
        check(index >= 0, "pack entry 9");
        p.getPresets().load(index);
        check(saveState(p, statesDir.getChildFile("pack-preset.state")), "pack-preset.state");
    }
    // TemporaryFile's destructor does not delete a folder that still has contents, so the scratch
    // folder is emptied and removed here.
    scratch.deleteRecursively();
    return ok ? 0 : 1;
}

int makeRenders(const juce::File& dir)
{
    const kf::compat::FixtureBytes files = [&](const std::string& path) { return readFile(dir.getChildFile(path)); };
    // Opening truncates the old list, so each run records the whole set anew. The stream does not
    // create folders: DIR must already exist.
    std::ofstream out(dir.getChildFile("renders.txt").getFullPathName().toStdString());
    out << "# case, sample rate, host block, SHA-256 of the samples (tests/compat/README.md)\n";
    int failures = 0;
    // Beside DIR, not inside it: for tests/compat/fixtures this is tests/compat/wav.
    const auto wavDir = dir.getSiblingFile("wav");
    for (const auto& c : kf::compat::allCases())
        for (const auto& setup : kf::compat::setupsOf(c))
        {
            std::string error;
            auto r = kf::compat::renderCase(c, files, setup, error);
            if (!error.empty())
            {
                // A failed case gets no line in renders.txt, and the run ends with exit code 1
                // after the remaining cases have been rendered.
                std::cerr << c.name << ": " << error << "\n";
                ++failures;
                continue;
            }
            // The hash covers the full render and must be taken before the WAV step below shortens
            // r. The test splits the line at its last space, so the hash has to stay the last
            // field.
            out << kf::compat::renderKey(c, setup) << " " << kf::compat::sha256Of(r) << "\n";
            // One setup per case is kept, which is why the case name alone can name the file.
            for (const char* wavCase : kWavCases)
                if (c.name == wavCase && setup.rate == kWavRate && setup.block == 512)
                {
                    // 0.5 s at 48000 Hz is 24000 samples per channel.
                    const auto keep = static_cast<size_t>(kWavSeconds * kWavRate);
                    r.left.resize(keep);
                    r.right.resize(keep);
                    if (!wavDir.createDirectory().wasOk() ||
                        !kf::compat::writeWav(r, setup.rate, wavDir.getChildFile(c.name + ".wav")))
                        ++failures;
                }
        }
    return failures == 0 && out.good() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first so that the framework is running before any processor is made and is shut
    // down only after the last one is gone.
    juce::ScopedJuceInitialiser_GUI framework;
    if (argc != 3 || (std::string(argv[1]) != "inputs" && std::string(argv[1]) != "renders"))
    {
        std::cerr << "usage: korva_compat_fixtures inputs|renders FIXTURE_DIR\n";
        // 2 means wrong usage; 1 is left for a step or render that failed.
        return 2;
    }
    // A relative DIR is taken from the working directory; getChildFile returns an absolute path
    // unchanged.
    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    return std::string(argv[1]) == "inputs" ? makeInputs(dir) : makeRenders(dir);
}
