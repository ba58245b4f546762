// The look-and-feel's own drawings: combo boxes, the popup menu, toggle buttons and the value
// box slider.
#include "SheetSection.h"

#include "ui/panel/HelpTexts.h"
#include "ui/controls/TavemarkSlider.h"
#include "ui/theme/TavemarkLookAndFeel.h"
#include "ui/theme/TavemarkTheme.h"

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::TavemarkSlider;
using tavemark::TavemarkLookAndFeel;

namespace kf::sheet
{
namespace
{

void drawCombos(juce::Graphics& g)
{
    // The cast to a reference throws std::bad_cast if the default look-and-feel is of another
    // class, so the sheet must have installed this one before the section is drawn.
    auto& lf = dynamic_cast<TavemarkLookAndFeel&>(juce::LookAndFeel::getDefaultLookAndFeel());
    const struct
    {
        const char* name;
        // A ComboBox item id, not an index. The ids start at 1 below, so 2 picks ORBIT, and 0
        // clears the choice and brings up the prompt.
        int selected;
        bool english;
        bool down;
    } cases[] = {{"closed", 2, true, false}, {"open", 2, true, true}, {"nothing chosen", 0, true, false},
                 {"nothing chosen (ja)", 0, false, false}};
    int i = 0;
    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.addItemList({"DRIFT", "ORBIT", "ORBIT CW", "ORBIT CCW", "RISE", "FOLLOW"}, 1);
        box.setTextWhenNothingSelected(kf::ui::motionPrompt(c.english));
        box.setSelectedId(c.selected, juce::dontSendNotification);
        box.setSize(170, 30);
        const int x = i * 190;
        // A box takes its open look from its popup being shown. To avoid opening one, this branch
        // calls the look-and-feel directly, with true for the button being down.
        if (c.down)
        {
            // The open state as the box draws it while its list shows.
            juce::Graphics::ScopedSaveState state(g);
            // Moves the origin so that the box can be drawn from 0, 0. The saved state puts it
            // back at the end of the block, and the note below again counts from the section's
            // corner.
            g.setOrigin(x, 0);
            lf.drawComboBox(g, box.getWidth(), box.getHeight(), true, 0, 0, box.getWidth(), box.getHeight(), box);
            g.setColour(box.findColour(juce::ComboBox::textColourId));
            g.setFont(lf.getComboBoxFont(box));
            // drawComboBox paints the box without its text, which normally comes from the label
            // inside it. The text is therefore drawn by hand, in an area of 146 x 28 that keeps
            // clear of the arrow on the right.
            g.drawText(box.getText(), juce::Rectangle<int>(9, 1, box.getWidth() - 24, box.getHeight() - 2),
                       juce::Justification::centredLeft);
        }
        else
        {
            paintAt(g, box, x, 0);
        }
        note(g, c.name, x, 34, 180);
        ++i;
    }
}

// Draws a menu without opening one, by making the look-and-feel calls that a real popup would
// make, in the same order: sizes, background, items.
void drawMenu(juce::Graphics& g)
{
    auto& lf = dynamic_cast<TavemarkLookAndFeel&>(juce::LookAndFeel::getDefaultLookAndFeel());
    const int width = 220;
    const struct
    {
        const char* text;
        // In the order in which drawPopupMenuItem takes them, so the rows of the table can be read
        // against that call.
        bool separator, active, highlighted, ticked, subMenu;
    } items[] = {{"SINE", false, true, false, true, false},         {"SAW UP", false, true, true, false, false},
                 {"", true, false, false, false, false},            {"PITCHED NOISE", false, true, false, false, false},
                 {"FACTORY PACKS", false, true, false, false, true}, {"(inactive)", false, false, false, false, false}};
    // The background has to be painted before the items but needs their total height, so the list
    // is gone through twice: once to measure and once to draw.
    int height = 0;
    for (const auto& it : items)
    {
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize(it.text, it.separator, 22, w, h);
        height += h;
    }
    juce::Graphics::ScopedSaveState state(g);
    // The extra 8 px are a margin of 4 above the first item, where y starts, and 4 below the last.
    lf.drawPopupMenuBackground(g, width, height + 8);
    int y = 4;
    for (const auto& it : items)
    {
        int w = 0, h = 0;
        // The same call as in the measuring pass, so both passes agree on the heights. The ideal
        // width w is ignored, and items are drawn over the full 220.
        lf.getIdealPopupMenuItemSize(it.text, it.separator, 22, w, h);
        // The empty argument is the shortcut text, and the two nulls are the icon and a text
        // colour of the item's own.
        lf.drawPopupMenuItem(g, {0, y, width, h}, it.separator, it.active, it.highlighted, it.ticked, it.subMenu, it.text,
                             {}, nullptr, nullptr);
        y += h;
    }
}

void drawToggles(juce::Graphics& g)
{
    const struct
    {
        const char* name;
        bool on, enabled;
        juce::Button::ButtonState mouse;
    } cases[] = {{"off", false, true, juce::Button::buttonNormal},  {"off, hover", false, true, juce::Button::buttonOver},
                 {"on", true, true, juce::Button::buttonNormal},    {"on, pressed", true, true, juce::Button::buttonDown},
                 {"disabled", false, false, juce::Button::buttonNormal}, {"on, disabled", true, false, juce::Button::buttonNormal}};
    int i = 0;
    for (const auto& c : cases)
    {
        juce::ToggleButton toggle("SYNC");
        toggle.setSize(110, 28);
        toggle.setToggleState(c.on, juce::dontSendNotification);
        toggle.setEnabled(c.enabled);
        // Set after setEnabled, since a change of enablement makes the button recompute its state
        // from the real mouse.
        toggle.setState(c.mouse);
        paintAt(g, toggle, i * 124, 0);
        note(g, c.name, i * 124, 32, 120);
        ++i;
    }

    // The DEPTH value box: a bar slider with its text box on the left.
    TavemarkSlider depth(TavemarkTheme::accentBlue);
    depth.setSliderStyle(juce::Slider::LinearBar);
    depth.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 40, 30);
    // The range has to come before the value, because a slider clips 64 to whatever range it has
    // at the time.
    depth.setRange(0.0, 100.0, 1.0);
    depth.setValue(64.0, juce::dontSendNotification);
    depth.setColour(juce::Slider::backgroundColourId, TavemarkTheme::wellFill);
    // The track is mostly transparent, so the filled part of the bar tints the well colour behind
    // it instead of hiding it.
    depth.setColour(juce::Slider::trackColourId, TavemarkTheme::accentCyan.withAlpha(0.28f));
    depth.setColour(juce::Slider::textBoxTextColourId, TavemarkTheme::brightText);
    depth.setColour(juce::Slider::textBoxOutlineColourId, TavemarkTheme::wellEdge);
    depth.setColour(juce::Slider::textBoxBackgroundColourId, TavemarkTheme::fieldFill);
    depth.setSize(82, 30);
    paintAt(g, depth, 0, 56);
    note(g, "value box (DEPTH)", 0, 90, 160);
}

} // namespace

std::vector<SheetSection> lookAndFeelSections()
{
    // The popup menu's 170 is fixed, while its real height is added up from the look-and-feel's
    // item sizes. More items, or taller ones, need a larger number here. Six toggles at 124 px end
    // at x = 740 of 760.
    return {{"combo boxes", 760, 52, drawCombos}, {"popup menu", 240, 170, drawMenu}, {"toggles and value box", 760, 108, drawToggles}};
}

} // namespace kf::sheet
