#pragma once

#include <juce_core/juce_core.h>

namespace tavemark::links
{

// What the links tell the maker's site about the product.
struct ProductInfo
{
    juce::String slug;    // "korva-fm"
    juce::String version; // "1.0.0"
};

ProductInfo korvaFmProduct();

// The root of the maker's web site (scheme, host and a final "/"), fixed when the program is
// built (the CMake setting KORVA_SITE_ROOT).
juce::String siteRoot();

// A "go" page of the site in the user's language: root + "en/go/" + page in English,
// root + "go/" + page in Japanese.
juce::URL goPageUrl(const juce::String& root, const juce::String& page, bool english);

// The product's manual: the go page "<slug>-manual".
juce::URL manualUrl(const juce::String& root, const ProductInfo& product, bool english);
juce::URL manualUrl(bool english);

// The feedback form (root + "en/feedback/" or "feedback/") with the query parameters p (slug),
// v (version), os and host, in that order; the framework encodes them.
juce::URL feedbackUrl(const juce::String& root, const ProductInfo& product, bool english,
                      const juce::String& operatingSystem, const juce::String& host);
// The same for this program: the operating system's name as the framework reports it and the
// framework's description of the host ("Unknown" for hosts it does not know).
juce::URL feedbackUrl(bool english);

} // namespace tavemark::links
