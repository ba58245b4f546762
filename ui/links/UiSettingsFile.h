#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kf::ui
{

// The editor's one per-user setting, the window scale, kept as a single line of text
// ("1.25") in "ui.settings" in the "KorvaFM" folder of the user's application-data folder.

// The settings file below an application-data folder; an empty File (which never exists and
// cannot be written) when the folder is unknown.
juce::File uiSettingsFile(const juce::File& applicationData);
juce::File uiSettingsFile();

// The stored scale factor: the file's whole text, trimmed, as a decimal number above 0.
// A missing file, a folder in its place, an unreadable, empty, oversized or foreign file, or a
// number that is 0, negative or not finite all mean "no stored size".
std::optional<float> readUiScale(const juce::File& file);

// Replaces the file's content with the step, written with two decimals, creating the folder if
// needed. The text goes to a temporary file beside it first, which then takes the file's place,
// so the old content is only ever replaced by a complete new one. False when the folder cannot
// be made or the file cannot be replaced; the previous file (or none) is then left as it was.
bool writeUiScale(const juce::File& file, float step);

// The text written for a step: two decimals, a dot as the decimal separator.
juce::String formatUiScale(float step);

} // namespace kf::ui
