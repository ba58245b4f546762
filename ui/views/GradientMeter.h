#pragma once

#include "ui/theme/TavemarkTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kf::ui
{

// A vertical level meter: a bar from the bottom, coloured by a gradient from the base colour up
// to the colour of the zone the level is in (quiet, yellow, orange, red).
class GradientMeter : public juce::Component
{
public:
    struct Style
    {
        float minDb = -60.0f; // bottom of the scale
        float maxDb = 6.0f;   // top of the scale
        float yellowDb = -12.0f;
        float orangeDb = -6.0f;
        float redDb = 0.0f;
        juce::Colour baseColour = tavemark::TavemarkTheme::accentBlue;
        juce::Colour lowColour = juce::Colours::transparentBlack; // the quiet zone's colour when not transparent
        juce::Colour backgroundColour = tavemark::TavemarkTheme::meterPlainBackground;
        juce::Colour trackColour = tavemark::TavemarkTheme::sliderTrack;
        float cornerRadius = 2.0f;
        bool fillBackground = true;
    };

    // The instrument's output meter: −60 … 0 dB, zones from −15, −9 and −3 dB, a cyan quiet
    // zone on a dark well.
    static Style outputStyle();

    // The level at which the bar changes height visibly enough to repaint.
    static constexpr float kRepaintStepDb = 0.05f;

    GradientMeter();

    void setStyle(const Style& style);
    const Style& getStyle() const noexcept { return style; }

    // Sets the level and repaints when it changed.
    void setLevelDb(float db);
    float getLevelDb() const noexcept { return levelDb; }

    // The refresh timer's feed: a level that is not finite shows as just below the scale; the
    // meter takes (and repaints for) a level only when it moved by kRepaintStepDb or more.
    // Returns whether it did.
    bool showLevel(float publishedDb);

    // The level's place on the scale, 0..1 (0 for an empty scale or a level that is not a
    // number).
    float normalise(float db) const;

    // The colour of the bar's top for the current level.
    juce::Colour topColour() const;

    void paint(juce::Graphics& g) override;

private:
    Style style;
    float levelDb = -120.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GradientMeter)
};

} // namespace kf::ui
