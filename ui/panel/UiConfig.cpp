/*
 * Snaps window scales to a fixed table of steps and picks the scale a window opens with. Saved
 * sizes, requested sizes and the size box's numbering all pass through the same nearest-step
 * search, so they agree on which step a value means.
 */
#include "ui/panel/UiConfig.h"

#include "ui/links/UiSettingsFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace kf::ui
{

const UiConfig& UiConfig::get()
{
    // Built on the first call; C++ makes that initialisation happen once even if several threads
    // arrive together.
    static const UiConfig config;
    return config;
}

float nearestScaleStep(float x)
{
    const auto& steps = UiConfig::get().scaleSteps;
    float best = steps.back();
    for (float s : steps)
        if (std::abs(s - x) < std::abs(best - x))
            best = s;
    return best;
}

int scaleStepIndex(float x)
{
    const auto& steps = UiConfig::get().scaleSteps;
    const float step = nearestScaleStep(x);
    // Exact float equality works here because step was copied from this same array. For 1.1 the
    // nearest step is 1.0, the fifth entry, so the result is 5.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == step)
            return static_cast<int>(i) + 1;
    return static_cast<int>(steps.size());
}

float chooseDefaultScale(std::optional<float> storedScale, std::optional<juce::Rectangle<int>> mainDisplayArea)
{
    const auto& config = UiConfig::get();
    // A stored zero or negative value counts as nothing stored.
    if (storedScale.has_value() && *storedScale > 0.0f)
        return nearestScaleStep(*storedScale);
    if (!mainDisplayArea.has_value())
        return nearestScaleStep(1.0f);

    // Largest first, so the first fit wins. On a 1440 x 900 area 1.75 needs 980 + 60 = 1040 in
    // height and fails; 1.5 needs 840 + 60 = 900 and 1350 in width, and is returned.
    for (auto it = config.scaleSteps.rbegin(); it != config.scaleSteps.rend(); ++it)
    {
        const float s = *it;
        if (static_cast<float>(config.baseHeight) * s + static_cast<float>(config.verticalMargin)
                <= static_cast<float>(mainDisplayArea->getHeight())
            && static_cast<float>(config.baseWidth) * s <= static_cast<float>(mainDisplayArea->getWidth()))
            return s;
    }
    return config.scaleSteps.front();
}

float defaultUiScale()
{
    std::optional<juce::Rectangle<int>> area;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->userArea;
    return chooseDefaultScale(readUiScale(uiSettingsFile()), area);
}

} // namespace kf::ui
