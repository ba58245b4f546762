#pragma once

#include "ui/panel/PanelSection.h"
#include "ui/views/GradientMeter.h"

namespace kf::ui
{

// The OUT column: the output meter and the OUT knob.
class OutColumn : public PanelSection
{
public:
    explicit OutColumn(KorvaFmPanel& panel);
    void refresh(const PanelTick& tick) override;

private:
    GradientMeter* meter = nullptr;
};

} // namespace kf::ui
