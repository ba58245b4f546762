#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

namespace kf
{

// Parameter values of a preset by parameter id, in the parameters' own units. juce::String
// orders by code point, case-sensitively, which is the order documents are written in.
using PresetParams = std::map<juce::String, float>;

// One preset: a display name (never empty in a valid document), a category (a sound TYPE name,
// "SYX" or empty), the parameter values it stores (absent ones mean the default) and an
// optional embedded voice as hex text.
struct PresetData
{
    juce::String name;
    juce::String category;
    PresetParams params;
    juce::String voice;

    friend bool operator==(const PresetData& a, const PresetData& b)
    {
        return a.name == b.name && a.category == b.category && a.params == b.params && a.voice == b.voice;
    }
    friend bool operator!=(const PresetData& a, const PresetData& b) { return !(a == b); }
};

// The content of one preset file: its presets in order and whether it is listed as a pack.
struct PresetDocument
{
    std::vector<PresetData> presets;
    bool isPack = false;

    friend bool operator==(const PresetDocument& a, const PresetDocument& b)
    {
        return a.isPack == b.isPack && a.presets == b.presets;
    }
    friend bool operator!=(const PresetDocument& a, const PresetDocument& b) { return !(a == b); }
};

// The document as XML text with root KFPack.
juce::String writePresetXml(const PresetDocument& document);

// The document in an XML text (root KFPack or a single KFPreset), or nothing when the text is
// not a valid preset document.
std::optional<PresetDocument> readPresetXml(const juce::String& text);
std::optional<PresetDocument> readPresetXml(const char* utf8, size_t size);

// A parameter value as documents store it: fixed point with six decimals, '.' as the decimal
// point whatever the process locale is (0.1 gives "0.100000").
juce::String formatPresetValue(float value);

// A value text read back: the leading decimal number, 0 when there is none. Values beyond the
// float range saturate at the largest finite float, so a document never yields inf or NaN.
float parsePresetValue(const juce::String& text);

} // namespace kf
