#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace tavemark
{

// A rotary knob: vertical drag and the wheel change the value, a double-click opens a small
// text field over the knob to type a value (Return or a click elsewhere applies it, Escape
// cancels). Its face is drawn by TavemarkHardwareKnob.
class TavemarkKnob : public juce::Slider
{
public:
    static constexpr int styleCount = 7;

    // style 0..6 picks the accent colour (see styleAccent).
    explicit TavemarkKnob(int style = 0, std::function<juce::String(double)> format = {});
    ~TavemarkKnob() override;

    // The accent colour of a style: 0 lime, 1 amber, 2 cyan, 3 slate, 4 violet, 5 teal, 6 grey.
    static juce::Colour styleAccent(int style);

    int getStyle() const noexcept { return style; }
    juce::Colour getAccent() const { return styleAccent(style); }

    // 0: the value arc starts at value 0 when the range reaches below 0, else at the start of
    // the travel (the only mode the panel uses).
    int arcOriginMode = 0;

    // The display text of a value; without one, the value as an integer when it is within 0.05
    // of one, else with one decimal.
    std::function<juce::String(double)> valueFormatter;

    // The text shown for the current value. It is kept until the value changes; a formatter that
    // also depends on something else (another parameter) is re-read after refreshValueText().
    const juce::String& valueText();
    void refreshValueText();

    // The angle of the value arc's origin and of the current value, in radians clockwise from 12
    // o'clock, on the knob's travel.
    float originAngle();
    float valueAngle();

    // Inline text entry.
    void beginTextEntry();
    void endTextEntry(bool apply);
    bool isEditingText() const noexcept { return editing; }
    juce::TextEditor* getTextEntry() const noexcept { return textEntry.get(); }

    // A value typed by the user: a number (units after it are ignored), or nothing.
    static std::optional<double> parseTypedValue(const juce::String& text);
    // The text a field starts with: integer when within 0.05 of one, else one decimal.
    static juce::String plainValueText(double value);

    void mouseDoubleClick(const juce::MouseEvent&) override;

    // Ends a text entry when the user clicks anywhere outside the field.
    class GlobalClickListener : public juce::MouseListener
    {
    public:
        explicit GlobalClickListener(TavemarkKnob& knob) : owner(knob) {}
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        TavemarkKnob& owner;
    };

private:
    int style;
    bool editing = false;
    std::unique_ptr<juce::TextEditor> textEntry;
    GlobalClickListener clickListener{*this};
    bool listeningToDesktop = false;
    juce::String cachedText;
    double cachedTextValue = std::numeric_limits<double>::quiet_NaN();
    bool cachedTextValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavemarkKnob)
};

} // namespace tavemark
