/*
 * Reduces text to plain lower-case UTF-8 and searches preset keys for words by comparing bytes.
 * Keys and queries pass through the same appendFolded, so find needs no notion of case or accents.
 * The rebuild method joins the folded name, category and group of each entry in one buffer and
 * records where each key ends; find cuts the keys out again by those offsets. Before the first
 * rebuild, find sees zero entries, and after the source's list changes it keeps using the old keys
 * until rebuild runs again.
 */
#include "presets/PresetSearch.h"

namespace tavemark
{

namespace
{

// Separates the fields of a key, so that a word never matches across two of them. The query's
// words never hold it (control characters split words).
constexpr char fieldSeparator = '\x1f';

// Latin letters with accents, and the ligatures, as the letters a player types for them.
struct LatinRange
{
    // Both ends are inclusive, so a single letter has first equal to last.
    char32_t first, last;
    const char* plain;
};

// clang-format off
constexpr LatinRange latinRanges[] = {
    {0x00C0, 0x00C5, "a"}, {0x00C6, 0x00C6, "ae"}, {0x00C7, 0x00C7, "c"}, {0x00C8, 0x00CB, "e"},
    {0x00CC, 0x00CF, "i"}, {0x00D0, 0x00D0, "d"},  {0x00D1, 0x00D1, "n"}, {0x00D2, 0x00D6, "o"},
    {0x00D8, 0x00D8, "o"}, {0x00D9, 0x00DC, "u"},  {0x00DD, 0x00DD, "y"}, {0x00DE, 0x00DE, "th"},
    {0x00DF, 0x00DF, "ss"}, {0x00E0, 0x00E5, "a"}, {0x00E6, 0x00E6, "ae"}, {0x00E7, 0x00E7, "c"},
    {0x00E8, 0x00EB, "e"}, {0x00EC, 0x00EF, "i"},  {0x00F0, 0x00F0, "d"}, {0x00F1, 0x00F1, "n"},
    {0x00F2, 0x00F6, "o"}, {0x00F8, 0x00F8, "o"},  {0x00F9, 0x00FC, "u"}, {0x00FD, 0x00FD, "y"},
    {0x00FE, 0x00FE, "th"}, {0x00FF, 0x00FF, "y"}, {0x0100, 0x0105, "a"}, {0x0106, 0x010D, "c"},
    {0x010E, 0x0111, "d"}, {0x0112, 0x011B, "e"},  {0x011C, 0x0123, "g"}, {0x0124, 0x0127, "h"},
    {0x0128, 0x0131, "i"}, {0x0132, 0x0133, "ij"}, {0x0134, 0x0135, "j"}, {0x0136, 0x0138, "k"},
    {0x0139, 0x0142, "l"}, {0x0143, 0x014B, "n"},  {0x014C, 0x0151, "o"}, {0x0152, 0x0153, "oe"},
    {0x0154, 0x0159, "r"}, {0x015A, 0x0161, "s"},  {0x0162, 0x0167, "t"}, {0x0168, 0x0173, "u"},
    {0x0174, 0x0175, "w"}, {0x0176, 0x0178, "y"},  {0x0179, 0x017E, "z"}, {0x017F, 0x017F, "s"},
    // Latin Extended Additional: Vietnamese and the rarer accented letters, by block.
    {0x1E00, 0x1E01, "a"}, {0x1E02, 0x1E07, "b"},  {0x1E08, 0x1E09, "c"}, {0x1E0A, 0x1E13, "d"},
    {0x1E14, 0x1E1D, "e"}, {0x1EA0, 0x1EB7, "a"},  {0x1EB8, 0x1EC7, "e"}, {0x1EC8, 0x1ECB, "i"},
    {0x1ECC, 0x1EE3, "o"}, {0x1EE4, 0x1EF1, "u"},  {0x1EF2, 0x1EF9, "y"}, {0x0218, 0x0219, "s"},
    {0x021A, 0x021B, "t"},
};
// clang-format on

const char* plainLatin(char32_t c)
{
    for (const auto& r : latinRanges)
        if (c >= r.first && c <= r.last)
            return r.plain;
    // Null tells appendFolded that the table has no spelling, so the character goes on to
    // lowerCase.
    return nullptr;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        // For example, sigma 0x03C3 becomes the bytes 0xCF (0xC0 | 0x0F) and 0x83 (0x80 | 0x03).
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Capitals of the Greek and Cyrillic alphabets in lower case. The C library's own conversion
// depends on the process's locale, which a host sets as it likes (often to "C", ASCII only).
char32_t lowerCase(char32_t c)
{
    // Alpha 0x0391 becomes 0x03B1. 0x03A2 is left out because it is an unassigned code point, and
    // adding 0x20 would turn it into final sigma, 0x03C2.
    if ((c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c == 0x03C2)
        return 0x03C3; // final sigma as sigma
    return c;
}

void appendFolded(std::string& out, const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        // The pointer advances here, before any branch, so each continue below moves on to the
        // next character.
        char32_t c = static_cast<char32_t>(p.getAndAdvance());
        if (c < 0x80)
        {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        // An "e" followed by 0x0301 thus folds to "e", the same as the single character 0x00E9
        // does through the table.
        if (c >= 0x0300 && c <= 0x036F)
            continue; // a combining accent of a decomposed letter
        if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0; // full-width ASCII
        else if (c == 0x3000)
            c = ' '; // the ideographic space
        else if (c >= 0x30A1 && c <= 0x30F6)
            c -= 0x60; // katakana as hiragana
        // Tested a second time because the mapping above can yield ASCII, capitals included:
        // full-width A, 0xFF21, becomes 0x41 and then "a".
        if (c < 0x80)
        {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        if (const char* plain = plainLatin(c))
        {
            out += plain;
            continue;
        }
        appendUtf8(out, lowerCase(c));
    }
}

bool separatesWords(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and every Greek
    // or Japanese letter would split its word.
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
}

} // namespace

std::string PresetSearch::fold(const juce::String& text)
{
    std::string out;
    // Only a first estimate, counted in characters; the string grows when letters take several
    // bytes.
    out.reserve(static_cast<size_t>(text.length()));
    appendFolded(out, text);
    return out;
}

std::vector<std::string> PresetSearch::words(const juce::String& query)
{
    const auto folded = fold(query);
    std::vector<std::string> result;
    size_t i = 0;
    while (i < folded.size())
    {
        while (i < folded.size() && separatesWords(folded[i]))
            ++i;
        const size_t start = i;
        while (i < folded.size() && !separatesWords(folded[i]))
            ++i;
        // Trailing white space ends the scan with i equal to start, which must not add an empty
        // word.
        if (i > start)
            result.emplace_back(folded, start, i - start);
    }
    return result;
}

void PresetSearch::rebuild(const PresetSource& source)
{
    const int count = source.size();
    buffer.clear();
    offsets.clear();
    offsets.reserve(static_cast<size_t>(count) + 1);
    // The leading zero gives count + 1 offsets, so the last entry has an end too. A first entry
    // "Bass", "FM", "User" makes a 12-byte key and offsets 0 and 12.
    offsets.push_back(0);
    for (int i = 0; i < count; ++i)
    {
        appendFolded(buffer, source.nameAt(i));
        buffer += fieldSeparator;
        appendFolded(buffer, source.categoryAt(i));
        buffer += fieldSeparator;
        appendFolded(buffer, source.groupNameAt(i));
        offsets.push_back(buffer.size());
    }
    builtRevision = source.listRevision();
    built = true;
}

void PresetSearch::find(const juce::String& query, std::vector<int>& results,
                        const std::function<bool(int)>& keep) const
{
    results.clear();
    const auto queryWords = words(query);
    // Views the buffer without copying, so keep must not call rebuild on this object during the
    // search.
    const std::string_view all(buffer);
    const int count = size();
    for (int i = 0; i < count; ++i)
    {
        const auto key = all.substr(offsets[size_t(i)], offsets[size_t(i) + 1] - offsets[size_t(i)]);
        // Stays true when the query has no words, and each word may match in any field, in any
        // order.
        bool matches = true;
        for (const auto& word : queryWords)
            if (key.find(word) == std::string_view::npos)
            {
                matches = false;
                break;
            }
        // The cheap text test comes first, so keep is called only for entries that match.
        if (matches && (!keep || keep(i)))
            results.push_back(i);
    }
}

} // namespace tavemark
