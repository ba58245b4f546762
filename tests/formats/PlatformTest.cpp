/*
 * Checks the answers that depend on the operating system: where presets and settings go, which
 * language to show, and how file names are split and cleaned. Folder and locale tests read or
 * change the real environment of the process, while the name tests work on text alone. Shared
 * tables hold the rules common to all systems, and the conditional blocks hold those that differ
 * on Windows.
 */
#include "formats/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

using kf::platform::fileBaseName;
using kf::platform::legalFileName;

// The folder the system itself names for application data, as a user of this machine sees it.
juce::File expectedApplicationData()
{
#if JUCE_WINDOWS
    // Taken from the environment directly, so the folder under test is compared with a second
    // source.
    return juce::File(juce::SystemStats::getEnvironmentVariable("APPDATA", {}));
#else
    // The framework's Linux rule: ~/.config, whatever $XDG_CONFIG_HOME says.
    return juce::File(juce::SystemStats::getEnvironmentVariable("HOME", {})).getChildFile(".config");
#endif
}

TEST(PlatformFolders, PresetAndSettingsFoldersSitInTheUsersApplicationDataFolder)
{
    auto appData = kf::platform::applicationDataFolder();
    // Stops here on an empty folder, as the comparisons below would say nothing about real paths.
    ASSERT_NE(appData, juce::File());
    EXPECT_EQ(appData, expectedApplicationData());
#if JUCE_WINDOWS
    // The roaming folder, not the local one that stays on the machine.
    EXPECT_TRUE(appData.getFullPathName().endsWithIgnoreCase("\\AppData\\Roaming"))
        << appData.getFullPathName();
#endif

    auto presets = kf::platform::userPresetFolder();
    EXPECT_EQ(presets.getFileName(), "Presets");
    EXPECT_EQ(presets.getParentDirectory().getFileName(), "KORVA FM");
    EXPECT_EQ(presets.getParentDirectory().getParentDirectory().getFileName(), "Tavemark");
    // The preset folder lies exactly three levels below the application data folder, and the
    // settings folder directly in it, on a branch of its own.
    EXPECT_EQ(presets.getParentDirectory().getParentDirectory().getParentDirectory(), appData);

    auto settings = kf::platform::uiSettingsFolder();
    EXPECT_EQ(settings.getFileName(), "KorvaFM");
    EXPECT_EQ(settings.getParentDirectory(), appData);
}

// An empty base must come back empty instead of gaining subfolder names, since a path built on
// nothing could point somewhere unintended. Creating the empty path then fails, which callers can
// detect.
TEST(PlatformFolders, WithoutAnApplicationDataFolderNothingCanBeCreated)
{
    auto presets = kf::platform::userPresetFolder(juce::File());
    EXPECT_EQ(presets, juce::File());
    EXPECT_FALSE(presets.exists());
    EXPECT_TRUE(presets.createDirectory().failed());
    EXPECT_EQ(kf::platform::uiSettingsFolder(juce::File()), juce::File());
}

#if !JUCE_WINDOWS
// Sets the locale variables for one case and puts the previous values back.
class LocaleEnvironment
{
public:
    // A null argument removes the variable; an empty string sets it to empty, which is a separate
    // case in the table below.
    LocaleEnvironment(const char* lcAll, const char* lcMessages, const char* lang)
    {
        const char* values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i)
        {
            // The value is copied into a string before the variable changes, because the pointer
            // from getenv may no longer be valid after setenv.
            const char* old = std::getenv(kNames[i]);
            // An empty optional means the variable was not set, so the destructor removes it again
            // rather than leaving it empty.
            saved[i] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
            set(kNames[i], values[i]);
        }
    }
    ~LocaleEnvironment()
    {
        for (int i = 0; i < 3; ++i)
            set(kNames[i], saved[i] ? saved[i]->c_str() : nullptr);
    }

private:
    // The third argument of setenv asks it to replace an existing value; without that, a locale
    // already set on the machine would stay in force.
    static void set(const char* name, const char* value)
    {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // In the order of the constructor's values array, as both are walked with one index.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
};

