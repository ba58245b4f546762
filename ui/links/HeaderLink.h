#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavemark::links
{

// A text link of the panel's header ("Manual", "Feedback"): an underlined label that opens a
// page of the maker's web site in the user's browser when clicked.
class HeaderLink : public juce::Component
{
public:
    using UrlBuilder = std::function<juce::URL()>;
    using Opener = std::function<void(const juce::URL&)>;

    HeaderLink(const juce::String& name, const juce::String& linkText, UrlBuilder urlBuilder);

    // What a click does with the link's URL; by default it opens the URL in the default browser
    // (a missing browser or a failing launch does nothing). An empty opener disables the link.
    void setOpener(Opener newOpener) { opener = std::move(newOpener); }
    void setLinkColour(juce::Colour colour);

    const juce::String& getLinkText() const noexcept { return linkText; }
    juce::Colour getLinkColour() const noexcept { return linkColour; }
    bool isHovered() const noexcept { return hovered; }
    juce::URL buildUrl() const { return urlBuilder ? urlBuilder() : juce::URL(); }

    // The link's text font and the width of its underline (the width of the text's glyphs).
    static juce::Font linkFont();
    float underlineWidth() const;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    juce::String linkText;
    UrlBuilder urlBuilder;
    Opener opener;
    bool hovered = false;
    juce::Colour linkColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeaderLink)
};

} // namespace tavemark::links
