#include "ui/presetbar/PresetBar.h"

#include "ui/presetbar/PresetBarColours.h"
#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

namespace
{

constexpr float corner = 3.0f;
constexpr float badgeCell = 40.0f;    // the badge's share of the display's width
constexpr float modifiedMark = 16.0f; // room kept for the "*" after a modified preset's name

} // namespace

PresetBar::LcdDisplay::LcdDisplay(PresetSource& sourceIn) : source(sourceIn) {}

juce::String PresetBar::LcdDisplay::badgeText(int index, int factoryCount)
{
    if (index < 0)
        return "---";
    if (index < factoryCount)
        return "F" + juce::String(index + 1).paddedLeft('0', 2);
    return "U" + juce::String(index - factoryCount + 1).paddedLeft('0', 2);
}

void PresetBar::LcdDisplay::paint(juce::Graphics& g)
{
    namespace colours = presetbarcolours;
    const auto bounds = getLocalBounds().toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto accent = TavemarkTheme::accentBlue;

    // Glass, a shadow under the top edge and the rim, brighter under the mouse.
    g.setColour(colours::lcdFill());
    g.fillRoundedRectangle(bounds, corner);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawHorizontalLine(static_cast<int>(y + 1.0f), x + 2.0f, x + w - 2.0f);
    g.setColour(accent.withAlpha(hovered ? 0.95f : 0.65f));
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, corner, 1.0f);

    // The index badge and the separator after it.
    const float b = std::min(w, badgeCell);
    const float badgeWidth = std::max(b - 8.0f, 0.0f);
    const juce::Rectangle<float> badge(x + 4.0f, y + 3.0f, badgeWidth, std::max(h - 6.0f, 0.0f));
    g.setColour(accent.withAlpha(0.16f));
    g.fillRoundedRectangle(badge, 2.0f);
    g.setColour(accent);
    g.setFont(TavemarkTheme::monoBoldFont(12.0f));
    g.drawText(badgeText(source.currentIndex(), source.factoryCount()), badge, juce::Justification::centred, false);

    g.setColour(colours::hairline);
    g.drawVerticalLine(static_cast<int>(x + 4.0f + badgeWidth) + 3, y + 4.0f, y + h - 4.0f);

    // The name, ending 8 pixels before the right edge; a modified preset's name leaves room for
    // the mark that follows it.
    auto name = source.currentName();
    if (name.isEmpty())
        name = "(no preset)";
    const float nx = x + b + 16.0f;
    const float nw = std::max(w - b - 24.0f, 0.0f);
    const bool modified = source.isModified();
    const float nameWidth = modified ? std::max(nw - modifiedMark, 0.0f) : nw;
    const auto nameFont = TavemarkTheme::sansBoldFont(12.5f);
    g.setColour(TavemarkTheme::menuText);
    g.setFont(nameFont);
    g.drawText(name, juce::Rectangle<float>(nx, y, nameWidth, h), juce::Justification::centredLeft, true);

    if (modified)
    {
        const float markX = std::min(nx + nameWidth, nx + TavemarkTheme::textWidth(nameFont, name) + 4.0f);
        g.setColour(accent);
        g.setFont(TavemarkTheme::sansBoldFont(18.0f));
        g.drawText("*", juce::Rectangle<float>(markX, y + 2.0f, modifiedMark, h), juce::Justification::centredLeft,
                   false);
    }
}

void PresetBar::LcdDisplay::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetBar::LcdDisplay::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetBar::LcdDisplay::mouseDown(const juce::MouseEvent&)
{
    // The display keeps the focus the click gives it, so that typing next starts a search.
    if (getWantsKeyboardFocus() && isShowing())
        grabKeyboardFocus();
    if (onPress)
        onPress();
}

bool PresetBar::LcdDisplay::keyPressed(const juce::KeyPress& key)
{
    // Only plain printable characters: a space, a shortcut with Ctrl, Alt or Cmd and every other
    // key go on to the host.
    const auto c = key.getTextCharacter();
    const auto mods = key.getModifiers();
    if (c <= ' ' || c == 0x7f || mods.isCtrlDown() || mods.isCommandDown() || mods.isAltDown() || !onType)
        return false;
    onType(juce::String::charToString(c));
    return true;
}

} // namespace tavemark
