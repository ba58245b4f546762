#pragma once

#include "ui/controls/HeaderMenuButton.h"
#include "ui/controls/InfoBar.h"
#include "ui/links/HeaderLink.h"
#include "ui/panel/PanelSection.h"
#include "ui/panel/SettingsMenu.h"
#include "ui/presetbar/PresetBar.h"

namespace kf::ui
{

// The header and the strip under it: the preset bar, the Manual and Feedback links, the settings
// button and its menu, the info bar with the help of whatever the mouse is over, and the
// window-size box.
class HeaderSection : public PanelSection
{
public:
    explicit HeaderSection(KorvaFmPanel& panel);
    ~HeaderSection() override;

    tavemark::PresetBar& getPresetBar() noexcept { return *presetBar; }
    tavemark::InfoBar& getInfoBar() noexcept { return *infoBar; }
    juce::ComboBox& getUiSizeBox() noexcept { return *uiSize; }
    SettingsMenu& getSettingsMenu() noexcept { return *settingsMenu; }

private:
    tavemark::PresetBar* presetBar = nullptr;
    tavemark::InfoBar* infoBar = nullptr;
    juce::ComboBox* uiSize = nullptr;
    std::unique_ptr<SettingsMenu> settingsMenu;
};

} // namespace kf::ui
