#pragma once

#include "ui/controls/TavemarkSlider.h"

namespace kf::ui
{

// The DEPTH box: a bar with its value as an integer; the whole box is a drag area, so its text
// box lets clicks through (again after every rebuild of the text box).
class ValueBox : public tavemark::TavemarkSlider
{
public:
    ValueBox();
    juce::String getTextFromValue(double value) override;
    void lookAndFeelChanged() override;

private:
    void letClicksThroughTextBox();
};

} // namespace kf::ui
