/*
 * Makes a knob for each layout row of its section, then on every tick passes the voice's two
 * modulator flags on to the knobs that depend on them.
 */
#include "ui/panel/sections/OpPage.h"

#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

OpPage::OpPage(KorvaFmPanel& p) : PanelSection(p, layout::Section::opPage)
{
    for (const auto& row : layout::controls())
        if (row.section == layout::Section::opPage)
            makeKnob(row.key);
}

// The result is dereferenced unchecked, so the key must belong to a control already made.
juce::Component& OpPage::knob(layout::Ctl key) const { return *panel.findControl(key); }

void OpPage::refresh(const PanelTick& tick)
{
    using layout::Ctl;
    const auto& voice = tick.snapshot.voice;
    // Each group has its own remembered state, so one can change without the other.
    setEnabledIfChanged(lastModBEnabled, voice.modBEnabled, {&knob(Ctl::editBRatio), &knob(Ctl::editBAmount)});
    setEnabledIfChanged(lastModAEnabled, voice.modAEnabled,
                        {&knob(Ctl::editARatio), &knob(Ctl::editAAmount), &knob(Ctl::editModAttack),
                         &knob(Ctl::editModDecay)});
}

} // namespace kf::ui
