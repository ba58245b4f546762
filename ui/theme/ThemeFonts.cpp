/*
 * Supplies the theme's fonts, built from typefaces embedded in the program or from system fonts
 * when those are not loaded. loadThemeTypefaces fills the shared holder and creates the releaser;
 * from then on a font request looks in its face's cache before building a font. The releaser's
 * destructor empties the holder again. Requests before loading or after release still work, but
 * build a new font on each call. The shared state has no lock, so calls must not overlap between
 * threads.
 */
#include "ui/theme/TavemarkTheme.h"

#include <KorvaUiResources.h>

#include <array>
#include <optional>

namespace tavemark::TavemarkTheme
{
namespace
{

constexpr int faceCount = 4;
constexpr float minimumHeight = 10.0f;

// Fonts made for a face, kept by height. Panels ask for a handful of sizes, so a short table
// with round-robin replacement keeps every size in use; handing out a copy only shares it.
struct FontCache
{
    static constexpr int slots = 12;
    std::array<float, slots> heights{};
    std::array<std::optional<juce::Font>, slots> fonts;
    // Slots below used hold fonts; next is the slot the following store overwrites.
    int used = 0;
    int next = 0;

    // Heights are compared exactly, so 12.0 and 12.01 take separate slots. The pointer leads into
    // the table and holds until that slot is overwritten or cleared, so callers copy the font at
    // once.
    const juce::Font* find(float height) const
    {
        for (int i = 0; i < used; ++i)
            if (heights[(size_t) i] == height && fonts[(size_t) i].has_value())
                return &*fonts[(size_t) i];
        return nullptr;
    }

    // Does not look for an existing entry; fontFor calls it after a failed find, which keeps
    // heights unique.
    void store(float height, const juce::Font& font)
    {
        heights[(size_t) next] = height;
        fonts[(size_t) next] = font;
        used = std::max(used, next + 1);
        // After twelve heights next is back at 0, so a thirteenth replaces the oldest entry while
        // used stays at 12.
        next = (next + 1) % slots;
    }

    void clear()
    {
        // Resetting the fonts lets go of their typefaces. The old heights may stay, since find
        // reads nothing while used is 0.
        for (auto& f : fonts)
            f.reset();
        used = next = 0;
    }
};

struct Holders
{
    std::array<juce::Typeface::Ptr, faceCount> typefaces;
    std::array<FontCache, faceCount> caches;
};

Holders& holders()
{
    // Built on first use and alive until the program ends, which is later than the framework's
    // shutdown; hence the separate releaser.
    static Holders h;
    return h;
}

// The enumerator is the array index, so the values of Face must stay within 0 to faceCount - 1.
size_t indexOf(Face face) { return static_cast<size_t>(face); }

juce::Font fontWithTypeface(const juce::Typeface::Ptr& typeface, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(typeface).withHeight(height));
#else
    return juce::Font(typeface).withHeight(height);
#endif
}

juce::Font systemSans(float height, int style)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(height, style));
#else
    return juce::Font(height, style);
#endif
}

juce::Font systemFamily(const juce::String& family, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(family, height, juce::Font::plain));
#else
    return juce::Font(family, height, juce::Font::plain);
#endif
}

// Picks the best source at hand and does no caching or height limiting; fontFor does both.
juce::Font makeFont(Face face, float height)
{
    auto& tf = holders().typefaces;
    switch (face)
    {
    case Face::sans:
        if (tf[indexOf(Face::sans)] != nullptr)
            return fontWithTypeface(tf[indexOf(Face::sans)], height);
        return systemSans(height, juce::Font::plain);
    case Face::sansBold:
        if (tf[indexOf(Face::sansBold)] != nullptr)
            return fontWithTypeface(tf[indexOf(Face::sansBold)], height);
        // A missing bold file falls back to the regular embedded typeface made bold, before any
        // system font.
        if (tf[indexOf(Face::sans)] != nullptr)
            return fontWithTypeface(tf[indexOf(Face::sans)], height).boldened();
        return systemSans(height, juce::Font::bold);
    case Face::mono:
        if (tf[indexOf(Face::mono)] != nullptr)
            return fontWithTypeface(tf[indexOf(Face::mono)], height);
        return systemFamily("JetBrains Mono", height);
    case Face::monoBold:
        if (tf[indexOf(Face::monoBold)] != nullptr)
            return fontWithTypeface(tf[indexOf(Face::monoBold)], height);
        // Goes through the regular mono case, so it gets either the embedded typeface or the
        // system family, then made bold.
        return makeFont(Face::mono, height).boldened();
    }
    return systemSans(height, juce::Font::plain);
}

