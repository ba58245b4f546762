/*
 * Gathers what the mouse and the computer keyboard play, sends it to the processor as MIDI and
 * lights the keys from what the processor sounds. Notes from both sources meet in keyboardState,
 * whose listener calls reach send through handleNoteOn and handleNoteOff; the bend and mod strips
 * call send directly. The timer reads the sounding notes back and ends computer-key notes whose
 * key-up was missed. The octave shift lives in computerKeys, and octaveChanged carries it to the
 * on-screen keys and the buttons.
 */
#include "ui/standalone/KeyboardStrip.h"

#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/UiLanguage.h"
#include "ui/standalone/StripTexts.h"
#include "ui/theme/TavemarkTheme.h"

#include <initializer_list>

namespace kf::ui
{

namespace theme = tavemark::TavemarkTheme;

namespace
{
// The strip's places, in its 900 x 120 coordinates.
const juce::Rectangle<int> bendArea{14, 24, 26, 70}, modArea{50, 24, 26, 70};
const juce::Rectangle<float> bendCaption{8, 6, 38, 14}, modCaption{44, 6, 38, 14};
const juce::Rectangle<int> downArea{90, 24, 30, 24}, upArea{124, 24, 30, 24};
const juce::Rectangle<float> octaveCaption{86, 6, 72, 14}, octaveValue{86, 50, 72, 14};
const juce::Rectangle<float> velocityCaption{86, 66, 72, 12}, velocityValue{86, 78, 72, 14};
const juce::Rectangle<int> keysArea{166, 6, 726, 90};
const juce::Rectangle<float> helpArea{10, 100, 880, 16};
constexpr float kHelpShare = 0.58f; // of the help line, when a status message shares it

// 2 gives "+2", 0 gives "0" and -1 gives "-1".
juce::String signedNumber(int n)
{
    return n > 0 ? "+" + juce::String(n) : juce::String(n);
}
} // namespace

// keyboardState is declared before computerKeys and keys because keys takes a reference to it here
// and the note callbacks use it. A velocity of 100 travels as 100 / 127 and handleNoteOn rounds it
// back to 100. The language is read once, so it stays fixed for the life of the strip.
KeyboardStrip::KeyboardStrip(KorvaFmProcessor& p)
    : processor(p),
      computerKeys([this](int note, int velocity)
                   { keyboardState.noteOn(kChannel, note, static_cast<float>(velocity) / 127.0f); },
                   [this](int note) { keyboardState.noteOff(kChannel, note, 0.0f); }),
      bend("bend", ExpressionStrip::Kind::pitchBend, theme::accentLime),
      modWheel("mod", ExpressionStrip::Kind::wheel, theme::accentCyan), octaveDown("octave-down", "-"),
      octaveUp("octave-up", "+"), keys(keyboardState), english(tavemark::uiIsEnglish())
{
    setComponentID("keyboard-strip");
    // Opaque means nothing behind the strip is painted, so paint must cover the whole bounds.
    setOpaque(true);
    keyboardState.addListener(this);

    // Pitch bend travels as two 7-bit halves, the low one first: 10000 becomes 16 and 78, since 78
    // * 128 + 16 = 10000.
    bend.onValue = [this](int v) { send(0xE0, v & 0x7F, (v >> 7) & 0x7F); };
    modWheel.onValue = [this](int v) { send(0xB0, 1, v); };
    octaveDown.setComponentID("octave-down");
    octaveUp.setComponentID("octave-up");
    octaveDown.onClick = [this] { computerKeys.setOctaveShift(computerKeys.getOctaveShift() - 1); };
    octaveUp.onClick = [this] { computerKeys.setOctaveShift(computerKeys.getOctaveShift() + 1); };
    computerKeys.onChange = [this] { octaveChanged(); };

    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&bend, &modWheel, &octaveDown, &octaveUp, &keys})
    {
        // A click on a control must not move the keyboard focus, or the computer keys could stop
        // reaching the window's listener.
        c->setWantsKeyboardFocus(false);
        c->setMouseClickGrabsKeyboardFocus(false);
        addAndMakeVisible(c);
        // With true, events from components nested inside the control reach mouseEnter and
        // mouseExit too.
        c->addMouseListener(this, true);
    }
    setSize(kWidth, kHeight);
    showHelpFor(nullptr);
    // Sets the key range and the buttons' enabled state for the starting shift, as no change has
    // called it yet.
    octaveChanged();
    startTimer(33);
}

KeyboardStrip::~KeyboardStrip()
{
    stopTimer();
    // Nothing this strip started keeps sounding once it is gone.
    computerKeys.releaseAll();
    // Channel 0 stands for all channels here, so this also ends notes held with the mouse. The
    // listener must still be attached: the note-offs reach the processor only through
    // handleNoteOff.
    keyboardState.allNotesOff(0);
    // Sends the centre straight to the processor: 0x40 in the high half is 64 * 128 = 8192.
    if (bend.getValue() != bend.getRestValue())
        send(0xE0, 0, 0x40);
    keyboardState.removeListener(this);
    for (auto* c : getChildren())
        c->removeMouseListener(this);
}

// Status bytes count channels from 0, so channel 1 leaves 0x90 unchanged. The masks keep the data
// bytes in 0..127, because a set top bit would mark a status byte.
void KeyboardStrip::send(juce::uint8 statusByte, int data1, int data2)
{
    // A full queue means no audio is running to play it; what is lost there never sounds.
    processor.getLiveMidi().push(static_cast<juce::uint8>(statusByte | (kChannel - 1)),
                                 static_cast<juce::uint8>(data1 & 0x7F),
                                 static_cast<juce::uint8>(data2 & 0x7F));
}

