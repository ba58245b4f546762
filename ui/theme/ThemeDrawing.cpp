/*
 * Paints the themed surfaces and labels of a panel straight into the graphics context it is
 * handed. Larger pieces are layered from two helpers: one sets a diagonal gradient as the current
 * fill, the other scatters faint streaks over a rectangle. Later layers cover earlier ones, so the
 * order of the calls inside a function decides how it looks. Nothing is kept between calls, and
 * the functions leave their last colour, fill or font set in the context.
 */
#include "ui/theme/TavemarkTheme.h"

#include <cmath>

namespace tavemark::TavemarkTheme
{

// Sets the fill but paints nothing, so the caller must follow with a fill call of its own, as
// drawPanelBackground and drawSectionPanel do.
void fillDiagonalGradient(juce::Graphics& g, juce::Rectangle<float> area, std::initializer_list<juce::Colour> colours)
{
    // An empty list has no first or last colour to read, so the context keeps the fill it had.
    if (colours.size() == 0)
        return;
    const auto first = *colours.begin();
    const auto last = *(colours.end() - 1);
    juce::ColourGradient gradient(first, area.getTopLeft(), last, area.getBottomRight(), false);
    const auto n = static_cast<double>(colours.size());
    int i = 0;
    for (auto c : colours)
    {
        // The two end colours are already in the gradient, so just the inner ones are added,
        // evenly spaced: five colours put them at 0.25, 0.5 and 0.75. With a single colour this is
        // never true, which also avoids dividing by zero.
        if (i > 0 && i < (int) colours.size() - 1)
            gradient.addColour(i / (n - 1.0), c);
        ++i;
    }
    g.setGradientFill(gradient);
}

// The same seed and area give the same streaks, so the grain stays still from one repaint to the
// next. The cost grows with height: 300 rows mean up to 3000 small fills.
void drawGrain(juce::Graphics& g, juce::Rectangle<float> area, float alphaScale, juce::int64 seed)
{
    constexpr int streaksPerRow = 10;
    constexpr float darkShare = 0.6f;       // share of the streaks that darken
    constexpr float minimumLength = 0.04f;  // streak length: 4 % to 29 % of the width
    constexpr float lengthSpread = 0.25f;

    juce::Random random(seed);
    const float left = area.getX();
    const float right = area.getRight();
    const float width = area.getWidth();
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
    {
        for (int i = 0; i < streaksPerRow; ++i)
        {
            // Four numbers are drawn for a streak even if it ends up invisible, in separate
            // statements so that their order is fixed. Changing the count or order changes the
            // whole pattern for a given seed.
            const float r1 = random.nextFloat();
            const float r2 = random.nextFloat();
            const float r3 = random.nextFloat();
            const float r4 = random.nextFloat();
            const auto colour = (r3 < darkShare ? juce::Colours::black : juce::Colours::white).withAlpha(r4 * alphaScale);
            // For a width of 200 and r1 = 0.5 this gives (0.125 + 0.04) * 200 = 33.
            const float length = (r1 * lengthSpread + minimumLength) * width;
            // Streaks may start before the left edge and end past the right one; only what lies
            // inside the rectangle is drawn.
            const float start = r2 * (length + width) + left - length;
            const float x0 = std::max(start, left);
            const float x1 = std::min(start + length, right);
            // A streak that begins at the right edge or ends at the left one has no width left
            // after the limiting.
            if (x1 > x0)
            {
                g.setColour(colour);
                g.fillRect(juce::Rectangle<float>(x0, y, x1 - x0, 1.0f));
            }
        }
    }
}

void drawPanelBackground(juce::Graphics& g, float width, float height, float headerHeight, juce::Colour accent)
{
    const juce::Rectangle<float> all(0.0f, 0.0f, width, height);
    fillDiagonalGradient(g, all,
                         {sheen1, sheen2, sheen3, sheen4, sheen5});
    // Paints the gradient set just above; it has to come before the grain, which would otherwise
    // be covered.
    g.fillRect(all);
    drawGrain(g, all, 0.035f, 7);

    // A faint dark band down the middle third.
    juce::ColourGradient band(juce::Colours::transparentBlack, 0.35f * width, 0.0f, juce::Colours::transparentBlack,
                              0.65f * width, 0.0f, false);
    // Both ends are transparent and the gradient holds its end colours beyond them, so filling the
    // whole panel darkens just the middle. At width 1000 the band runs from 350 to 650 and peaks
    // at 500.
    band.addColour(0.5, juce::Colours::black.withAlpha(0.06f));
    g.setGradientFill(band);
    g.fillRect(all);

    // Slightly see-through, so a trace of the gradient and grain remains visible in the header.
    g.setColour(headerBand.withAlpha(0.94f));
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, width, headerHeight));
    g.setColour(accent);
    g.fillRect(juce::Rectangle<float>(0.0f, headerHeight, width, 2.0f));
    g.setColour(accent.withAlpha(0.1f));
    // A soft glow under the accent line. With a header height of 56 the line covers 56 to 58 and
    // the glow 58 to 64.
    g.fillRect(juce::Rectangle<float>(0.0f, headerHeight + 2.0f, width, 6.0f));
}

