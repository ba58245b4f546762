#include "presets/PresetFavourites.h"

#include "formats/FileBytes.h"
#include "formats/Platform.h"

#include <algorithm>
#include <cmath>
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
    if (!text.containsAnyOf("\\\t\n\r"))
        return text;
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
}

// 64-bit FNV-1a, field by field; a field ends with a byte no UTF-8 text holds, so "ab" + "c"
// differs from "a" + "bc".
struct Fingerprint
{
    juce::uint64 h = 0xcbf29ce484222325ull;

    void byte(unsigned char b)
    {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    void endField() { byte(0xff); }
    void text(const juce::String& t, bool upperCase = false)
    {
        for (auto* p = t.toRawUTF8(); *p != 0; ++p)
        {
            auto c = static_cast<unsigned char>(*p);
            if (upperCase && c >= 'a' && c <= 'z')
                c = static_cast<unsigned char>(c - ('a' - 'A'));
            byte(c);
        }
        endField();
    }
    void number(float value)
    {
        // In steps of 1/10000: no parameter has finer ones, and a value read back from a file
        // lands on the same step.
        auto v = static_cast<juce::uint64>(std::llround(static_cast<double>(value) * 10000.0));
        for (int i = 0; i < 8; ++i, v >>= 8)
            byte(static_cast<unsigned char>(v & 0xff));
        endField();
    }
};

juce::String fingerprint(const PresetData& preset)
{
    Fingerprint f;
    f.text(preset.category);
    f.text(preset.voice, true);                   // the voice's hex digits in either case
    for (const auto& [id, value] : preset.params) // a std::map: in the order of the ids
    {
        f.text(id);
        f.number(value);
    }
    static const char* digits = "0123456789abcdef";
    char hex[17];
    for (int i = 0; i < 16; ++i)
        hex[i] = digits[(f.h >> (60 - 4 * i)) & 0xf];
    hex[16] = 0;
    return juce::String(hex);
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