juce::Font fontFor(Face face, float height)
{
    // Limited before the lookup, so requests for 8 and 10 share one cache entry.
    const float h = std::max(height, minimumHeight);
    // Fonts are only kept while the releaser exists, so none outlives the shutdown.
    if (detail::TypefaceReleaser::instance == nullptr)
        return makeFont(face, h);
    auto& cache = holders().caches[indexOf(face)];
    if (const auto* cached = cache.find(h))
        return *cached;
    auto font = makeFont(face, h);
    cache.store(h, font);
    return font;
}

} // namespace

// Describes the resource without copying its bytes. A value outside the four faces gives an empty
// description, which loadThemeTypefaces tests for.
EmbeddedFile embeddedFont(Face face)
{
    switch (face)
    {
    case Face::sans:
        return {KorvaUiResources::NotoSansJPSubset_ttf, (size_t) KorvaUiResources::NotoSansJPSubset_ttfSize,
                "NotoSansJP-Subset.ttf"};
    case Face::sansBold:
        return {KorvaUiResources::NotoSansJPBoldSubset_ttf, (size_t) KorvaUiResources::NotoSansJPBoldSubset_ttfSize,
                "NotoSansJP-Bold-Subset.ttf"};
    case Face::mono:
        return {KorvaUiResources::JetBrainsMonoRegular_ttf, (size_t) KorvaUiResources::JetBrainsMonoRegular_ttfSize,
                "JetBrainsMono-Regular.ttf"};
    case Face::monoBold:
        return {KorvaUiResources::JetBrainsMonoBoldSubset_ttf,
                (size_t) KorvaUiResources::JetBrainsMonoBoldSubset_ttfSize, "JetBrainsMono-Bold-Subset.ttf"};
    }
    return {};
}

EmbeddedFile embeddedLogo()
{
    return {KorvaUiResources::korvafmlogo_svg, (size_t) KorvaUiResources::korvafmlogo_svgSize, "korva-fm-logo.svg"};
}

void loadThemeTypefaces()
{
    // The constructor records itself in instance, so no pointer is kept here and a repeated call
    // does not create a second releaser.
    if (detail::TypefaceReleaser::instance == nullptr)
        new detail::TypefaceReleaser(); // owned by the framework's shutdown list

    auto& h = holders();
    for (auto face : {Face::sans, Face::sansBold, Face::mono, Face::monoBold})
    {
        const auto file = embeddedFont(face);
        juce::Typeface::Ptr typeface;
        // If the data is missing the pointer stays null, and makeFont then uses its fallbacks for
        // this face.
        if (file.data != nullptr && file.size > 0)
            typeface = juce::Typeface::createSystemTypefaceFor(file.data, file.size);
        h.typefaces[indexOf(face)] = typeface;
        // Cached fonts still refer to the previous typeface or fallback and would go on being
        // returned.
        h.caches[indexOf(face)].clear();
    }
}

// Null for a face before loading, after release, or when its typeface could not be made.
juce::Typeface::Ptr themeTypeface(Face face) { return holders().typefaces[indexOf(face)]; }

juce::Font sansFont(float height) { return fontFor(Face::sans, height); }
juce::Font sansBoldFont(float height) { return fontFor(Face::sansBold, height); }
juce::Font monoFont(float height) { return fontFor(Face::mono, height); }
juce::Font monoBoldFont(float height) { return fontFor(Face::monoBold, height); }

// Measures with the given font as it is, including any extra kerning set on it.
float textWidth(const juce::Font& font, const juce::String& text)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::GlyphArrangement::getStringWidth(font, text);
#else
    return font.getStringWidthFloat(text);
#endif
}

namespace detail
{

TypefaceReleaser* TypefaceReleaser::instance = nullptr;

TypefaceReleaser::TypefaceReleaser() { instance = this; }

TypefaceReleaser::~TypefaceReleaser()
{
    // Cleared first, so that fontFor stops caching and nothing refills the tables being emptied.
    instance = nullptr;
    auto& h = holders();
    for (auto& cache : h.caches)
        cache.clear();
    for (auto& typeface : h.typefaces)
        typeface = nullptr;
}

} // namespace detail

} // namespace tavemark::TavemarkTheme
