#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kf::render
{

// A command-line mistake: the argument or file it concerns and why. The tool prints it as one
// line and exits with status 2.
struct UsageError : std::runtime_error
{
    UsageError(const std::string& what, const std::string& why) : std::runtime_error(what + ": " + why) {}
};

struct Options
{
    std::string outFile;
    std::string midiFile;
    std::string notes;
    bool demo = false;
    double rate = 48000.0;
    int block = 512;
    std::optional<double> tempo;
    double tail = 2.0;
    std::vector<std::pair<std::string, std::string>> sets; // id, value text, in order
    std::string typeName;      // --type: a TYPE by its name
    std::string stateFile;     // --state: restored as a host would, before everything else
    std::string saveStateFile; // --save-state: the state after all other options
    std::string presetFile;    // --preset FILE.kvfm
    int presetIndex = 1;       // --index, 1-based
    std::string syxFile;       // --syx FILE
    int syxVoice = 1;          // --voice, 1-based
};

// Parses argv (without the program name). Throws UsageError.
Options parseCommandLine(const std::vector<std::string>& args);

// Strict number parsing: the whole text must be a finite number.
bool parseDouble(const std::string& text, double& out);

extern const char* const kUsage;

} // namespace kf::render