void drawSectionPanel(juce::Graphics& g, float x, float y, float w, float h)
{
    // Rim: light at the top, dark at the bottom, as if lit from above.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.55f), 0.0f, y - 1.5f,
                                           juce::Colours::black.withAlpha(0.22f), 0.0f, y + h + 1.5f, false));
    // The path lies 1.5 outside the plate, and its corner radius is 6 + 1.5 to stay parallel to
    // the plate's corner. Half the stroke falls further out, so the panel paints 2.25 beyond the
    // given rectangle.
    g.drawRoundedRectangle(x - 1.5f, y - 1.5f, w + 3.0f, h + 3.0f, 7.5f, 1.5f);

    juce::Path plate;
    plate.addRoundedRectangle(x, y, w, h, 6.0f);
    fillDiagonalGradient(g, {x, y, w, h},
                         {plateLight, plateDark, plateMid});
    g.fillPath(plate);
    {
        // Limits the clip to this block; without it, later drawing would stay clipped to the
        // plate.
        juce::Graphics::ScopedSaveState state(g);
        // The grain is made of plain rectangles, which would show outside the rounded corners.
        g.reduceClipRegion(plate);
        // The seed comes from the position, so panels in different places usually differ while one
        // panel repaints alike: x = 20, y = 40 gives 660.
        drawGrain(g, {x, y, w, h}, 0.03f, (juce::int64) ((int) x * 31 + (int) y));
    }
    g.setColour(markEdge);
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);
}

void drawInsetWell(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour(wellFill);
    g.fillRoundedRectangle(area, corner);
    g.setColour(wellEdge);
    // Half a pixel inwards keeps the 1-pixel stroke inside the area.
    g.drawRoundedRectangle(area.reduced(0.5f), corner, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // An inner shadow just below the top edge, shortened by the corner radius at both ends to stay
    // off the curves: width 60 and corner 4 leave 52.
    g.fillRect(juce::Rectangle<float>(area.getX() + corner, area.getY() + 1.0f, area.getWidth() - 2.0f * corner, 1.0f));
}

void drawBrandHeader(juce::Graphics& g, const juce::Drawable* logo, float x, float y, const juce::String& productName,
                     juce::Rectangle<float> versionArea, const juce::String& versionText)
{
    // Without a logo its place stays empty and the text does not move.
    if (logo != nullptr)
        logo->drawWithin(g, {x, y, 40.0f, 40.0f}, juce::RectanglePlacement::centred, 1.0f);

    g.setFont(monoFont(12.0f));
    g.setColour(accentBlue);
    g.drawText("TAVEMARK", juce::Rectangle<float>(x + 48.0f, y + 2.0f, 116.0f, 14.0f),
               juce::Justification::centredLeft, false);

    g.setFont(sansBoldFont(20.0f));
    g.setColour(brightText);
    // Here y + 36 is the text's baseline, unlike the drawText calls, which take a box.
    g.drawSingleLineText(productName, juce::roundToInt(x + 48.0f), juce::roundToInt(y + 36.0f),
                         juce::Justification::left);

    g.setFont(monoFont(12.0f));
    g.setColour(versionColour);
    g.drawText(versionText, versionArea, juce::Justification::centredLeft, false);
}

void drawCaption(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour)
{
    g.setFont(monoBoldFont(13.0f));
    g.setColour(colour);
    g.drawText(text, area, juce::Justification::centred, false);
}

void drawSmallCaption(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour)
{
    g.setFont(sansFont(12.0f));
    g.setColour(colour);
    g.drawText(text, area, juce::Justification::centred, false);
}

// y is the baseline shared by both texts, not the top of a box.
void drawGroupLabel(juce::Graphics& g, float x, float y, const juce::String& text, const juce::String& subText,
                    juce::Colour colour)
{
    const auto shadow = juce::Colours::black.withAlpha(0.6f);
    const auto drawLine = [&g, shadow](const juce::String& s, const juce::Font& font, float atX, float atY,
                                       juce::Colour c)
    {
        juce::GlyphArrangement line;
        line.addLineOfText(font, s, atX, atY + 1.0f);
        g.setColour(shadow);
        line.draw(g);
        // Moves the finished glyphs up by one from the shadow's position to the real baseline, so
        // the text is laid out once and drawn twice. The -1 means all glyphs.
        line.moveRangeOfGlyphs(0, -1, 0.0f, -1.0f);
        g.setColour(c);
        line.draw(g);
    };

    const auto labelFont = monoBoldFont(15.0f).withExtraKerningFactor(0.18f);
    drawLine(text, labelFont, x, y, colour);
    // The second text starts 8 after the measured label, so the width must come from labelFont
    // with its extra spacing included. A label at x = 10 that is 90 wide puts it at 108.
    if (subText.isNotEmpty())
        drawLine(subText, sansFont(14.0f), x + textWidth(labelFont, text) + 8.0f, y, textMuted);
}

void drawBrandPlate(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour)
{
    g.setColour(brandPlateFill);
    g.fillRoundedRectangle(area, 3.0f);
    // The outline takes the text's colour at 60 %, so one argument tints the whole plate.
    g.setColour(colour.withAlpha(0.6f));
    g.drawRoundedRectangle(area.reduced(0.5f), 3.0f, 1.0f);
    g.setFont(monoFont(12.0f));
    g.setColour(colour);
    g.drawText(text, area, juce::Justification::centred, false);
}

} // namespace tavemark::TavemarkTheme
