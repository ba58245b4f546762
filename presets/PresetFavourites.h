#pragma once

#include "formats/PresetDocument.h"

#include <juce_core/juce_core.h>

#include <unordered_set>

namespace kf
{

// The player's favourite presets, kept in one small text file in the user preset folder.
//
// A star is keyed by what survives renaming and deleting files: a user preset (a file holding a
// single preset) by its preset name, which the player chose and which a file renamed outside
// the program keeps; a factory or pack preset by its name and a fingerprint of its sound
// (category, voice, parameter values), so that it is found again in whatever file and at
// whatever position it turns up (a bank renamed, re-imported, or with other banks deleted
// around it). Deleting a file leaves the stars of every other preset alone; its own star stays
// in the file and comes back if the same preset returns.
//
// The file is read whole and written whole through writeFileSafely (a temporary file beside it,
// which then replaces it), so a failed write leaves the old file as it was. A file that is not
// ours or is damaged (wrong first line, a line that does not read, not UTF-8, too large) is
// ignored: it is moved aside as "favourites.damaged" and a fresh file replaces it.
class PresetFavourites
{
public:
    static constexpr const char* fileName = "favourites.txt";
    static constexpr const char* damagedFileName = "favourites.damaged";
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

    // The file in that folder; an empty folder path keeps every star in memory only.
    explicit PresetFavourites(juce::File presetFolder);

    // The key of a preset. `single` is true for a user preset in a file of its own.
    static juce::String keyOf(const PresetData& preset, bool single);

    // Reads the file again (another instance of the plug-in may have changed it). A missing file
    // is an empty set; a damaged one is moved aside and recreated empty.
    void read();
    bool contains(const juce::String& key) const { return keys.count(key) != 0; }
    int count() const { return static_cast<int>(keys.size()); }

    // Adds or removes a key: the file is read again, changed and written. False when the file
    // could not be written; the stars in memory are then those of the file as it still is.
    bool set(const juce::String& key, bool favourite);

    const juce::File& getFile() const { return file; }

private:
    bool write(const std::unordered_set<juce::String>& toWrite) const;

    juce::File file;
    std::unordered_set<juce::String> keys;
};

} // namespace kf
