#include "ui/panel/sections/OutColumn.h"

#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

OutColumn::OutColumn(KorvaFmPanel& p) : PanelSection(p, layout::Section::outColumn)
{
    meter = &adopt(layout::Ctl::outMeter, std::make_unique<GradientMeter>());
    meter->setStyle(GradientMeter::outputStyle());
    makeKnob(layout::Ctl::out);
}

void OutColumn::refresh(const PanelTick& tick)
{
    // The published peak (a level that is not finite shows just below the scale).
    meter->showLevel(tick.snapshot.meterDb);
}

} // namespace kf::ui
