// The Standalone's keyboard strip: notes played on the on-screen keys with the mouse and on the
// computer keyboard through the window reach the instrument and end again, the wheels send
// their MIDI, text fields keep their typing, the keys light from what the instrument sounds,
// and the window holds the editor with the strip below it at every size step.
#include "plugin/KorvaFmProcessor.h"
#include "support/UiTestSupport.h"
#include "ui/PanelTestSupport.h"
#include "ui/PresetBarTestSupport.h"
#include "ui/ViewTestSupport.h"
#include "ui/panel/UiConfig.h"
#include "ui/standalone/StandaloneContent.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{

using kf::ui::ComputerKeyboard;
using kf::ui::KeyboardStrip;
using kf::ui::StandaloneContent;

// A data byte the message does not have is stored as -1, so a two-byte message cannot compare
// equal to a three-byte one that ends in 0.
struct Event
{
    int status, data1, data2;
    bool operator==(const Event& o) const
    {
        return status == o.status && data1 == o.data1 && data2 == o.data2;
    }
};

// A processor running blocks as the audio thread would, with what the strip sent.
struct Instrument
{
    // Prepared here because play() calls processBlock straight away; the processor member is
    // already built when this body runs.
    Instrument() { processor.prepareToPlay(48000.0, kBlock); }

    // Renders blocks (the live queue is played at the start of the first); the peak level.
    float play(int blocks = 1, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            processor.processBlock(buffer, midi);
            // The same buffer goes into each block, so without this the events given to play()
            // would be played again in every following block.
            midi.clear();
            // getMagnitude without a channel argument covers both channels, so the result is the
            // loudest sample of either side over all the blocks.
            peak = std::max(peak, buffer.getMagnitude(0, kBlock));
        }
        return peak;
    }
    // The keys of the notes held now (started and not released), lowest first.
    std::vector<int> held() const
    {
        // A multiset sorts the keys and keeps duplicates: a note started twice by mistake comes
        // back as {60, 60} and fails a comparison with {60}.
        std::multiset<int> keys;
        for (int slot = 0; slot < kf::FmSynth::kNumSlots; ++slot)
            if (processor.getSynth().voice(slot).isHeld())
                keys.insert(processor.getSynth().voice(slot).getKey());
        return {keys.begin(), keys.end()};
    }
    // The velocity the sounding note of a key was started with (0: none sounds).
    int velocityOf(int key)
    {
        // The first slot with a matching note answers, so with two slots on one key only the first
        // one's velocity is seen.
        kf::EditorSnapshot snapshot;
        processor.readEditorSnapshot(snapshot);
        for (const auto& s : snapshot.slots)
            if (s.note == key)
                return s.velocity;
        return 0;
    }
    // Takes what waits in the live queue without playing it.
    std::vector<Event> queued()
    {
        std::vector<Event> events;
        // Draining empties the queue, so each call returns what was sent since the last queued()
        // or play(), and a later play() no longer hears those events.
        processor.getLiveMidi().drain(
            [&](const juce::uint8* d, int n) {
                events.push_back({d[0], n > 1 ? d[1] : -1, n > 2 ? d[2] : -1});
            });
        return events;
    }

    static constexpr int kBlock = 256;
    // The second argument is the factory for the editor, which lets the window tests get a real
    // KorvaFmEditor from StandaloneContent.
    kf::KorvaFmProcessor processor{juce::File(), [](kf::KorvaFmProcessor& p) -> juce::AudioProcessorEditor* {
                                       return new kf::ui::KorvaFmEditor(p);
                                   }};
};

// Gives a point in the keyboard's own coordinates, kept 2 pixels inside the key at both ends. For
// a key 100 high, depth 0 lands 2 below its top, 0.95 at 93.2 and 1 at 98.
juce::Point<float> onKey(kf::ui::StripKeyboard& keys, int note, float depth)
{
    // A quarter into a white key's width stays clear of the black keys beside it; depth 0 is
    // the key's back edge, 1 its front edge.
    const auto r = keys.getRectangleForKey(note);
    return {r.getX() + r.getWidth() * 0.25f, r.getY() + 2.0f + depth * (r.getHeight() - 4.0f)};
}

