#pragma once

#include "ui/panel/PanelSection.h"

#include <array>

namespace kf::ui
{

// The TYPE column: the eight TYPE buttons (the lit one is the TYPE shown, none while an imported
// voice plays). The voice info under them is part of the panel's picture; this section tells the
// panel when it changes.
class TypeColumn : public PanelSection
{
public:
    explicit TypeColumn(KorvaFmPanel& panel);
    void refresh(const PanelTick& tick) override;

private:
    void repaintVoiceInfo();
    std::array<tavemark::TavemarkSelectButton*, layout::kNumTypes> buttons{};
};

} // namespace kf::ui
