#include "ui/panel/KorvaFmEditor.h"

#include "ui/links/UiSettingsFile.h"
#include "ui/panel/KnobText.h"
#include "ui/panel/UiConfig.h"

namespace kf::ui
{

juce::Rectangle<int> windowSizeFor(float step)
{
    const auto& config = UiConfig::get();
    return {static_cast<int>(knobtext::roundHalfEven(static_cast<double>(config.baseWidth) * step)),
            static_cast<int>(knobtext::roundHalfEven(static_cast<double>(config.baseHeight) * step))};
}

KorvaFmEditor::KorvaFmEditor(kf::KorvaFmProcessor& p) : juce::AudioProcessorEditor(p), panel(p)
{
    addAndMakeVisible(panel);
    panel.onScaleChosen = [this](float factor)
    {
        setUiScale(factor);
        // A failed write keeps the chosen size for this window; the next one opens as before.
        writeUiScale(uiSettingsFile(), nearestScaleStep(factor));
    };
    setUiScale(defaultUiScale());
}

KorvaFmEditor::~KorvaFmEditor() { panel.onScaleChosen = nullptr; }

void KorvaFmEditor::setUiScale(float factor)
{
    const float step = nearestScaleStep(factor);
    const auto& config = UiConfig::get();
    panel.setTransform(juce::AffineTransform::scale(step));
    panel.setBounds(0, 0, config.baseWidth, config.baseHeight);
    const auto size = windowSizeFor(step);
    setSize(size.getWidth(), size.getHeight());
    currentScale = step;
    panel.getUiSizeBox().setSelectedId(scaleStepIndex(step), juce::dontSendNotification);
}

void KorvaFmEditor::resized()
{
    // The panel keeps its logical size; its transform makes it fill the window.
    const auto& config = UiConfig::get();
    panel.setBounds(0, 0, config.baseWidth, config.baseHeight);
}

} // namespace kf::ui
