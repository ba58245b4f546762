#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kf::ui
{

// The number of the algorithm now played, in lime on a recessed well, beside the diagram of
// the ALG page. The panel keeps it as its nested AlgNumberView.
class AlgNumberView : public juce::Component
{
public:
    AlgNumberView();

    // Repaints when the number changes.
    void setNumber(int number);
    int getNumber() const noexcept { return number; }

    void paint(juce::Graphics& g) override;

private:
    int number = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlgNumberView)
};

} // namespace kf::ui
