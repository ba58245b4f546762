#include "ui/views/WaveView.h"

#include "engine/FmTables.h"
#include "engine/OperatorKernel.h"
#include "ui/theme/TavemarkTheme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kf::ui
{

namespace
{

namespace theme = tavemark::TavemarkTheme;
const juce::Colour& centreLineColour = theme::knobTrack;
const juce::Colour& traceColour = theme::accentCyan;

constexpr int sideInset = 4;         // the trace runs from x = 4 to width − 4
constexpr float amplitudeInset = 5.0f; // the trace's peaks stay this far inside the well
constexpr float phaseCycle = 16777216.0f; // 2^24: one cycle of the engine's phase
constexpr float pitchedNoiseFloor = 0.4f; // pitched noise: a sine at 40 % … 100 % amplitude

// The 48-bit linear congruential generator of the noise pictures.
class PictureNoise
{
public:
    // A uniform value in [0, 0.9999999].
    float next()
    {
        constexpr std::uint64_t multiplier = 25214903917ull;
        constexpr std::uint64_t increment = 11;
        constexpr std::uint64_t mask = (std::uint64_t{1} << 48) - 1;
        state = (state * multiplier + increment) & mask;
        const auto bits = static_cast<std::uint32_t>(state >> 16);
        return std::min(static_cast<float>(static_cast<double>(bits) * 0x1p-32), 0.9999999f);
    }

private:
    std::uint64_t state = 11; // the same seed on every paint keeps the picture steady
};

} // namespace

WaveView::WaveView()
{
}

void WaveView::setWave(int w)
{
    if (w == wave)
        return;
    wave = w;
    repaint();
}

juce::Path WaveView::tracePath(int waveNumber, int width, int height)
{
    juce::Path path;
    const int n = width - 2 * sideInset;
    if (n < 1 || height <= 0)
        return path;

    kf::buildFmTables();
    const float mid = static_cast<float>(height) / 2.0f;
    const float amp = mid - amplitudeInset;
    const bool noise = waveNumber == static_cast<int>(kf::OpWave::noise);
    const bool pitchedNoise = waveNumber == static_cast<int>(kf::OpWave::pitchedNoise);
    const int shape = std::clamp(waveNumber, 0, 7);
    PictureNoise random;
    for (int i = 0; i <= n; ++i)
    {
        // Two cycles across the width.
        const double cycles = 2.0 * i / n;
        const double f = cycles - std::floor(cycles);
        const auto phase = static_cast<std::int32_t>(f * phaseCycle);
        float level = 0.0f;
        if (noise)
            level = 2.0f * random.next() - 1.0f;
        else if (pitchedNoise)
            level = static_cast<float>(kf::waveLookup(0, phase)) / phaseCycle
                    * (pitchedNoiseFloor + (1.0f - pitchedNoiseFloor) * random.next());
        else
            level = static_cast<float>(kf::waveLookup(shape, phase)) / phaseCycle;

        const juce::Point<float> point(static_cast<float>(i + sideInset), mid - level * amp);
        if (i == 0)
            path.startNewSubPath(point);
        else
            path.lineTo(point);
    }
    return path;
}

void WaveView::paint(juce::Graphics& g)
{
    // Nothing is drawn outside the view, however small it is made.
    g.reduceClipRegion(getLocalBounds());
    const int w = getWidth();
    const int h = getHeight();
    theme::drawInsetWell(g, getLocalBounds().toFloat(), 4.0f);

    const float mid = static_cast<float>(h) / 2.0f;
    g.setColour(centreLineColour);
    g.drawLine(static_cast<float>(sideInset), mid, static_cast<float>(w - sideInset), mid, 1.0f);

    const bool noisy = wave == static_cast<int>(kf::OpWave::noise) || wave == static_cast<int>(kf::OpWave::pitchedNoise);
    g.setColour(traceColour);
    g.strokePath(tracePath(wave, w, h), juce::PathStrokeType(noisy ? 1.0f : 2.0f));
}

} // namespace kf::ui