// Searches depth first, the root included, and returns the first match, or null if no component
// has the id.
juce::Component* findById(juce::Component& root, const juce::String& id)
{
    if (root.getComponentID() == id)
        return &root;
    for (auto* c : root.getChildren())
        if (auto* found = findById(*c, id))
            return found;
    return nullptr;
}

// Keeps a component on the desktop for the length of a scope. It only holds a reference, so it
// must be declared after the component: it is then destroyed first and takes the component off the
// desktop while that still exists.
struct OnDesktop
{
    explicit OnDesktop(juce::Component& c) : component(c)
    {
        component.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        component.setVisible(true);
        // Lets the messages posted by opening the window be handled before the test sends any
        // input.
        kf::test::pumpMessages(30);
    }
    ~OnDesktop() { component.removeFromDesktop(); }
    // The peer exists only while the component is on the desktop, so this is valid between the
    // constructor and the destructor.
    juce::ComponentPeer& peer() { return *component.getPeer(); }
    juce::Component& component;
};

// The keys take a press only where they are on screen.
TEST(KeyboardStripOnScreen, MouseOnTheKeysPlaysGlidesAndReleasesWithVelocityFromTheHeight)
{
    Instrument instrument;
    KeyboardStrip strip(instrument.processor);
    OnDesktop window(strip);
    auto& keys = strip.getKeys();
    using kf::test::mouseAt;
    using kf::test::mouseEvent;

    // Near the front edge: loud.
    const auto c4 = onKey(keys, 60, 0.95f);
    // The handler is called directly, and the note it sends waits in the live queue until the next
    // play().
    keys.mouseDown(mouseAt(keys, c4));
    // Eight blocks are 2048 samples, about 43 ms, which gives the attack time to rise above the
    // threshold.
    EXPECT_GT(instrument.play(8), 0.001f);
    EXPECT_EQ(instrument.held(), std::vector<int>{60});
    const int loud = instrument.velocityOf(60);
    EXPECT_GT(loud, 110);

    // Dragging onto D4 ends C4 and starts D4.
    keys.mouseDrag(mouseEvent(keys, onKey(keys, 62, 0.95f), c4, true));
    instrument.play();
    EXPECT_EQ(instrument.held(), std::vector<int>{62});
    keys.mouseUp(mouseEvent(keys, onKey(keys, 62, 0.95f), c4, true));
    instrument.play();
    EXPECT_TRUE(instrument.held().empty());

    // Near the back edge: soft, but never a velocity of 0 (which MIDI reads as a note-off).
    keys.mouseDown(mouseAt(keys, onKey(keys, 65, 0.0f)));
    // Reading the queue instead of playing it shows the raw message. The play() before it took
    // everything older, so exactly one event is expected.
    const auto events = instrument.queued();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[0].data1, 65);
    EXPECT_GE(events[0].data2, 1);
    // Relative to the loud note: loud is 111 to 127 here, so the integer division gives 27 to 31
    // and the soft velocity must lie below that.
    EXPECT_LT(events[0].data2, loud / 4);
    keys.mouseUp(mouseAt(keys, onKey(keys, 65, 0.0f)));
    EXPECT_EQ(instrument.queued(), (std::vector<Event>{{0x80, 65, 0}}));
}

