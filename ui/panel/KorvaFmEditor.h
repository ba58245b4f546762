#pragma once

#include "ui/panel/KorvaFmPanel.h"
#include "ui/window/RepaintPacer.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kf::ui
{

// The plug-in window: one child, the panel, laid out in fixed 900 x 560 coordinates and scaled
// as a whole to one of the window-size steps. The window opens at the size the user chose last
// (or one that fits the main display) and stores every size chosen in the panel's size box.
class KorvaFmEditor : public juce::AudioProcessorEditor
{
public:
    explicit KorvaFmEditor(kf::KorvaFmProcessor& processor);
    ~KorvaFmEditor() override;

    // Scales the window to the step nearest `factor` and shows that step in the size box.
    void setUiScale(float factor);
    float getUiScale() const noexcept { return currentScale; }

    KorvaFmPanel& getPanel() noexcept { return panel; }
    const RepaintPacer& getRepaintPacer() const noexcept { return repaintPacer; }

    void resized() override;

private:
    KorvaFmPanel panel;
    float currentScale = 1.0f;
    // Repaints on its own tick where the display reports no vertical blank (Wine, remote desktops).
    RepaintPacer repaintPacer{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KorvaFmEditor)
};

// The window size for a scale step: 900 × s by 560 × s, each rounded to the nearest integer
// with halves to even.
juce::Rectangle<int> windowSizeFor(float step);
} // namespace kf::ui
