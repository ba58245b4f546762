#include "ui/controls/UiLanguage.h"

#include "formats/Platform.h"

namespace kf::ui
{

bool isEnglishLanguage(const juce::String& languageTag)
{
    const auto tag = languageTag.trim().toLowerCase();
    const bool japanese = tag == "ja" || tag.startsWith("ja-") || tag.startsWith("ja_");
    return !japanese;
}

} // namespace kf::ui

bool uiIsEnglish()
{
    static const bool english = kf::ui::isEnglishLanguage(kf::platform::displayLanguage());
    return english;
}
