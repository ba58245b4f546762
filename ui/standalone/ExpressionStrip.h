#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kf::ui
{

// A touch strip in a recessed well: pressing or dragging sets the value from the height of the
// pointer (top = highest). The pitch-bend kind sends 0..16383 and springs back to its centre
// (8192) when let go; the wheel kind sends 0..127 and stays. onValue hears every change of the
// value sent, and only changes.
class ExpressionStrip : public juce::Component
{
public:
    enum class Kind
    {
        pitchBend,
        wheel
    };

    ExpressionStrip(const juce::String& componentId, Kind kind, juce::Colour accent);

    Kind getKind() const noexcept { return kind; }
    int getValue() const noexcept { return value; }
    int getMaximum() const noexcept { return kind == Kind::pitchBend ? 16383 : 127; }
    int getRestValue() const noexcept { return kind == Kind::pitchBend ? 8192 : 0; }
    // The value for a height inside the strip (component coordinates), top = maximum.
    int valueAt(float y) const noexcept;

    std::function<void(int value)> onValue;
    // Sets the value as the pointer would (limited to the range); onValue hears a change.
    void setValue(int newValue);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    juce::Rectangle<float> track() const;

    Kind kind;
    juce::Colour accent;
    int value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExpressionStrip)
};

} // namespace kf::ui
