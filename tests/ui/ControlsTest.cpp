/*
 * Renders the knobs and buttons to images and compares pixels with expected colours, and drives
 * their text entry and clicks with hand-made events. Geometry comes from one place: angleOf turns
 * a value into an angle, and the arc constants say where a knob built at the default 80 px must
 * show its colour. Typefaces are loaded before each test, because text is part of what is
 * measured. Key presses and focus losses in a text field take effect through the message loop, so
 * those tests pump messages before they check. The last test counts heap allocations while
 * painting.
 */
#include "support/AllocationCounter.h"
#include "support/UiTestSupport.h"
#include "ui/controls/TavemarkHardwareKnob.h"
#include "ui/controls/TavemarkLedButton.h"
#include "ui/controls/TavemarkSelectButton.h"
#include "ui/theme/TavemarkTheme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::TavemarkKnob;
using tavemark::TavemarkSelectButton;
using tavemark::TavemarkLedButton;
using tavemark::TavemarkHardwareKnob;

namespace
{

using namespace kf::test;
namespace theme = TavemarkTheme;

constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour lime{0xffc5f536u};  // style 0 (the knobs' lime)
const juce::Colour slate{0xff94a3b8u}; // style 3, the OUT knob

// The angle of a value on the 270° travel from 225° clockwise from 12 o'clock.
float angleOf(double value, double min, double max) { return 1.25f * pi + (float) ((value - min) / (max - min)) * 1.5f * pi; }

// The range is set before the value because a slider limits its value to the current range: with
// JUCE's default of 0 to 10, a value of 60 would end up as 10. No notification is sent, so
// listeners added later start from a silent knob.
std::unique_ptr<TavemarkHardwareKnob> knob(int style, double min, double max, double value, int size = 80, int options = 0)
{
    auto k = std::make_unique<TavemarkHardwareKnob>(style, nullptr, options);
    k->setRange(min, max);
    k->setValue(value, juce::dontSendNotification);
    k->setSize(size, size);
    return k;
}

// The arc of an 80-px knob: radius 40 − 8 around (40, 40).
const juce::Point<float> centre{40.0f, 40.0f};
// These figures hold only for size 80. A test that passes another size to knob() must not count
// pixels on this arc.
constexpr float arcRadius = 32.0f;
// In radians: 0.16 × 32 is about 5 px along the arc, enough to clear the 3 px cap and its
// antialiased edge.
constexpr float margin = 0.16f; // keep clear of the rounded ends (3 px past each end)

// Builds a left-over-nothing event at the component's centre with a click count of 2 and no drag.
// The handlers are called directly with it, so no window or real pointer is needed; it also serves
// as a plain mouse-down for the click listener.
juce::MouseEvent doubleClickOn(juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at(c.getWidth() * 0.5f, c.getHeight() * 0.5f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            now, at, now, 2, false);
}

class Controls : public ::testing::Test
{
protected:
    // Runs before each test, ahead of any control being built or painted.
    void SetUp() override { theme::loadThemeTypefaces(); }
    // Runs the loop for a fixed 30 ms. It suits checks that something does not happen, where there
    // is no condition to wait for.
    static void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }
    // Runs the message loop until a condition holds (messages can be slow to come round, as
    // under Wine), for at most two seconds.
    template <typename Condition>
    static bool runUntil(Condition done)
    {
        // 100 turns of 20 ms give the two seconds. The condition is called repeatedly, so it must
        // have no side effects.
        for (int i = 0; i < 100 && !done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        // Asked once more so that a change made during the last turn still counts. A timeout only
        // returns false; callers that ignore the result rely on the expectations that follow.
        return done();
    }
};

TEST_F(Controls, ValueArcInTheStyleColourFromTheStartOfTheTravel)
{
    auto k = knob(0, 0, 100, 60);
    const auto image = renderComponent(*k);
    saveForInspection(image, "knob-style0-60");
    const float start = angleOf(0, 0, 100), value = angleOf(60, 0, 100), end = angleOf(100, 0, 100);
    // 60 of 100 lies 162° into the travel, at 387°, or 27° past 12 o'clock. Less the margins,
    // about 80 px of arc should be lime, and none beyond the value.
    EXPECT_GT(countOnArc(image, centre, arcRadius, start + margin, value - margin, lime), 60);
    EXPECT_EQ(countOnArc(image, centre, arcRadius, value + margin, end - margin, lime), 0);

    // At the origin there is no value arc at all.
    k->setValue(0, juce::dontSendNotification);
    EXPECT_EQ(countPixels(renderComponent(*k), lime, 30), 0);

    // Each style has its own accent.
    for (int style = 0; style < TavemarkKnob::styleCount; ++style)
    {
        // At full value the whole travel is coloured. The range begins at 0, so style 3, whose arc
        // starts from zero, fills the same stretch as the others.
        auto s = knob(style, 0, 100, 100);
        EXPECT_GT(countOnArc(renderComponent(*s), centre, arcRadius, start + margin, end - margin,
                             TavemarkKnob::styleAccent(style)),
                  100)
            << "style " << style;
    }
    EXPECT_EQ(TavemarkKnob::styleAccent(0), lime);
    EXPECT_EQ(TavemarkKnob::styleAccent(6), juce::Colour(0xff4a6070u));
}

TEST_F(Controls, OutKnobArcRunsFromZeroDecibelsEitherWay)
{
    // Zero sits at 24/30 = 0.8 of the travel, so at 225° + 216° = 441°, which is 81° clockwise
    // from 12 o'clock.
    const float zero = angleOf(0, -24, 6);
    const float start = angleOf(-24, -24, 6), end = angleOf(6, -24, 6);

    auto down = knob(3, -24, 6, -12);
    const auto below = renderComponent(*down);
    saveForInspection(below, "knob-out-minus12");
    // From −12 (333°) to 0 (441°) is 108° of arc, about 50 px after the margins.
    EXPECT_GT(countOnArc(below, centre, arcRadius, angleOf(-12, -24, 6) + margin, zero - margin, slate), 40);
    EXPECT_EQ(countOnArc(below, centre, arcRadius, start + margin, angleOf(-12, -24, 6) - margin, slate), 0);
    EXPECT_EQ(countOnArc(below, centre, arcRadius, zero + margin, end - margin, slate), 0);

    auto up = knob(3, -24, 6, 6);
    const auto above = renderComponent(*up);
    // From 0 to +6 is only 54°, about 20 px after the margins, hence the lower threshold than on
    // the other side.
    EXPECT_GT(countOnArc(above, centre, arcRadius, zero + margin, end - margin, slate), 15);
    EXPECT_EQ(countOnArc(above, centre, arcRadius, start + margin, zero - margin, slate), 0);

    auto atZero = knob(3, -24, 6, 0);
    // No margin here: not even a rounded cap may appear at zero, so the whole travel is searched.
    EXPECT_EQ(countOnArc(renderComponent(*atZero), centre, arcRadius, start, end, slate, 30), 0);
}

TEST_F(Controls, KnobsBelow32PixelsDrawNothing)
{
    // 31 and 32 are the two sides of the limit, so moving it by one pixel either way fails here.
    EXPECT_EQ(countVisible(renderComponent(*knob(0, 0, 100, 50, 31))), 0);
    EXPECT_GT(countVisible(renderComponent(*knob(0, 0, 100, 50, 32))), 0);
}

TEST_F(Controls, DisabledKnobShowsOnlyTrackAndCapUnlessFaded)
{
    auto plain = knob(0, 0, 100, 60);
    plain->setEnabled(false);
    const auto dark = renderComponent(*plain);
    EXPECT_EQ(countPixels(dark, lime, 40), 0);
    EXPECT_TRUE(near(dark.getPixelAt(40, 40), juce::Colour(0xff12171du), 2));                  // disabled cap
    EXPECT_EQ(countPixels(dark, {24, 30, 32, 20}, juce::Colour(0xffe8e8e8u), 60), 0);         // no value text

    // Faded: the whole face at half opacity, the value text on top at full opacity.
    auto faded = knob(0, 0, 100, 60, 80, TavemarkHardwareKnob::optionFadeWhenDisabled);
    faded->setEnabled(false);
    const auto image = renderComponent(*faded);
    saveForInspection(image, "knob-faded");
    // Value 30 lies at 306°, in the middle of the 0 to 60 arc and far from both ends; that is
    // pixel (14, 21).
    const auto arcPixel = image.getPixelAt((int) (40 + std::sin(angleOf(30, 0, 100)) * arcRadius),
                                           (int) (40 - std::cos(angleOf(30, 0, 100)) * arcRadius));
    EXPECT_NEAR(arcPixel.getAlpha(), 128, 12);
    // Alpha was checked above, so it is set to 255 here and only the hue of the accent is
    // compared.
    EXPECT_TRUE(near(arcPixel.withAlpha((juce::uint8) 255), lime, 12));
    EXPECT_GT(countPixels(image, {24, 30, 32, 20}, juce::Colour(0xff9aa3adu), 14), 6);
}

TEST_F(Controls, ValueTextUsesTheFormatterOrAPlainNumber)
{
    auto k = knob(0, 0, 100, 42.98);
    // One decimal at most, and a trailing zero is dropped: 42.98 rounds to 43.0 and reads "43",
    // while 42.5 keeps its decimal.
    EXPECT_EQ(k->valueText(), "43");
    k->setValue(42.5, juce::dontSendNotification);
    EXPECT_EQ(k->valueText(), "42.5");
    k->valueFormatter = [](double v) { return juce::String(juce::roundToInt(v * 10)) + "ms"; };
    // A new formatter is followed by an explicit refresh before the text is read. Later value
    // changes go through the formatter without one, as the 10 → "100ms" step shows.
    k->refreshValueText();
    EXPECT_EQ(k->valueText(), "425ms");
    k->setValue(10, juce::dontSendNotification);
    EXPECT_EQ(k->valueText(), "100ms");
}

// One row of the text-entry table. Each row starts from a knob at 30 in the range 0 to 100.
struct TypedCase
{
    const char* typed;
    // True ends the entry with Return, false with Escape.
    bool apply;
    // The value afterwards. 30 means unchanged, and then the test also demands that no
    // notification is sent.
    double expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failure reads "150" + Return rather than raw bytes. The closing quote is inside the two string
// literals.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << '"' << c.typed << (c.apply ? "\" + Return" : "\" + Escape"); }

class KnobTextEntry : public Controls, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(KnobTextEntry, AppliesLimitsOrKeeps)
{
    juce::Component parent;
    parent.setSize(300, 200);
    auto k = knob(0, 0, 100, 30, 40);
    k->setTopLeftPosition(100, 50);
    parent.addAndMakeVisible(*k);
    int notifications = 0;
    k->onValueChange = [&] { ++notifications; };

