/*
 * Shows the playing algorithm and edits one operator at a time. Clicks go to the panel, which
 * changes the algorithm or the selection; the results come back through refresh with each tick's
 * snapshot. Binding is a separate step: bindOperator ties the same three controls to another
 * operator's parameters, while refresh updates only what is drawn.
 */
#include "ui/panel/sections/AlgPage.h"

#include "state/Parameters.h"
#include "ui/panel/KnobText.h"
#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

namespace
{

using layout::Ctl;
using Apvts = juce::AudioProcessorValueTreeState;

constexpr float carrierPlaceAlpha = 0.35f; // PLACE on a carrier does nothing

// The parameter of a per-operator control of the table for operator op.
const juce::String& operatorParameter(Ctl key, int op)
{
    // The distance from OP1's opOn is used directly as an OpParam, so opOn has to be 0 and the
    // parameters of an operator have to lie in the order of that enum. The same offset is then
    // looked up for operator op.
    const int which = layout::control(key).parameter - params::opIndex(1, params::opOn); // the table names OP1's
    return params::idOf(params::opIndex(op, static_cast<params::OpParam>(which)));
}

} // namespace

AlgPage::AlgPage(KorvaFmPanel& p) : PanelSection(p, layout::Section::algPage)
{
    makeSelectButton(Ctl::algPrev).onClick = [this] { panel.stepAlgorithm(-1); };
    makeSelectButton(Ctl::algNext).onClick = [this] { panel.stepAlgorithm(+1); };
    number = &adopt(Ctl::algNumber, std::make_unique<AlgNumberView>());
    source = &adopt(Ctl::algSource, std::make_unique<AlgSourceView>());
    diagram = &adopt(Ctl::algDiagram, std::make_unique<AlgDiagramView>());
    diagram->onSelect = [this](int op) { panel.selectOperator(op); };
    diagram->onToggle = [this](int op) { panel.toggleOperator(op); };
    wave = &adopt(Ctl::opWave, std::make_unique<juce::ComboBox>());
    wave->addItemList(params::waveNames(), 1);
    waveView = &adopt(Ctl::opWaveView, std::make_unique<WaveView>());
    feedback = &makeKnob(Ctl::opFb);
    place = &makeKnob(Ctl::opPlace);
}

void AlgPage::bindOperator(int op)
{
    const int n = juce::jlimit(1, 6, op);
    // All old attachments go before new ones are made. A new attachment sets its control to the
    // new operator's value at once, and an old one still listening would write that value into the
    // previous operator's parameter.
    waveAttachment.reset();
    feedbackAttachment.reset();
    placeAttachment.reset();
    auto& state = parameters.state();
    waveAttachment = std::make_unique<Apvts::ComboBoxAttachment>(state, operatorParameter(Ctl::opWave, n), *wave);
    feedbackAttachment = std::make_unique<Apvts::SliderAttachment>(state, operatorParameter(Ctl::opFb, n), *feedback);
    placeAttachment = std::make_unique<Apvts::SliderAttachment>(state, operatorParameter(Ctl::opPlace, n), *place);
    // The formatters are set before the texts are refreshed, so the newly bound values are shown
    // as integers.
    feedback->valueFormatter = knobtext::integer;
    place->valueFormatter = knobtext::integer;
    feedback->refreshValueText();
    place->refreshValueText();
}

void AlgPage::repaintOperatorCaption() { panel.repaint(layout::kOperatorCaption); }

juce::String AlgPage::sourceText(int shownType, const EditorSnapshot::Voice& voice)
{
    if (shownType == -1)
        return voice.imported ? "DX7 VOICE: " + juce::String(voice.importedAlgorithmNumber) : juce::String();
    // shownType only chooses between the two forms of the line; the name comes from
    // voice.typeIndex. With an imported voice behind a shown TYPE, the number is still the
    // imported one.
    const int algorithmNumber = voice.imported ? voice.importedAlgorithmNumber : voice.typeAlgorithmNumber;
    return params::typeNames()[voice.typeIndex] + ": " + juce::String(algorithmNumber);
}

void AlgPage::refresh(const PanelTick& tick)
{
    const auto& voice = tick.snapshot.voice;
    const int algorithm = voice.effectiveAlgorithm;
    // Algorithms are counted from 0 inside and from 1 on screen, so index 4 is shown as 5.
    if (tick.algorithmChanged)
    {
        number->setNumber(algorithm + 1);
        number->repaint();
        panel.repaint(layout::control(Ctl::algSource).bounds);
    }

    source->setText(sourceText(tick.shownType, voice));

    // The diagram's setters repaint it only for a value that differs.
    const int op = juce::jlimit(1, 6, tick.selectedOperator);
    diagram->setAlgorithm(juce::jlimit(0, 31, algorithm));
    diagram->setOpOn(voice.opOn);
    diagram->setOpFeedback(voice.opFeedback);
    diagram->setSelectedOp(op);

    // Kept as 0 or 1 so that the initial -1 of lastPlaceCarrier matches neither and the first
    // refresh sets the knob's alpha. Later, a new algorithm can change the carrier role without a
    // new selection, so both values are compared.
    const int carrier = isCarrierOperator(algorithm, tick.selectedOperator) ? 1 : 0;
    if (carrier != lastPlaceCarrier || tick.selectedOperator != lastPlaceOperator)
    {
        lastPlaceCarrier = carrier;
        lastPlaceOperator = tick.selectedOperator;
        setAlphaIfChanged(*place, carrier != 0 ? carrierPlaceAlpha : 1.0f);
    }

    waveView->setWave(voice.opWave[static_cast<size_t>(tick.selectedOperator - 1)]);
}

} // namespace kf::ui
