/*
 * Sets up a linear bar slider whose text label ignores the mouse, so a press on the number reaches
 * the slider beneath. That setting belongs to the label object and is lost when the label is
 * replaced, which is why it is applied both at construction and after a look-and-feel change.
 */
#include "ui/panel/ValueBox.h"

#include "ui/panel/KnobText.h"
#include "ui/theme/TavemarkTheme.h"

namespace kf::ui
{

namespace theme = tavemark::TavemarkTheme;

ValueBox::ValueBox() : TavemarkSlider(theme::accentBlue)
{
    setSliderStyle(juce::Slider::LinearBar);
    setTextBoxStyle(juce::Slider::TextBoxLeft, false, 82, 30);
    setTextBoxIsEditable(true);
    setColour(juce::Slider::backgroundColourId, theme::wellFill);
    setColour(juce::Slider::trackColourId, theme::accentCyan.withAlpha(0.28f));
    setColour(juce::Slider::textBoxTextColourId, theme::brightText);
    setColour(juce::Slider::textBoxOutlineColourId, theme::wellEdge);
    setColour(juce::Slider::textBoxBackgroundColourId, theme::fieldFill);
    letClicksThroughTextBox();
}

juce::String ValueBox::getTextFromValue(double value) { return knobtext::integer(value); }

void ValueBox::lookAndFeelChanged()
{
    // The base call has to come first: the label it creates is the one that must be changed.
    TavemarkSlider::lookAndFeelChanged(); // rebuilds the text box
    letClicksThroughTextBox();
}

void ValueBox::letClicksThroughTextBox()
{
    // The label is found by its type among the children. The second false extends the setting to
    // the label's own children.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Label*>(child) != nullptr)
            child->setInterceptsMouseClicks(false, false);
}

} // namespace kf::ui
