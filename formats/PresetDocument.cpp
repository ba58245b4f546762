#include "formats/PresetDocument.h"

#include "formats/AsciiDigits.h"
#include "formats/XmlTree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace kf
{

namespace
{

// A preset document nests three deep (KFPack, KFPreset, Param); unknown children are allowed,
// so leave room, but never let a file nest without bound. A full preset takes under 200
// elements and attributes, so a million of them is thousands of presets, while the memory a
// hostile file can make the reader hold stays around a hundred megabytes.
constexpr kf::XmlLimits kXmlLimits{64, 1u << 20};

// Enough for any double in fixed notation with six decimals (309 integer digits at most).
constexpr size_t kValueBufferSize = 400;

// Tag names are compared ignoring ASCII case only, so no locale or Unicode folding can make a
// foreign tag look like one of ours.
bool tagIs(const std::string& tag, const char* name)
{
    size_t i = 0;
    for (; name[i] != 0; ++i)
    {
        if (i >= tag.size())
            return false;
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(tag[i]) != lower(name[i]))
            return false;
    }
    return i == tag.size();
}

juce::String attributeText(const XmlTree::Element& element, const char* name)
{
    const auto* value = element.attribute(name);
    return value != nullptr ? juce::String::fromUTF8(value->data(), static_cast<int>(value->size()))
                            : juce::String();
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The "pack" attribute as an integer: leading whitespace, an optional sign and digits; only
// whether it is non-zero matters, so arbitrarily long digit runs need no arithmetic.
bool isNonZeroInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isAsciiSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i)
        if (text[i] != '0')
            return true;
    return false;
}

// Whether a decimal number that overflowed or underflowed a double is large (>= 1) or tiny:
// the position of its first significant digit plus its exponent.
bool isHugeMagnitude(const char* begin, const char* end)
{
    long position = 0;
    bool seenPoint = false;
    bool seenSignificant = false;
    const char* p = begin;
    for (; p < end && (isAsciiDigit(*p) || *p == '.'); ++p)
    {
        if (*p == '.')
        {
            seenPoint = true;
            continue;
        }
        if (!seenSignificant && *p == '0')
        {
            if (seenPoint)
                --position;
            continue;
        }
        if (!seenSignificant)
            seenSignificant = true;
        if (!seenPoint && seenSignificant)
            ++position;
    }
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        constexpr long kExponentCap = 1000000;
        for (; p < end && isAsciiDigit(*p); ++p)
            exponent = std::min(kExponentCap, exponent * 10 + (*p - '0'));
        if (negative)
            exponent = -exponent;
    }
    return position + exponent > 0;
}

std::optional<PresetData> readPreset(const XmlTree& tree, const XmlTree::Element& element)
{
    if (!tagIs(element.tag, "KFPreset"))
        return std::nullopt;

    PresetData preset;
    preset.name = attributeText(element, "name");
    preset.category = attributeText(element, "category");
    preset.voice = attributeText(element, "voice");
    if (preset.name.isEmpty())
        return std::nullopt;

    for (int childIndex : element.children)
    {
        const auto& child = tree.at(childIndex);
        if (!tagIs(child.tag, "Param"))
            continue;
        const auto* id = child.attribute("id");
        const auto* value = child.attribute("value");
        if (id == nullptr || id->empty() || value == nullptr)
            return std::nullopt;
        preset.params[juce::String::fromUTF8(id->data(), static_cast<int>(id->size()))] =
            parsePresetValue(juce::String::fromUTF8(value->data(), static_cast<int>(value->size())));
    }
    return preset;
}

} // namespace

juce::String formatPresetValue(float value)
{
    // std::to_chars never consults the locale, unlike printf's "%.6f", and rounds correctly.
    char buffer[kValueBufferSize];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return juce::String(buffer, static_cast<size_t>(result.ptr - buffer));
}

float parsePresetValue(const juce::String& text)
{
    const std::string s = text.toStdString();
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && isAsciiSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // Only decimal digits start a number: "inf", "nan" and hex forms are not numbers here.
    if (!(p < end && (isAsciiDigit(*p) || (*p == '.' && p + 1 < end && isAsciiDigit(p[1])))))
        return 0.0f;

    double magnitude = 0.0;
    const auto result = std::from_chars(p, end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        magnitude = isHugeMagnitude(p, end) ? std::numeric_limits<double>::max() : 0.0;
    else if (result.ec != std::errc())
        return 0.0f;

    constexpr double kFloatMax = std::numeric_limits<float>::max();
    const double value = negative ? -magnitude : magnitude;
    if (value > kFloatMax)
        return std::numeric_limits<float>::max();
    if (value < -kFloatMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

juce::String writePresetXml(const PresetDocument& document)
{
    juce::XmlElement root("KFPack");
    if (document.isPack)
        root.setAttribute("pack", "1");

    for (const auto& preset : document.presets)
    {
        auto* element = root.createNewChildElement("KFPreset");
        element->setAttribute("category", preset.category);
        element->setAttribute("name", preset.name);
        if (preset.voice.isNotEmpty())
            element->setAttribute("voice", preset.voice);
        for (const auto& [id, value] : preset.params)
        {
            auto* param = element->createNewChildElement("Param");
            param->setAttribute("id", id);
            param->setAttribute("value", formatPresetValue(value));
        }
    }
    return root.toString();
}

std::optional<PresetDocument> readPresetXml(const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    return readPresetXml(utf8, std::strlen(utf8));
}

std::optional<PresetDocument> readPresetXml(const char* utf8, size_t size)
{
    const auto tree = parseXmlTree(std::string_view(utf8, size), kXmlLimits);
    if (!tree)
        return std::nullopt;

    PresetDocument document;
    const auto& root = tree->root();
    if (tagIs(root.tag, "KFPreset"))
    {
        auto preset = readPreset(*tree, root);
        if (!preset)
            return std::nullopt;
        document.presets.push_back(std::move(*preset));
        return document;
    }
    if (!tagIs(root.tag, "KFPack"))
        return std::nullopt;

    if (const auto* pack = root.attribute("pack"))
        document.isPack = isNonZeroInteger(*pack);
    for (int childIndex : root.children)
    {
        auto preset = readPreset(*tree, tree->at(childIndex));
        if (!preset)
            return std::nullopt;
        document.presets.push_back(std::move(*preset));
    }
    if (document.presets.empty())
        return std::nullopt;
    return document;
}

} // namespace kf
