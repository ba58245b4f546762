/*
 * Draws a rotary knob from filled paths that are kept between paints. paint gathers the angles,
 * accent and text into a State; KnobFace::draw lets prepare bring the paths up to date, then fills
 * them from the track up to the pointer and the text. drawValueText can also be called by itself,
 * so that a faded knob gets its number on top of the faded face. It uses the font and box that
 * prepare made, so draw has to come first with the same bounds.
 */
#include "ui/controls/TavemarkHardwareKnob.h"

#include "ui/theme/TavemarkTheme.h"

#include <cmath>

namespace tavemark
{

namespace
{
constexpr float minimumRadius = 8.0f;       // below this (knobs under 32 x 32) nothing is drawn
constexpr float angleEpsilon = 0.0001f;     // a value arc shorter than this is not drawn
constexpr float pointerFrom = 0.55f;        // pointer from 55 % to 72 % of the arc radius
constexpr float pointerTo = 0.72f;
constexpr float pointerWidth = 2.4f;
constexpr float bezelGap = 2.5f;            // bezel ring radius beyond the cap
constexpr float bezelWidth = 3.0f;
constexpr float minimumTextHeight = 12.0f;
constexpr float textBoxScale = 1.3f;

juce::Point<float> onCircle(juce::Point<float> centre, float radius, float angle)
{
    // Angle 0 is straight up and angles grow clockwise, as in JUCE's arcs: the sine goes to x, and
    // the cosine is subtracted because y grows downwards.
    return {centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius};
}

// A ring between two radii, filled with the even-odd rule.
void addRing(juce::Path& p, juce::Point<float> centre, float inner, float outer)
{
    p.addEllipse(juce::Rectangle<float>(2.0f * outer, 2.0f * outer).withCentre(centre));
    p.addEllipse(juce::Rectangle<float>(2.0f * inner, 2.0f * inner).withCentre(centre));
    p.setUsingNonZeroWinding(false);
}
} // namespace

float KnobFace::radius(juce::Rectangle<float> bounds) const
{
    // A 60 x 60 knob gives 30 - 8 = 22. Tiny bounds give a negative radius, which is why draw and
    // drawValueText compare it with the minimum before using it.
    return std::min(bounds.getWidth(), bounds.getHeight()) * 0.5f - arcInset;
}

// An arc stroked with rounded ends, made as an outline to fill: outer edge clockwise, a half
// circle round the end, inner edge back, a half circle round the start.
void KnobFace::addArcBand(juce::Path& p, juce::Point<float> c, float r, float width, float from, float to)
{
    // Expects from to be no greater than to. Each piece starts where the one before ended, so the
    // outline closes without a jump; the round ends reach half the width beyond both angles.
    const float half = width * 0.5f;
    const auto endCentre = onCircle(c, r, to);
    const auto startCentre = onCircle(c, r, from);
    p.addCentredArc(c.x, c.y, r + half, r + half, 0.0f, from, to, true);
    p.addCentredArc(endCentre.x, endCentre.y, half, half, 0.0f, to, to + juce::MathConstants<float>::pi, false);
    p.addCentredArc(c.x, c.y, r - half, r - half, 0.0f, to, from, false);
    p.addCentredArc(startCentre.x, startCentre.y, half, half, 0.0f, from + juce::MathConstants<float>::pi,
                    from + juce::MathConstants<float>::twoPi, false);
    p.closeSubPath();
}

// Refreshes in two stages. A new size, travel or gradient colour remakes everything; a turn of the
// knob remakes just the value arc and the pointer. The flat colours are not compared here because
// draw applies them afresh at each paint.
void KnobFace::prepare(juce::Rectangle<float> bounds, const State& s)
{
    const float r = radius(bounds);
    const auto c = bounds.getCentre();
    const float l = r * capRatio;
    const juce::Colour colours[5] = {capLight, capDark, bezelTop, bezelMiddle, bezelBottom};
    bool coloursSame = true;
    for (int i = 0; i < 5; ++i)
        coloursSame = coloursSame && colours[i] == madeColours[i];

    if (!made || bounds != madeFor || s.startAngle != madeStart || s.endAngle != madeEnd || !coloursSame)
    {
        trackPath.clear();
        addArcBand(trackPath, c, r, arcWidth, s.startAngle, s.endAngle);
        // The value arc never needs more room than the whole travel: reserve it now.
        valuePath.clear();
        addArcBand(valuePath, c, r, arcWidth, s.startAngle, s.endAngle);
        pointerPath.clear();
        pointerPath.addLineSegment({onCircle(c, r * pointerFrom, 0.0f), onCircle(c, r * pointerTo, 0.0f)}, pointerWidth);

        bezelPath.clear();
        // The ring runs from 1 to 4 px outside the cap: 2.5 less and plus half of its width of 3.
        addRing(bezelPath, c, l + bezelGap - bezelWidth * 0.5f, l + bezelGap + bezelWidth * 0.5f);
        juce::ColourGradient bezelGradient(bezelTop, c.x, c.y - (l + bezelGap), bezelBottom, c.x, c.y + (l + bezelGap),
                                           false);
        bezelGradient.addColour(0.5, bezelMiddle);
        bezelFill = juce::FillType(bezelGradient);

        capPath.clear();
        capPath.addEllipse(juce::Rectangle<float>(2.0f * l, 2.0f * l).withCentre(c));
        capOutlinePath.clear();
        addRing(capOutlinePath, c, l - 0.5f, l + 0.5f);
        // A radial gradient with its light point up and left of the centre. The dark end lies
        // about 1.49 cap radii from that point, past the cap's farthest edge at about 1.36, so the
        // cap never quite reaches the full dark colour.
        capFill = juce::FillType(juce::ColourGradient(capLight, c.x - 0.2f * l, c.y - 0.3f * l, capDark, c.x + 0.8f * l,
                                                      c.y + 0.8f * l, true));

        // At a radius of 22 the ratio gives 9.24, so the minimum of 12 applies; at 40 the text is
        // 16.8 high.
        const float textHeight = std::max(textRatio * r, minimumTextHeight);
        textFont = TavemarkTheme::monoFont(textHeight);
        textBox = juce::Rectangle<float>(textBoxScale * l, textBoxScale * textHeight).withCentre(c);

        madeFor = bounds;
        madeStart = s.startAngle;
        madeEnd = s.endAngle;
        for (int i = 0; i < 5; ++i)
            madeColours[i] = colours[i];
        // No angle of the travel comes near -1000, so the test below is sure to succeed and both
        // paths get their real shape.
        madeValue = madeOrigin = -1000.0f;
        made = true;
    }

    if (s.valueAngle != madeValue || s.originAngle != madeOrigin)
    {
        valuePath.clear();
        // The value can lie on either side of the origin, and addArcBand needs the smaller angle
        // first. With the origin at 360 degrees and the value at 292.5, the arc runs from 292.5 to
        // 360.
        const float a0 = std::min(s.valueAngle, s.originAngle);
        const float a1 = std::max(s.valueAngle, s.originAngle);
        // Without this test the two round ends would still draw a dot when the value sits on its
        // origin.
        if (a1 - a0 > angleEpsilon)
            addArcBand(valuePath, c, r, arcWidth, a0, a1);
        pointerPath.clear();
        pointerPath.addLineSegment({onCircle(c, r * pointerFrom, s.valueAngle), onCircle(c, r * pointerTo, s.valueAngle)},
                                   pointerWidth);
        madeValue = s.valueAngle;
        madeOrigin = s.originAngle;
    }
}

void KnobFace::draw(juce::Graphics& g, juce::Rectangle<float> bounds, const State& s)
{
    if (radius(bounds) < minimumRadius)
        return;
    prepare(bounds, s);

    g.setColour(s.enabled ? track : trackDisabled);
    g.fillPath(trackPath);

    // A disabled face ends here, with no value arc, bezel, pointer or text.
    if (!s.enabled)
    {
        g.setColour(capFillDisabled);
        g.fillPath(capPath);
        g.setColour(capOutlineDisabled);
        g.fillPath(capOutlinePath);
        return;
    }

    if (!valuePath.isEmpty())
    {
        g.setColour(s.accent);
        g.fillPath(valuePath);
    }
    if (bezel)
    {
        g.setFillType(bezelFill);
        g.fillPath(bezelPath);
    }
    g.setFillType(capFill);
    g.fillPath(capPath);
    g.setColour(capOutline);
    g.fillPath(capOutlinePath);
    g.setColour(pointer);
    g.fillPath(pointerPath);

    if (s.text != nullptr && s.valueTextColour.getAlpha() != 0)
        drawValueText(g, bounds, *s.text, s.valueTextColour);
}

void KnobFace::drawValueText(juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                             juce::Colour colour)
{
    if (radius(bounds) < minimumRadius || !made)
        return;
    g.setFont(textFont);
    g.setColour(colour);
    g.drawText(text, textBox, juce::Justification::centred, false);
}

TavemarkHardwareKnob::TavemarkHardwareKnob(int style, std::function<juce::String(double)> format, int options)
    : TavemarkKnob(style, std::move(format))
{
    face.bezel = (options & optionBezel) != 0;
    face.fadeWhenDisabled = (options & optionFadeWhenDisabled) != 0;
}

void TavemarkHardwareKnob::setBezel(bool on)
{
    // The bezel's path is made whether it shows or not, so the switch needs just a repaint.
    face.bezel = on;
    repaint();
}

void TavemarkHardwareKnob::setFadeWhenDisabled(bool on)
{
    face.fadeWhenDisabled = on;
    repaint();
}

void TavemarkHardwareKnob::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto rotary = getRotaryParameters();
    KnobFace::State s;
    s.startAngle = rotary.startAngleRadians;
    s.endAngle = rotary.endAngleRadians;
    s.valueAngle = valueAngle();
    s.originAngle = originAngle();
    s.accent = getAccent();
    // Points at the knob's own cached string, which stays as it is until this paint is over.
    s.text = &valueText();

    if (isEnabled() || !face.fadeWhenDisabled)
    {
        s.enabled = isEnabled();
        s.valueTextColour = face.valueText;
        face.draw(g, bounds, s);
        return;
    }

    // Faded: the face as if enabled at half opacity, its value still readable on top.
    s.enabled = true;
    // A transparent colour makes draw skip the text, which would otherwise be faded with the face
    // and then drawn a second time.
    s.valueTextColour = juce::Colours::transparentBlack;
    // The layer fades the finished face as one picture; fading each part separately would let the
    // track show through the cap.
    g.beginTransparencyLayer(face.disabledOpacity);
    face.draw(g, bounds, s);
    g.endTransparencyLayer();
    face.drawValueText(g, bounds, *s.text, face.fadedValueText);
}

} // namespace tavemark
