/*
 * Checks the theme's fonts, drawing functions, logo and look-and-feel by rendering into off-screen
 * images and comparing pixels, mostly with a tolerance for blended edges. The typefaces are shared
 * state outside the tests: the fixture loads them before each test, and the font functions and the
 * look-and-feel draw on them. The test that drops them therefore loads them again before it ends.
 */
#include "support/UiTestSupport.h"
#include "ui/theme/TavemarkLookAndFeel.h"
#include "ui/theme/TavemarkTheme.h"

#include <gtest/gtest.h>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::TavemarkLookAndFeel;

namespace
{

using namespace kf::test;
namespace theme = TavemarkTheme;

class Theme : public ::testing::Test
{
protected:
    // Every load replaces the typefaces with new objects, so a typeface pointer must not be
    // carried from one test to the next.
    void SetUp() override { theme::loadThemeTypefaces(); }
};

TEST_F(Theme, FontsComeFromTheEmbeddedFilesAtTenPixelsOrMore)
{
    using theme::Face;
    // Comparing typeface pointers shows that a font uses the embedded file; an installed font of
    // the same family would pass a check of the name alone.
    const struct
    {
        Face face;
        juce::Font font;
        const char* family;
    } cases[] = {{Face::sans, theme::sansFont(13.5f), "Noto Sans CJK JP"},
                 {Face::sansBold, theme::sansBoldFont(20.0f), "Noto Sans CJK JP"},
                 {Face::mono, theme::monoFont(12.0f), "JetBrains Mono"},
                 {Face::monoBold, theme::monoBoldFont(13.0f), "JetBrains Mono"}};
    for (const auto& c : cases)
    {
        ASSERT_NE(theme::themeTypeface(c.face), nullptr) << theme::embeddedFont(c.face).name;
        EXPECT_EQ(c.font.getTypefacePtr(), theme::themeTypeface(c.face)) << theme::embeddedFont(c.face).name;
        // The typeface's own name: the family, which Windows reports with the style after it.
        EXPECT_TRUE(c.font.getTypefacePtr()->getName().startsWith(c.family)) << c.font.getTypefacePtr()->getName();
    }
    // Heights below 10 are raised to 10, negative ones included; 13.5 passes unchanged.
    EXPECT_FLOAT_EQ(theme::sansFont(8.0f).getHeight(), 10.0f);
    EXPECT_FLOAT_EQ(theme::monoBoldFont(-3.0f).getHeight(), 10.0f);
    EXPECT_FLOAT_EQ(theme::sansFont(13.5f).getHeight(), 13.5f);
}

TEST_F(Theme, ReopeningLoadsTheTypefacesAgainAndShutdownFallsBack)
{
    const auto before = theme::themeTypeface(theme::Face::sans);
    theme::loadThemeTypefaces();
    const auto after = theme::themeTypeface(theme::Face::sans);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(before, after);
    // Fonts made after a reload must use the new typeface and not one kept from before.
    EXPECT_EQ(theme::sansFont(12.0f).getTypefacePtr(), after);

    // What the framework's shutdown does: the releaser drops every typeface; the font functions
    // then fall back to system fonts instead of failing.
    delete theme::detail::TypefaceReleaser::instance;
    EXPECT_EQ(theme::detail::TypefaceReleaser::instance, nullptr);
    for (auto face : {theme::Face::sans, theme::Face::sansBold, theme::Face::mono, theme::Face::monoBold})
        EXPECT_EQ(theme::themeTypeface(face), nullptr);
    // With no typeface loaded the mono font still asks for its family by name, while the sans font
    // asks for the system's default. The bold style and the least height of 10 have to survive the
    // fallback.
    EXPECT_EQ(theme::monoFont(12.0f).getTypefaceName(), "JetBrains Mono");
    EXPECT_TRUE(theme::monoBoldFont(12.0f).isBold());
    EXPECT_TRUE(theme::sansBoldFont(12.0f).isBold());
    EXPECT_EQ(theme::sansFont(12.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ(theme::sansFont(8.0f).getHeight(), 10.0f);

    // Loading after a shutdown must work from nothing and set up a new releaser, so that the next
    // shutdown has something to drop the typefaces.
    theme::loadThemeTypefaces();
    EXPECT_NE(theme::detail::TypefaceReleaser::instance, nullptr);
    EXPECT_NE(theme::themeTypeface(theme::Face::sans), nullptr);
}

TEST_F(Theme, GrainIsTheSameEveryTimeAndStaysInsideItsRectangle)
{
    // The rectangle leaves a margin on all sides of the 60 x 40 image, so grain that strays has
    // somewhere to show.
    const auto grain = [](juce::int64 seed, float height)
    {
        return renderDrawing(60, 40, [=](juce::Graphics& g) { theme::drawGrain(g, {10.0f, 5.0f, 40.0f, height}, 1.0f, seed); });
    };
    const auto a = grain(7, 30.0f);
    EXPECT_TRUE(samePixels(a, grain(7, 30.0f)));
    EXPECT_FALSE(samePixels(a, grain(8, 30.0f)));
    // More than 300 of the rectangle's 1200 pixels must be touched, so a nearly empty drawing does
    // not count as grain.
    EXPECT_GT(countVisible(a), 40 * 30 / 4);
    // Nothing outside the rectangle.
    int outside = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (!juce::Rectangle<int>(10, 5, 40, 30).contains(x, y) && a.getPixelAt(x, y).getAlpha() != 0)
                ++outside;
    EXPECT_EQ(outside, 0);
    // A rectangle without height must draw nothing at all.
    EXPECT_EQ(countVisible(grain(7, 0.0f)), 0);
}

TEST_F(Theme, SectionPlatesGetTheirOwnGrainByPosition)
{
    // The same plate drawn at two places, each cut out at its own position.
    const auto plate = [](float x, float y)
    {
        // Both plates lie wholly inside the image at their furthest: 260 + 120 = 380 of 400
        // across, 200 + 80 = 280 of 300 down. The positions are whole numbers, so the casts lose
        // nothing. A clipped image shares its pixels with the full one; createCopy makes it stand
        // alone.
        const auto full = renderDrawing(400, 300, [=](juce::Graphics& g) { theme::drawSectionPanel(g, x, y, 120.0f, 80.0f); });
        return full.getClippedImage(juce::Rectangle<int>((int) x, (int) y, 120, 80)).createCopy();
    };
    // The second plate moves only across and the third only down, so each coordinate has to change
    // the grain by itself.
    const auto a = plate(16.0f, 92.0f);
    EXPECT_TRUE(samePixels(a, plate(16.0f, 92.0f)));
    EXPECT_FALSE(samePixels(a, plate(260.0f, 92.0f)));
    EXPECT_FALSE(samePixels(a, plate(16.0f, 200.0f)));
}

TEST_F(Theme, InsetWellAndBrandPlateColours)
{
    const auto well = renderDrawing(100, 40, [](juce::Graphics& g) { theme::drawInsetWell(g, {0.0f, 0.0f, 100.0f, 40.0f}, 4.0f); });
    // From the middle outwards: the plain fill, the edge on row 0, and on row 1 a shadow halfway
    // between the fill and black. The two thin rows get a wider tolerance.
    EXPECT_TRUE(near(well.getPixelAt(50, 20), theme::wellFill, 1));
    EXPECT_TRUE(near(well.getPixelAt(50, 0), theme::wellEdge, 8));
    EXPECT_TRUE(near(well.getPixelAt(50, 1), theme::wellFill.interpolatedWith(juce::Colours::black, 0.5f), 8));

    const auto plate = renderDrawing(208, 36, [](juce::Graphics& g)
                                     { theme::drawBrandPlate(g, {0.0f, 0.0f, 208.0f, 36.0f}, "KORVA FM", theme::accentBlue); });
    EXPECT_TRUE(near(plate.getPixelAt(10, 18), juce::Colour(0xff0b0f13u), 1));
    EXPECT_GT(countPixels(plate, {60, 8, 90, 20}, theme::accentBlue, 20), 20); // the text
}

TEST_F(Theme, LogoKeepsOnlyTheBadge)
{
    const auto file = theme::embeddedLogo();
    // The size is passed along because the embedded data is not known to end in a zero.
    const auto svg = juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(file.data), (int) file.size));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->getStringAttribute("width"), "186");
    EXPECT_EQ(svg->getNumChildElements(), 3); // the badge group and two texts

