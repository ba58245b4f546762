/*
 * Turns a level in dB into a vertical bar with a zone-coloured top. A level fed to showLevel is
 * made finite and dropped if it moved too little; otherwise setLevelDb stores it and asks for a
 * repaint. Painting then takes the bar's height from normalise and its top colour from topColour,
 * both read against the current style.
 */
#include "ui/views/GradientMeter.h"

#include <cmath>
#include <cstring>

namespace kf::ui
{

namespace
{
namespace theme = tavemark::TavemarkTheme;
const juce::Colour& redZone = theme::zoneRed;
const juce::Colour& orangeZone = theme::zoneOrange;
const juce::Colour& yellowZone = theme::zoneYellow;
constexpr juce::uint8 outlineAlpha = 0x14;
} // namespace

GradientMeter::Style GradientMeter::outputStyle()
{
    Style s;
    s.minDb = -60.0f;
    s.maxDb = 0.0f;
    s.yellowDb = -15.0f;
    s.orangeDb = -9.0f;
    s.redDb = -3.0f;
    s.baseColour = theme::accentBlue;
    s.lowColour = theme::accentCyan;
    s.backgroundColour = theme::meterBackground;
    s.trackColour = theme::wellFill;
    s.cornerRadius = 2.0f;
    s.fillBackground = true;
    return s;
}

GradientMeter::GradientMeter()
{
}

void GradientMeter::setStyle(const Style& s)
{
    style = s;
    repaint();
}

void GradientMeter::setLevelDb(float db)
{
    // Compared bit for bit, so a NaN level set twice does not repaint twice.
    if (std::memcmp(&db, &levelDb, sizeof db) == 0)
        return;
    levelDb = db;
    repaint();
}

bool GradientMeter::showLevel(float publishedDb)
{
    // On the −60 dB scale a non-finite level becomes −61, which normalise limits to 0, so no bar
    // is drawn.
    const float m = std::isfinite(publishedDb) ? publishedDb : style.minDb - 1.0f;
    // The step is measured from the last level taken, so slow drift still shows: from −20, −20.03
    // is skipped and −20.06 taken. The second test lets a finite level replace a NaN stored
    // through setLevelDb.
    if (!(std::abs(m - levelDb) >= kRepaintStepDb) && std::isfinite(levelDb))
        return false;
    setLevelDb(m);
    return true;
}

float GradientMeter::normalise(float db) const
{
    // The negated test also catches a NaN bound.
    if (!(style.maxDb > style.minDb))
        return 0.0f;
    const float n = (db - style.minDb) / (style.maxDb - style.minDb);
    if (std::isnan(n))
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, n);
}

juce::Colour GradientMeter::topColour() const
{
    // Zones are tested from the top down and include their lower limit, so −9 dB in the output
    // style is orange.
    if (levelDb >= style.redDb)
        return redZone;
    if (levelDb >= style.orangeDb)
        return orangeZone;
    if (levelDb >= style.yellowDb)
        return yellowZone;
    return style.lowColour.getAlpha() != 0 ? style.lowColour : style.baseColour;
}

void GradientMeter::paint(juce::Graphics& g)
{
    // Nothing is drawn outside the view, however small it is made.
    g.reduceClipRegion(getLocalBounds());
    if (style.fillBackground)
    {
        g.setColour(style.backgroundColour);
        g.fillRect(getLocalBounds());
    }

    // One pixel less, with the half-pixel offset below, keeps the one-pixel outline inside the
    // bounds.
    const float w = std::max(0.0f, static_cast<float>(getWidth()) - 1.0f);
    const float h = std::max(0.0f, static_cast<float>(getHeight()) - 1.0f);
    if (w == 0.0f || h == 0.0f)
        return;

    const juce::Rectangle<float> track(0.5f, 0.5f, w, h);
    g.setColour(style.trackColour);
    g.fillRoundedRectangle(track, style.cornerRadius);
    g.setColour(style.baseColour.withAlpha(outlineAlpha));
    g.drawRoundedRectangle(track, style.cornerRadius, 1.0f);

    const float b = normalise(levelDb) * h;
    if (!(b > 0.0f))
        return;
    const float bottom = h + 0.5f;
    // The gradient spans the bar, not the track, so the bar's top reaches the zone colour at any
    // height.
    g.setGradientFill(juce::ColourGradient(style.baseColour, 0.5f, bottom, topColour(), 0.5f, bottom - b, false));
    g.fillRoundedRectangle(juce::Rectangle<float>(0.5f, bottom - b, w, b), style.cornerRadius);
}

} // namespace kf::ui
