/*
 * Paints combo boxes, popup menus, toggle buttons and label text in the theme's colours and fonts.
 * The constructor registers the colours once; the drawing methods read some back through
 * findColour, so a single component can override them, and take the rest straight from the theme.
 * Combo boxes are handled in steps that share measurements: one method places the label, another
 * draws the frame and chevron around it. Menu sizing and menu drawing depend on each other in the
 * same way. The class has no fields, so what is drawn follows from the arguments, the component's
 * state and the registered colours.
 */
#include "ui/theme/TavemarkLookAndFeel.h"

#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

namespace
{

using namespace TavemarkTheme;

constexpr float comboCorner = 4.0f;
// The uint8 type selects the 0 to 255 overload of withAlpha, so this is about 55 % opacity; a
// float would be read as 0 to 1.
constexpr juce::uint8 hoverAlpha = 140; // outline of a hovered, closed box or an idle toggle

// An open chevron through three points, stroked with rounded ends and joints.
void strokeChevron(juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, float width)
{
    juce::Path p;
    p.startNewSubPath(a);
    p.lineTo(b);
    p.lineTo(c);
    g.strokePath(p, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace

// The base class fills in the whole dark scheme first; the calls here then replace single entries,
// and ids not listed keep the scheme's colour.
TavemarkLookAndFeel::TavemarkLookAndFeel() : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme())
{
    setColour(juce::Slider::thumbColourId, accentBlue);
    setColour(juce::Slider::trackColourId, sliderTrack);
    setColour(juce::Slider::backgroundColourId, sliderTrack);
    setColour(juce::ToggleButton::tickColourId, accentBlue);
    setColour(juce::ToggleButton::tickDisabledColourId, idleGrey);
    setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour(juce::TextButton::textColourOffId, buttonText);
    setColour(juce::TextButton::textColourOnId, accentBlue);
    setColour(juce::ComboBox::backgroundColourId, fieldFill);
    setColour(juce::ComboBox::outlineColourId, menuEdge);
    setColour(juce::ComboBox::textColourId, menuText);
    setColour(juce::ComboBox::arrowColourId, accentBlue);
    setColour(juce::ComboBox::focusedOutlineColourId, accentBlue);
    setColour(juce::PopupMenu::backgroundColourId, menuFill);
    setColour(juce::PopupMenu::textColourId, menuText);
    setColour(juce::PopupMenu::headerTextColourId, idleGrey);
    // The same tint that drawPopupMenuItem mixes for itself, so a change belongs in both places.
    setColour(juce::PopupMenu::highlightedBackgroundColourId, accentBlue.withAlpha((juce::uint8) 0x29));
    setColour(juce::PopupMenu::highlightedTextColourId, accentBlue);
}

juce::Font TavemarkLookAndFeel::getComboBoxFont(juce::ComboBox&) { return monoFont(12.0f); }

juce::Font TavemarkLookAndFeel::getPopupMenuFont() { return monoFont(12.0f); }

// In a box 100 wide the label runs from x = 9 to 85, just short of the chevron's centre at 86.5 in
// drawComboBox.
void TavemarkLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(9, 1, box.getWidth() - 24, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
    label.setColour(juce::Label::textColourId, box.findColour(juce::ComboBox::textColourId));
    label.setJustificationType(juce::Justification::centredLeft);
}

void TavemarkLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int,
                                       int, juce::ComboBox& box)
{
    if (width < 1 || height < 1)
        return;
    const bool open = box.isPopupActive() || isButtonDown;
    // True includes child components: the label covers much of the box, and without it the hover
    // look would vanish over the text.
    const bool hovered = box.isMouseOver(true);
    // Inset by half a pixel so that a one-pixel outline, centred on the edge, fills whole pixels
    // instead of blurring over two.
    const juce::Rectangle<float> r(0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);

    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(r, comboCorner);

    const auto focused = box.findColour(juce::ComboBox::focusedOutlineColourId);
    // Open wins over hovered, and hovered over idle.
    g.setColour(open ? focused : hovered ? focused.withAlpha(hoverAlpha) : box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(r, comboCorner, open ? 1.4f : 1.0f);

    // The chevron points down while closed and up while the list is open.
    const float cx = (float) width - 13.5f;
    const float cy = (float) height * 0.5f;
    const float half = 3.6f;
    const float flip = open ? -1.0f : 1.0f;
    g.setColour(open || hovered ? box.findColour(juce::ComboBox::arrowColourId) : idleGrey);
    // y grows downwards. At height 24 the closed arms start at 10.02 and the tip is at 14.34; a
    // flip of -1 mirrors them about the middle to 13.98 and 9.66.
    strokeChevron(g, {cx - half, cy - 1.98f * flip}, {cx, cy + 2.34f * flip}, {cx + half, cy - 1.98f * flip}, 1.6f);
}

void TavemarkLookAndFeel::drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box,
                                                              juce::Label& label)
{
    g.setColour(box.findColour(juce::ComboBox::textColourId).withMultipliedAlpha(0.5f));
    const auto font = sansFont(label.getFont().getHeight());
    g.setFont(font);
    // Takes off the label's own border, so the prompt sits where a chosen item's text would.
    const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
    // Allows as many lines as fit, at least one: a 12-pixel font gets one line in a height of 20
    // and two in 30.
    g.drawFittedText(box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                     juce::jmax(1, (int) ((float) area.getHeight() / font.getHeight())),
                     label.getMinimumHorizontalScale());
}

void TavemarkLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(menuFill);
    g.setColour(accentBlue.withAlpha((juce::uint8) 0x4c));
    g.drawRect(0, 0, width, height, 1);
}

void TavemarkLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    // Measured in the font drawPopupMenuItem uses. That method spends 6 on the row's inset, 24 on
    // text margins and 3 on a tick, 33 in all, so 38 leaves 5 to spare and the text is not cut.
    idealWidth = juce::roundToInt(textWidth(monoFont(12.0f), text)) + 38;
    // A standard height of 0 or 20 becomes 24, while 30 stays 30.
    idealHeight = standardMenuItemHeight < 25 ? 24 : standardMenuItemHeight;
}

// The shortcut text, icon and custom colour are unnamed and have no effect on the drawing.
void TavemarkLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String&, const juce::Drawable*,
                                            const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour(menuEdge);
        g.fillRect(juce::Rectangle<float>((float) area.getX() + 8.0f, (float) area.getY() + (float) area.getHeight() * 0.5f,
                                          (float) area.getWidth() - 16.0f, 1.0f));
        return;
    }

    const auto r = juce::Rectangle<float>((float) area.getX() + 3.0f, (float) area.getY() + 1.0f,
                                          (float) area.getWidth() - 6.0f, (float) area.getHeight() - 2.0f);
    juce::Colour textColour;
    // A disabled item gets no highlight under the mouse.
    if (isHighlighted && isActive)
    {
        g.setColour(accentBlue.withAlpha((juce::uint8) 0x29));
        g.fillRoundedRectangle(r, 3.0f);
        textColour = accentBlue;
    }
    else
    {
        textColour = isActive ? menuText : idleGrey.withAlpha((juce::uint8) 0x99);
    }

    float textShift = 0.0f;
    if (isTicked)
    {
        g.setColour(textColour);
        // The dot covers 7 to 12 from the row's left edge, where unticked text would begin; the
        // shift of 3 leaves a gap between them.
        g.fillEllipse(r.getX() + 7.0f, r.getY() + r.getHeight() * 0.5f - 2.5f, 5.0f, 5.0f);
        textShift = 3.0f;
    }

    g.setColour(textColour);
    g.setFont(monoFont(12.0f));
    g.drawText(text, juce::Rectangle<float>(r.getX() + 12.0f + textShift, r.getY(), r.getWidth() - 24.0f - textShift, r.getHeight()),
               juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        // The chevron points right and stays inside the 12-pixel margin that the text leaves free.
        const float x = r.getRight() - 8.0f;
        const float cy = r.getCentreY();
        strokeChevron(g, {x - 1.5f, cy - 3.0f}, {x + 1.5f, cy}, {x - 1.5f, cy + 3.0f}, 1.3f);
    }
}

void TavemarkLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    // An empty area is skipped; otherwise the base class draws with the colours set in the
    // constructor.
    if (width > 0 && height > 0)
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                               slider);
}

