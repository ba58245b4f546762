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

} // namespace kf::ui

KorvaFmEditor::KorvaFmEditor(KorvaFmProcessor& p) : juce::AudioProcessorEditor(p), panel(p)
{
    addAndMakeVisible(panel);
    panel.onScaleChosen = [this](float factor)
    {
        setUiScale(factor);
        // A failed write keeps the chosen size for this window; the next one opens as before.
        kf::ui::writeUiScale(kf::ui::uiSettingsFile(), kf::ui::nearestScaleStep(factor));
    };
    setUiScale(kf::ui::defaultUiScale());
}

KorvaFmEditor::~KorvaFmEditor() { panel.onScaleChosen = nullptr; }

void KorvaFmEditor::setUiScale(float factor)
{
    const float step = kf::ui::nearestScaleStep(factor);
    const auto& config = kf::ui::UiConfig::get();
    panel.setTransform(juce::AffineTransform::scale(step));
    panel.setBounds(0, 0, config.baseWidth, config.baseHeight);
    const auto size = kf::ui::windowSizeFor(step);
    setSize(size.getWidth(), size.getHeight());
    currentScale = step;
    panel.getUiSizeBox().setSelectedId(kf::ui::scaleStepIndex(step), juce::dontSendNotification);
}

void KorvaFmEditor::resized()
{
    // The panel keeps its logical size; its transform makes it fill the window.
    const auto& config = kf::ui::UiConfig::get();
    panel.setBounds(0, 0, config.baseWidth, config.baseHeight);
}