    k->mouseDoubleClick(doubleClickOn(*k));
    ASSERT_TRUE(k->isEditingText());
    auto* field = k->getTextEntry();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getParentComponent(), &parent);
    EXPECT_EQ(field->getText(), "30");
    // 54 px wide over a 40-px knob, centred on it.
    EXPECT_EQ(field->getBounds(), juce::Rectangle<int>(100 + 20 - 27, 50 + 20 - 10, 54, 20));

    field->setText(GetParam().typed, false);
    // The key goes straight to the field, so the test does not depend on keyboard focus.
    field->keyPressed(juce::KeyPress(GetParam().apply ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
    runUntil([&] { return !k->isEditingText(); }); // the field reports its keys through messages
    const bool changes = GetParam().expected != 30.0;
    // Waits for the expected end state: at most one notification, and only the knob left in the
    // parent.
    runUntil([&] { return notifications == (changes ? 1 : 0) && parent.getNumChildComponents() == 1; });
    // A further 30 ms gives a surplus notification time to arrive, so the exact count below would
    // catch it.
    runMessages();
    EXPECT_FALSE(k->isEditingText());
    EXPECT_EQ(k->getTextEntry(), nullptr);
    EXPECT_DOUBLE_EQ(k->getValue(), GetParam().expected);
    EXPECT_EQ(parent.getNumChildComponents(), 1); // the field is gone
    EXPECT_EQ(notifications, GetParam().expected != 30.0 ? 1 : 0);
}

// Numbers out of range are limited (150 → 100, −5 → 0), and leading spaces and a trailing unit are
// ignored. Text without a number, or none, keeps 30 instead of becoming 0, and Escape discards
// even a valid 42.
INSTANTIATE_TEST_SUITE_P(Typed, KnobTextEntry,
                         ::testing::Values(TypedCase{"150", true, 100.0}, TypedCase{"-5", true, 0.0},
                                           TypedCase{"62.5", true, 62.5}, TypedCase{" 70 ms", true, 70.0},
                                           TypedCase{"abc", true, 30.0}, TypedCase{"", true, 30.0},
                                           TypedCase{"42", false, 30.0}));

TEST_F(Controls, TextEntryNeedsAnEnabledKnobWithAParentAndOpensOnce)
{
    juce::Component parent;
    parent.setSize(300, 200);
    auto k = knob(0, 0, 100, 30);
    // The field is added to the knob's parent, so without one there is nowhere to put it and the
    // double click must do nothing.
    k->mouseDoubleClick(doubleClickOn(*k)); // no parent yet
    EXPECT_FALSE(k->isEditingText());

    parent.addAndMakeVisible(*k);
    k->setEnabled(false);
    k->mouseDoubleClick(doubleClickOn(*k));
    EXPECT_FALSE(k->isEditingText());
    EXPECT_EQ(parent.getNumChildComponents(), 1);

    k->setEnabled(true);
    k->mouseDoubleClick(doubleClickOn(*k));
    auto* first = k->getTextEntry();
    k->mouseDoubleClick(doubleClickOn(*k));
    // The second double click must keep the same field, not replace it or stack another: two
    // children are the knob and one field.
    EXPECT_EQ(k->getTextEntry(), first);
    EXPECT_EQ(parent.getNumChildComponents(), 2);
    // Closed without applying, and the messages are run while the knob and its parent still exist.
    k->endTextEntry(false);
    runMessages();
}

TEST_F(Controls, ClickOutsideOrFocusLossApplies)
{
    juce::Component parent, elsewhere;
    parent.setSize(300, 200);
    parent.addAndMakeVisible(elsewhere);
    auto k = knob(0, 0, 100, 30);
    parent.addAndMakeVisible(*k);
    const auto clickOn = [](juce::Component& c) { return doubleClickOn(c); };

    k->beginTextEntry();
    k->getTextEntry()->setText("55", false);
    // The listener is built here and called by hand, which tests its decision without real desktop
    // mouse events. It tells inside from outside by the component the event belongs to.
    TavemarkKnob::GlobalClickListener listener(*k);
    listener.mouseDown(clickOn(*k->getTextEntry())); // inside the field: keeps editing
    EXPECT_TRUE(k->isEditingText());
    listener.mouseDown(clickOn(elsewhere));
    // Checked without running messages: a click outside must close the field and apply the text at
    // once, unlike the focus loss below.
    EXPECT_FALSE(k->isEditingText());
    EXPECT_DOUBLE_EQ(k->getValue(), 55.0);

    k->beginTextEntry();
    k->getTextEntry()->setText("12", false);
    k->getTextEntry()->focusLost(juce::Component::focusChangedByMouseClick);
    runUntil([&] { return !k->isEditingText(); }); // the field reports its focus loss through a message
    EXPECT_FALSE(k->isEditingText());
    EXPECT_DOUBLE_EQ(k->getValue(), 12.0);

    // A knob destroyed while its field is open takes the field and its listener with it.
    k->beginTextEntry();
    k.reset();
    // The one child left is elsewhere; both the knob and its field are gone. Running messages
    // afterwards gives anything still queued for them the chance to show up.
    EXPECT_EQ(parent.getNumChildComponents(), 1);
    runMessages();
}

TEST_F(Controls, SelectButtonLitAndIdle)
{
    TavemarkSelectButton b("type-bell", "BELL", "Struck Metal");
    b.setSize(102, 56);
    const auto idle = renderComponent(b);
    b.setLit(true);
    const auto lit = renderComponent(b);
    saveForInspection(lit, "select-lit");
    // Body between its gradient's ends (away from the text), rim on the edge.
    const auto idleBody = idle.getPixelAt(6, 28), litBody = lit.getPixelAt(6, 28);
    // Row 28 is half of the 56 px height, so the expected colour is the midpoint of the vertical
    // gradient.
    EXPECT_TRUE(near(idleBody, juce::Colour(0xff2a313au).interpolatedWith(juce::Colour(0xff181d23u), 0.5f), 6));
    EXPECT_TRUE(near(litBody, juce::Colour(0xff1f3d44u).interpolatedWith(juce::Colour(0xff14262bu), 0.5f), 6));
    EXPECT_TRUE(near(lit.getPixelAt(0, 28).withAlpha((juce::uint8) 255), theme::accentCyan, 30));
    EXPECT_TRUE(near(idle.getPixelAt(0, 28).withAlpha((juce::uint8) 255), juce::Colour(0xff05070au), 6));
    // Label and sub-label in their colours.
    EXPECT_GT(countPixels(lit, {20, 14, 62, 16}, juce::Colour(0xfff0f0f0u), 30), 5);
    EXPECT_GT(countPixels(lit, {10, 31, 82, 18}, juce::Colour(0xffd8f6fau), 30), 5);
    EXPECT_GT(countPixels(idle, {20, 14, 62, 16}, juce::Colour(0xffacb4bfu), 30), 5);

    b.setEnabled(false);
    const auto disabled = renderComponent(b); // lit but disabled looks idle, in dim text
    // The button is still lit at this point; being disabled must win over that.
    EXPECT_TRUE(near(disabled.getPixelAt(6, 28), idleBody, 2));
    EXPECT_GT(countPixels(disabled, {20, 14, 62, 16}, theme::textDim, 30), 5);
}

TEST_F(Controls, LedButtonLampFollowsTheToggleState)
{
    TavemarkLedButton b("rateSync", "SYNC");
    b.setSize(82, 30);
    EXPECT_TRUE(near(renderComponent(b).getPixelAt(12, 15), juce::Colour(0xff1b2026u), 4));
    b.setToggleState(true, juce::dontSendNotification);
    const auto on = renderComponent(b);
    saveForInspection(on, "led-on");
    EXPECT_TRUE(near(on.getPixelAt(12, 15), theme::accentLime, 4));
    // Pixel row 7 has its centre at 7.5, a quarter of the 30 px height, so the body gradient is
    // taken at 0.25 and then tinted a quarter of the way to lime.
    EXPECT_TRUE(near(on.getPixelAt(12, 7), juce::Colour(0xff34402au).interpolatedWith(juce::Colour(0xff1e2618u), 0.25f)
                                               .interpolatedWith(theme::accentLime, 0.25f), 10)); // glow ring
    EXPECT_GT(countPixels(on, {30, 5, 40, 20}, juce::Colour(0xfff0f0f0u), 30), 5);
    // Clicking toggles it, as its parameter attachment expects.
    b.triggerClick();
    // triggerClick only posts a message, so the state changes once the loop has run.
    runUntil([&] { return !b.getToggleState(); });
    EXPECT_FALSE(b.getToggleState());
}

TEST_F(Controls, PaintingAllocatesNothingOnceThePathsExist)
{
    auto k = knob(0, 0, 100, 40, 80, TavemarkHardwareKnob::optionBezel);
    auto faded = knob(2, 0, 100, 40, 80, TavemarkHardwareKnob::optionFadeWhenDisabled);
    faded->setEnabled(false);
    TavemarkSelectButton select("type-pad", "PAD", "Slow Swell");
    select.setSize(102, 56);
    TavemarkLedButton led("lfoSync", "SYNC", "tempo");
    led.setSize(82, 30);
    led.setToggleState(true, juce::dontSendNotification);

    RecordingContext context;
    juce::Graphics g(context);
    const auto paintAll = [&]
    {
        k->paint(g);
        faded->paint(g);
        select.paintEntireComponent(g, false);
        led.paintEntireComponent(g, false);
    };
    // This first round is left uncounted, since lazily made objects are expected to allocate once.
    paintAll(); // makes the paths, fonts and texts

    // Counted first and checked afterwards: a failing check allocates its message.
    size_t again = 0, afterTurn = 0, turnRepainted = 0, litRepainted = 0;
    {
        AllocationScope scope;
        paintAll();
        again = scope.count();
        k->setValue(75, juce::dontSendNotification); // a new angle reuses the paths' room; only the
        k->paint(g);                                  // new value text and its glyph layout are made
        // The count is cumulative. The repaint before it must add nothing, so the limit of 8 below
        // in effect applies to the turn alone.
        afterTurn = scope.count();
        k->paint(g);
        turnRepainted = scope.count() - afterTurn;
        select.setLit(true);
        select.paintEntireComponent(g, false);
        led.paintEntireComponent(g, false);
        // Subtracts both earlier steps. With 6 allocations after the turn and 0 for its repaint, a
        // final total of 6 gives 0 here.
        litRepainted = scope.count() - afterTurn - turnRepainted;
    }
    EXPECT_EQ(again, 0u);
    EXPECT_LE(afterTurn, 8u);
    EXPECT_EQ(turnRepainted, 0u);
    EXPECT_EQ(litRepainted, 0u);
    // Guards against an empty pass: painting nothing would also allocate nothing.
    EXPECT_GT(context.fills, 20);
    EXPECT_GT(context.glyphs, 10);
}

} // namespace
