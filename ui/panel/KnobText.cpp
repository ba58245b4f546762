#include "ui/panel/KnobText.h"

#include "state/Parameters.h"

#include <cmath>

namespace kf::ui::knobtext
{

namespace
{

// The longest period shown in whole seconds, and the shortest shown in seconds at all: below
// them the text gains a decimal, or turns into milliseconds.
constexpr double wholeSecondsFrom = 9.95;
constexpr double secondsFrom = 0.9995;

juce::String roundedInt(double v)
{
    const double r = roundHalfEven(v);
    // A value that is not a number shows as 0 instead of a wild integer.
    return std::isfinite(r) ? juce::String(static_cast<long long>(r)) : juce::String("0");
}

} // namespace

double roundHalfEven(double v)
{
    // The default floating-point rounding mode rounds halves to the even neighbour.
    return std::nearbyint(v);
}

juce::String integer(double value) { return roundedInt(value); }

juce::String lfoRate(double value, bool synced)
{
    if (synced)
    {
        const auto& names = kf::params::lfoSyncNames();
        const double i = roundHalfEven(value / 100.0 * (names.size() - 1));
        const int index = std::isfinite(i) ? juce::jlimit(0, names.size() - 1, static_cast<int>(i)) : 0;
        return names[index];
    }
    const double v = std::isfinite(value) ? juce::jlimit(0.0, 100.0, value) : 0.0;
    const double period = 1.0 / (0.1 * std::pow(200.0, v / 100.0));
    if (period >= wholeSecondsFrom)
        return roundedInt(period) + "s";
    if (period >= secondsFrom)
        return juce::String(period, 1) + "s";
    return roundedInt(period * 1000.0) + "ms";
}

juce::String vibrato(double value) { return roundedInt(value * 0.5) + "ct"; }

juce::String timbre(double value) { return roundedInt(value) + "%"; }

juce::String lfoDelay(double value)
{
    if (value < 1000.0)
        return roundedInt(value) + "ms";
    return juce::String(value / 1000.0, 1) + "s";
}

juce::String outGain(double value)
{
    const double r = roundHalfEven(value);
    return (r > 0.0 ? "+" : "") + roundedInt(value);
}

} // namespace kf::ui::knobtext
