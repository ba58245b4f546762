#pragma once

// The promise that a project, preset or bank saved with an earlier release opens and sounds the
// same in every later one: a fixed set of saved states and preset files (tests/compat/fixtures,
// made once by the release that wrote them), the renders every later build must reproduce bit
// for bit, and the one renderer the test and the fixture program share.

#include "plugin/KorvaFmProcessor.h"

#include <functional>
#include <string>
#include <vector>

namespace kf::compat
{

// The files a case restores or opens, by their path under tests/compat/fixtures.
using FixtureBytes = std::function<std::string(const std::string& path)>;

// One MIDI message of a phrase, at a time in seconds.
struct TimedMessage
{
    double seconds;
    std::vector<uint8_t> bytes;
};

struct Phrase
{
    std::vector<TimedMessage> messages;
    double seconds = 0.0;
};

// A chord struck almost together, a bend up and back, a note held by the sustain pedal and a
// late low note: every path of a note's life in a second. Only messages the first release
// answers (notes, the wheel, the pedal), so later expression features leave these renders alone.
const Phrase& playedPhrase();
// Twenty notes in quick succession: the pool steals and fades.
const Phrase& densePhrase();

// The host settings a render runs at.
struct RenderSetup
{
    double rate;
    int block;
};
// The three sample rates and host block sizes of the renders.
inline constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
inline constexpr int kBlocks[] = {1, 37, 512};
// The tempo the renders' host reports (the motion and the echo follow it).
inline constexpr double kHostBpm = 132.0;

// The instrument's state inside the state an LV2 host keeps of a session (the framework's LV2
// wrapper stores it under "<URI>:StateString", base64 in the framework's own encoding); empty
// when there is none.
std::string blobInLv2Session(const std::string& session);

// How a case makes its sound in a fresh instrument, before prepare. `userFolder` is the
// instrument's own empty user preset folder; a failure is returned as a text, success as "".
struct Case
{
    std::string name;
    std::function<std::string(kf::KorvaFmProcessor&, const FixtureBytes&, const juce::File& userFolder)> setUp;
    const Phrase* phrase;
    // Rendered at every rate and block size; otherwise at every rate with blocks of 512.
    bool everyBlockSize;
};

// Every case, in a fixed order: the states, the preset files, the factory presets, the TYPEs
// with every motion, SPLIT 100 and the stealing pool.
std::vector<Case> allCases();

// The setups a case is rendered at, in a fixed order.
std::vector<RenderSetup> setupsOf(const Case& c);

// A stereo render.
struct Rendered
{
    std::vector<float> left, right;
};

// Sets the case up in a fresh instrument (with a user folder of its own) and renders its phrase
// as a host would, block by block with the MIDI at its sample positions. `error` gets the case's
// failure, if any.
Rendered renderCase(const Case& c, const FixtureBytes& files, const RenderSetup& setup, std::string& error);

// SHA-256 of the samples (left channel, then right, as little-endian 32-bit floats), in hex.
std::string sha256Of(const Rendered& r);

// The line of renders.txt for a case's render: name, rate, block, hash.
std::string renderKey(const Case& c, const RenderSetup& setup);

// Writes the render as a 32-bit float stereo WAV file.
bool writeWav(const Rendered& r, double rate, const juce::File& file);
// Reads a WAV file written by writeWav; false when it cannot.
bool readWav(const juce::File& file, Rendered& r);

} // namespace kf::compat
