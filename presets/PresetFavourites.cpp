#include "presets/PresetFavourites.h"

#include "formats/FileBytes.h"
#include "formats/Platform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kf
{

namespace
{

// The first line of the file; a later format would change the number.
const juce::String header = "KORVA FM favourites 1";
// Fields of a line: kind, then the name (and the fingerprint for sounds), separated by tabs;
// names hold no tabs or line breaks once escaped.
const juce::String singleKind = "U";
const juce::String soundKind = "S";

juce::String escaped(const juce::String& text)
{
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
}

// 64-bit FNV-1a over the UTF-8 bytes of the text.
void hashInto(juce::uint64& h, const juce::String& text)
{
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        h ^= static_cast<unsigned char>(*p);
        h *= 0x100000001b3ull;
    }
    h ^= 0xff; // ends the field, so "ab"+"c" differs from "a"+"bc"
    h *= 0x100000001b3ull;
}

juce::String fingerprint(const PresetData& preset)
{
    juce::uint64 h = 0xcbf29ce484222325ull;
    hashInto(h, preset.category);
    hashInto(h, preset.voice.toUpperCase());
    for (const auto& [id, value] : preset.params) // a std::map: in the order of the ids
    {
        hashInto(h, id);
        hashInto(h, juce::String(value, 4)); // four decimals: no parameter has finer steps
    }
    return juce::String::toHexString(static_cast<juce::int64>(h)).paddedLeft('0', 16);
}

// A line as it should be: a known kind with the number of fields it needs, nothing empty.
bool isWellFormed(const juce::String& line)
{
    const auto fields = juce::StringArray::fromTokens(line, "\t", "");
    if (fields.size() < 2 || fields[1].isEmpty())
        return false;
    if (fields[0] == singleKind)
        return fields.size() == 2;
    if (fields[0] == soundKind)
        return fields.size() == 3 && fields[2].length() == 16 && fields[2].containsOnly("0123456789abcdef");
    return false;
}

} // namespace

PresetFavourites::PresetFavourites(juce::File presetFolder)
    : file(presetFolder.getFullPathName().isEmpty() ? juce::File() : presetFolder.getChildFile(fileName))
{
    read();
}

juce::String PresetFavourites::keyOf(const PresetData& preset, bool single)
{
    if (single)
        return singleKind + "\t" + escaped(preset.name);
    return soundKind + "\t" + escaped(preset.name) + "\t" + fingerprint(preset);
}

void PresetFavourites::read()
{
    if (file == juce::File())
        return; // kept in memory only
    keys.clear();
    if (!file.exists())
        return;

    bool damaged = !platform::isRegularFile(file) || file.getSize() > maxFileBytes;
    std::unordered_set<juce::String> found;
    if (!damaged)
    {
        const auto bytes = loadFileBytes(file);
        const auto* text = reinterpret_cast<const char*>(bytes.data());
        damaged = bytes.empty() || std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end() ||
                  !juce::CharPointer_UTF8::isValidString(text, static_cast<int>(bytes.size()));
        if (!damaged)
        {
            juce::StringArray lines;
            lines.addLines(juce::String::fromUTF8(text, static_cast<int>(bytes.size())));
            lines.removeEmptyStrings(true);
            damaged = lines.isEmpty() || lines[0] != header;
            for (int i = 1; i < lines.size() && !damaged; ++i)
            {
                damaged = !isWellFormed(lines[i]);
                found.insert(lines[i]);
            }
        }
    }
    if (damaged)
    {
        // Not ours or not whole: kept aside for the curious, and a fresh file in its place.
        // Only an ordinary file is moved; anything else is left where it is.
        if (platform::isRegularFile(file))
            file.moveFileTo(file.getSiblingFile(damagedFileName));
        write({});
        return;
    }
    keys = std::move(found);
}

bool PresetFavourites::set(const juce::String& key, bool favourite)
{
    if (file == juce::File())
    {
        if (favourite)
            keys.insert(key);
        else
            keys.erase(key);
        return true;
    }
    read();
    auto changed = keys;
    if (favourite)
        changed.insert(key);
    else
        changed.erase(key);
    if (changed == keys && file.existsAsFile())
        return true;
    if (!write(changed))
        return false;
    keys = std::move(changed);
    return true;
}

bool PresetFavourites::write(const std::unordered_set<juce::String>& toWrite) const
{
    // Sorted, so the file does not change when the stars do not.
    std::vector<juce::String> lines(toWrite.begin(), toWrite.end());
    std::sort(lines.begin(), lines.end());
    juce::String text = header + "\n";
    for (const auto& line : lines)
        text << line << "\n";
    const auto* utf8 = text.toRawUTF8();
    const std::vector<uint8_t> bytes(utf8, utf8 + std::strlen(utf8));
    return writeFileSafely(file, bytes);
}

} // namespace kf
