/*
 * Turns the pointer's height into a bend or wheel value and draws that value as a bar and a thumb.
 * Presses, drags and the bend's release all go through setValue, which limits the value, stores it
 * and reports a change. valueAt and paint measure against the same track(), so the thumb is drawn
 * where the pointer set it.
 */
#include "ui/standalone/ExpressionStrip.h"

#include "ui/theme/TavemarkTheme.h"

#include <cmath>

namespace kf::ui
{

namespace theme = tavemark::TavemarkTheme;

namespace
{
constexpr float kInset = 3.0f; // the track inside the well's rim
} // namespace

ExpressionStrip::ExpressionStrip(const juce::String& componentId, Kind k, juce::Colour accentColour)
    : kind(k), accent(accentColour), value(k == Kind::pitchBend ? 8192 : 0)
{
    setComponentID(componentId);
    setName(componentId);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

juce::Rectangle<float> ExpressionStrip::track() const
{
    return getLocalBounds().toFloat().reduced(kInset);
}

// A strip 70 high has its track from y = 3 to 67. At y = 51 the share is 16 / 64 = 0.25, which
// gives 32 on the wheel (31.75 rounded) and 4096 on the bend. Heights beyond the track give the
// end values; with no track height the rest value avoids a division by zero.
int ExpressionStrip::valueAt(float y) const noexcept
{
    const auto t = track();
    if (t.getHeight() <= 0.0f)
        return getRestValue();
    const float up = juce::jlimit(0.0f, 1.0f, (t.getBottom() - y) / t.getHeight());
    return juce::roundToInt(up * static_cast<float>(getMaximum()));
}

void ExpressionStrip::setValue(int newValue)
{
    newValue = juce::jlimit(0, getMaximum(), newValue);
    if (newValue == value)
        return;
    // Stored before onValue runs, so a callback that reads getValue sees the new value.
    value = newValue;
    repaint();
    if (onValue)
        onValue(value);
}

void ExpressionStrip::mouseDown(const juce::MouseEvent& e)
{
    setValue(valueAt(e.position.y));
}
void ExpressionStrip::mouseDrag(const juce::MouseEvent& e)
{
    setValue(valueAt(e.position.y));
}

void ExpressionStrip::mouseUp(const juce::MouseEvent&)
{
    if (kind == Kind::pitchBend)
        setValue(getRestValue());
}

void ExpressionStrip::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    theme::drawInsetWell(g, bounds, 4.0f);

    const auto t = track();
    const float fraction = static_cast<float>(value) / static_cast<float>(getMaximum());
    const float y = t.getBottom() - fraction * t.getHeight();
    // The bar grows from the rest place: the centre for the bend, the bottom for the wheel.
    const float rest = kind == Kind::pitchBend ? t.getCentreY() : t.getBottom();
    const auto bar = juce::Rectangle<float>(t.getX(), juce::jmin(y, rest), t.getWidth(), std::abs(rest - y));
    g.setColour(accent.withAlpha(0.35f));
    g.fillRoundedRectangle(bar, 2.0f);

    if (kind == Kind::pitchBend)
    {
        g.setColour(theme::separatorBar);
        g.fillRect(t.getX(), t.getCentreY() - 0.5f, t.getWidth(), 1.0f);
    }
    // The thumb: a lit line across the track at the value.
    g.setColour(accent);
    // At value 0, y lies on the track's bottom edge; the limit keeps the 3-pixel thumb inside the
    // track.
    g.fillRoundedRectangle(t.getX(), juce::jlimit(t.getY(), t.getBottom() - 3.0f, y - 1.5f), t.getWidth(),
                           3.0f, 1.5f);
}

} // namespace kf::ui