    const auto logo = theme::createLogoDrawable();
    ASSERT_NE(logo, nullptr);
    const auto image = renderDrawing(40, 40, [&](juce::Graphics& g)
                                     { logo->drawWithin(g, {0.0f, 0.0f, 40.0f, 40.0f}, juce::RectanglePlacement::centred, 1.0f); });
    EXPECT_TRUE(near(image.getPixelAt(20, 20), juce::Colour(0xffe8e8e8u), 8));            // centre dot
    EXPECT_TRUE(near(image.getPixelAt(28, 12), theme::accentCyan, 8));                     // operator dot
    EXPECT_TRUE(near(image.getPixelAt(4, 30), juce::Colour(0xff0d1218u), 4));              // badge fill
    const auto cross = image.getPixelAt(20, 8);                                           // the cross over the fill
    // The cross is blended with the fill beneath it, so the check asks for a clear excess of blue
    // over red and not for an exact colour.
    EXPECT_GT((int) cross.getBlue() - (int) cross.getRed(), 60);
    // The whole file is 186 wide; 40 means that the texts beside the badge do not count towards
    // the drawing's bounds either.
    EXPECT_EQ(logo->getDrawableBounds().getWidth(), 40.0f);

    // Text that does not parse gives a null result, so callers have to check for it.
    EXPECT_EQ(theme::createLogoDrawable("<svg"), nullptr);
    EXPECT_EQ(theme::createLogoDrawable("not xml at all"), nullptr);
}

