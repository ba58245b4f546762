/*
 * Picks English or Japanese from a language tag; an empty or unknown tag means English.
 */
#include "ui/controls/UiLanguage.h"

#include "formats/Platform.h"

namespace tavemark
{

bool isEnglishLanguage(const juce::String& languageTag)
{
    const auto tag = languageTag.trim().toLowerCase();
    // The separator keeps longer codes out: "ja-JP" is Japanese, "jav" is not.
    const bool japanese = tag == "ja" || tag.startsWith("ja-") || tag.startsWith("ja_");
    return !japanese;
}

bool uiIsEnglish()
{
    static const bool english = isEnglishLanguage(kf::platform::displayLanguage());
    return english;
}

} // namespace tavemark
