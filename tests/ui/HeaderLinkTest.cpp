#include "ui/links/HeaderLink.h"
#include "ui/links/SiteLinks.h"
#include "ui/theme/TavemarkTheme.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace TavemarkTheme = tavemark::TavemarkTheme;

namespace
{

using tavemark::links::HeaderLink;
namespace links = tavemark::links;

const juce::String root = "https://example.test/";

TEST(SiteLinks, ManualPageInBothLanguages)
{
    const auto product = links::korvaFmProduct();
    EXPECT_EQ(product.slug, "korva-fm");
    EXPECT_EQ(product.version, "1.0.0");
    EXPECT_EQ(links::manualUrl(root, product, true).toString(true), "https://example.test/en/go/korva-fm-manual");
    EXPECT_EQ(links::manualUrl(root, product, false).toString(true), "https://example.test/go/korva-fm-manual");
    EXPECT_EQ(links::goPageUrl(root, "other", true).toString(true), "https://example.test/en/go/other");

    // The build's own site root: an https address ending in "/".
    const auto site = links::siteRoot();
    EXPECT_TRUE(site.startsWith("https://") || site.startsWith("http://")) << site;
    EXPECT_TRUE(site.endsWith("/")) << site;
    EXPECT_EQ(links::manualUrl(true).toString(true), site + "en/go/korva-fm-manual");
    EXPECT_EQ(links::manualUrl(false).toString(true), site + "go/korva-fm-manual");
}

TEST(SiteLinks, FeedbackFormCarriesProductSystemAndHostInOrder)
{
    const auto product = links::korvaFmProduct();
    EXPECT_EQ(links::feedbackUrl(root, product, true, "Windows 10", "Reaper").toString(true),
              "https://example.test/en/feedback/?p=korva-fm&v=1.0.0&os=Windows%2010&host=Reaper");
    EXPECT_EQ(links::feedbackUrl(root, product, false, "Windows 10", "Reaper").toString(true),
              "https://example.test/feedback/?p=korva-fm&v=1.0.0&os=Windows%2010&host=Reaper");
    // Whatever the system and host report is encoded, so it can never end the query early or
    // add parameters of its own.
    EXPECT_EQ(links::feedbackUrl(root, product, true, "Linux \"x\"", juce::CharPointer_UTF8("A&host=B #1 \xc3\xbc")).toString(true),
              "https://example.test/en/feedback/?p=korva-fm&v=1.0.0&os=Linux%20%22x%22&host=A%26host%3DB%20%231%20%C3%BC");

    // This program's own: the framework's names for the system and the host.
    const auto url = links::feedbackUrl(true);
    EXPECT_TRUE(url.toString(false).startsWith(links::siteRoot() + "en/feedback/"));
    EXPECT_EQ(url.getParameterNames().joinIntoString(","), "p,v,os,host");
    EXPECT_EQ(url.getParameterValues()[2], juce::SystemStats::getOperatingSystemName());
    EXPECT_EQ(url.getParameterValues()[3], juce::String(juce::PluginHostType().getHostDescription()));
}

class HeaderLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TavemarkTheme::loadThemeTypefaces();
        link.setBounds(250, 2, 52, 24); // where the panel puts "Manual"
        link.setOpener([this](const juce::URL& url) { opened.add(url.toString(true)); });
    }

    HeaderLink link{"manual", "Manual", [] { return juce::URL("https://example.test/en/go/korva-fm-manual"); }};
    juce::StringArray opened;
};

TEST_F(HeaderLinkTest, OpensOnlyOnAClickThatEndsOnTheLink)
{
    EXPECT_EQ(link.getName(), "manual");
    EXPECT_EQ(link.getLinkText(), "Manual");
    EXPECT_TRUE(link.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    const juce::Point<float> inside(20.0f, 10.0f);
    link.mouseUp(kf::test::mouseAt(link, inside));
    EXPECT_EQ(opened.joinIntoString("|"), "https://example.test/en/go/korva-fm-manual");

    // Released outside the link, or after a drag: nothing opens.
    opened.clear();
    link.mouseUp(kf::test::mouseEvent(link, {60.0f, 10.0f}, inside, false));
    link.mouseUp(kf::test::mouseEvent(link, {20.0f, -3.0f}, inside, false));
    link.mouseUp(kf::test::mouseEvent(link, {22.0f, 12.0f}, inside, true));
    EXPECT_TRUE(opened.isEmpty());

    // Without an opener (or a URL builder) a click does nothing and breaks nothing.
    link.setOpener(nullptr);
    link.mouseUp(kf::test::mouseAt(link, inside));
    HeaderLink bare("x", "X", nullptr);
    bare.setBounds(0, 0, 40, 24);
    bare.setOpener([this](const juce::URL& url) { opened.add(url.toString(true)); });
    bare.mouseUp(kf::test::mouseAt(bare, {5.0f, 5.0f}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(HeaderLinkTest, DrawsUnderlinedTextThatLightsWhenHovered)
{
    link.setLinkColour(TavemarkTheme::linkText);
    const auto plain = kf::test::renderComponent(link);
    kf::test::RepaintProbe probe(link);
    link.mouseEnter(kf::test::mouseAt(link, {10.0f, 10.0f}));
    EXPECT_TRUE(link.isHovered());
    const auto hovered = kf::test::renderComponent(link, 1.0f);
    link.mouseExit(kf::test::mouseAt(link, {60.0f, 10.0f}));
    EXPECT_FALSE(link.isHovered());
    EXPECT_EQ(probe.count(), 2);
    kf::test::saveForInspection(plain, "header-link");
    kf::test::saveForInspection(hovered, "header-link-hovered");

    // The underline: one pixel row at y = 16 from x = 4, as wide as the text.
    const float width = link.underlineWidth();
    EXPECT_NEAR(width, TavemarkTheme::textWidth(TavemarkTheme::sansFont(12.0f), "Manual"), 0.01f);
    EXPECT_GT(width, 25.0f);
    EXPECT_LT(width, 48.0f);
    for (int x = 4; x < 4 + static_cast<int>(width); ++x)
    {
        EXPECT_COLOUR(plain.getPixelAt(x, 16), TavemarkTheme::linkText);
        EXPECT_COLOUR(hovered.getPixelAt(x, 16), juce::Colour(0xffe8e8e8u));
        EXPECT_EQ(plain.getPixelAt(x, 17).getAlpha(), 0);
    }
    EXPECT_EQ(plain.getPixelAt(static_cast<int>(width) + 6, 16).getAlpha(), 0);

    // The text: its glyphs lie between x = 4 and the end of the underline, above it.
    int glyphPixels = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 52; ++x)
        {
            const auto c = plain.getPixelAt(x, y);
            if (y == 16 || c.getAlpha() == 0)
                continue;
            ++glyphPixels;
            EXPECT_GE(x, 4);
            EXPECT_LE(x, 5 + static_cast<int>(width));
            EXPECT_LT(y, 16);
        }
    EXPECT_GT(glyphPixels, 40);

    // A link too narrow for its text keeps its underline inside.
    link.setSize(20, 24);
    EXPECT_FLOAT_EQ(link.underlineWidth(), 16.0f);
    link.setSize(2, 24);
    EXPECT_FLOAT_EQ(link.underlineWidth(), 0.0f);
    kf::test::renderComponent(link);
}

} // namespace
