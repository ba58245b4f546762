// Knobs: the seven styles, the OUT knob's two-way arc, the states and the inline text entry.
#include "SheetSection.h"

#include "ui/controls/TavemarkHardwareKnob.h"

using tavemark::TavemarkKnob;
using tavemark::TavemarkHardwareKnob;

namespace kf::sheet
{
namespace
{

// Builds the 80 x 80 knob that the three draw functions start from. The range is set before the
// value because a slider clips a value to the range it has at that moment: -12 for OUT needs -24
// to 6 in place first. An empty format is passed on as it is.
std::unique_ptr<TavemarkHardwareKnob> makeKnob(int style, double min, double max, double value, int options,
                                               std::function<juce::String(double)> format = {})
{
    auto knob = std::make_unique<TavemarkHardwareKnob>(style, std::move(format), options);
    knob->setRange(min, max);
    knob->setValue(value, juce::dontSendNotification);
    knob->setSize(80, 80);
    return knob;
}

// Option flags are combined with |, as the "disabled, faded" case does, and 0 means none of them.
constexpr int bezel = TavemarkHardwareKnob::optionBezel;
constexpr int fade = TavemarkHardwareKnob::optionFadeWhenDisabled;

void drawStyles(juce::Graphics& g)
{
    for (int style = 0; style < TavemarkKnob::styleCount; ++style)
    {
        // The value grows with the style, 20 for style 0 and 50 for style 3, so neighbouring arcs
        // differ in length. In a width of 680 a seventh column starts at 576 and its note ends at
        // 670.
        auto knob = makeKnob(style, 0.0, 100.0, 20.0 + 10.0 * style, bezel);
        paintAt(g, *knob, style * 96, 0);
        note(g, "style " + juce::String(style), style * 96 + 4, 82, 90);
    }
}

// Rounds first and picks the sign from the rounded number, so 0.4 gives "0" and not "+0". 3 gives
// "+3", and -12 brings its own minus.
juce::String outText(double v)
{
    const auto r = juce::roundToInt(v);
    return r > 0 ? "+" + juce::String(r) : juce::String(r);
}

void drawStates(juce::Graphics& g)
{
    // One column of the states section. The option bits and the enabled flag are separate because
    // fading has to be shown against a disabled knob that doesn't fade.
    struct Case
    {
        const char* name;
        double min, max, value;
        int style, options;
        bool enabled;
        bool formatOut;
    };
    const Case cases[] = {
        {"at origin (0)", 0, 100, 0, 0, bezel, true, false},
        {"full (100)", 0, 100, 100, 0, bezel, true, false},
        {"no bezel", 0, 100, 50, 2, 0, true, false},
        {"OUT -12 dB", -24, 6, -12, 3, bezel, true, true},
        {"OUT 0 dB", -24, 6, 0, 3, bezel, true, true},
        {"OUT +3 dB", -24, 6, 3, 3, bezel, true, true},
        {"disabled", 0, 100, 60, 0, bezel, false, false},
        {"disabled, faded", 0, 100, 60, 0, bezel | fade, false, false},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        // The nullptr turns into an empty std::function, so the cases other than OUT hand the knob
        // no text function.
        auto knob = makeKnob(c.style, c.min, c.max, c.value, c.options,
                             c.formatOut ? std::function<juce::String(double)>(outText) : nullptr);
        knob->setEnabled(c.enabled);
        paintAt(g, *knob, i * 96, 0);
        note(g, c.name, i * 96 + 4, 82, 92);
        ++i;
    }
}

void drawSizesAndEntry(juce::Graphics& g)
{
    // Sizes: the face scales with the knob; below 32 x 32 nothing is drawn.
    const int sizes[] = {30, 32, 48, 64, 96};
    int x = 0;
    for (int size : sizes)
    {
        auto knob = makeKnob(2, 0, 100, 70, bezel);
        // Replaces the 80 x 80 that makeKnob has set.
        knob->setSize(size, size);
        // The outline marks the component's bounds, so the 30 px case still shows as an empty box.
        g.setColour(juce::Colour(0xff1a1f26u));
        g.drawRect(x, 0, size, size);
        paintAt(g, *knob, x, 0);
        note(g, juce::String(size) + " px", x, 100, 60);
        // The five sizes add up to 270 and the gaps to 120, so x ends at 390. The row of knobs
        // then starts at 410 and its note ends at 630, within the section's 640.
        x += size + 24;
    }

    // A text entry open over a 40-px knob in a row of neighbours: 54 px wide, centred on it.
    juce::Component row;
    row.setSize(200, 96);
    // addAndMakeVisible takes no ownership, so these pointers hold the knobs. They are declared
    // after row and are thus destroyed before it, each leaving its parent on the way.
    std::unique_ptr<TavemarkHardwareKnob> knobs[3];
    for (int k = 0; k < 3; ++k)
    {
        knobs[k] = makeKnob(0, 0, 100, 30 + 20 * k, bezel);
        // The knobs start at 20, 64 and 108 with gaps of 4 px. An entry 54 px wide centred on the
        // middle one, at 84, spans 57 to 111 and covers 3 px of both neighbours, which is the
        // overlap this sample is there to show.
        knobs[k]->setBounds(20 + k * 44, 20, 40, 40);
        row.addAndMakeVisible(*knobs[k]);
    }
    // The entry has to be open while row is painted, since it is part of that picture. It is
    // closed again before the knobs go out of scope.
    knobs[1]->beginTextEntry();
    paintAt(g, row, x + 20, 0);
    note(g, "text entry over a 40-px knob", x + 40, 100, 200);
    knobs[1]->endTextEntry(false);
}

} // namespace

std::vector<SheetSection> knobSections()
{
    return {{"knob styles", 680, 100, drawStyles}, {"knob states", 780, 100, drawStates},
            {"knob sizes and text entry", 640, 118, drawSizesAndEntry}};
}

} // namespace kf::sheet
