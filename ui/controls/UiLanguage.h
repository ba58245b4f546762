#pragma once

#include <juce_core/juce_core.h>

// The editor speaks English or Japanese, chosen once per process from the system's display
// language (changing the system language takes effect when the host restarts).
namespace tavemark
{

// True unless the language tag, trimmed and lower-cased, is "ja" or starts with "ja-" or "ja_".
bool isEnglishLanguage(const juce::String& languageTag);

// The language of every bilingual text of the editor, computed on first use and cached.
bool uiIsEnglish();

} // namespace tavemark
