#pragma once

#include "ui/standalone/KeyboardStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace kf::ui
{

// What the Standalone's window holds: the processor's editor as the plug-in shows it, with the
// keyboard strip below it at the editor's scale. The content follows the editor's size (a new
// size step resizes both) and plays the computer keyboard from whichever window it sits in.
class StandaloneContent : public juce::Component, private juce::ComponentListener
{
public:
    explicit StandaloneContent(KorvaFmProcessor& processor);
    ~StandaloneContent() override;

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    KeyboardStrip& getStrip() noexcept { return strip; }
    // The editor's scale, from its width (the panel is 900 wide at 100 %).
    float getScale() const noexcept;

    void resized() override;
    void parentHierarchyChanged() override;

private:
    void componentMovedOrResized(juce::Component& c, bool wasMoved, bool wasResized) override;
    void attachComputerKeyboard();
    void fitToEditor();

    KorvaFmProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    KeyboardStrip strip;
    juce::Component::SafePointer<juce::Component> keyWindow; // where the computer keyboard listens

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandaloneContent)
};

// The Standalone's opening scale: the stored size when there is one (its nearest step);
// otherwise the largest step at which the panel and the strip below it, with the vertical
// margin, fit the display's user area (the smallest step when none fits); 1.0 with no display.
float standaloneOpeningScale(std::optional<float> storedScale,
                             std::optional<juce::Rectangle<int>> displayArea);

} // namespace kf::ui