TEST_F(Theme, LabelsWithTheDefaultFontUseTheEmbeddedSans)
{
    TavemarkLookAndFeel lf;
    juce::Label plain, mono; // a label starts with the framework's default font
    // Read from the untouched label: only the typeface may be swapped, the height must stay. A
    // label given its own font keeps that font, as the mono one shows.
    const float height = plain.getFont().getHeight();
    mono.setFont(theme::monoFont(12.0f));
    EXPECT_EQ(lf.getLabelFont(plain).getTypefacePtr(), theme::themeTypeface(theme::Face::sans));
    EXPECT_FLOAT_EQ(lf.getLabelFont(plain).getHeight(), height);
    EXPECT_EQ(lf.getLabelFont(mono).getTypefacePtr(), theme::themeTypeface(theme::Face::mono));
}

TEST_F(Theme, ComboBoxOutlineAndChevronFollowTheState)
{
    TavemarkLookAndFeel lf;
    juce::ComboBox box;
    box.setLookAndFeel(&lf);
    box.setSize(170, 30);
    const auto draw = [&](bool down)
    {
        return renderDrawing(170, 30, [&](juce::Graphics& g) { lf.drawComboBox(g, 170, 30, down, 0, 0, 170, 30, box); });
    };
    const auto closed = draw(false);
    const auto open = draw(true);
    // Columns 152 to 161 and rows 9 to 20, around the middle row 15 of the 30 pixel high box.
    const juce::Rectangle<int> arrow(170 - 18, 9, 10, 12);
    // Closed and not hovered: grey chevron pointing down, menu-edge outline.
    EXPECT_GT(countPixels(closed, arrow, theme::idleGrey, 40), 3);
    EXPECT_EQ(countPixels(closed, arrow, theme::accentBlue, 40), 0);
    EXPECT_TRUE(near(closed.getPixelAt(80, 0), theme::menuEdge, 40));
    // Open: blue chevron pointing up and a blue outline.
    EXPECT_GT(countPixels(open, arrow, theme::accentBlue, 40), 3);
    EXPECT_GT(countPixels(open, {80, 0, 10, 2}, theme::accentBlue, 60), 0);
    // Which way it points: the tip row of a down chevron is below the middle, of an up one above.
    const auto tipRow = [&](const juce::Image& img, juce::Colour c)
    {
        int best = -1, bestCount = 0;
        for (int y = arrow.getY(); y < arrow.getBottom(); ++y)
        {
            const int n = countPixels(img, {arrow.getX(), y, arrow.getWidth(), 1}, c, 60);
            if (n > 0 && (best < 0 || n <= bestCount))
            {
                best = y;
                bestCount = n;
            }
        }
        return best;
    };
    EXPECT_GT(tipRow(closed, theme::idleGrey), 15);
    // A result of -1 would pass here too; the count of blue pixels above, made with a tighter
    // tolerance, rules that out.
    EXPECT_LT(tipRow(open, theme::accentBlue), 15);
    box.setLookAndFeel(nullptr);
}

} // namespace
