// Buttons: select buttons with and without a sub-label and LED buttons, in every state.
#include "SheetSection.h"

#include "ui/controls/TavemarkLedButton.h"
#include "ui/controls/TavemarkSelectButton.h"

using tavemark::TavemarkSelectButton;
using tavemark::TavemarkLedButton;

namespace kf::sheet
{
namespace
{

// One column of the sheet. The on flag is fed to setLit for select buttons and to the toggle state
// for LED buttons, so a single table serves both draw functions.
struct ButtonState
{
    const char* name;
    bool on;
    bool enabled;
    juce::Button::ButtonState mouse;
};

// Eight columns at 112 px put the last one at x = 784. Its 104 px note ends at 888, inside the 900
// px section width, so a ninth state would need a wider section.
const ButtonState states[] = {
    {"idle", false, true, juce::Button::buttonNormal},     {"hover", false, true, juce::Button::buttonOver},
    {"pressed", false, true, juce::Button::buttonDown},    {"lit", true, true, juce::Button::buttonNormal},
    {"lit, hover", true, true, juce::Button::buttonOver},  {"lit, pressed", true, true, juce::Button::buttonDown},
    {"disabled", false, false, juce::Button::buttonNormal}, {"lit, disabled", true, false, juce::Button::buttonNormal},
};

void drawSelectButtons(juce::Graphics& g)
{
    int i = 0;
    for (const auto& s : states)
    {
        const int x = i * 112;
        TavemarkSelectButton type("type-epiano", "E.PIANO", "Tine Keys");
        type.setSize(102, 56);
        type.setLit(s.on);
        type.setEnabled(s.enabled);
        // The forced mouse state comes after setEnabled because a change of enablement makes a
        // juce::Button work out its state again from the real mouse, which would undo a state set
        // earlier.
        type.setState(s.mouse);
        paintAt(g, type, x, 0);

        TavemarkSelectButton plain("note-center", "CENTER");
        plain.setSize(82, 30);
        plain.setLit(s.on);
        plain.setEnabled(s.enabled);
        plain.setState(s.mouse);
        paintAt(g, plain, x, 64);

        TavemarkSelectButton small("algPrev", "<");
        small.setSize(28, 26);
        small.setLit(s.on);
        small.setEnabled(s.enabled);
        small.setState(s.mouse);
        paintAt(g, small, x, 100);
        note(g, s.name, x, 130, 104);
        ++i;
    }
}

// Follows drawSelectButtons column by column, but these buttons take their lit look from the
// toggle state.
void drawLedButtons(juce::Graphics& g)
{
    int i = 0;
    for (const auto& s : states)
    {
        const int x = i * 112;
        TavemarkLedButton sync("rateSync", "SYNC");
        sync.setSize(82, 30);
        // dontSendNotification sets the look without telling click or state listeners.
        sync.setToggleState(s.on, juce::dontSendNotification);
        sync.setEnabled(s.enabled);
        sync.setState(s.mouse);
        paintAt(g, sync, x, 0);

        TavemarkLedButton withSub("lfoSync", "SYNC", "tempo");
        withSub.setSize(104, 30);
        withSub.setToggleState(s.on, juce::dontSendNotification);
        withSub.setEnabled(s.enabled);
        withSub.setState(s.mouse);
        paintAt(g, withSub, x, 36);
        note(g, s.name, x, 68, 104);
        ++i;
    }
}

} // namespace

std::vector<SheetSection> buttonSections()
{
    // Both heights leave 16 px for the state names: these start at y = 130 of 146 and at y = 68 of
    // 84.
    return {{"select buttons", 900, 146, drawSelectButtons}, {"led buttons", 900, 84, drawLedButtons}};
}

} // namespace kf::sheet
