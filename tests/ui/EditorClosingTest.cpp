// Closing the editor while something of it is still open: a menu, a text field, a file dialog.
// The host may close the window at any moment; nothing may crash, and nothing of the editor may
// be left on the screen or act afterwards.
#include "ui/PanelTestSupport.h"

#include "ui/panel/SettingsMenu.h"

#include <gtest/gtest.h>

using tavemark::TavemarkKnob;

namespace
{

using kf::test::OpenEditor;

int modalCount() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

TEST(EditorClosing, WithAMenuATextFieldOrAFileDialogOpen)
{
    struct Case
    {
        const char* what;
        std::function<void(OpenEditor&)> open;
        std::function<bool(OpenEditor&)> isOpen;
    };
    const Case cases[] = {
        {"the window-size menu",
         [](OpenEditor& e) { e.panel().getUiSizeBox().showPopup(); },
         [](OpenEditor& e) { return e.panel().getUiSizeBox().isPopupActive(); }},
        {"the motion menu",
         [](OpenEditor& e) { e.childAs<juce::ComboBox>("move-mode").showPopup(); },
         [](OpenEditor& e) { return e.childAs<juce::ComboBox>("move-mode").isPopupActive(); }},
        {"the preset menu",
         [](OpenEditor& e) { e.panel().getPresetBar().showMenu(); },
         [](OpenEditor& e) { return e.panel().getPresetBar().isMenuShowing(); }},
        {"the settings menu",
         [](OpenEditor& e) { e.panel().getSettingsMenu().show(); },
         [](OpenEditor& e) { return e.panel().getSettingsMenu().isShowing(); }},
        {"the scale file dialog",
         [](OpenEditor& e) { e.panel().getSettingsMenu().chooseScaleFile(); },
         [](OpenEditor&) { return juce::Desktop::getInstance().getNumComponents() > 1 || modalCount() > 0; }},
        {"a knob's text field",
         [](OpenEditor& e) { e.childAs<TavemarkKnob>("knob-tone").beginTextEntry(); },
         [](OpenEditor& e) { return e.childAs<TavemarkKnob>("knob-tone").getTextEntry() != nullptr; }},
        {"the preset name field",
         [](OpenEditor& e)
         { dynamic_cast<juce::Button&>(*e.panel().getPresetBar().findChildWithID("presetSave")).triggerClick(); },
         [](OpenEditor& e) { return e.panel().getPresetBar().getMode() == tavemark::PresetBar::Mode::naming; }},
        {"the preset search with its list of matches",
         [](OpenEditor& e) { e.panel().getPresetBar().startSearch("bell"); },
         [](OpenEditor& e)
         {
             auto& bar = e.panel().getPresetBar();
             return bar.getMode() == tavemark::PresetBar::Mode::searching && bar.getSearchList().isShowing();
         }},
        {"the import dialog",
         [](OpenEditor& e) { e.panel().getPresetBar().chooseImportFile(); },
         [](OpenEditor&) { return juce::Desktop::getInstance().getNumComponents() > 1 || modalCount() > 0; }},
    };

    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto e = std::make_unique<OpenEditor>(1.0f);
        // Menus stay open only while the process has the focus, as on a desktop.
        e->editor->toFront(true);
        kf::test::pumpMessages(30);
        c.open(*e);
        kf::test::pumpMessages(100);
        EXPECT_TRUE(c.isOpen(*e));

        e.reset();
        kf::test::pumpMessages(100);
        EXPECT_EQ(desktop.getNumComponents(), windowsBefore) << "a window of the editor stayed open";
        EXPECT_EQ(modalCount(), 0);
        // The pointer moving after the editor has gone reaches nothing of it. It moves to the
        // display's far corner, away from the windows other tests open on the same display.
        auto mouse = desktop.getMainMouseSource();
        mouse.setScreenPosition({1915.0f, 1075.0f});
        kf::test::pumpMessages(20);
    }
}

} // namespace
