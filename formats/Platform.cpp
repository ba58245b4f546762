#include "formats/Platform.h"

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace kf::platform
{

namespace
{

#if JUCE_WINDOWS
constexpr bool kWindowsNames = true;
#else
constexpr bool kWindowsNames = false;
#endif

// Windows opens a device for these names whatever extension follows them.
bool isReservedDeviceName(const juce::String& name)
{
    auto stem = name.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();
    static const juce::StringArray plain{"CON", "PRN", "AUX", "NUL"};
    if (plain.contains(stem))
        return true;
    return stem.length() == 4 && (stem.startsWith("COM") || stem.startsWith("LPT")) &&
           stem.getLastCharacter() >= '1' && stem.getLastCharacter() <= '9';
}

juce::String withoutControlCharacters(const juce::String& text)
{
    juce::String result;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p != 0x7f)
            result << juce::String::charToString(*p);
    return result;
}

} // namespace

juce::File applicationDataFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    return folder.getFullPathName().isEmpty() ? juce::File() : folder;
}

juce::File userPresetFolder(const juce::File& applicationData)
{
    if (applicationData.getFullPathName().isEmpty())
        return {};
    return applicationData.getChildFile("Tavemark").getChildFile("KORVA FM").getChildFile("Presets");
}

juce::File userPresetFolder()
{
    return userPresetFolder(applicationDataFolder());
}

juce::File uiSettingsFolder(const juce::File& applicationData)
{
    if (applicationData.getFullPathName().isEmpty())
        return {};
    return applicationData.getChildFile("KorvaFM");
}

juce::File uiSettingsFolder()
{
    return uiSettingsFolder(applicationDataFolder());
}

juce::String displayLanguage()
{
#if JUCE_WINDOWS
    // The framework asks GetUserPreferredUILanguages and takes its first entry (or gives "en").
    auto language = juce::SystemStats::getDisplayLanguage().trim();
#else
    // The framework's Linux answer is the locale's descriptive name ("Japanese"), or "-ISO" for
    // a locale that is not installed; the tag comes from the environment instead, in POSIX's
    // order of precedence for messages: "ja_JP.UTF-8" gives "ja_JP".
    juce::String language;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        auto value = juce::SystemStats::getEnvironmentVariable(variable, {}).trim();
        if (value.isNotEmpty())
        {
            language = value.upToFirstOccurrenceOf(".", false, false).upToFirstOccurrenceOf("@", false, false);
            break;
        }
    }
    if (language == "C" || language == "POSIX")
        language = {};
#endif
    return language.isEmpty() ? juce::String("en") : language;
}

bool isRegularFile(const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;
#if JUCE_WINDOWS
    // A folder listing on Windows holds files and folders only; pipes and devices live in
    // namespaces of their own.
    return file.existsAsFile();
#else
    struct stat info;
    return stat(path.toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

juce::String fileBaseName(const juce::String& path)
{
    auto separators = kWindowsNames ? juce::String("\\/") : juce::String("/");
    int nameStart = 0;
    for (int i = path.length(); --i >= 0;)
        if (separators.containsChar(path[i]))
        {
            nameStart = i + 1;
            break;
        }
    auto name = path.substring(nameStart);
    auto dot = name.lastIndexOfChar('.');
    return dot >= 0 ? name.substring(0, dot) : name;
}

juce::String legalFileName(const juce::String& text)
{
    auto name = text.trim();
    if (kWindowsNames)
        name = withoutControlCharacters(name);
    // The framework's rule removes exactly the characters listed in the header and keeps a
    // trailing extension when it cuts the name to 128 characters.
    name = juce::File::createLegalFileName(name);
    if (name.isEmpty())
        return "Preset";
    if (kWindowsNames && isReservedDeviceName(name))
        name = name.upToFirstOccurrenceOf(".", false, false) + "_" +
               name.fromFirstOccurrenceOf(".", true, false);
    return name;
}

} // namespace kf::platform
