#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>

// The editor's look: a dark hardware panel with near-black plates, recessed wells, three accent
// colours (blue for the brand and focus, lime for sound controls, cyan for spatial controls) and
// two embedded font families, a Japanese-capable sans serif for prose and a monospaced family for
// captions and values. The theme is a set of process-wide values and free functions used on the
// message thread only.
namespace tavemark::TavemarkTheme
{

// ---- Palette (ARGB) -------------------------------------------------------------------------
inline const juce::Colour wellFill{0xff06090cu};     // recessed wells, value boxes, meter background
inline const juce::Colour textDim{0xff5d6570u};      // idle panel-button text
inline const juce::Colour textMuted{0xff8a8890u};    // sub-text of group labels
inline const juce::Colour textSoft{0xffc8c4cfu};     // voice info lines, small captions
inline const juce::Colour accentBlue{0xff378addu};   // brand, header line, links, focus, menus
inline const juce::Colour accentCyan{0xff36d6e7u};   // SPATIAL captions and controls
inline const juce::Colour wellEdge{0xff2d353fu};     // outline of wells and value boxes
inline const juce::Colour accentLime{0xffc5f636u};   // SOUND and EDIT captions and controls
// The lime of the knobs' first style and of the info strip's dot: one step less green than the
// palette's lime, as the knob styles and the info strip were drawn from the first release on.
inline const juce::Colour knobLime{0xffc5f536u};
inline const juce::Colour controlEdge{0xff3c4a5cu};  // outline of idle toggle buttons
inline const juce::Colour menuFill{0xff0d1218u};     // popup menu background
inline const juce::Colour menuEdge{0xff2a2e33u};     // combo-box outline, menu separators
inline const juce::Colour fieldFill{0xff14181eu};    // combo-box background

// Fixed colours of the panel's text and marks.
inline const juce::Colour brightText{0xffe8e8e8u};   // product name, OUT label, knob values, soft notes
inline const juce::Colour menuText{0xffeef4fbu};
inline const juce::Colour idleGrey{0xff4a6070u};     // disabled and idle marks
inline const juce::Colour buttonText{0xff8f9aa6u};
inline const juce::Colour versionColour{0xff9d9ba3u};
inline const juce::Colour linkText{0xff5ca3eau};
inline const juce::Colour separatorBar{0xff3a4450u}; // separator bars, knob cap outline
inline const juce::Colour infoText{0xffa6a4a4u};     // the info bar's text
inline const juce::Colour litText{0xfff0f0f0u};      // label of a lit button or the selected operator box
inline const juce::Colour buttonLabel{0xffacb4bfu};  // label of an idle enabled button
inline const juce::Colour litSubText{0xffd8f6fau};   // sub-label of a lit button
inline const juce::Colour markEdge{0xff05070au};     // the dark rim of plates, idle buttons and lamps

// The panel's background and plates (drawing routines).
inline const juce::Colour sheen1{0xff1b1e22u}, sheen2{0xff101215u}, sheen3{0xff22262bu}, sheen4{0xff0d0f12u},
    sheen5{0xff191c20u};
inline const juce::Colour headerBand{0xff121820u};
inline const juce::Colour plateLight{0xff16191du}, plateDark{0xff0e1013u}, plateMid{0xff14171au};
inline const juce::Colour brandPlateFill{0xff0b0f13u}; // also an operator box that is switched off

// Raised buttons: the body gradient idle (also an operator box), lit (also the selected operator
// box), and of an LED button that is on; the lamp of an LED button that is off.
inline const juce::Colour buttonTop{0xff2a313au}, buttonBottom{0xff181d23u};
inline const juce::Colour litTop{0xff1f3d44u}, litBottom{0xff14262bu};
inline const juce::Colour ledOnTop{0xff34402au}, ledOnBottom{0xff1e2618u};
inline const juce::Colour ledOff{0xff1b2026u};

// Knob accents beyond lime, cyan and grey (the styles of TavemarkKnob), and the knob face.
inline const juce::Colour accentOrange{0xfff5a623u};
inline const juce::Colour accentSlate{0xff94a3b8u};  // the OUT knob
inline const juce::Colour accentViolet{0xffa78bfau};
inline const juce::Colour accentTeal{0xff2dd4bfu};
inline const juce::Colour knobTrack{0xff26303bu};    // also the wave view's centre line
inline const juce::Colour knobTrackDisabled{0xff1f262fu};
inline const juce::Colour capLight{0xff2a323cu}, capDark{0xff141a21u};
inline const juce::Colour capFillDisabled{0xff12171du}, capOutlineDisabled{0xff262e38u};
inline const juce::Colour fadedValueText{0xff9aa3adu};
inline const juce::Colour bezelTop{0xff8e98a3u}, bezelMiddle{0xff4a535du}, bezelBottom{0xff232a33u};
inline const juce::Colour editorFill{0xff1e1e28u}, editorEdge{0xff3a3a50u}; // a knob's value entry
inline const juce::Colour sliderTrack{0xff18181cu};

// The views: the pad's grid, the diagram's lines and boxes, the meter's zones and backgrounds.
inline const juce::Colour padGrid{0xff1c2530u}, padCentreLine{0xff2a3644u};
inline const juce::Colour diagramLine{0xff6f7884u};
inline const juce::Colour diagramBoxEdge{0xff4a5562u};
inline const juce::Colour diagramOffText{0xff8a919bu};
inline const juce::Colour lampOff{0xff1a2026u};
inline const juce::Colour zoneRed{0xffe84b3du}, zoneOrange{0xffe88a3du}, zoneYellow{0xffe8c03du};
inline const juce::Colour meterBackground{0xff13181fu};  // behind the output meter
inline const juce::Colour meterPlainBackground{0xff10161eu};

// The preset bar: the LCD's base tone, hairlines, the warning and danger marks (DEL, YES), the
// stamp buttons' body.
inline const juce::Colour lcdBase{0xff0a0a0bu};
inline const juce::Colour hairline{0xff2a2a34u};
inline const juce::Colour warning{0xffe8c03du};
inline const juce::Colour danger{0xffe04848u};
inline const juce::Colour stampTop{0xff1e1e26u}, stampBottom{0xff111114u};

// The Standalone's on-screen keys: the white keys' face, lighter at the front edge.
inline const juce::Colour keyIvory{0xffd6dbe1u}, keyIvoryShade{0xffa9b1bbu};

// ---- Embedded typefaces ---------------------------------------------------------------------
enum class Face
{
    sans,      // NotoSansJP-Subset.ttf
    sansBold,  // NotoSansJP-Bold-Subset.ttf
    mono,      // JetBrainsMono-Regular.ttf
    monoBold   // JetBrainsMono-Bold-Subset.ttf
};

// The bytes of an embedded font file as compiled into the program.
struct EmbeddedFile
{
    const void* data = nullptr;
    size_t size = 0;
    const char* name = "";
};
EmbeddedFile embeddedFont(Face face);
EmbeddedFile embeddedLogo();

// Turns the four embedded fonts into typefaces, replacing the ones held before (called by every
// panel as it is built, so reopening the editor loads them again). The typefaces stay until
// shutdown, when a DeletedAtShutdown object drops them; the font functions then fall back.
void loadThemeTypefaces();

// The typeface held for a face, or null when it is not loaded (never loaded, failed, released).
juce::Typeface::Ptr themeTypeface(Face face);

// The four text fonts. Each takes a height in pixels and uses max(height, 10). When a typeface
// is missing they fall back: sans → the system sans serif; sans bold → the regular sans typeface
// made bold, else the system sans serif bold; mono → the system family "JetBrains Mono"; mono bold
// → monoFont made bold. Fonts of the same face and height are shared, so asking for one again
// while painting allocates nothing.
juce::Font sansFont(float height);
juce::Font sansBoldFont(float height);
juce::Font monoFont(float height);
juce::Font monoBoldFont(float height);

// Width of a single line of text in a font, in pixels.
float textWidth(const juce::Font& font, const juce::String& text);

namespace detail
{
// Drops the typefaces (and the fonts made from them) when the framework shuts down, so nothing
// outlives the font machinery it was made with.
class TypefaceReleaser : public juce::DeletedAtShutdown
{
public:
    TypefaceReleaser();
    ~TypefaceReleaser() override;
    static TypefaceReleaser* instance;

