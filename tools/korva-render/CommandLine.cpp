#include "tools/korva-render/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace kf::render
{

const char* const kUsage =
    "usage: korva-render --out FILE.wav [--midi FILE.mid | --notes LIST | --demo] [--rate HZ] [--block N]\n"
    "                    [--tempo BPM] [--tail SECONDS] [--type NAME] [--set ID=VALUE]...\n"
    "                    [--state FILE] [--save-state FILE] [--preset FILE.kvfm [--index N]]\n"
    "                    [--syx FILE [--voice N]]\n"
    "  --notes  KEY:VELOCITY:START:LENGTH items separated by commas, times in seconds\n"
    "  --set    a parameter by id in its own units (a choice by its index)\n";

bool parseDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

Options parseCommandLine(const std::vector<std::string>& args)
{
    Options o;
    int sources = 0;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string&
        {
            if (i + 1 >= args.size())
                throw UsageError(a, "needs a value");
            return args[++i];
        };
        auto number = [&](double lo, double hi) -> double
        {
            const std::string& text = value();
            double v = 0;
            if (!parseDouble(text, v))
                throw UsageError(a, "'" + text + "' is not a number");
            if (v < lo || v > hi)
                throw UsageError(a, "'" + text + "' is out of range (" + std::to_string(lo) + " to " +
                                        std::to_string(hi) + ")");
            return v;
        };

        if (a == "--out")
            o.outFile = value();
        else if (a == "--midi")
            o.midiFile = value(), ++sources;
        else if (a == "--notes")
            o.notes = value(), ++sources;
        else if (a == "--demo")
            o.demo = true, ++sources;
        else if (a == "--rate")
            o.rate = number(8000, 384000);
        else if (a == "--block")
        {
            const double b = number(1, 65536);
            if (b != std::floor(b))
                throw UsageError(a, "must be a whole number");
            o.block = static_cast<int>(b);
        }
        else if (a == "--tempo")
            o.tempo = number(1, 999);
        else if (a == "--tail")
            o.tail = number(0, 600);
        else if (a == "--set")
        {
            const std::string& item = value();
            const auto eq = item.find('=');
            if (eq == std::string::npos || eq == 0)
                throw UsageError(a, "'" + item + "' is not ID=VALUE");
            o.sets.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
        else if (a == "--type")
            o.typeName = value();
        else if (a == "--state")
            o.stateFile = value();
        else if (a == "--save-state")
            o.saveStateFile = value();
        else if (a == "--preset")
            o.presetFile = value();
        else if (a == "--syx")
            o.syxFile = value();
        else if (a == "--index" || a == "--voice")
        {
            const double n = number(1, 100000);
            if (n != std::floor(n))
                throw UsageError(a, "must be a whole number");
            (a == "--index" ? o.presetIndex : o.syxVoice) = static_cast<int>(n);
        }
        else if (a == "--help" || a == "-h")
            throw UsageError("korva-render", std::string("help requested\n") + kUsage);
        else
            throw UsageError(a, "unknown option");
    }
    if (o.outFile.empty())
        throw UsageError("--out", "an output file is required");
    if (sources > 1)
        throw UsageError("--midi/--notes/--demo", "give only one of them");
    if (!o.presetFile.empty() && !o.syxFile.empty())
        throw UsageError("--preset/--syx", "give only one of them");
    if (sources == 0)
        o.demo = true;
    return o;
}

} // namespace kf::render
