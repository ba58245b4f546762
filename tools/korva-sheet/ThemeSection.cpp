// The theme: palette, the four fonts in English and Japanese, and the drawing routines of the
// panel's static layer.
#include "SheetSection.h"

#include "ui/theme/TavemarkTheme.h"

namespace TavemarkTheme = tavemark::TavemarkTheme;

namespace kf::sheet
{
namespace
{

// The grid holds ten swatches a row at a pitch of 92, which fills the section's width of 920. The
// nineteen colours take two rows, ending with the captions at 58 + 34 + 14 = 106 of the 110
// available; a twenty-first colour would start a third row at y = 116, outside the section.
void drawPalette(juce::Graphics& g)
{
    using namespace TavemarkTheme;
    const struct
    {
        const char* name;
        juce::Colour colour;
    } swatches[] = {{"wellFill", wellFill},       {"textDim", textDim},         {"textMuted", textMuted},
                    {"textSoft", textSoft},       {"accentBlue", accentBlue},   {"accentCyan", accentCyan},
                    {"wellEdge", wellEdge},       {"accentLime", accentLime},   {"controlEdge", controlEdge},
                    {"menuFill", menuFill},       {"menuEdge", menuEdge},       {"fieldFill", fieldFill},
                    {"brightText", brightText},   {"menuText", menuText},       {"idleGrey", idleGrey},
                    {"buttonText", buttonText},   {"versionColour", versionColour}, {"linkText", linkText},
                    {"separatorBar", separatorBar}};
    int i = 0;
    for (const auto& s : swatches)
    {
        // Index 13, for example, lands in column 3 of row 1, at x = 276 and y = 58.
        const int x = (i % 10) * 92;
        const int y = (i / 10) * 58;
        g.setColour(s.colour);
        g.fillRoundedRectangle(juce::Rectangle<float>((float) x, (float) y, 84.0f, 32.0f), 4.0f);
        g.setColour(juce::Colours::white.withAlpha(0.2f));
        // A one-pixel stroke is centred on its path, so the half-pixel inset keeps it inside the
        // 84 x 32 fill. The faint white edge keeps dark swatches visible against the dark sheet.
        g.drawRoundedRectangle(juce::Rectangle<float>((float) x + 0.5f, (float) y + 0.5f, 83.0f, 31.0f), 4.0f, 1.0f);
        note(g, s.name, x, y + 34, 90);
        ++i;
    }
}

void drawFonts(juce::Graphics& g)
{
    using namespace TavemarkTheme;
    // The cast is needed where u8 literals have the type char8_t (C++20), because fromUTF8 takes
    // plain char pointers.
    const auto jp = juce::String::fromUTF8(reinterpret_cast<const char*>(u8"基準の定位です。左右と奥行き（上ほど遠い）"));
    const struct
    {
        const char* name;
        juce::Font font;
        juce::String text;
    } rows[] = {
        {"sansFont 13.5", sansFont(13.5f), "Choose a TYPE and play. 0123456789 " + jp},
        {"sansFont 12", sansFont(12.0f), "Tine Keys  Struck Metal  Solid Low  dB  " + jp},
        {"sansBoldFont 20", sansBoldFont(20.0f), "KORVA FM  " + jp},
        {"monoFont 12", monoFont(12.0f), "TAVEMARK v1.0.0  707ms  +3  -24  1/16  2 BARS  PITCHED NOISE"},
        {"monoBoldFont 13", monoBoldFont(13.0f), "SOUND  SPATIAL  TONE  LENGTH  CHARACTER  NOTE KORVA  OP 3"},
        {"monoBoldFont 15", monoBoldFont(15.0f), "OUT  TYPE  ALGORITHM"},
    };
    int y = 0;
    for (const auto& r : rows)
    {
        note(g, r.name, 0, y + 4, 110);
        g.setColour(brightText);
        g.setFont(r.font);
        // With the last argument false, glyphs that don't fit are dropped without an ellipsis, so
        // a sample shows no characters that aren't in its text.
        g.drawText(r.text, juce::Rectangle<int>(120, y, 780, 24), juce::Justification::centredLeft, false);
        // Six rows of 28 take 168 of the section's 170, so another row needs a taller entry in
        // themeSections().
        y += 28;
    }
}

void drawRoutines(juce::Graphics& g)
{
    using namespace TavemarkTheme;
    {
        // A 420 x 250 cut of a panel: background with a header of 80, plates, wells and labels.
        juce::Graphics::ScopedSaveState state(g);
        // Keeps what the routines paint inside the cut, away from the logo and grain samples to
        // its right. The saved state lifts this clip at the end of the block.
        g.reduceClipRegion(0, 0, 420, 250);
        drawPanelBackground(g, 420.0f, 250.0f, 80.0f, accentBlue);
        const auto logo = createLogoDrawable();
        drawBrandHeader(g, logo.get(), 16.0f, 2.0f, "KORVA FM", {184.0f, 2.0f, 60.0f, 16.0f}, "v1.0.0");
        drawInsetWell(g, {16.0f, 44.0f, 388.0f, 28.0f}, 4.0f);
        drawSectionPanel(g, 16.0f, 96.0f, 180.0f, 140.0f);
        drawGroupLabel(g, 32.0f, 120.0f, "TYPE", {}, accentLime);
        drawBrandPlate(g, {28.0f, 190.0f, 156.0f, 36.0f}, "KORVA FM", accentBlue);
        drawSectionPanel(g, 212.0f, 96.0f, 192.0f, 140.0f);
        drawCaption(g, {212.0f, 104.0f, 192.0f, 14.0f}, "SOUND", accentLime);
        drawGroupLabel(g, 228.0f, 140.0f, "TYPE", "sub-text", accentCyan);
        drawSmallCaption(g, {212.0f, 150.0f, 192.0f, 14.0f}, "dB", textSoft);
        g.setColour(separatorBar);
        g.fillRect(226, 172, 164, 2);
        drawCaption(g, {212.0f, 184.0f, 192.0f, 14.0f}, "SPATIAL", accentCyan);
        drawInsetWell(g, {232.0f, 204.0f, 152.0f, 20.0f}, 4.0f);
    }
    {
        // The badge alone at 40 x 40 and enlarged.
        const auto logo = createLogoDrawable();
        // Without a logo both samples are skipped, but the caption below is still drawn, so the
        // gap is visible on the sheet.
        if (logo != nullptr)
        {
            logo->drawWithin(g, {440.0f, 0.0f, 40.0f, 40.0f}, juce::RectanglePlacement::centred, 1.0f);
            logo->drawWithin(g, {500.0f, 0.0f, 160.0f, 160.0f}, juce::RectanglePlacement::centred, 1.0f);
        }
        note(g, "logo 40 x 40 / x4", 440, 164, 200);
    }
    {
        // Grain on a flat plate, strong enough to see.
        g.setColour(juce::Colour(0xff202428u));
        g.fillRect(680, 0, 200, 120);
        drawGrain(g, {680.0f, 0.0f, 200.0f, 120.0f}, 0.5f, 7);
        note(g, "drawGrain a = 0.5", 680, 124, 200);
    }
}

} // namespace

std::vector<SheetSection> themeSections()
{
    // These sizes also become the clip when a section is drawn, so each must cover everything its
    // function paints. The panel routines reach x = 880 with the grain plate and y = 250 with the
    // panel cut.
    return {{"palette", 920, 110, drawPalette}, {"fonts", 920, 170, drawFonts}, {"panel routines", 920, 252, drawRoutines}};
}

} // namespace kf::sheet
