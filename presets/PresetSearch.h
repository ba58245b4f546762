#pragma once

#include "presets/PresetSource.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavemark
{

// Finds presets by what a player types: every word of the query must appear somewhere in an
// entry's name, category or group (its pack's name, or the sound category it is filed under),
// with letter case, accents and the width of full-width letters ignored, and katakana matching
// hiragana. The folded text of every entry is made once per list (rebuild); a keystroke then
// only folds the query and scans one contiguous buffer, so a list of many thousands of presets
// is searched in well under a millisecond. Message thread only, like the source it reads.
class PresetSearch
{
public:
    // Folds the text of every entry of the source; remembers the source's list revision.
    void rebuild(const PresetSource& source);
    // Whether the keys are those of the source's present list.
    bool isCurrentFor(const PresetSource& source) const noexcept
    {
        return built && builtRevision == source.listRevision();
    }
    int size() const noexcept { return static_cast<int>(offsets.empty() ? 0 : offsets.size() - 1); }

    // Indices of the entries that match every word of the query, in list order. A query without
    // words matches every entry. `keep`, when given, is asked about each match and may drop it.
    void find(const juce::String& query, std::vector<int>& results,
              const std::function<bool(int)>& keep = {}) const;

    // The text as the matcher compares it: lower case, accents removed (ß as ss, æ as ae),
    // full-width letters and digits as plain ones, katakana as hiragana; UTF-8.
    static std::string fold(const juce::String& text);
    // The query's words after folding (split at white space and control characters).
    static std::vector<std::string> words(const juce::String& query);

private:
    std::string buffer;          // every entry's key, one after the other
    std::vector<size_t> offsets; // entry i's key is buffer[offsets[i], offsets[i + 1])
    int builtRevision = 0;
    bool built = false;
};

} // namespace tavemark