// Replaces only fonts that carry the framework's default sans name, keeping height and boldness,
// though sansFont raises heights below 10 to 10. The mono font set by positionComboBoxText has
// another name and passes through.
juce::Font TavemarkLookAndFeel::getLabelFont(juce::Label& label)
{
    const auto font = label.getFont();
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return font;
    auto sans = sansFont(font.getHeight());
    return font.isBold() ? sansBoldFont(font.getHeight()) : sans;
}

// Virtual, and asked for by drawToggleButton, so a subclass can change the caption font without
// redrawing the button.
juce::Font TavemarkLookAndFeel::toggleButtonFont(juce::ToggleButton&) { return sansFont(12.0f); }

void TavemarkLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const float width = (float) button.getWidth();
    const float height = (float) button.getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;

    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled();
    // The fill, outline, lamp and lit caption derive their shades from this one colour, so
    // disabling a lit button greys them together.
    const auto tick = button.findColour(enabled ? juce::ToggleButton::tickColourId : juce::ToggleButton::tickDisabledColourId);
    const juce::Rectangle<float> box(0.5f, 0.5f, width - 1.0f, height - 1.0f);
    constexpr float corner = 4.0f;

    if (on || down)
    {
        g.setColour(tick.withAlpha(down ? 0.2f : 0.12f));
        g.fillRoundedRectangle(box, corner);
    }
    if (on)
        g.setColour(tick);
    else if (highlighted || down)
        g.setColour(tick.withAlpha(hoverAlpha));
    else
        g.setColour(controlEdge);
    g.drawRoundedRectangle(box, corner, on ? 1.4f : 1.0f);

    // The lamp: a plain dot when off, a glowing one when on.
    const float d = juce::jlimit(5.0f, 8.0f, (height - 1.0f) * 0.28f);
    // The lamp's left edge stays at 6.5 for every size, and the text starts at d + 13.5, always 7
    // after the lamp. At height 24, d is 6.44; the limits hold it at 5 for height 15 and at 8 for
    // height 40.
    const juce::Point<float> centre(d * 0.5f + 6.5f, height * 0.5f);
    // A button that is on but disabled gets the plain dot without a glow.
    if (on && enabled)
    {
        const float glow = 2.2f * d;
        g.setGradientFill(juce::ColourGradient(tick.withAlpha((juce::uint8) 97), centre, tick.withAlpha(0.0f),
                                               centre.translated(glow, 0.0f), true));
        // The circle's radius equals the gradient's, so the glow reaches full transparency at its
        // rim and shows no edge. The dot is drawn over it afterwards.
        g.fillEllipse(juce::Rectangle<float>(2.0f * glow, 2.0f * glow).withCentre(centre));
        g.setColour(tick);
    }
    else
    {
        g.setColour(highlighted ? tick.withAlpha((juce::uint8) 115) : controlEdge);
    }
    g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(centre));

    const auto text = button.getButtonText();
    const float textX = d + 13.5f;
    const float textW = (width - 5.5f) - textX;
    // Too narrow for a caption: at width 24 and height 24 textW is about -1.4, so only the box and
    // lamp appear.
    if (text.isEmpty() || textW <= 1.0f)
        return;

    juce::Colour colour;
    if (on)
    {
        // A quarter of the way to white, so the caption is lighter than the lamp: a red of 55
        // becomes about 105.
        colour = tick.interpolatedWith(juce::Colours::white, 0.25f);
    }
    else
    {
        // Asks whether this button has a colour of its own. findColour alone would always find the
        // scheme's entry, and the fallback would never be used.
        colour = button.isColourSpecified(juce::ToggleButton::textColourId)
                     ? button.findColour(juce::ToggleButton::textColourId)
                     : (enabled ? buttonText : idleGrey);
        if (highlighted || down)
            colour = colour.brighter(0.35f); // each channel c → 255 − (255 − c) × 0.7407
    }
    g.setColour(colour);
    g.setFont(toggleButtonFont(button));
    g.drawText(text, juce::Rectangle<float>(textX, 0.5f, textW, height - 1.0f), juce::Justification::centredLeft, true);
}

} // namespace tavemark
