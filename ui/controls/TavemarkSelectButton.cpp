/*
 * Draws a button whose lit look is set from outside through setLit() and is separate from
 * juce::Button's own toggle state. resized() lays out the shape, which paintButton() then fills
 * and places the text in. The lit colours need both the lit flag and an enabled button, so a
 * disabled one shows dim text even while isLit() is true.
 */
#include "ui/controls/TavemarkSelectButton.h"

#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

TavemarkSelectButton::TavemarkSelectButton(const juce::String& buttonName, const juce::String& labelText,
                                           const juce::String& subLabelText)
    : juce::Button(buttonName), label(labelText), subLabel(subLabelText)
{
}

void TavemarkSelectButton::setLit(bool shouldBeLit)
{
    // Setting the same state again costs no repaint, so a caller may pass the state on without
    // checking for a change.
    if (lit == shouldBeLit)
        return;
    lit = shouldBeLit;
    repaint();
}

void TavemarkSelectButton::resized() { shape.layout(getLocalBounds().toFloat()); }

void TavemarkSelectButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    const bool shining = lit && enabled;
    auto top = shining ? TavemarkTheme::litTop : TavemarkTheme::buttonTop;
    auto bottom = shining ? TavemarkTheme::litBottom : TavemarkTheme::buttonBottom;
    PanelButtonShape::adjustForMouse(top, bottom, enabled, highlighted, down);
    shape.draw(g, top, bottom, shining ? TavemarkTheme::accentCyan.withAlpha(0.9f) : TavemarkTheme::markEdge);

    const auto labelColour = shining ? TavemarkTheme::litText : enabled ? TavemarkTheme::buttonLabel : TavemarkTheme::textDim;
    const auto subColour = shining ? TavemarkTheme::litSubText : enabled ? TavemarkTheme::textSoft : TavemarkTheme::textDim;
    const auto r = shape.area();

    g.setFont(TavemarkTheme::monoBoldFont(12.0f));
    g.setColour(labelColour);
    if (subLabel.isEmpty())
    {
        g.drawText(label, r, juce::Justification::centred, false);
        return;
    }
    // The two lines sit at fixed offsets from the shape's top, the label at 14 to 30 and the
    // sub-label at 31 to 49, so the shape must be at least 49 pixels high to hold both.
    g.drawText(label, juce::Rectangle<float>(r.getX(), r.getY() + 14.0f, r.getWidth(), 16.0f), juce::Justification::centred,
               false);
    g.setFont(TavemarkTheme::sansFont(12.0f));
    g.setColour(subColour);
    g.drawText(subLabel, juce::Rectangle<float>(r.getX(), r.getY() + 31.0f, r.getWidth(), 18.0f),
               juce::Justification::centred, false);
}

} // namespace tavemark
