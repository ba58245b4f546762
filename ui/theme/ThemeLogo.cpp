#include "ui/theme/TavemarkTheme.h"

namespace tavemark::TavemarkTheme
{

std::unique_ptr<juce::Drawable> createLogoDrawable(const juce::String& svgText)
{
    // The framework's parser is lenient; a document it had to guess at (cut short, say) counts as
    // unreadable, and then there is no logo rather than a broken one.
    juce::XmlDocument document(svgText);
    auto svg = document.getDocumentElement();
    if (svg == nullptr || document.getLastParseError().isNotEmpty() || !svg->hasTagName("svg"))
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
    if (svg->getNumChildElements() == 0)
        return {}; // no badge art left to draw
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

} // namespace tavemark::TavemarkTheme
