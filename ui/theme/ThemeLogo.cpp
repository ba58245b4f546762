#include "ui/theme/TavemarkTheme.h"

namespace TavemarkTheme
{

std::unique_ptr<juce::Drawable> createLogoDrawable(const juce::String& svgText)
{
    auto svg = juce::parseXML(svgText);
    if (svg == nullptr || !svg->hasTagName("svg"))
        return {};

    // The file shows the badge with the maker's and the product's names beside it; the panel
    // draws those names in its own fonts, so only the 40 x 40 badge is kept.
    for (auto* child = svg->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (child->hasTagName("text"))
            svg->removeChildElement(child, true);
        child = next;
    }
    svg->setAttribute("viewBox", "0 0 40 40");
    svg->setAttribute("width", "40");
    svg->setAttribute("height", "40");
    return juce::Drawable::createFromSVG(*svg);
}

std::unique_ptr<juce::Drawable> createLogoDrawable()
{
    const auto file = embeddedLogo();
    return createLogoDrawable(juce::String::fromUTF8(static_cast<const char*>(file.data), (int) file.size));
}

} // namespace TavemarkTheme