TEST(KeyboardStrip, OctaveButtonsMoveTheKeysAndStopAtTheRangeEnds)
{
    Instrument instrument;
    KeyboardStrip strip(instrument.processor);
    auto& keys = strip.getKeys();
    // With no octave shift the keys start at note 36; each shift moves them by 12.
    EXPECT_EQ(keys.getRangeStart(), 36);
    strip.getOctaveUp().triggerClick();
    // triggerClick only posts the click, so the range has not moved until messages are pumped.
    kf::test::pumpMessages(50);
    EXPECT_EQ(keys.getRangeStart(), 48);
    EXPECT_EQ(strip.getComputerKeyboard().getOctaveShift(), 1);
    // Eight steps down from a shift of 1 would reach -7. The shift has to stop at its lowest
    // value, where the keys start at note 0 and the down button is disabled.
    for (int i = 0; i < 8; ++i)
        strip.getComputerKeyboard().setOctaveShift(strip.getComputerKeyboard().getOctaveShift() - 1);
    EXPECT_EQ(strip.getComputerKeyboard().getOctaveShift(), ComputerKeyboard::kLowestShift);
    EXPECT_EQ(keys.getRangeStart(), 0);
    EXPECT_FALSE(strip.getOctaveDown().isEnabled());
    EXPECT_TRUE(strip.getOctaveUp().isEnabled());
    // A value far out of range is limited to the highest shift, not ignored.
    strip.getComputerKeyboard().setOctaveShift(99);
    // The range spans 60 semitones, so it ends at 96 with no shift. Staying within MIDI's 127
    // allows a highest shift of 2 at most.
    EXPECT_EQ(keys.getRangeEnd(), 36 + 12 * ComputerKeyboard::kHighestShift + 60);
    EXPECT_LE(keys.getRangeEnd(), 127);
    EXPECT_FALSE(strip.getOctaveUp().isEnabled());
}

TEST(KeyboardStrip, BendSpringsBackAndTheWheelStays)
{
    Instrument instrument;
    KeyboardStrip strip(instrument.processor);
    auto& bend = strip.getBend();
    auto& wheel = strip.getModWheel();
    using kf::test::mouseAt;

    // The top edge of the wheel is full bend up, 16383, the largest 14-bit value; the centre is
    // 8192.
    bend.mouseDown(mouseAt(bend, {10.0f, 0.0f}));
    instrument.play();
    EXPECT_EQ(instrument.processor.getSynth().getPitchBend(), 16383);
    // Released at the top, where it was pressed, so the return to the centre comes from the
    // release and not from a movement.
    bend.mouseUp(mouseAt(bend, {10.0f, 0.0f}));
    instrument.play();
    EXPECT_EQ(instrument.processor.getSynth().getPitchBend(), 8192);

    // The bottom edge stands for 0, the value the wheel already has, and an unchanged value must
    // send nothing.
    wheel.mouseDown(mouseAt(wheel, {10.0f, static_cast<float>(wheel.getHeight())}));
    EXPECT_TRUE(instrument.queued().empty()) << "the wheel rests at 0: pressing there changes nothing";
    wheel.mouseDrag(kf::test::mouseEvent(wheel, {10.0f, wheel.getHeight() / 2.0f}, {10.0f, 0.0f}, true));
    wheel.mouseUp(kf::test::mouseEvent(wheel, {10.0f, wheel.getHeight() / 2.0f}, {10.0f, 0.0f}, true));
    // One event for both the drag and the release: controller 1 at the middle of its travel (half
    // of 127 is 63.5, expected as 64). The release must neither send again nor return the wheel to
    // 0.
    EXPECT_EQ(instrument.queued(), (std::vector<Event>{{0xB0, 1, 64}}));
    EXPECT_EQ(wheel.getValue(), 64);
}

TEST(KeyboardStripOnScreen, AStripClosedWhileNotesAndTheBendAreHeldLetsThemGo)
{
    Instrument instrument;
    {
        // The inner scope ends the strip's life before the instrument's. The window goes first,
        // then the strip, whose closing has to end what it still holds.
        KeyboardStrip strip(instrument.processor);
        OnDesktop window(strip);
        strip.getKeys().mouseDown(kf::test::mouseAt(strip.getKeys(), onKey(strip.getKeys(), 62, 0.9f)));
        strip.getBend().setValue(0);
        // No real key is down in a test, so the system's answer is replaced; otherwise Q could be
        // taken as already released.
        strip.getComputerKeyboard().isKeyDown = [](int) { return true; };
        // With no focused component, no text field can claim the key.
        strip.getComputerKeyboard().focusedComponent = [] { return nullptr; };
        strip.getComputerKeyboard().keyPressed(juce::KeyPress('q'), nullptr);
        instrument.play();
        EXPECT_EQ(instrument.held(), (std::vector<int>{60, 62})) << "the Q key's C4 and the mouse's D4";
    }
    // What the strip sends while closing reaches the synth only when a block is rendered.
    instrument.play();
    EXPECT_TRUE(instrument.held().empty());
    EXPECT_EQ(instrument.processor.getSynth().getPitchBend(), 8192);
}

