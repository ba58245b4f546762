#include "ui/links/UiSettingsFile.h"

#include "formats/Platform.h"

#include <cmath>
#include <limits>
#include <string>

namespace kf::ui
{

namespace
{

// The file holds a few characters; anything much longer is not ours and is not read at all.
constexpr juce::int64 maxFileBytes = 256;

// A plain decimal number: optional sign, digits with at most one point, an optional exponent.
bool isDecimalNumber(const juce::String& text)
{
    auto p = text.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    while (juce::CharacterFunctions::isDigit(*p))
    {
        ++p;
        ++digits;
    }
    if (*p == '.')
    {
        ++p;
        while (juce::CharacterFunctions::isDigit(*p))
        {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!juce::CharacterFunctions::isDigit(*p))
            return false;
        while (juce::CharacterFunctions::isDigit(*p))
            ++p;
    }
    return p.isEmpty();
}

} // namespace

juce::File uiSettingsFile(const juce::File& applicationData)
{
    const auto folder = kf::platform::uiSettingsFolder(applicationData);
    if (folder == juce::File())
        return {};
    return folder.getChildFile("ui.settings");
}

juce::File uiSettingsFile()
{
    return uiSettingsFile(kf::platform::applicationDataFolder());
}

std::optional<float> readUiScale(const juce::File& file)
{
    if (file == juce::File() || !file.existsAsFile() || file.getSize() > maxFileBytes)
        return std::nullopt;

    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || bytes.getSize() > static_cast<size_t>(maxFileBytes))
        return std::nullopt;

    // A number is plain ASCII; a UTF-8 byte-order mark left by a text editor is tolerated. The
    // bytes are taken one by one: a file cut inside a mark or a character is no number, and is
    // never handed to a text decoder that would read past its end.
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    size_t size = bytes.getSize();
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    {
        data += 3;
        size -= 3;
    }
    std::string ascii;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0 || data[i] >= 0x80)
            return std::nullopt;
        ascii += static_cast<char>(data[i]);
    }
    const auto text = juce::String(ascii.c_str()).trim();
    if (!isDecimalNumber(text))
        return std::nullopt;
    const double value = text.getDoubleValue();
    if (!std::isfinite(value) || !(value > 0.0) || value > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

juce::String formatUiScale(float step)
{
    return juce::String(static_cast<double>(step), 2);
}

bool writeUiScale(const juce::File& file, float step)
{
    if (file == juce::File() || !std::isfinite(step) || !(step > 0.0f))
        return false;
    const auto folder = file.getParentDirectory();
    if (!folder.createDirectory().wasOk() || file.isDirectory())
        return false;

    // The temporary file lives beside the target, so taking the target's place is a rename on
    // the same volume; it is deleted again if anything fails.
    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return false;
        const auto text = formatUiScale(step);
        if (!out.write(text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.getFile().replaceFileIn(file);
}

} // namespace kf::ui