    JUCE_DECLARE_NON_COPYABLE(TypefaceReleaser)
};
} // namespace detail

// ---- Logo -----------------------------------------------------------------------------------
// The 40 x 40 badge of the embedded logo: the file's text elements are dropped and its view
// cropped to the badge. Null when the SVG text does not parse.
std::unique_ptr<juce::Drawable> createLogoDrawable();
std::unique_ptr<juce::Drawable> createLogoDrawable(const juce::String& svgText);

// ---- Drawing routines of the panel's static layer and the views -----------------------------
// A linear gradient from the first colour at the top-left corner to the last at the bottom-right
// corner, the others at even steps; it becomes the fill of the context.
void fillDiagonalGradient(juce::Graphics& g, juce::Rectangle<float> area, std::initializer_list<juce::Colour> colours);

// A deterministic grain: per pixel row, ten one-pixel-high streaks of black or white at random
// lengths, places and alphas (up to alphaScale), from a generator seeded with seed.
void drawGrain(juce::Graphics& g, juce::Rectangle<float> area, float alphaScale, juce::int64 seed);

// The whole panel: sheen, grain, a faint dark band, the header band of height headerHeight, the
// accent line under it and its glow.
void drawPanelBackground(juce::Graphics& g, float width, float height, float headerHeight, juce::Colour accent);

// A raised plate with a bevelled rim and its own grain (seeded by its position).
void drawSectionPanel(juce::Graphics& g, float x, float y, float w, float h);

// A recessed well with an edge and a top shadow.
void drawInsetWell(juce::Graphics& g, juce::Rectangle<float> area, float corner);

// Logo, maker line, product name and version text of the header.
void drawBrandHeader(juce::Graphics& g, const juce::Drawable* logo, float x, float y, const juce::String& productName,
                     juce::Rectangle<float> versionArea, const juce::String& versionText);

// Section caption (mono bold 13, centred) and small caption (sans 12, centred).
void drawCaption(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour);
void drawSmallCaption(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour);

// A group label on a baseline at (x, y) with a drop shadow, and an optional muted sub-text.
void drawGroupLabel(juce::Graphics& g, float x, float y, const juce::String& text, const juce::String& subText,
                    juce::Colour colour);

// A dark plate with a coloured rim and centred mono text.
void drawBrandPlate(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour);

} // namespace tavemark::TavemarkTheme
