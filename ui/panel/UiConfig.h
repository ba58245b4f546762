#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace kf::ui
{

// The editor's fixed sizes and the steps its window scales in; created on first use and never
// changed afterwards.
struct UiConfig
{
    static constexpr int kNumScaleSteps = 9;

    // Ascending. 1.75 and 2.0 serve today's high-resolution displays; a stored size keeps
    // meaning the step it named when it was written.
    std::array<float, kNumScaleSteps> scaleSteps{0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
    int baseWidth = 900;
    int baseHeight = 560;
    int verticalMargin = 60; // room for the host's window frame when choosing a default size

    static const UiConfig& get();
};

// The step closest to x. The candidate starts as the largest step and the steps are scanned
// from the smallest up; a step wins only when it is strictly closer, so a tie keeps the
// earlier candidate.
float nearestScaleStep(float x);

// The 1-based position of the step nearest x (the "ui-size" box's item id).
int scaleStepIndex(float x);

// The window's opening scale: the stored size when there is one (its nearest step); otherwise
// the largest step whose window, with the vertical margin, fits the main display's user area
// (the smallest step when none fits); the step nearest 1.0 when no display is known.
float chooseDefaultScale(std::optional<float> storedScale, std::optional<juce::Rectangle<int>> mainDisplayArea);

// The same rule on this system: the "ui.settings" file and the main display.
float defaultUiScale();

} // namespace kf::ui
