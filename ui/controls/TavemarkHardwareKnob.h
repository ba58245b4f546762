#pragma once

#include "ui/controls/TavemarkKnob.h"
#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

// How a knob looks: track, value arc, bezel, cap, pointer and value text. The colours and
// proportions are public; the paths and fills made from them are kept between paints and only
// remade when the size, the colours or the angle change, so painting allocates nothing.
class KnobFace
{
public:
    juce::Colour track = TavemarkTheme::knobTrack;
    juce::Colour trackDisabled = TavemarkTheme::knobTrackDisabled;
    juce::Colour capLight = TavemarkTheme::capLight;
    juce::Colour capDark = TavemarkTheme::capDark;
    juce::Colour capOutline = TavemarkTheme::separatorBar;
    juce::Colour capFillDisabled = TavemarkTheme::capFillDisabled;
    juce::Colour capOutlineDisabled = TavemarkTheme::capOutlineDisabled;
    juce::Colour pointer = TavemarkTheme::brightText;
    juce::Colour valueText = TavemarkTheme::brightText; // drawn only while its alpha is not 0
    float arcWidth = 6.0f;
    float arcInset = 8.0f;
    float capRatio = 0.78f;
    float textRatio = 0.42f;
    bool bezel = false;
    bool fadeWhenDisabled = false;
    float disabledOpacity = 0.5f;
    juce::Colour fadedValueText = TavemarkTheme::fadedValueText;
    juce::Colour bezelTop = TavemarkTheme::bezelTop;
    juce::Colour bezelMiddle = TavemarkTheme::bezelMiddle;
    juce::Colour bezelBottom = TavemarkTheme::bezelBottom;

    // Everything the face shows of a knob.
    struct State
    {
        bool enabled = true;
        float startAngle = 0.0f; // travel, clockwise from 12 o'clock
        float endAngle = 0.0f;
        float valueAngle = 0.0f;
        float originAngle = 0.0f;
        juce::Colour accent;
        juce::Colour valueTextColour;
        const juce::String* text = nullptr;
    };

    // The arc's radius in these bounds; nothing is drawn below 8.
    float radius(juce::Rectangle<float> bounds) const;
    void draw(juce::Graphics& g, juce::Rectangle<float> bounds, const State& state);
    void drawValueText(juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, juce::Colour colour);

private:
    void prepare(juce::Rectangle<float> bounds, const State& state);
    static void addArcBand(juce::Path& p, juce::Point<float> centre, float radius, float width, float from, float to);

    // What the kept paths were made for.
    juce::Rectangle<float> madeFor;
    float madeStart = 0.0f, madeEnd = 0.0f, madeValue = -1000.0f, madeOrigin = -1000.0f;
    juce::Colour madeColours[5];
    bool made = false;

    juce::Path trackPath, valuePath, bezelPath, capPath, capOutlinePath, pointerPath;
    juce::FillType capFill, bezelFill;
    juce::Font textFont;
    juce::Rectangle<float> textBox;
};

// The knob the panel shows.
class TavemarkHardwareKnob : public TavemarkKnob
{
public:
    // Option bits: a bezel ring around the cap, and a half-transparent face while disabled.
    static constexpr int optionBezel = 1;
    static constexpr int optionFadeWhenDisabled = 2;

    TavemarkHardwareKnob(int style = 0, std::function<juce::String(double)> format = {}, int options = 0);

    KnobFace& getFace() noexcept { return face; }
    void setBezel(bool on);
    void setFadeWhenDisabled(bool on);

    void paint(juce::Graphics& g) override;

private:
    KnobFace face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavemarkHardwareKnob)
};

} // namespace tavemark
