#pragma once

#include "ui/panel/PanelSection.h"
#include "ui/views/AlgDiagramView.h"
#include "ui/views/AlgNumberView.h"
#include "ui/views/AlgSourceView.h"
#include "ui/views/WaveView.h"

namespace kf::ui
{

// The ALG page: the algorithm that plays (steps, number, where it comes from, the diagram that
// also selects and switches operators) and the selected operator's waveform, FEEDBACK and
// PLACE, whose controls are bound to that operator's parameters.
class AlgPage : public PanelSection
{
public:
    explicit AlgPage(KorvaFmPanel& panel);

    // Binds the wave box and the FEEDBACK and PLACE knobs to operator op (1..6).
    void bindOperator(int op);
    // The operator caption ("OP 3") is part of the panel's picture; its area is repainted.
    void repaintOperatorCaption();

    void refresh(const PanelTick& tick) override;

    // The line beside the algorithm number: "DX7 VOICE: 12" while an imported voice is shown
    // (shownType −1; empty without a voice), otherwise the TYPE's name and the number of the
    // algorithm the voice brings ("E.PIANO: 5").
    static juce::String sourceText(int shownType, const EditorSnapshot::Voice& voice);

private:
    AlgNumberView* number = nullptr;
    AlgSourceView* source = nullptr;
    AlgDiagramView* diagram = nullptr;
    juce::ComboBox* wave = nullptr;
    WaveView* waveView = nullptr;
    tavemark::TavemarkHardwareKnob* feedback = nullptr;
    tavemark::TavemarkHardwareKnob* place = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> waveAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> feedbackAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> placeAttachment;
    int lastPlaceCarrier = -1, lastPlaceOperator = -1;
};

} // namespace kf::ui
