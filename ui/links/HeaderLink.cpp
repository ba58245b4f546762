#include "ui/links/HeaderLink.h"

#include "ui/theme/TavemarkTheme.h"

namespace tavemark::links
{

namespace
{
const juce::Colour& hoverColour = TavemarkTheme::brightText;
constexpr float fontHeight = 12.0f;
constexpr float textInset = 4.0f;      // the text starts this far from the left edge
constexpr float textHeight = 16.0f;    // the underline sits right below the text's line
} // namespace

HeaderLink::HeaderLink(const juce::String& name, const juce::String& text, UrlBuilder builder)
    : juce::Component(name), linkText(text), urlBuilder(std::move(builder)),
      opener([](const juce::URL& url) { url.launchInDefaultBrowser(); }), linkColour(TavemarkTheme::accentBlue)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void HeaderLink::setLinkColour(juce::Colour colour)
{
    if (colour == linkColour)
        return;
    linkColour = colour;
    repaint();
}

juce::Font HeaderLink::linkFont()
{
    // sansFont falls back to the system sans serif by itself when its typeface is missing.
    return TavemarkTheme::sansFont(fontHeight);
}

float HeaderLink::underlineWidth() const
{
    const float available = std::max(0.0f, static_cast<float>(getWidth()) - textInset);
    return std::min(TavemarkTheme::textWidth(linkFont(), linkText), available);
}

void HeaderLink::paint(juce::Graphics& g)
{
    // Nothing is drawn outside the view, however small it is made.
    g.reduceClipRegion(getLocalBounds());
    const auto colour = hovered ? hoverColour : linkColour;
    g.setColour(colour);
    g.setFont(linkFont());
    g.drawText(linkText, juce::Rectangle<float>(textInset, 0.0f, std::max(0.0f, static_cast<float>(getWidth()) - textInset), textHeight),
               juce::Justification::centredLeft, true);
    g.fillRect(juce::Rectangle<float>(textInset, textHeight, underlineWidth(), 1.0f));
}

void HeaderLink::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void HeaderLink::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void HeaderLink::mouseUp(const juce::MouseEvent& e)
{
    // Only a click that ends on the link opens it: a drag, or a press released elsewhere, does not.
    if (!e.mouseWasClicked() || !getLocalBounds().contains(e.getPosition()) || !opener || !urlBuilder)
        return;
    opener(buildUrl());
}

} // namespace tavemark::links
