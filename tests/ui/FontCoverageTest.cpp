// Every character the editor can show is in the font that draws it: a missing glyph would show
// as a box. The embedded files' character maps are read directly, so the check does not depend
// on which fonts the system has installed.
#include "ui/panel/HelpTexts.h"
#include "ui/presetbar/PresetBar.h"
#include "ui/standalone/StripTexts.h"
#include "ui/theme/TavemarkTheme.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace TavemarkTheme = tavemark::TavemarkTheme;

namespace
{

namespace theme = TavemarkTheme;

// The glyph a TrueType/OpenType file maps a character to (0 = none), from its Unicode cmap
// subtable of format 4 (BMP) or 12 (full range).
class CharacterMap
{
public:
    CharacterMap(const void* data, size_t size) : bytes(static_cast<const uint8_t*>(data)), length(size)
    {
        const auto tables = u16(4);
        for (uint32_t i = 0; i < tables; ++i)
        {
            const uint32_t record = 12 + 16 * i;
            if (u32(record) == 0x636d6170u) // 'cmap'
                cmap = u32(record + 8);
        }
        if (cmap == 0)
            return;
        const auto subtables = u16(cmap + 2);
        for (uint32_t i = 0; i < subtables; ++i)
        {
            const uint32_t record = cmap + 4 + 8 * i;
            const auto platform = u16(record), encoding = u16(record + 2);
            const uint32_t at = cmap + u32(record + 4);
            const auto format = u16(at);
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (unicode && format == 12)
                format12 = at;
            else if (unicode && format == 4 && format4 == 0)
                format4 = at;
        }
    }

    bool valid() const { return format4 != 0 || format12 != 0; }

    uint32_t glyphFor(uint32_t c) const
    {
        if (format12 != 0)
        {
            const auto groups = u32(format12 + 12);
            for (uint32_t i = 0; i < groups; ++i)
            {
                const uint32_t g = format12 + 16 + 12 * i;
                if (c >= u32(g) && c <= u32(g + 4))
                    return u32(g + 8) + (c - u32(g));
            }
            return 0;
        }
        if (format4 == 0 || c > 0xffff)
            return 0;
        const uint32_t segments = u16(format4 + 6) / 2;
        const uint32_t ends = format4 + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                       offsets = deltas + 2 * segments;
        for (uint32_t i = 0; i < segments; ++i)
        {
            if (c > u16(ends + 2 * i))
                continue;
            if (c < u16(starts + 2 * i))
                return 0;
            const auto delta = u16(deltas + 2 * i);
            const auto offset = u16(offsets + 2 * i);
            if (offset == 0)
                return (c + delta) & 0xffffu;
            const auto glyph = u16(offsets + 2 * i + offset + 2 * (c - u16(starts + 2 * i)));
            return glyph == 0 ? 0 : (glyph + delta) & 0xffffu;
        }
        return 0;
    }

private:
    uint32_t u16(uint32_t at) const
    {
        return at + 2 <= length ? (uint32_t)(bytes[at] << 8 | bytes[at + 1]) : 0;
    }
    uint32_t u32(uint32_t at) const { return at + 4 <= length ? (u16(at) << 16 | u16(at + 2)) : 0; }

    const uint8_t* bytes;
    size_t length;
    uint32_t cmap = 0, format4 = 0, format12 = 0;
};

juce::String printableAscii()
{
    juce::String s;
    for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
        s += juce::String::charToString(c);
    return s;
}

// Every text the editor shows, in one language.
juce::StringArray textsIn(bool english)
{
    juce::StringArray texts;
    for (const auto& c : kf::ui::layout::controls())
        texts.add(kf::ui::helpText(c.key, english));
    texts.add(kf::ui::defaultHelpText(english));
    texts.add(kf::ui::motionPrompt(english));
    for (int i = 0; i < kf::ui::kNumSettingsTexts; ++i)
        texts.add(kf::ui::settingsText(static_cast<kf::ui::SettingsText>(i), english));
    // The preset bar's own parts and its search: help, prompt and what it says on no match.
    for (const char* id : {"preset-search", "preset-favourite", "preset-favourites-only",
                           "preset-search-field", "preset-search-results"})
        texts.add(kf::ui::helpText(id, english));
    texts.add(tavemark::PresetBar::searchPrompt(english));
    for (const bool favourites : {false, true})
        for (const bool words : {false, true})
            texts.add(tavemark::PresetBar::noMatchText(favourites, words, english));
    for (const auto& id : kf::ui::strip::helpIds())
        texts.add(kf::ui::strip::helpText(id, english));
    texts.add(kf::ui::strip::noAudioText(english));
    for (int p = 0; p <= static_cast<int>(tavemark::PresetSource::Problem::notDeleted); ++p)
        texts.add(kf::ui::presetProblemText(static_cast<tavemark::PresetSource::Problem>(p), english));
    return texts;
}

juce::StringArray japaneseTexts()
{
    return textsIn(false);
}

juce::StringArray englishTexts()
{
    return textsIn(true);
}

// Characters of the texts missing from a font, as "U+XXXX 'c'" items.
juce::StringArray missing(theme::Face face, const juce::StringArray& texts)
{
    const auto file = theme::embeddedFont(face);
    CharacterMap map(file.data, file.size);
    juce::StringArray result;
    if (!map.valid())
        return {"no Unicode character map"};
    for (const auto& text : texts)
        for (auto c : text)
            if (map.glyphFor((uint32_t)c) == 0)
                result.addIfNotAlreadyThere("U+" + juce::String::toHexString((int)c).toUpperCase() + " '" +
                                            juce::String::charToString(c) + "'");
    return result;
}

TEST(FontCoverage, EveryTextHasItsGlyphsInTheFontThatDrawsIt)
{
    const auto ascii = printableAscii();
    auto prose = englishTexts();
    prose.addArray(japaneseTexts());
    prose.add(ascii);

    // The sans faces draw the help texts, the prompts, the menus of presets and settings and
    // the info bar's messages in both languages; the mono faces draw captions, values, the
    // theme's own menus and the version, which are ASCII.
    const struct
    {
        theme::Face face;
        juce::StringArray texts;
    } cases[] = {{theme::Face::sans, prose},
                 {theme::Face::sansBold, prose},
                 {theme::Face::mono, {ascii}},
                 {theme::Face::monoBold, {ascii}}};
    for (const auto& c : cases)
        EXPECT_TRUE(missing(c.face, c.texts).isEmpty())
            << theme::embeddedFont(c.face).name << " lacks " << missing(c.face, c.texts).joinIntoString(", ");
}

TEST(FontCoverage, TheCheckSeesAMissingCharacter)
{
    // The mono faces have no kana: the same check must report them.
    EXPECT_EQ(missing(theme::Face::monoBold, {kf::ui::motionPrompt(false)}).size(), 6);
    const auto file = theme::embeddedFont(theme::Face::sans);
    CharacterMap map(file.data, file.size);
    EXPECT_NE(map.glyphFor('A'), 0u);
    EXPECT_EQ(map.glyphFor(0x1F3B9), 0u); // a character no subset keeps
}

} // namespace
