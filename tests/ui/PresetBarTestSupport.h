#pragma once

#include "support/UiTestSupport.h"
#include "ui/presetbar/PresetBar.h"
#include "ui/theme/TavemarkTheme.h"

#include <gtest/gtest.h>

#include <functional>

// Helpers of the preset bar's tests: its parts by id, clicks and keys as the user gives them,
// the bar on screen, its pictures and the file dialogs it asks for.
namespace kf::test::presetbar
{

// The pixel helpers every editor test uses, under the names these tests call.
using kf::test::countPixels;
using kf::test::near;
using kf::test::renderComponent;
using kf::test::samePixels;

template <typename T = juce::Component>
T& part(tavemark::PresetBar& bar, const juce::String& id)
{
    auto* c = dynamic_cast<T*>(bar.findChildWithID(id));
    if (c == nullptr)
        throw std::runtime_error("no part " + id.toStdString());
    return *c;
}

inline juce::Button& button(tavemark::PresetBar& bar, const char* id) { return part<juce::Button>(bar, id); }
inline juce::TextEditor& nameField(tavemark::PresetBar& bar) { return part<juce::TextEditor>(bar, "presetName"); }
inline juce::Label& question(tavemark::PresetBar& bar) { return part<juce::Label>(bar, "presetQuestion"); }
inline tavemark::PresetBar::LcdDisplay& display(tavemark::PresetBar& bar)
{
    return part<tavemark::PresetBar::LcdDisplay>(bar, "presetDisplay");
}

// Lets posted messages (clicks, focus changes, menu results) arrive.
inline void pump(int milliseconds = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

// A click as the mouse gives it: enabled buttons only, delivered through the message loop. The
// button's brief pressed look is ended at once, so that pictures taken next show it at rest.
inline void click(juce::Button& b)
{
    struct Arrival : juce::Button::Listener
    {
        bool arrived = false;
        void buttonClicked(juce::Button*) override { arrived = true; }
    } arrival;
    b.addListener(&arrival);
    b.triggerClick();
    // The click comes through the message loop, which may take a while on a loaded machine or
    // under Wine; a disabled button's click never comes.
    for (int waited = 0; b.isEnabled() && !arrival.arrived && waited < 2000; waited += 5)
        pump(5);
    pump();
    b.removeListener(&arrival);
    b.setState(juce::Button::buttonNormal);
}

inline void press(juce::Component& target, int keyCode)
{
    target.keyPressed(juce::KeyPress(keyCode));
    pump();
}

// Typing text as the keyboard gives it: one key press with its character per letter.
inline void type(juce::Component& target, const juce::String& text)
{
    for (const auto c : text)
        target.keyPressed(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
    pump();
}

// Ids of the parts visible now, in the bar's child order.
inline juce::StringArray visibleParts(tavemark::PresetBar& bar)
{
    juce::StringArray ids;
    for (auto* c : bar.getChildren())
        if (c->isVisible())
            ids.add(c->getComponentID());
    return ids;
}

// The bar as the header shows it: on the header band's colour.
inline juce::Image renderOnHeader(tavemark::PresetBar& bar, float scale = 1.0f)
{
    return renderDrawing(juce::roundToInt((float) bar.getWidth() * scale),
                         juce::roundToInt((float) bar.getHeight() * scale),
                         [&bar, scale](juce::Graphics& g)
                         {
                             g.addTransform(juce::AffineTransform::scale(scale));
                             g.fillAll(juce::Colour(0xff121820u));
                             bar.paintEntireComponent(g, true);
                         });
}

// Writes a picture of the bar under the test's working folder for a person to look at.
inline void saveForInspection(const juce::Image& image, const juce::String& name)
{
    kf::test::saveForInspection(image, "presetbar-" + name);
}

// One line per menu item: "header NAME", "---", "[id] text" with "*" when ticked and the items
// of a sub-menu indented under it.
inline void describeMenu(const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add(indent + "---");
        else if (item.isSectionHeader)
            lines.add(indent + "header " + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add(indent + "sub " + item.text + (item.isTicked ? " *" : ""));
            describeMenu(*item.subMenu, lines, indent + "  ");
        }
        else
            lines.add(indent + "[" + juce::String(item.itemID) + "] " + item.text + (item.isTicked ? " *" : ""));
    }
}

inline juce::StringArray describeMenu(const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describeMenu(menu, lines);
    return lines;
}

// The open popup menu window of this process, if any.
inline juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

// Stands in for the file dialogs: remembers every request and answers when the test says so.
struct DialogStandIn
{
    struct Pending
    {
        tavemark::PresetBar::FileRequest request;
        std::function<void(const juce::File&)> picked;
    };
    std::vector<Pending> requests;

    tavemark::PresetBar::FileDialog hook()
    {
        return [this](const tavemark::PresetBar::FileRequest& r, std::function<void(const juce::File&)> picked)
        { requests.push_back({r, std::move(picked)}); };
    }
    void answer(const juce::File& file, size_t which)
    {
        requests.at(which).picked(file);
        pump();
    }
    void answer(const juce::File& file) { answer(file, requests.size() - 1); }
};

// A top-level window holding the bar, so that focus, hover and menus behave as on screen.
class OnScreen
{
public:
    // The bar fills the window's width and `barHeight` (the whole height when 0) at its top.
    explicit OnScreen(tavemark::PresetBar& bar, int width = 504, int height = 44, int barHeight = 0)
    {
        window.setOpaque(true);
        window.setBounds(100, 100, width, height);
        bar.setBounds(0, 0, width, barHeight > 0 ? barHeight : height);
        window.addAndMakeVisible(bar);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        window.toFront(true);
        pump(50);
    }
    ~OnScreen()
    {
        window.removeAllChildren();
        window.removeFromDesktop();
    }
    juce::Component& component() { return window; }

private:
    struct Window : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff121820u)); }
    } window;
};

class PresetBarTestBase : public ::testing::Test
{
protected:
    void SetUp() override { tavemark::TavemarkTheme::loadThemeTypefaces(); }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump();
    }
};

} // namespace kf::test::presetbar