void KeyboardStrip::handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity)
{
    // The top edge of a key would give 0, which MIDI reads as a note-off.
    send(0x90, note, juce::jlimit(1, 127, juce::roundToInt(velocity * 127.0f)));
}

void KeyboardStrip::handleNoteOff(juce::MidiKeyboardState*, int, int note, float)
{
    send(0x80, note, 0);
}

// Shift 0 shows the keys from note 36, one octave below the Z key's 48; the limits -3 and 2 start
// them at 0 and 60. The repaint is for the octave and velocity readouts, which this strip paints
// itself, so a velocity change needs this call too.
void KeyboardStrip::octaveChanged()
{
    keys.showFrom(36 + 12 * computerKeys.getOctaveShift());
    octaveDown.setEnabled(computerKeys.getOctaveShift() > ComputerKeyboard::kLowestShift);
    octaveUp.setEnabled(computerKeys.getOctaveShift() < ComputerKeyboard::kHighestShift);
    repaint();
}

void KeyboardStrip::setStatus(const juce::String& text)
{
    if (text == status)
        return;
    status = text;
    repaint();
}

// A null component, or one whose ID has no text, brings back the general help. Only the help line
// is repainted, and only when its text changes.
void KeyboardStrip::showHelpFor(const juce::Component* c)
{
    auto text = c != nullptr ? strip::helpText(c->getComponentID(), english) : juce::String();
    if (text.isEmpty())
        text = strip::helpText({}, english);
    if (text == helpLine)
        return;
    helpLine = text;
    repaint(helpArea.getSmallestIntegerContainer());
}

void KeyboardStrip::mouseEnter(const juce::MouseEvent& e)
{
    // The pointer may have entered a part nested inside a control, so the search climbs towards
    // the strip and stops at the first component whose ID has a text.
    for (auto* c = e.eventComponent; c != nullptr && c != this; c = c->getParentComponent())
        if (strip::helpText(c->getComponentID(), english).isNotEmpty())
        {
            showHelpFor(c);
            return;
        }
}

void KeyboardStrip::mouseExit(const juce::MouseEvent&)
{
    showHelpFor(nullptr);
}

void KeyboardStrip::refreshSounding()
{
    EditorSnapshot snapshot;
    processor.readEditorSnapshot(snapshot);
    std::bitset<128> notes;
    // Slots with a note outside 0..127 are skipped, since bitset::set throws beyond its size.
    // Several slots on one note light the same key once.
    for (const auto& slot : snapshot.slots)
        if (slot.note >= 0 && slot.note < 128)
            notes.set(static_cast<size_t>(slot.note));
    keys.setSounding(notes);
}

void KeyboardStrip::timerCallback()
{
    // A key-up the window missed because another window took the focus ends its note when the
    // focus goes (the system tells the window the keys' state again only when it comes back).
    // Only the change counts: a display without a window manager may never report the focus.
    const auto* peer = getPeer();
    // A strip that is in no window yet has no peer and counts as unfocused.
    const bool focused = peer != nullptr && peer->isFocused();
    if (windowHadFocus && !focused)
        computerKeys.releaseAll();
    windowHadFocus = focused;
    // Runs on every tick, focused or not, so a key-up missed while the window keeps the focus also
    // ends its note.
    computerKeys.releaseKeysNoLongerDown();
    refreshSounding();
}

// The places are fixed and ignore the actual size; StandaloneContent scales the whole strip with a
// transform.
void KeyboardStrip::resized()
{
    bend.setBounds(bendArea);
    modWheel.setBounds(modArea);
    octaveDown.setBounds(downArea);
    octaveUp.setBounds(upArea);
    keys.setBounds(keysArea);
}

void KeyboardStrip::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    theme::fillDiagonalGradient(g, bounds, {theme::sheen1, theme::sheen2, theme::sheen3, theme::sheen4});
    g.fillRect(bounds);
    // The seam to the panel above.
    g.setColour(theme::separatorBar);
    g.fillRect(0.0f, 0.0f, bounds.getWidth(), 1.0f);
    theme::drawInsetWell(g, keysArea.toFloat().expanded(2.0f), 3.0f);

    g.setFont(theme::monoBoldFont(11.0f));
    g.setColour(theme::accentLime);
    g.drawText("BEND", bendCaption, juce::Justification::centred, false);
    g.setColour(theme::accentCyan);
    g.drawText("MOD", modCaption, juce::Justification::centred, false);
    g.setColour(theme::textSoft);
    g.drawText("OCTAVE", octaveCaption, juce::Justification::centred, false);
    g.drawText("VELOCITY", velocityCaption, juce::Justification::centred, false);

    g.setFont(theme::monoFont(11.0f));
    g.setColour(theme::brightText);
    g.drawText(signedNumber(computerKeys.getOctaveShift()), octaveValue, juce::Justification::centred, false);
    g.drawText(juce::String(computerKeys.getVelocity()), velocityValue, juce::Justification::centred, false);

    auto line = helpArea;
    if (status.isNotEmpty())
    {
        // removeFromRight also shortens line: of the 880 units the status takes 369.6 and the help
        // text keeps 510.4. Without a status the help has the full width.
        auto right = line.removeFromRight(line.getWidth() * (1.0f - kHelpShare));
        g.setColour(theme::warning);
        g.setFont(theme::sansBoldFont(11.0f));
        g.drawFittedText(status, right.getSmallestIntegerContainer(), juce::Justification::centredRight, 1,
                         0.8f);
    }
    g.setColour(theme::infoText);
    g.setFont(theme::sansFont(11.0f));
    g.drawFittedText(helpLine, line.getSmallestIntegerContainer(), juce::Justification::centredLeft, 1, 0.8f);
}

} // namespace kf::ui
