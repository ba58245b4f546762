#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace kf::ui
{

// Plays notes from the computer keyboard in the usual two-row layout: the Z row is the lower
// octave (Z = C, S = C#, X = D ... M = B), the Q row the upper one (Q = C, 2 = C# ... U = B, I = the
// C above). "-" and "=" move both rows (and the on-screen keys) an octave down or up, "[" and "]"
// step the velocity down or up.
//
// It listens on the window (a KeyListener of the top-level component), so it hears every key no
// control used. A key held down plays once: the system's key repeat is ignored, and the note ends
// when the key is seen up. Nothing plays while a text field has the focus (a preset name being
// typed) or with Ctrl, Alt or Command held (shortcuts).
class ComputerKeyboard : public juce::KeyListener
{
public:
    static constexpr int kLowestShift = -3, kHighestShift = 2; // octaves from the middle layout
    static constexpr int kLowerRowC = 48; // the Z key without a shift (C3 with middle C = C4)
    static constexpr std::array<int, 7> kVelocities{{32, 48, 64, 80, 100, 116, 127}};
    static constexpr int kDefaultVelocityIndex = 4;

    using NoteOn = std::function<void(int note, int velocity)>;
    using NoteOff = std::function<void(int note)>;
    ComputerKeyboard(NoteOn noteOn, NoteOff noteOff);

    // The offset of a key's note from the Z row's C (0..24), or -1 for a key that plays nothing.
    static int noteOffsetForKey(int keyCode);

    // Whether the component with the focus takes typing (a text field or anything that edits text).
    static bool typingGoesTo(const juce::Component* focused);

    int getOctaveShift() const noexcept { return octaveShift; }
    void setOctaveShift(int octaves);
    int getVelocity() const noexcept { return kVelocities[static_cast<size_t>(velocityIndex)]; }
    int heldKeyCount() const noexcept;

    // Ends the notes of keys no longer down (a key-up the window missed: focus went elsewhere).
    void releaseKeysNoLongerDown();
    void releaseAll();

    // Tells the strip the octave or the velocity changed.
    std::function<void()> onChange;
    // Whether a key is down now; the system's answer unless a test puts in its own.
    std::function<bool(int keyCode)> isKeyDown = [](int keyCode)
    { return juce::KeyPress::isKeyCurrentlyDown(keyCode); };
    // The component that has the focus now; the framework's unless a test puts in its own.
    std::function<juce::Component*()> focusedComponent = []
    { return juce::Component::getCurrentlyFocusedComponent(); };

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;

private:
    struct Held
    {
        int keyCode = 0;
        int note = -1; // -1: the entry is free
    };
    static constexpr int kMaxHeld = 32;

    bool handleControlKey(int keyCode);

    NoteOn noteOn;
    NoteOff noteOff;
    std::array<Held, kMaxHeld> held{};
    int octaveShift = 0;
    int velocityIndex = kDefaultVelocityIndex;
};

} // namespace kf::ui
