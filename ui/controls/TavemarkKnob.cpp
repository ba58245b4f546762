/*
 * Turns a JUCE slider into a knob that supplies angles and a cached text for drawing and accepts
 * typed values. A double click opens a text field that belongs to the knob but sits in its parent,
 * so it can be wider than the knob. Return, lost focus or a click elsewhere applies the text, and
 * Escape drops it; all of them end in endTextEntry. The desktop-wide mouse listener is registered
 * just for the time the field is open, and the destructor takes it off if the knob goes first.
 */
#include "ui/controls/TavemarkKnob.h"

#include "ui/theme/TavemarkTheme.h"

#include <cmath>

namespace tavemark
{

namespace
{
constexpr float travelStart = juce::MathConstants<float>::pi * 1.25f; // 225° clockwise from 12 o'clock
constexpr float travelEnd = juce::MathConstants<float>::pi * 2.75f;   // 495°: 270° of travel
constexpr int entryMinimumWidth = 54;
constexpr int entryHeight = 20;
} // namespace

TavemarkKnob::TavemarkKnob(int styleIn, std::function<juce::String(double)> format)
    : juce::Slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      valueFormatter(std::move(format)),
      style(juce::jlimit(0, styleCount - 1, styleIn))
{
    setRotaryParameters(travelStart, travelEnd, true);
}

TavemarkKnob::~TavemarkKnob()
{
    if (listeningToDesktop)
        juce::Desktop::getInstance().removeGlobalMouseListener(&clickListener);
    if (textEntry != nullptr)
    {
        // Removing a focused field can make it report lost focus, which would call endTextEntry on
        // a knob already being destroyed. The callbacks therefore go first.
        textEntry->onReturnKey = nullptr;
        textEntry->onEscapeKey = nullptr;
        textEntry->onFocusLost = nullptr;
        if (auto* parent = textEntry->getParentComponent())
            parent->removeChildComponent(textEntry.get());
    }
}

juce::Colour TavemarkKnob::styleAccent(int style)
{
    namespace theme = TavemarkTheme;
    static const juce::Colour accents[styleCount] = {theme::knobLime,     theme::accentOrange, theme::accentCyan,
                                                     theme::accentSlate,  theme::accentViolet, theme::accentTeal,
                                                     theme::idleGrey};
    return accents[juce::jlimit(0, styleCount - 1, style)];
}

juce::String TavemarkKnob::plainValueText(double value)
{
    // Values within 0.05 of a whole number lose their decimal: 3.04 gives "3" and 3.06 gives
    // "3.1". The integer cast also turns -0.04 into "0" rather than "-0".
    const double nearest = std::round(value);
    if (std::abs(value - nearest) < 0.05)
        return juce::String((juce::int64) nearest);
    return juce::String(value, 1);
}

const juce::String& TavemarkKnob::valueText()
{
    const double v = getValue();
    if (!cachedTextValid || v != cachedTextValue)
    {
        cachedText = valueFormatter ? valueFormatter(v) : plainValueText(v);
        cachedTextValue = v;
        cachedTextValid = true;
    }
    return cachedText;
}

void TavemarkKnob::refreshValueText()
{
    // The cache is keyed by the value alone, so it must be dropped when the formatter would answer
    // differently for the same value.
    cachedTextValid = false;
    repaint();
}

float TavemarkKnob::valueAngle()
{
    // The slider's own mapping, including any skew, gives the proportion. Half way is 225 + 135 =
    // 360 degrees, straight up.
    const auto p = (float) juce::jlimit(0.0, 1.0, valueToProportionOfLength(getValue()));
    return travelStart + p * (travelEnd - travelStart);
}

float TavemarkKnob::originAngle()
{
    // A range that goes below zero starts its arc at zero: -12 to 12 without skew gives 360
    // degrees. If the whole range is negative, its maximum stands in for zero. Otherwise the arc
    // starts at the beginning of the travel.
    if (arcOriginMode == 0 && getMinimum() < 0.0)
    {
        const auto p = (float) juce::jlimit(0.0, 1.0, valueToProportionOfLength(juce::jmin(0.0, getMaximum())));
        return travelStart + p * (travelEnd - travelStart);
    }
    return travelStart;
}

std::optional<double> TavemarkKnob::parseTypedValue(const juce::String& text)
{
    auto t = text.trim();
    // A number the way people type it: digits with an optional sign and decimal point (a comma
    // counts as the point); anything after it, such as a unit, is ignored.
    t = t.replaceCharacter(',', '.');
    // "-3,5 dB" becomes "-3.5 dB" and the scan stops at the space, giving -3.5. A second point
    // also ends the number, so "1.2.3" gives 1.2, and ".5" is accepted.
    int i = 0;
    if (t[i] == '+' || t[i] == '-')
        ++i;
    const int digitsStart = i;
    bool seenPoint = false;
    int digits = 0;
    for (; i < t.length(); ++i)
    {
        const auto c = t[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    // An empty text, a lone sign or a lone point has no digit and is refused.
    if (digits == 0 || i == digitsStart)
        return std::nullopt;
    const double value = t.substring(0, i).getDoubleValue();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

void TavemarkKnob::mouseDoubleClick(const juce::MouseEvent&) { beginTextEntry(); }

void TavemarkKnob::beginTextEntry()
{
    auto* parent = getParentComponent();
    // The field needs a parent to sit in, and a second double click must not replace a field that
    // is already open.
    if (!isEnabled() || editing || parent == nullptr)
        return;

    editing = true;
    textEntry = std::make_unique<juce::TextEditor>();
    auto& ed = *textEntry;
    ed.setFont(TavemarkTheme::monoFont(12.0f));
    ed.setJustification(juce::Justification::centred);
    ed.setColour(juce::TextEditor::backgroundColourId, TavemarkTheme::editorFill);
    ed.setColour(juce::TextEditor::textColourId, juce::Colours::white.withAlpha(0.9f));
    ed.setColour(juce::TextEditor::outlineColourId, TavemarkTheme::editorEdge);
    ed.setColour(juce::TextEditor::highlightColourId, TavemarkTheme::editorEdge);
    ed.setColour(juce::TextEditor::focusedOutlineColourId, getAccent());
    // The plain number, not the formatter's text, so that parseTypedValue can read it back.
    ed.setText(plainValueText(getValue()), false);
    ed.setCaretPosition(ed.getTotalNumChars());

    // Centred on the knob, at least 54 px wide, so it may overlap the neighbours.
    const int w = juce::jmax(getWidth(), entryMinimumWidth);
    // These are the parent's coordinates. A knob 40 px wide at x = 100 gets a 54-px field at 100 +
    // 20 - 27 = 93.
    ed.setBounds(getX() + getWidth() / 2 - w / 2, getY() + getHeight() / 2 - entryHeight / 2, w, entryHeight);

    juce::Component::SafePointer<TavemarkKnob> self(this);
    ed.onReturnKey = [self]
    {
        if (self != nullptr)
            self->endTextEntry(true);
    };
    ed.onFocusLost = [self]
    {
        if (self != nullptr)
            self->endTextEntry(true);
    };
    ed.onEscapeKey = [self]
    {
        if (self != nullptr)
            self->endTextEntry(false);
    };

    parent->addAndMakeVisible(ed);
    ed.grabKeyboardFocus();
    // Clicking something that takes no keyboard focus would not end the entry through onFocusLost,
    // so clicks are watched everywhere.
    juce::Desktop::getInstance().addGlobalMouseListener(&clickListener);
    listeningToDesktop = true;
}

void TavemarkKnob::endTextEntry(bool apply)
{
    if (!editing)
        return;

    // Cleared before anything else, so that a nested call caused by the steps below returns at
    // once.
    editing = false;
    if (listeningToDesktop)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(&clickListener);
        listeningToDesktop = false;
    }
    // Shared ownership lets the lambda at the end be copied, as callAsync's std::function
    // requires.
    std::shared_ptr<juce::TextEditor> ed(textEntry.release());
    if (ed == nullptr)
        return;
    ed->onReturnKey = nullptr;
    ed->onEscapeKey = nullptr;
    ed->onFocusLost = nullptr;

    // Text that is no number leaves the value alone, and a number outside the range is clamped:
    // 200 on a range of 0 to 100 sets 100. Listeners hear of it later, from the message loop.
    if (apply)
        if (const auto typed = parseTypedValue(ed->getText()))
            setValue(juce::jlimit(getMinimum(), getMaximum(), *typed), juce::sendNotificationAsync);

    // This may run inside one of the field's own callbacks, so the field is hidden now and
    // deleted once the message loop comes round (or with the message, if it never does).
    if (auto* parent = ed->getParentComponent())
        parent->removeChildComponent(ed.get());
    juce::MessageManager::callAsync([ed] {});
}

void TavemarkKnob::GlobalClickListener::mouseDown(const juce::MouseEvent& e)
{
    auto* ed = owner.getTextEntry();
    if (!owner.isEditingText() || ed == nullptr)
        return;
    auto* origin = e.originalComponent;
    // Clicks in the field or its children move the caret or select text and must not close it.
    if (origin != ed && !ed->isParentOf(origin))
        owner.endTextEntry(true);
}

} // namespace tavemark
