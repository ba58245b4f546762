/*
 * Builds live controls from the layout table and keeps them in step with the page shown. Each make
 * function reads a control's row, constructs the widget and passes it to adopt, whose call to add
 * places it and registers it with the panel; only then is it bound to its parameter. The section
 * keeps the keys of its controls, and showPage walks them but asks the panel for the component
 * behind each one. The static helpers serve the refresh, writing alpha and enablement only on a
 * real change.
 */
#include "ui/panel/PanelSection.h"

#include "state/Parameters.h"
#include "ui/controls/UiLanguage.h"
#include "ui/panel/HelpTexts.h"
#include "ui/panel/KnobText.h"
#include "ui/panel/KorvaFmPanel.h"

#include <cmath>

namespace kf::ui
{

namespace
{

using tavemark::TavemarkHardwareKnob;
using Apvts = juce::AudioProcessorValueTreeState;

// The knob faces of the table's knob styles (TavemarkKnob's accent styles).
int faceStyle(layout::Style style)
{
    // A style without a case of its own gets face 0.
    switch (style)
    {
        case layout::Style::spatialKnob: return 2;
        case layout::Style::outKnob: return 3;
        default: return 0;
    }
}

} // namespace

PanelSection::PanelSection(KorvaFmPanel& p, layout::Section s)
    : panel(p), parameters(p.getParameters()), section(s)
{
    // Must come before any control is added: local() subtracts this position when add() places a
    // control.
    setBounds(layout::sectionArea(s));
    // A see-through group: a point between its controls belongs to whatever lies below.
    setInterceptsMouseClicks(false, true);
}

PanelSection::~PanelSection() = default;

void PanelSection::add(layout::Ctl key, juce::Component& c)
{
    const auto& row = layout::control(key);
    jassert(row.section == section); // the table puts every control in one section
    c.setComponentID(row.id);
    if (row.name != nullptr)
        c.setName(row.name);
    c.setTitle(row.title);
    // The help is taken in the language in force when the control is added.
    const auto help = helpText(key, tavemark::uiIsEnglish());
    if (help.isNotEmpty())
        c.setDescription(help);
    // The table gives panel coordinates, while a child's bounds are relative to this section.
    c.setBounds(local(row.bounds));
    addChildComponent(c);
    keys.push_back(key);
    panel.registerControl(key, c);
}

void PanelSection::showPage(int page)
{
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto& row = layout::control(keys[i]);
        if (auto* c = panel.findControl(keys[i]))
            c->setVisible(layout::showsOn(row.pages, page));
    }
}

void PanelSection::refresh(const PanelTick&) {}

TavemarkHardwareKnob& PanelSection::makeKnob(layout::Ctl key)
{
    const auto& row = layout::control(key);
    std::function<juce::String(double)> format;
    // A row whose text kind has no case leaves format empty, and the knob receives an empty
    // function.
    switch (row.text)
    {
        case layout::ValueText::integer: format = knobtext::integer; break;
        case layout::ValueText::vibrato: format = knobtext::vibrato; break;
        case layout::ValueText::timbre: format = knobtext::timbre; break;
        case layout::ValueText::lfoDelay: format = knobtext::lfoDelay; break;
        case layout::ValueText::outGain: format = knobtext::outGain; break;
        case layout::ValueText::lfoRate:
            // The text follows LFO SYNC; the LFO page re-reads it when SYNC changes.
            format = [this](double v) { return knobtext::lfoRate(v, parameters.isOn(params::lfoSync)); };
            break;
    }
    const int options = TavemarkHardwareKnob::optionBezel
                        | (row.fadesWhenDisabled ? TavemarkHardwareKnob::optionFadeWhenDisabled : 0);
    auto& knob = adopt(key, std::make_unique<TavemarkHardwareKnob>(faceStyle(row.style), std::move(format), options));
    // Runs after adopt, so the id replaces any name add() took from the row.
    knob.setName(row.id);
    if (row.parameter != layout::noParameter && !row.perOperator)
        sliderAttachments.push_back(
            std::make_unique<Apvts::SliderAttachment>(parameters.state(), params::idOf(row.parameter), knob));
    return knob;
}

tavemark::TavemarkSelectButton& PanelSection::makeSelectButton(layout::Ctl key)
{
    const auto& row = layout::control(key);
    // Name and labels may be null in the row: the name falls back to the id, the labels to an
    // empty string.
    auto& button = adopt(key, std::make_unique<tavemark::TavemarkSelectButton>(
                                  row.name != nullptr ? row.name : row.id, row.label != nullptr ? row.label : "",
                                  row.subLabel != nullptr ? row.subLabel : ""));
    if (row.parameter != layout::noParameter)
    {
        const int parameter = row.parameter;
        const float value = static_cast<float>(row.value);
        // The handler only writes the parameter; the light is set separately by lightChoice, from
        // the value it is given.
        button.onClick = [this, parameter, value] { panel.setParameterValue(parameter, value); };
    }
    return button;
}

tavemark::TavemarkLedButton& PanelSection::makeLedButton(layout::Ctl key)
{
    // The row must carry a name, a label and a real parameter, since there is no fallback here as
    // there is in makeSelectButton.
    const auto& row = layout::control(key);
    auto& button = adopt(key, std::make_unique<tavemark::TavemarkLedButton>(row.name, row.label));
    buttonAttachments.push_back(
        std::make_unique<Apvts::ButtonAttachment>(parameters.state(), params::idOf(row.parameter), button));
    return button;
}

void PanelSection::lightChoice(tavemark::TavemarkSelectButton& button, layout::Ctl key, int value)
{
    button.setLit(value == layout::control(key).value);
}

void PanelSection::setAlphaIfChanged(juce::Component& c, float alpha)
{
    // Components store alpha as a byte, so comparing floats would see changes that are not there.
    // For 0.35, 89.25 rounds to 89 and getAlpha() then returns about 0.349; both sides give 89 and
    // nothing is set.
    if (juce::roundToInt(c.getAlpha() * 255.0f) != juce::roundToInt(alpha * 255.0f))
        c.setAlpha(alpha);
}

void PanelSection::setEnabledIfChanged(int& last, bool enabled, std::initializer_list<juce::Component*> components)
{
    // last is an int rather than a bool so that a start value such as -1 matches neither state and
    // lets the first call through.
    if (last == static_cast<int>(enabled))
        return;
    last = static_cast<int>(enabled);
    for (auto* c : components)
        c->setEnabled(enabled);
}

juce::Rectangle<int> PanelSection::local(juce::Rectangle<int> panelArea) const
{
    // With the section at (100, 40), a panel rectangle at (130, 60) becomes (30, 20); its size
    // stays the same.
    return panelArea - getPosition();
}

int PanelSection::roundedIndex(float raw)
{
    // Converting NaN or infinity to int is undefined, hence the test first. In the default
    // rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
    return std::isfinite(raw) ? static_cast<int>(std::nearbyint(raw)) : 0;
}

} // namespace kf::ui
