#include "ui/standalone/ComputerKeyboard.h"

namespace kf::ui
{

namespace
{
// The keys of the two rows, from C up; a space is a gap the row has no black key for.
constexpr const char* lowerRow = "ZSXDCVGBHNJM";
constexpr const char* upperRow = "Q2W3ER5T6Y7UI";

int normalised(int keyCode)
{
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyCode - 'a' + 'A';
    return keyCode;
}
} // namespace

ComputerKeyboard::ComputerKeyboard(NoteOn on, NoteOff off) : noteOn(std::move(on)), noteOff(std::move(off)) {}

int ComputerKeyboard::noteOffsetForKey(int keyCode)
{
    const int k = normalised(keyCode);
    if (k <= 0 || k > 0x7f)
        return -1;
    for (int i = 0; lowerRow[i] != 0; ++i)
        if (lowerRow[i] == k)
            return i;
    for (int i = 0; upperRow[i] != 0; ++i)
        if (upperRow[i] == k)
            return 12 + i;
    return -1;
}

bool ComputerKeyboard::typingGoesTo(const juce::Component* focused)
{
    for (auto* c = focused; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::TextInputTarget*>(c) != nullptr)
            return true;
    return false;
}

void ComputerKeyboard::setOctaveShift(int octaves)
{
    const int shift = juce::jlimit(kLowestShift, kHighestShift, octaves);
    if (shift == octaveShift)
        return;
    octaveShift = shift; // held notes keep the note they started; their key-up ends that note
    if (onChange)
        onChange();
}

int ComputerKeyboard::heldKeyCount() const noexcept
{
    int n = 0;
    for (const auto& h : held)
        n += h.note >= 0 ? 1 : 0;
    return n;
}

bool ComputerKeyboard::handleControlKey(int keyCode)
{
    switch (keyCode)
    {
    case '-':
        setOctaveShift(octaveShift - 1);
        return true;
    case '=':
        setOctaveShift(octaveShift + 1);
        return true;
    case '[':
    case ']':
    {
        const int next = juce::jlimit(0, static_cast<int>(kVelocities.size()) - 1,
                                      velocityIndex + (keyCode == ']' ? 1 : -1));
        if (next != velocityIndex)
        {
            velocityIndex = next;
            if (onChange)
                onChange();
        }
        return true;
    }
    default:
        return false;
    }
}

bool ComputerKeyboard::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown() || typingGoesTo(focusedComponent()))
        return false;

    const int keyCode = normalised(key.getKeyCode());
    for (const auto& h : held)
        if (h.note >= 0 && h.keyCode == keyCode)
            return true; // the system repeating a held key

    if (handleControlKey(keyCode))
        return true;

    const int offset = noteOffsetForKey(keyCode);
    if (offset < 0)
        return false;
    const int note = kLowerRowC + 12 * octaveShift + offset;
    if (note < 0 || note > 127)
        return true;
    for (auto& h : held)
        if (h.note < 0)
        {
            h = {keyCode, note};
            if (noteOn)
                noteOn(note, getVelocity());
            return true;
        }
    return true; // more keys down than any hand holds: the extra one plays nothing
}

bool ComputerKeyboard::keyStateChanged(bool, juce::Component*)
{
    // A key went up or down somewhere; a key-up has no event of its own, so every held key is
    // asked. Not consumed, so the controls still hear it.
    releaseKeysNoLongerDown();
    return false;
}

void ComputerKeyboard::releaseKeysNoLongerDown()
{
    for (auto& h : held)
        if (h.note >= 0 && !isKeyDown(h.keyCode))
        {
            const int note = h.note;
            h.note = -1;
            if (noteOff)
                noteOff(note);
        }
}

void ComputerKeyboard::releaseAll()
{
    for (auto& h : held)
        if (h.note >= 0)
        {
            const int note = h.note;
            h.note = -1;
            if (noteOff)
                noteOff(note);
        }
}

} // namespace kf::ui
