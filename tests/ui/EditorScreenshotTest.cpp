// The editor as a window on the virtual display at 100 % and 150 %, each of the four pages
// written to PNG files (ui-test-images/editor-*.png beside the test run) and checked against
// the layout table: captions, plates, wells and a few controls at their places in their colours.
#include "support/UiTestSupport.h"
#include "ui/PanelTestSupport.h"
#include "ui/theme/TavemarkTheme.h"

#include <gtest/gtest.h>

#include <optional>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using kf::ui::KorvaFmEditor;

namespace
{

namespace layout = kf::ui::layout;
using kf::test::countPixels;

const char* const pageNames[] = {"korva", "op", "lfo", "alg"};

const juce::Colour lime{0xffc5f636u};
const juce::Colour knobLime{0xffc5f536u}; // the lime of the knobs' first style
const juce::Colour cyan{0xff36d6e7u};
const juce::Colour blue{0xff378addu};

// The window's picture, as the screen shows it.
juce::Image snapshot(KorvaFmEditor& editor)
{
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}

juce::Rectangle<int> scaled(juce::Rectangle<float> r, float s)
{
    return (r * s).getSmallestIntegerContainer();
}

// Pixels near a caption's colour inside its rectangle: text drawn there in that colour. The
// small captions are thin 12-pixel text, whose anti-aliased strokes seldom reach the full
// colour; the plates around them are dark, far from every caption colour.
int captionPixels(const juce::Image& image, const layout::Caption& c, float s)
{
    return countPixels(image, scaled(c.area, s), juce::Colour(c.colour), c.small ? 100 : 40);
}

class EditorScreenshots : public ::testing::TestWithParam<float>
{
};

TEST_P(EditorScreenshots, EveryPageMatchesTheLayoutTable)
{
    const float s = GetParam();
    kf::test::OpenEditor e(s);
    ASSERT_EQ(e.editor->getWidth(), juce::roundToInt(900 * s));
    ASSERT_EQ(e.editor->getHeight(), juce::roundToInt(560 * s));
    const auto percent = juce::String(juce::roundToInt(s * 100.0f));
    int checkedAbsent = 0;

    for (int page = 0; page < layout::kNumPages; ++page)
    {
        SCOPED_TRACE(testing::Message() << pageNames[page] << " at " << percent << " %");
        e.panel().showPage(page);
        kf::test::pumpMessages(40);
        const auto image = snapshot(*e.editor);
        ASSERT_EQ(image.getWidth(), e.editor->getWidth());
        kf::test::saveForInspection(image, "editor-" + percent + "-" + pageNames[page]);

        // Every control of the table shows exactly on its pages, at its bounds.
        for (const auto& row : layout::controls())
        {
            auto& c = e.child(row.id);
            EXPECT_EQ(e.panel().getLocalArea(&c, c.getLocalBounds()), row.bounds) << row.id;
            EXPECT_EQ(c.isVisible(), layout::showsOn(row.pages, page)) << row.id;
        }

        // The captions of every page, and those of this page only.
        for (const auto& c : layout::fixedCaptions())
            EXPECT_GT(captionPixels(image, c, s), 4) << c.text;
        // Another page's caption is gone from its place, wherever nothing of this page is drawn
        // there (a control, or this page's own captions).
        auto freeOnThisPage = [&](juce::Rectangle<float> area)
        {
            for (const auto& row : layout::controls())
                if (e.child(row.id).isVisible() && row.bounds.toFloat().intersects(area))
                    return false;
            for (const auto& mine : layout::pageCaptions(page))
                if (mine.area.intersects(area))
                    return false;
            return !(page == layout::pageAlg && layout::kOperatorCaption.toFloat().intersects(area));
        };
        for (const auto& c : layout::pageCaptions(page))
            EXPECT_GT(captionPixels(image, c, s), 4) << c.text;
        for (int other = 0; other < layout::kNumPages; ++other)
            for (const auto& c : layout::pageCaptions(other))
                if (other != page && freeOnThisPage(c.area))
                {
                    EXPECT_LT(captionPixels(image, c, s), 3) << c.text << " of page " << other;
                    ++checkedAbsent;
                }

        // Header: the accent line under the band across the whole width.
        const int lineY = juce::roundToInt(81.0f * s);
        for (int x : {10, 450, 890})
            EXPECT_TRUE(kf::test::near(image.getPixelAt(juce::roundToInt(x * s), lineY), blue, 12)) << x;
        // The TYPE label in lime and the brand plate's blue rim.
        EXPECT_GT(countPixels(image, scaled({32, 102, 50, 16}, s), lime, 40), 10);
        EXPECT_GT(countPixels(image, scaled(layout::kBrandPlate, s), blue, 60), 20);
        // Wells: the info strip's and the meter's dark fill.
        const auto wellAt = [&](float x, float y)
        { return image.getPixelAt(juce::roundToInt(x * s), juce::roundToInt(y * s)); };
        EXPECT_TRUE(kf::test::near(wellAt(823.0f, 300.0f), TavemarkTheme::wellFill, 10));
        // The lit E.PIANO button's cyan rim and the unlit BELL's dark one.
        EXPECT_GT(countPixels(image, scaled({28, 132, 102, 2}, s), cyan, 40), 40);
        EXPECT_EQ(countPixels(image, scaled({136, 132, 102, 2}, s), cyan, 40), 0);
        // The settings button under the version: its plate in the field colour and its grey gear
        // and label (idle: no blue outline).
        const auto settings = layout::control(layout::Ctl::settings).bounds.toFloat();
        EXPECT_TRUE(kf::test::near(wellAt(settings.getRight() - 4.0f, settings.getCentreY()), TavemarkTheme::fieldFill, 6));
        EXPECT_GT(countPixels(image, scaled(settings, s), TavemarkTheme::buttonText, 40), juce::roundToInt(40 * s));
        EXPECT_LT(countPixels(image, scaled(settings, s), blue, 40), 4);
        // The TONE knob's lime value arc (TONE 50: the arc runs from the start to 12 o'clock).
        EXPECT_GT(countPixels(image, scaled({274, 408, 40, 40}, s), knobLime, 30), 20);

        if (page == layout::pageKorva)
        {
            // The pad's well and the lit PITCH button (NOTE KORVA's default).
            EXPECT_TRUE(kf::test::near(wellAt(300.0f, 140.0f), TavemarkTheme::wellFill, 16));
            EXPECT_GT(countPixels(image, scaled({600, 140, 82, 2}, s), cyan, 40), 40);
            EXPECT_EQ(countPixels(image, scaled({512, 140, 82, 2}, s), cyan, 40), 0);
        }
        // The operator caption of the ALG page (where the OP page has its own captions, the
        // KORVA and LFO pages have none).
        const int operatorCaption = countPixels(image, scaled(layout::kOperatorCaption.toFloat(), s), lime, 40);
        if (page == layout::pageAlg)
        {
            EXPECT_GT(operatorCaption, 10) << "OP 1";
        }
        else if (page != layout::pageOp)
        {
            EXPECT_LT(operatorCaption, 3);
        }
    }
    EXPECT_GT(checkedAbsent, 3); // the absence checks found places to look
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorScreenshots, ::testing::Values(1.0f, 1.5f),
                         [](const auto& info) { return "at" + std::to_string(juce::roundToInt(info.param * 100.0f)); });

// A repaint of one area (the pad's, every tick while notes move) shows the same pixels there as
// a paint of the whole panel, and both are the cached layer as drawn straight from its twice-
// resolution image: the layer kept at the screen's resolution is only a faster way there.
TEST(EditorRepaint, AnAreaRepaintedAloneMatchesTheWholePicture)
{
    kf::test::OpenEditor e(1.5f, false);
    auto& panel = e.panel();
    const float s = 1.5f;
    const auto paintPanel = [&](std::optional<juce::Rectangle<int>> clip)
    {
        juce::Image image(juce::Image::ARGB, 1350, 840, true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(s));
        if (clip)
            g.reduceClipRegion(*clip);
        panel.paint(g);
        return image;
    };
    const auto whole = paintPanel(std::nullopt);
    const auto padArea = layout::control(layout::Ctl::xyPad).bounds;
    const auto part = paintPanel(padArea);
    juce::Image direct(juce::Image::ARGB, 1350, 840, true);
    {
        juce::Graphics g(direct);
        g.addTransform(juce::AffineTransform::scale(s));
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImageTransformed(panel.getBackgroundCache(), juce::AffineTransform::scale(0.5f));
    }

    const auto area = scaled(padArea.toFloat(), s);
    int worstPart = 0, worstDirect = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            worstPart = std::max(worstPart, kf::test::colourDistance(part.getPixelAt(x, y), whole.getPixelAt(x, y)));
            worstDirect = std::max(worstDirect, kf::test::colourDistance(direct.getPixelAt(x, y), whole.getPixelAt(x, y)));
        }
    EXPECT_EQ(worstPart, 0);
    EXPECT_LE(worstDirect, 2);
    // Outside the repainted area nothing was drawn.
    EXPECT_EQ(kf::test::countVisible(part.getClippedImage({0, 0, 1350, area.getY()})), 0);
}

} // namespace
