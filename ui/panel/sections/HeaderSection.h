#pragma once

#include "ui/controls/InfoBar.h"
#include "ui/links/HeaderLink.h"
#include "ui/panel/PanelSection.h"
#include "ui/presetbar/PresetBar.h"

namespace kf::ui
{

// The header and the strip under it: the preset bar, the Manual and Feedback links, the info
// bar with the help of whatever the mouse is over, and the window-size box.
class HeaderSection : public PanelSection
{
public:
    explicit HeaderSection(KorvaFmPanel& panel);

    tavemark::PresetBar& getPresetBar() noexcept { return *presetBar; }
    tavemark::InfoBar& getInfoBar() noexcept { return *infoBar; }
    juce::ComboBox& getUiSizeBox() noexcept { return *uiSize; }

private:
    tavemark::PresetBar* presetBar = nullptr;
    tavemark::InfoBar* infoBar = nullptr;
    juce::ComboBox* uiSize = nullptr;
};

} // namespace kf::ui
