/*
 * Turns the argument list into an Options value in one pass from left to right, then checks which
 * options may stand together. Small lambdas inside the loop fetch and check the value of the
 * current option, moving the loop index past it. Any mistake throws UsageError, so a caller never
 * receives half-filled options. File names, sound names and wheel or pressure targets are stored
 * as plain text here, without being opened or looked up.
 */
#include "tools/korva-render/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

namespace kf::render
{

// A const variable at namespace scope is normally local to its source file. The extern declaration
// in the included header is what lets other files link to this one and to kHelp.
const char* const kUsage =
    "usage: korva-render --out FILE.wav [--midi FILE.mid | --notes LIST | --demo] [--rate HZ] [--block N]\n"
    "                    [--tempo BPM] [--tail SECONDS] [--type NAME] [--set ID=VALUE]...\n"
    "                    [--state FILE] [--save-state FILE]\n"
    "                    [--preset FILE.kvfm [--index N] | --syx FILE [--voice N] |\n"
    "                     --factory N | --factory-name NAME]\n"
    "                    [--scl FILE] [--kbm FILE] [--mpe on|off] [--bend-range N]\n"
    "                    [--wheel TARGET] [--pressure TARGET] [--program-change on|off]\n"
    "       korva-render --out FILE.wav --factory-tour [--rate HZ] [--block N] [--tempo BPM]\n"
    "       korva-render --list-params | --help | --version\n";

// The ranges and defaults quoted here are plain text. They repeat the bounds passed in
// parseCommandLine() and the initial values in Options, so a change to either has to be made here
// as well.
const char* const kHelp =
    "Renders MIDI through the KORVA FM instrument, exactly as a host plays it, into a 32-bit float\n"
    "stereo WAV file.\n"
    "\n"
    "What to play (one of them; --demo when none is given):\n"
    "  --midi FILE.mid        a Standard MIDI File (format 0 or 1, tempo changes applied)\n"
    "  --notes LIST           KEY:VELOCITY:START:LENGTH items separated by commas, times in seconds\n"
    "                         (\"60:100:0:1,64:90:0.5:0.5\")\n"
    "  --demo                 a short built-in phrase\n"
    "  --factory-tour         every factory preset in turn, each playing a short phrase from silence;\n"
    "                         prints where each one starts\n"
    "\n"
    "How to render:\n"
    "  --out FILE.wav         the WAV file to write (required)\n"
    "  --rate HZ              sample rate, 8000 to 384000 (default 48000)\n"
    "  --block N              samples per block handed to the instrument, 1 to 65536 (default 512);\n"
    "                         the output is the same whatever it is\n"
    "  --tempo BPM            host tempo, 1 to 999 (default: the MIDI file's first tempo, else 120)\n"
    "  --tail SECONDS         time rendered after the last note ends, 0 to 600 (default 2)\n"
    "\n"
    "The sound, applied in this order:\n"
    "  --state FILE           restores a saved instrument state (as written by --save-state)\n"
    "  --preset FILE.kvfm     loads a preset from a preset file; --index N picks the Nth (default 1)\n"
    "  --syx FILE             loads a DX7 voice file; --voice N picks the Nth voice (default 1)\n"
    "  --factory N            loads factory preset N (1-based, as the preset bar numbers them)\n"
    "  --factory-name NAME    loads the factory preset of that name (letter case ignored)\n"
    "  --type NAME            picks a sound TYPE: E.PIANO, BELL, BASS, PAD, ORGAN, BRASS, MALLET, CLAV\n"
    "  --set ID=VALUE         sets a parameter by id, in its own units; a choice by its index or its\n"
    "                         item text (hold_move=ORBIT, letter case ignored), a switch by 0/1 or\n"
    "                         off/on. A value beyond the range or between steps is used as the\n"
    "                         plug-in would use it (limited, snapped), with a note on stderr.\n"
    "\n"
    "The player's settings and tuning, kept in the state (after the sound above):\n"
    "  --scl FILE             a Scala scale (.scl) to tune the keys to\n"
    "  --kbm FILE             a Scala keyboard mapping (.kbm): reference key and frequency, unmapped\n"
    "                         keys silent (without --scl it maps twelve equal steps)\n"
    "  --mpe on|off           MPE (lower zone on channels 2-16); a controller can also turn it on\n"
    "  --bend-range N         pitch wheel range in semitones, 1 to 24 (default 2)\n"
    "  --wheel TARGET         what the mod wheel moves: VIBRATO (default), TIMBRE, BOTH or OFF\n"
    "  --pressure TARGET      what pressure moves: BRIGHTNESS (default), VIBRATO or OFF\n"
    "  --program-change on|off  whether program changes load presets of the list (default on)\n"
    "  --save-state FILE      writes the instrument state after all the options above\n"
    "\n"
    "Information:\n"
    "  --list-params          every parameter, one per line, tab-separated: id, name, kind and unit,\n"
    "                         range, default, and for choices each item with its index\n"
    "  -h, --help             this text\n"
    "  --version              the program's name and version\n"
    "\n"
    "Exit status: 0 when the WAV file was written, 1 when it could not be written or a --state\n"
    "file was not accepted, 2 for wrong usage or an input that cannot be used.\n";

// The classic locale guarantees a point as decimal sign and no digit grouping. Seven is a count of
// significant digits, and trailing zeros are dropped: 384000 gives "384000" and 0.5 gives "0.5",
// while -1e9 comes out as "-1e+09".
std::string compactNumber(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(7) << value;
    return text.str();
}

bool parseDouble(const std::string& text, double& out)
{
    // For empty text strtod() stops where it began, which is also the end of the text, so the test
    // below would accept it as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod() stops at the first character it can't use: for "48k" the end pointer rests on the
    // "k" and the text is refused. isfinite() turns away "inf", "nan" and values that overflow,
    // such as "1e999". `out` has been overwritten even when the result is false.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

Options parseCommandLine(const std::vector<std::string>& args)
{
    Options o;
    // These count uses, not kinds: giving --midi twice makes sources 2 and is refused below, just
    // as --midi with --notes is.
    int sources = 0;
    int soundFiles = 0;
    for (size_t i = 0; i < args.size(); ++i)
    {
        // A reference to the element, not to the position, so it still names the option in error
        // messages after value() has advanced i.
        const std::string& a = args[i];
        // Consumes the next argument by advancing i, which keeps the loop from reading it as an
        // option. It isn't checked for a leading dash, so a negative number can be a value. Call
        // it once per option, since a second call would take another argument.
        auto value = [&]() -> const std::string&
        {
            if (i + 1 >= args.size())
                throw UsageError(a, "needs a value", true);
            return args[++i];
        };
        // Both bounds are allowed: --tail 600 passes, while 600.5 is reported as out of range (0
        // to 600).
        auto number = [&](double lo, double hi) -> double
        {
            const std::string& text = value();
            double v = 0;
            if (!parseDouble(text, v))
                throw UsageError(a, "'" + text + "' is not a number", true);
            if (v < lo || v > hi)
                throw UsageError(a,
                                 "'" + text + "' is out of range (" + compactNumber(lo) + " to " +
                                     compactNumber(hi) + ")",
                                 true);
            return v;
        };
        auto onOff = [&]() -> bool
        {
            const std::string& text = value();
            if (text == "on" || text == "1")
                return true;
            if (text == "off" || text == "0")
                return false;
            throw UsageError(a, "'" + text + "' is neither on nor off", true);
        };
        // The range is checked before the cast, so the bounds a caller passes must fit an int; the
        // widest used below, 1e9 either way, does. "512.0" is accepted as 512, and 2.5 is refused.
        auto wholeNumber = [&](double lo, double hi) -> int
        {
            const double n = number(lo, hi);
            if (n != std::floor(n))
                throw UsageError(a, "must be a whole number", true);
            return static_cast<int>(n);
        };

        // Options match by exact spelling, so "--rate=48000" ends up as an unknown option. Where a
        // branch uses the comma operator, the value is stored first and the use counted after. A
        // repeated option that isn't counted overwrites its earlier value, except --set, which
        // adds to a list.
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--list-params")
            o.listParams = true;
        else if (a == "--out")
            o.outFile = value();
        else if (a == "--midi")
            o.midiFile = value(), ++sources;
        else if (a == "--notes")
            o.notes = value(), ++sources;
        else if (a == "--demo")
            o.demo = true, ++sources;
        else if (a == "--factory-tour")
            o.factoryTour = true;
        else if (a == "--rate")
            o.rate = number(8000, 384000);
        else if (a == "--block")
            o.block = wholeNumber(1, 65536);
        else if (a == "--tempo")
            o.tempo = number(1, 999);
        else if (a == "--tail")
            o.tail = number(0, 600);
        else if (a == "--set")
        {
            const std::string& item = value();
            // Splits at the first equals sign, so "a=b=c" becomes id "a" and value "b=c". An empty
            // id is refused, but an empty value is kept.
            const auto eq = item.find('=');
            if (eq == std::string::npos || eq == 0)
                throw UsageError(a, "'" + item + "' is not ID=VALUE", true);
            o.sets.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
        else if (a == "--type")
            o.typeName = value();
        else if (a == "--state")
            o.stateFile = value();
        else if (a == "--save-state")
            o.saveStateFile = value();
        else if (a == "--preset")
            o.presetFile = value(), ++soundFiles;
        else if (a == "--syx")
            o.syxFile = value(), ++soundFiles;
        else if (a == "--factory")
            o.factoryNumber = wholeNumber(-1e9, 1e9), ++soundFiles; // checked against the pack later
        else if (a == "--factory-name")
            o.factoryName = value(), ++soundFiles;
        else if (a == "--scl")
            o.sclFile = value();
        else if (a == "--kbm")
            o.kbmFile = value();
        else if (a == "--mpe")
            o.mpe = onOff();
        else if (a == "--bend-range")
            o.bendRange = wholeNumber(1, 24);
        else if (a == "--wheel")
            o.wheelTarget = value();
        else if (a == "--pressure")
            o.pressureTarget = value();
        else if (a == "--program-change")
            o.programChange = onOff();
        else if (a == "--index")
            o.presetIndex = wholeNumber(1, 100000);
        else if (a == "--voice")
            o.syxVoice = wholeNumber(1, 100000);
        else
            throw UsageError(a, "unknown option", true);
    }
    // Comes after the loop, so an unknown option is reported even beside --help, but before the
    // checks below, so these requests need no --out.
    if (o.help || o.version || o.listParams)
        return o;
    if (o.outFile.empty())
        throw UsageError("--out", "an output file is required", true);
    // Has to run before the default at the end sets demo; sources still counts only what the user
    // typed, so an explicit --demo is refused with a tour.
    if (o.factoryTour && (sources > 0 || soundFiles > 0 || !o.typeName.empty() || !o.sets.empty() ||
                          !o.stateFile.empty() || !o.saveStateFile.empty()))
        throw UsageError("--factory-tour",
                         "plays each factory preset as it is; it takes only --out, --rate, "
                         "--block and --tempo",
                         true);
    if (sources > 1)
        throw UsageError("--midi/--notes/--demo", "give only one of them", true);
    // --state and --type aren't counted, so either can be combined with one of these.
    if (soundFiles > 1)
        throw UsageError("--preset/--syx/--factory/--factory-name", "give only one of them", true);
    // A factory tour gets here with no source too, so demo is then set along with factoryTour;
    // code that reads the options has to look at factoryTour first.
    if (sources == 0)
        o.demo = true;
    return o;
}

} // namespace kf::render