// LC_ALL goes before LC_MESSAGES and that before LANG, and an empty value counts as not set. The
// encoding after a dot and the modifier after an at sign are cut: "de_DE@euro" gives "de_DE". C,
// POSIX and no locale at all give "en".
TEST(PlatformLanguage, LinuxTakesTheMessagesLocaleFromTheEnvironment)
{
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", "ja_JP"},
        {nullptr, "ja_JP.eucJP", "en_US.UTF-8", "ja_JP"},
        {"de_DE@euro", "ja_JP.UTF-8", "ja_JP.UTF-8", "de_DE"},
        {"", "", "ja", "ja"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases)
    {
        // Has to be a named object: a temporary would restore the old locale before the next line
        // asks for the language.
        LocaleEnvironment environment(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(kf::platform::displayLanguage(), c.language) << (c.lang != nullptr ? c.lang : "-");
    }
}
#endif

// Runs with the machine's own locale, so it checks the form and not a certain language. Two
// leading letters are enough, which lets both "ja" and "ja_JP" pass.
TEST(PlatformLanguage, DisplayLanguageIsALanguageTag)
{
    auto language = kf::platform::displayLanguage();
    ASSERT_GE(language.length(), 2) << language;
    EXPECT_TRUE(language.substring(0, 2).containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        << language;
}

TEST(PlatformNames, BaseNameOfAPickedFile)
{
    struct Case
    {
        const char* path;
        const char* baseName;
    };
    // Only the last extension goes, so "Rom.1A.syx" keeps its first dot, and a dot in a folder
    // name such as "v2.0" does not count. A name that is nothing but an extension gives an empty
    // base name.
    const Case common[] = {
        {"Rom1A.syx", "Rom1A"},
        {"Banks/Rom1A.syx", "Rom1A"},
        {"/home/me/Banks/Rom.1A.syx", "Rom.1A"},
        {"/home/me/v2.0/bank", "bank"},
        {"/home/me/Banks/.syx", ""},
        {"My Pads.kvfm", "My Pads"},
    };
    for (const auto& c : common)
        EXPECT_EQ(fileBaseName(c.path), c.baseName) << c.path;

#if JUCE_WINDOWS
    EXPECT_EQ(fileBaseName("C:\\Users\\me\\Banks\\Rom.1A.syx"), "Rom.1A");
    EXPECT_EQ(fileBaseName("C:\\Users\\me\\v2.0\\bank"), "bank");
    // Both separators count on Windows, even mixed in one path.
    EXPECT_EQ(fileBaseName("D:/Banks\\mixed/Rom1A.syx"), "Rom1A");
#else
    // A backslash is an ordinary character of a Linux file name.
    EXPECT_EQ(fileBaseName("/home/me/odd\\name.syx"), "odd\\name");
#endif
}

TEST(PlatformNames, LegalFileNames)
{
    struct Case
    {
        const char* text;
        const char* name;
    };
    const Case common[] = {
        {"  Warm Pad  ", "Warm Pad"},
        {"a\"b#c@d,e;f:g<h>i*j^k|l?m\\n/o", "abcdefghijklmno"},
        {"   ", "Preset"},
        {"?*/", "Preset"},
        {"Bells 2.0", "Bells 2.0"},
    };
    for (const auto& c : common)
        EXPECT_EQ(legalFileName(c.text), c.name) << c.text;

    // Long names are cut to 128 characters and keep their extension.
    auto longName = legalFileName(juce::String::repeatedString("x", 200) + ".syx");
    // The 204 characters are cut in the middle: 124 times x and the 4 of ".syx" make 128.
    EXPECT_EQ(longName.length(), 128);
    EXPECT_TRUE(longName.endsWith("x.syx"));

#if JUCE_WINDOWS
    // Device names are matched without regard to case and as the whole base name, so "AUXILIARY"
    // stays. The underscore goes before the extension, as in "Nul_.mid", and control characters
    // are dropped.
    const Case windows[] = {
        {"AUX", "AUX_"},
        {"con", "con_"},
        {"Nul.mid", "Nul_.mid"},
        {"COM1", "COM1_"},
        {"lpt9", "lpt9_"},
        {"COM0", "COM0"},
        {"AUXILIARY", "AUXILIARY"},
        {"Tab\tName\x01", "TabName"},
    };
    for (const auto& c : windows)
        EXPECT_EQ(legalFileName(c.text), c.name) << c.text;
#else
    // Names that are devices on Windows are ordinary file names here.
    EXPECT_EQ(legalFileName("AUX"), "AUX");
    // A tab is kept here, while the Windows table expects it to be removed.
    EXPECT_EQ(legalFileName("Tab\tName"), "Tab\tName");
#endif
}

} // namespace
