#include "ui/controls/TavemarkSelectButton.h"

#include "ui/theme/TavemarkTheme.h"

TavemarkSelectButton::TavemarkSelectButton(const juce::String& buttonName, const juce::String& labelText,
                                           const juce::String& subLabelText)
    : juce::Button(buttonName), label(labelText), subLabel(subLabelText)
{
}

void TavemarkSelectButton::setLit(bool shouldBeLit)
{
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
    auto top = shining ? juce::Colour(0xff1f3d44u) : juce::Colour(0xff2a313au);
    auto bottom = shining ? juce::Colour(0xff14262bu) : juce::Colour(0xff181d23u);
    PanelButtonShape::adjustForMouse(top, bottom, enabled, highlighted, down);
    shape.draw(g, top, bottom, shining ? TavemarkTheme::accentCyan.withAlpha(0.9f) : juce::Colour(0xff05070au));

    const auto labelColour = shining ? juce::Colour(0xfff0f0f0u) : enabled ? juce::Colour(0xffacb4bfu) : TavemarkTheme::textDim;
    const auto subColour = shining ? juce::Colour(0xffd8f6fau) : enabled ? TavemarkTheme::textSoft : TavemarkTheme::textDim;
    const auto r = shape.area();

    g.setFont(TavemarkTheme::monoBoldFont(12.0f));
    g.setColour(labelColour);
    if (subLabel.isEmpty())
    {
        g.drawText(label, r, juce::Justification::centred, false);
        return;
    }
    g.drawText(label, juce::Rectangle<float>(r.getX(), r.getY() + 14.0f, r.getWidth(), 16.0f), juce::Justification::centred,
               false);
    g.setFont(TavemarkTheme::sansFont(12.0f));
    g.setColour(subColour);
    g.drawText(subLabel, juce::Rectangle<float>(r.getX(), r.getY() + 31.0f, r.getWidth(), 18.0f),
               juce::Justification::centred, false);
}
