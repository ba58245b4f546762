#pragma once

#include <juce_core/juce_core.h>

// Where KORVA FM touches the operating system beyond what the framework hides: the user's
// folders, the display language and the rules for file names. Everything that differs between
// Windows and Linux is decided in Platform.cpp and nowhere else (the cryptographic random
// source of the preset files lives in formats/SystemRandom.cpp).
namespace kf::platform
{

// The user's application-data folder, as the framework names it: on Windows the roaming one
// (CSIDL_APPDATA), on Linux ~/.config. An empty File when the system cannot name it.
juce::File applicationDataFolder();

// The folder of user presets and packs: application data / "Tavemark" / "KORVA FM" / "Presets".
// With an empty base the result is an empty File, which never exists and cannot be created, so
// nothing is ever written relative to the host's working folder.
juce::File userPresetFolder(const juce::File& applicationData);
juce::File userPresetFolder();

// The folder of the editor's "ui.settings" file: application data / "KorvaFM".
juce::File uiSettingsFolder(const juce::File& applicationData);
juce::File uiSettingsFolder();

// The operating system's display language as a tag such as "ja-JP" or "en-US": on Windows the
// first of the user's preferred UI languages; on Linux the locale of messages named by LC_ALL,
// LC_MESSAGES or LANG (the first one set). "en" when the system names none.
juce::String displayLanguage();

// Whether the path names an ordinary file (a symbolic link counts as what it points to). Named
// pipes, sockets and devices are not: reading one may block forever or never end.
bool isRegularFile(const juce::File& file);

// The base name of a picked file: its name after the last path separator of this system (on
// Windows "\" and "/"), without the last extension. "Banks/ROM1A.syx" gives "ROM1A".
juce::String fileBaseName(const juce::String& path);

// Text made into a file name this system accepts: surrounding whitespace removed, the
// characters " # @ , ; : < > * ^ | ? \ / removed, cut to 128 characters keeping a trailing
// extension, "Preset" when nothing is left. On Windows control characters are removed as well
// and a reserved device name (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, in any case, also
// before a dot) gets an underscore appended, since a file of that name would open the device.
juce::String legalFileName(const juce::String& text);

} // namespace kf::platform
