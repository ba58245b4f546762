/*
 * Builds the web addresses for the manual and the feedback form. The longer overloads put an
 * address together from their arguments alone, and the short ones call them with the built-in site
 * root, this product and, for feedback, the names of the running system and host.
 */
#include "ui/links/SiteLinks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#ifndef KORVA_SITE_ROOT
#error "KORVA_SITE_ROOT names the maker's web site; ui/CMakeLists.txt defines it"
#endif

namespace tavemark::links
{

ProductInfo korvaFmProduct()
{
    return {"korva-fm", "1.0.0"};
}

juce::String siteRoot()
{
    return KORVA_SITE_ROOT;
}

juce::URL goPageUrl(const juce::String& root, const juce::String& page, bool english)
{
    // The parts are joined as they are, so the root must end in "/": the page "korva-fm-manual" in
    // English becomes root + "en/go/korva-fm-manual".
    return juce::URL(root + (english ? "en/go/" : "go/") + page);
}

juce::URL manualUrl(const juce::String& root, const ProductInfo& product, bool english)
{
    return goPageUrl(root, product.slug + "-manual", english);
}

juce::URL manualUrl(bool english)
{
    return manualUrl(siteRoot(), korvaFmProduct(), english);
}

juce::URL feedbackUrl(const juce::String& root, const ProductInfo& product, bool english,
                      const juce::String& operatingSystem, const juce::String& host)
{
    return juce::URL(root + (english ? "en/feedback/" : "feedback/"))
        .withParameter("p", product.slug)
        .withParameter("v", product.version)
        .withParameter("os", operatingSystem)
        .withParameter("host", host);
}

juce::URL feedbackUrl(bool english)
{
    return feedbackUrl(siteRoot(), korvaFmProduct(), english, juce::SystemStats::getOperatingSystemName(),
                       juce::PluginHostType().getHostDescription());
}

} // namespace tavemark::links
