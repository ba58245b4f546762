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
// `showUsage` is set for mistakes in the command line itself, after which the tool also prints
// its synopsis; an input that cannot be used (a missing file, a damaged MIDI file, an unknown
// parameter) is explained in the one line alone.
struct UsageError : std::runtime_error
{
    UsageError(const std::string& what, const std::string& why, bool showUsageIn = false)
        : std::runtime_error(what + ": " + why), showUsage(showUsageIn)
    {
    }
    bool showUsage;
};

struct Options
{
    // Information requests: the tool prints and exits without rendering.
    bool help = false;
    bool version = false;
    bool listParams = false;

    std::string outFile;
    std::string midiFile;
    std::string notes;
    bool demo = false;
    bool factoryTour = false; // --factory-tour: every factory preset in turn
    double rate = 48000.0;
    int block = 512;
    std::optional<double> tempo;
    double tail = 2.0;
    std::vector<std::pair<std::string, std::string>> sets; // id, value text, in order
    std::string typeName;                                  // --type: a TYPE by its name
    std::string stateFile;            // --state: restored as a host would, before everything else
    std::string saveStateFile;        // --save-state: the state after all other options
    std::string presetFile;           // --preset FILE.kvfm
    int presetIndex = 1;              // --index, 1-based
    std::string syxFile;              // --syx FILE
    int syxVoice = 1;                 // --voice, 1-based
    std::optional<int> factoryNumber; // --factory N, 1-based
    std::string factoryName;          // --factory-name NAME

    // The player's instrument settings and tuning, applied after the sound (so over a --state).
    std::string sclFile;               // --scl FILE
    std::string kbmFile;               // --kbm FILE
    std::optional<bool> mpe;           // --mpe on|off
    std::optional<int> bendRange;      // --bend-range N
    std::string wheelTarget;           // --wheel TARGET
    std::string pressureTarget;        // --pressure TARGET
    std::optional<bool> programChange; // --program-change on|off
};

// Parses argv (without the program name). Throws UsageError.
Options parseCommandLine(const std::vector<std::string>& args);

// Strict number parsing: the whole text must be a finite number.
bool parseDouble(const std::string& text, double& out);

// A number as short as it can be written ("50", "0.5", "-24"), whatever the locale.
std::string compactNumber(double value);

// The synopsis (printed after a usage error, on stderr) and the whole help text (--help).
extern const char* const kUsage;
extern const char* const kHelp;

} // namespace kf::render
