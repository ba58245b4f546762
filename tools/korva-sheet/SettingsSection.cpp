// The header's settings button in every state, and its menu as a processor with a loaded
// scale shows it: the main menu and its Tuning and Bend range sub-menus.
#include "SheetSection.h"

#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/HeaderMenuButton.h"
#include "ui/controls/InfoBar.h"
#include "ui/controls/UiLanguage.h"
#include "ui/panel/HelpTexts.h"
#include "ui/panel/SettingsMenu.h"
#include "ui/theme/TavemarkTheme.h"

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::HeaderMenuButton;

namespace kf::sheet
{
namespace
{

// Used for the parent that holds the menus and for the section itself. Menus placed in a parent
// are kept within its bounds, so it has to be tall enough for the longest one.
constexpr int menuAreaHeight = 660;

void drawButtons(juce::Graphics& g)
{
    const struct
    {
        const char* name;
        juce::Button::ButtonState mouse;
        // Separate from the mouse state, because the open look belongs to the menu and lasts while
        // the pointer is elsewhere.
        bool open;
    } states[] = {{"idle", juce::Button::buttonNormal, false},
                  {"hover", juce::Button::buttonOver, false},
                  {"pressed", juce::Button::buttonDown, false},
                  {"menu open", juce::Button::buttonNormal, true}};
    g.setColour(TavemarkTheme::headerBand);
    // The band covers four columns of 112 px, 448 in all. The buttons start at 8, 120, 232 and
    // 344, so a fifth state would lie outside it.
    g.fillRect(0, 0, 4 * 112, 34);
    int x = 8;
    for (const auto& s : states)
    {
        HeaderMenuButton button("settings", "SETUP");
        button.setSize(60, 18);
        button.setState(s.mouse);
        button.setMenuOpen(s.open);
        paintAt(g, button, x, 8);
        note(g, s.name, x, 38, 104);
        x += 112;
    }
}

// One menu shown inside a component of the sheet instead of on the desktop.
void showIn(juce::Component& parent, juce::Component& target, juce::PopupMenu menu)
{
    // The menu is added to parent as a child and the call returns at once. Several menus can thus
    // be open together and be painted with the parent in one go.
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withParentComponent(&parent)
                           .withTargetComponent(&target)
                           .withMinimumWidth(160)
                           .withStandardItemHeight(kf::ui::SettingsMenu::menuItemHeight));
}

// Looks through the top level of the menu for an item with this exact text that has a sub-menu,
// and gives null if there is none. The pointer belongs to the menu passed in and is valid for as
// long as that menu lives.
const juce::PopupMenu* subMenu(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == text)
            return it.getItem().subMenu.get();
    return nullptr;
}

void drawMenus(juce::Graphics& g)
{
    kf::KorvaFmProcessor processor{juce::File()};
    processor.loadScale("! sheet\n19 equal steps of the octave\n1\n2/1\n", "19edo.scl");
    // A copy is taken, two fields are changed and the whole is written back, so the other settings
    // keep the values the processor had.
    auto settings = processor.getInstrumentSettings();
    settings.mpe = true;
    settings.bendRange = 12;
    processor.setInstrumentSettings(settings);

    // SettingsMenu needs an info bar to be built. This one is not added to parent and isn't
    // painted.
    tavemark::InfoBar bar([](const juce::String&) { return juce::String(); }, [] { return juce::String(); },
                          [] { return juce::String(); });
    juce::Component parent;
    parent.setSize(900, menuAreaHeight);
    HeaderMenuButton button("settings", "SETUP");
    button.setBounds(8, 8, 60, 18);
    parent.addAndMakeVisible(button);
    kf::ui::SettingsMenu menu(processor, bar, button);
    button.setMenuOpen(true);
    // Kept in a local because the sub-menu pointers found below point into it.
    const auto main = menu.build();
    showIn(parent, button, main);

    // The sub-menus beside it, each below an anchor of its own.
    const bool english = tavemark::uiIsEnglish();
    // Invisible markers 1 px wide that give the two sub-menus a place to open below, at x = 260
    // and x = 560. Being declared after parent, they are destroyed before it.
    juce::Component tuningAnchor, bendAnchor;
    tuningAnchor.setBounds(260, 8, 1, 18);
    bendAnchor.setBounds(560, 8, 1, 18);
    parent.addAndMakeVisible(tuningAnchor);
    parent.addAndMakeVisible(bendAnchor);
    // If no item has this label, the sub-menu is left out of the picture and the rest is still
    // drawn.
    if (const auto* tuning = subMenu(main, kf::ui::settingsText(kf::ui::SettingsText::tuning, english)))
        showIn(parent, tuningAnchor, *tuning);
    if (const auto* bend = subMenu(main, kf::ui::settingsText(kf::ui::SettingsText::bendRange, english)))
        showIn(parent, bendAnchor, *bend);

    g.setColour(TavemarkTheme::headerBand);
    g.fillRect(0, 0, 900, 34);
    // Must happen while the three menus are open, since they are children of parent at this point.
    // The header band is already beneath, and the notes go on top.
    paintAt(g, parent, 0, 0);
    note(g, "MPE on, bend range 12, a 19-step scale", 8, 230, 240);
    note(g, "Tuning", 260, 230, 200);
    note(g, "Bend range", 760, 60, 120);
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the menus finish closing while parent, the anchors and the button they refer to are
    // still alive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

} // namespace

std::vector<SheetSection> settingsSections()
{
    return {{"settings button", 900, 56, drawButtons}, {"settings menu", 900, menuAreaHeight, drawMenus}};
}

} // namespace kf::sheet