TEST(KeyboardStrip, KeysLightWhileTheInstrumentSoundsTheirNotesWhereverTheyCameFrom)
{
    Instrument instrument;
    KeyboardStrip strip(instrument.processor);
    juce::MidiBuffer fromDevice;
    // This note enters through the block's MIDI on channel 3 and not through the strip, so the
    // light can only come from what the instrument sounds.
    fromDevice.addEvent(juce::MidiMessage::noteOn(3, 67, static_cast<juce::uint8>(90)), 0);
    instrument.play(2, fromDevice);
    // Called by hand so that the result does not depend on when the strip would refresh itself.
    strip.refreshSounding();
    EXPECT_TRUE(strip.getKeys().isLit(67));
    EXPECT_FALSE(strip.getKeys().isLit(60));

    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(3, 67), 0);
    instrument.play(1, off);
    // A released note goes on sounding, and its key stays lit, until its release is over. Six
    // seconds at 48000 Hz are exactly 1125 blocks of 256.
    instrument.play(48000 * 6 / Instrument::kBlock); // past the longest release
    strip.refreshSounding();
    EXPECT_FALSE(strip.getKeys().isLit(67));
}

// ---- The computer keyboard ---------------------------------------------------------------

TEST(ComputerKeyboard, TwoRowsInTheUsualLayout)
{
    // Offsets count semitones from Z, with Q an octave higher at 12. -1 means no note: F lies
    // between C (4) and V (5), and 4 between E (16) and R (17), where a piano has no black key.
    // Codes that are no character, such as 0x1000 and -5, must give -1 as well.
    const struct
    {
        int key, offset;
    } cases[] = {{'Z', 0},  {'z', 0},  {'S', 1},  {'X', 2},  {'C', 4},  {'V', 5},     {'M', 11}, {'Q', 12},
                 {'q', 12}, {'2', 13}, {'W', 14}, {'E', 16}, {'R', 17}, {'U', 23},    {'I', 24}, {'A', -1},
                 {'1', -1}, {'4', -1}, {'F', -1}, {' ', -1}, {'-', -1}, {0x1000, -1}, {-5, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ComputerKeyboard::noteOffsetForKey(c.key), c.offset) << "key " << c.key;
}

TEST(ComputerKeyboard, HeldKeysPlayOnceAndEndWhenSeenUp)
{
    std::vector<Event> events;
    // The two callbacks record note starts and ends directly, so this test needs neither a strip
    // nor a processor.
    ComputerKeyboard keys(
        [&](int n, int v) {
            events.push_back({0x90, n, v});
        },
        [&](int n) {
            events.push_back({0x80, n, 0});
        });
    std::set<int> down; // as the system answers: a letter's upper and lower case are one key
    keys.isKeyDown = [&](int k)
    { return down.count(juce::CharacterFunctions::toUpperCase((juce::juce_wchar)k)) > 0; };
    keys.focusedComponent = [] { return nullptr; };
    const auto upper = [](int k) { return (int)juce::CharacterFunctions::toUpperCase((juce::juce_wchar)k); };
    const auto press = [&](int k)
    {
        // The key is marked as down before the press is delivered, because the keyboard asks
        // isKeyDown to learn which keys are still held.
        down.insert(upper(k));
        return keys.keyPressed(juce::KeyPress(k), nullptr);
    };
    const auto lift = [&](int k)
    {
        down.erase(upper(k));
        // This call does not say which key changed. The keyboard has to check its held keys
        // against isKeyDown, so the key must be erased first.
        keys.keyStateChanged(false, nullptr);
    };

    EXPECT_TRUE(press('Z'));
    EXPECT_TRUE(press('Z')) << "the system's repeat is used up";
    EXPECT_TRUE(press('Z'));
    EXPECT_TRUE(press('Q'));
    // Three presses of Z give a single note-on. Z plays 48 and Q 12 semitones more, 60, both at
    // the starting velocity of 100.
    EXPECT_EQ(events, (std::vector<Event>{{0x90, 48, 100}, {0x90, 60, 100}}));
    lift('Z');
    EXPECT_EQ(events.back(), (Event{0x80, 48, 0}));
    EXPECT_EQ(keys.heldKeyCount(), 1);

    // Octave and velocity keys; the held Q still ends its own note.
    EXPECT_TRUE(press('='));
    lift('=');
    EXPECT_TRUE(press(']'));
    lift(']');
    EXPECT_TRUE(press('x'));
    EXPECT_EQ(events.back(), (Event{0x90, 62, 116}));
    lift('Q');
    EXPECT_EQ(events.back(), (Event{0x80, 60, 0}));
    // Ten presses are enough to reach the lowest velocity step, and further ones leave it there.
    for (int i = 0; i < 10; ++i)
        press('[');
    EXPECT_EQ(keys.getVelocity(), ComputerKeyboard::kVelocities.front());

    // Shortcuts and keys of no note are left to the controls.
    EXPECT_FALSE(keys.keyPressed(juce::KeyPress('C', juce::ModifierKeys::ctrlModifier, 0), nullptr));
    EXPECT_FALSE(press('A'));
    // X is the one key still held at this point, so releasing everything ends its 62.
    keys.releaseAll();
    EXPECT_EQ(keys.heldKeyCount(), 0);
    EXPECT_EQ(events.back(), (Event{0x80, 62, 0}));
}

// ---- The window: the editor with the strip, keys through the window's own routing --------

TEST(StandaloneWindow, TypingIntoAPresetNameNeverPlaysAndKeysPlayOnceTheFieldIsClosed)
{
    Instrument instrument;
    StandaloneContent content(instrument.processor);
    OnDesktop window(content);
    auto& computerKeys = content.getStrip().getComputerKeyboard();
    std::set<int> down;
    // Only the key state is replaced. The focus check stays the real one, since it decides whether
    // typing reaches the field or plays.
    computerKeys.isKeyDown = [&](int k)
    { return down.count((int)juce::CharacterFunctions::toUpperCase((juce::juce_wchar)k)) > 0; };

    // dynamic_cast passes null through, so the assertions below catch a missing component as well
    // as one of the wrong type.
    auto* save = dynamic_cast<juce::Button*>(findById(content, "presetSave"));
    auto* field = dynamic_cast<juce::TextEditor*>(findById(content, "presetName"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(field, nullptr);
    kf::test::presetbar::click(*save);
    // Without the focus, the typed letters would not go to the field and the checks below would
    // prove nothing.
    ASSERT_TRUE(field->hasKeyboardFocus(false));

    // All three characters are note keys (offsets 0, 12 and 13), so any that slipped past the
    // field would show up in the queue.
    for (const char c : juce::String("zq2"))
    {
        down.insert((int)juce::CharacterFunctions::toUpperCase((juce::juce_wchar)c));
        // Sent through the peer so that the window's own routing picks the receiver. The third
        // argument is the character that the text field inserts.
        window.peer().handleKeyPress(juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c)));
    }
    EXPECT_EQ(field->getText(), "zq2");
    EXPECT_TRUE(instrument.queued().empty());
    down.clear();
    // Letting the keys go must be silent too: no note was started, so no note-off may follow.
    window.peer().handleKeyUpOrDown(false);
    EXPECT_TRUE(instrument.queued().empty());

    window.peer().handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    kf::test::pumpMessages(50);
    ASSERT_FALSE(field->isVisible());
    down.insert('Z');
    window.peer().handleKeyPress(juce::KeyPress('z', {}, 'z'));
    window.peer().handleKeyPress(juce::KeyPress('z', {}, 'z')); // the system's repeat
    instrument.play();
    // held() keeps duplicates, so this also fails if the repeated press started a second 48.
    EXPECT_EQ(instrument.held(), std::vector<int>{48});
    down.clear();
    window.peer().handleKeyUpOrDown(false);
    instrument.play();
    EXPECT_TRUE(instrument.held().empty());
}

TEST(StandaloneWindow, TheStripSitsBelowTheEditorAtEveryScaleAndLightsThePlayedKey)
{
    Instrument instrument;
    StandaloneContent content(instrument.processor);
    auto* editor = dynamic_cast<kf::ui::KorvaFmEditor*>(content.getEditor());
    ASSERT_NE(editor, nullptr);
    OnDesktop window(content);
    const juce::Colour lime{0xffc5f636u};

    for (const float scale : {1.0f, 1.5f})
    {
        // Only the editor is told the new scale; the content has to follow with its own size and
        // the strip's place.
        editor->setUiScale(scale);
        const auto panel = kf::ui::windowSizeFor(scale);
        // At 1.5 the panel is 1350 by 840 and the strip 120 x 1.5 = 180 high, which makes the
        // content 1020 high.
        const int stripHeight = juce::roundToInt(KeyboardStrip::kHeight * scale);
        EXPECT_EQ(content.getWidth(), panel.getWidth());
        EXPECT_EQ(content.getHeight(), panel.getHeight() + stripHeight);
        EXPECT_EQ(editor->getBounds(), panel);
        // The strip's bounds are converted into the content's coordinates, so the comparison holds
        // whatever scaling is applied to the strip.
        EXPECT_EQ(content.getLocalArea(&content.getStrip(), content.getStrip().getLocalBounds()),
                  juce::Rectangle<int>(0, panel.getHeight(), panel.getWidth(), stripHeight));

        auto& keys = content.getStrip().getKeys();
        // No block is rendered in this test, so the light seen in the image comes from the press
        // itself.
        keys.mouseDown(kf::test::mouseAt(keys, onKey(keys, 60, 0.8f)));
        const auto image = content.createComponentSnapshot(content.getLocalBounds(), true, 1.0f);
        kf::test::saveForInspection(image, "standalone-strip-" + juce::String(juce::roundToInt(scale * 100)));
        // Key rectangles are in the keyboard's coordinates and the image in the content's, hence
        // the conversion; trimming 3 pixels on each side keeps the key's edges and its neighbours
        // out of the count.
        const auto lit = content.getLocalArea(&keys, keys.getRectangleForKey(60).toNearestInt()).reduced(3);
        const auto unlit = content.getLocalArea(&keys, keys.getRectangleForKey(64).toNearestInt()).reduced(3);
        // Only the front third of the key is counted, where no black key overlaps it. The lime
        // found there must fill more than four full rows of its width.
        EXPECT_GT(kf::test::countPixels(image, lit.withTrimmedTop(lit.getHeight() * 2 / 3), lime, 40),
                  lit.getWidth() * 4)
            << "scale " << scale;
        EXPECT_EQ(kf::test::countPixels(image, unlit, lime, 40), 0) << "scale " << scale;
        // Releases the key so that the next scale starts with nothing pressed.
        keys.mouseUp(kf::test::mouseAt(keys, onKey(keys, 60, 0.8f)));
    }
}

TEST(StandaloneScale, OpeningScaleLeavesRoomForTheStrip)
{
    const auto area = [](int w, int h) { return std::optional<juce::Rectangle<int>>({0, 0, w, h}); };
    // Without a stored size, the largest step whose window fits is expected. On 1000 x 2000 the
    // width of 900 fits at 1.0, while 1.25 would need 1125. On 640 x 400 even 0.6 needs 680 x 0.6
    // + 60 = 468 in height, so the smallest step is used although it does not fit. A stored 1.25
    // holds on 800 x 600, where it does not fit either.
    const struct
    {
        std::optional<float> stored;
        // Empty when no display is known; with no stored size either, the scale is 1.0.
        std::optional<juce::Rectangle<int>> display;
        float expected;
    } cases[] = {
        {1.25f, area(800, 600), 1.25f},         // a stored size wins, as in the plug-in
        {3.0f, area(1920, 1080), 2.0f},         // its nearest step
        {std::nullopt, area(1920, 1080), 1.5f}, // (560 + 120) x 1.5 + 60 = 1080 fits; 1.75 would not
        {std::nullopt, area(1920, 1079), 1.25f}, {std::nullopt, area(2560, 1440), 2.0f},
        {std::nullopt, area(1000, 2000), 1.0f}, // the width limits
        {std::nullopt, area(640, 400), 0.6f},   // nothing fits: the smallest step
        {std::nullopt, std::nullopt, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(kf::ui::standaloneOpeningScale(c.stored, c.display), c.expected)
            << (c.display ? c.display->toString() : juce::String("no display"));
}

} // namespace
