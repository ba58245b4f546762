/*
 * Creates the LFO controls from the layout table and keeps the rate knob's text in step with the
 * sync switch.
 */
#include "ui/panel/sections/LfoPage.h"

#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

LfoPage::LfoPage(KorvaFmPanel& p) : PanelSection(p, layout::Section::lfoPage)
{
    for (const auto& row : layout::controls())
    {
        if (row.section != layout::Section::lfoPage)
            continue;
        if (row.style == layout::Style::ledButton)
            makeLedButton(row.key);
        else
        {
            auto& knob = makeKnob(row.key);
            // refresh uses this pointer unchecked, so the table needs an lfoRate row in this
            // section.
            if (row.key == layout::Ctl::lfoRate)
                rate = &knob;
        }
    }
}

void LfoPage::refresh(const PanelTick& tick)
{
    const int sync = tick.parameters.isOn(params::lfoSync) ? 1 : 0;
    if (sync != lastSync)
    {
        lastSync = sync;
        // Switching sync leaves the knob's value alone, so nothing else here would renew its text.
        rate->refreshValueText();
    }
}

} // namespace kf::ui
