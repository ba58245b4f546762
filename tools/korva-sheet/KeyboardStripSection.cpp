// The Standalone's keyboard strip: at rest, while playing (keys held and sounding, bend and
// wheel moved, the no-audio warning) and at the octave ends with a button switched off.
#include "SheetSection.h"

#include "plugin/KorvaFmProcessor.h"
#include "ui/standalone/KeyboardStrip.h"
#include "ui/standalone/StripTexts.h"

namespace kf::sheet
{
namespace
{

using kf::ui::KeyboardStrip;

constexpr int kGap = 22; // room for the note under each strip

void drawStrips(juce::Graphics& g)
{
    // One processor serves all four rows, while the strip is built anew for each. Whatever a row
    // leaves in the processor would therefore be there for the next one.
    kf::KorvaFmProcessor processor{juce::File()};
    int y = 0;
    // Builds a strip, lets prepare change it, paints it and moves y down. The strip is destroyed
    // when the lambda returns, so a row's held keys and wheel positions end with it.
    const auto row = [&](const juce::String& caption, const std::function<void(KeyboardStrip&)>& prepare)
    {
        KeyboardStrip strip(processor);
        // The first row passes {}, an empty std::function, and calling that would throw.
        if (prepare)
            prepare(strip);
        paintAt(g, strip, 0, y);
        note(g, caption, 0, y + KeyboardStrip::kHeight + 4, 800);
        y += KeyboardStrip::kHeight + kGap;
        processor.getLiveMidi().discard(); // what the rows played goes nowhere
    };

    row("at rest: bend centred, wheel at 0, octave 0, velocity 100, the computer keys' legend", {});
    row("playing: C4 and E4 held, G4 sounding from MIDI, bend up, wheel half, no audio output",
        [](KeyboardStrip& strip)
        {
            // Notes 60 and 64 are held through the keyboard state and also marked as sounding.
            // Note 67 is set in the sounding bits alone, so it appears as played from elsewhere.
            strip.getKeyboardState().noteOn(KeyboardStrip::kChannel, 60, 1.0f);
            strip.getKeyboardState().noteOn(KeyboardStrip::kChannel, 64, 1.0f);
            std::bitset<128> sounding;
            sounding.set(60).set(64).set(67);
            strip.getKeys().setSounding(sounding);
            // Bend values are 14-bit MIDI with the centre at 8192, so 14000 is well up and the 0
            // in the next row is fully down.
            strip.getBend().setValue(14000);
            strip.getModWheel().setValue(64);
            strip.setStatus(kf::ui::strip::noAudioText(true));
        });
    row("lowest octave (- off), bend down, wheel full, velocity 32",
        [](KeyboardStrip& strip)
        {
            strip.getComputerKeyboard().setOctaveShift(kf::ui::ComputerKeyboard::kLowestShift);
            strip.getBend().setValue(0);
            strip.getModWheel().setValue(127);
            // The velocity is changed through the computer keyboard's own key handler, with eight
            // presses of '['. The null says that no component was the source of the key.
            for (int i = 0; i < 8; ++i)
                strip.getComputerKeyboard().keyPressed(juce::KeyPress('['), nullptr);
        });
    row("highest octave (+ off), the Japanese no-audio warning",
        [](KeyboardStrip& strip)
        {
            strip.getComputerKeyboard().setOctaveShift(kf::ui::ComputerKeyboard::kHighestShift);
            strip.setStatus(kf::ui::strip::noAudioText(false));
        });
}

} // namespace

std::vector<SheetSection> keyboardStripSections()
{
    // The 4 is the number of row calls in drawStrips. A further row needs a higher factor to have
    // room.
    return {{"standalone keyboard strip", KeyboardStrip::kWidth, 4 * (KeyboardStrip::kHeight + kGap),
             drawStrips}};
}

} // namespace kf::sheet
