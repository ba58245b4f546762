#pragma once

#include "ui/panel/PanelSection.h"

namespace kf::ui
{

// The OP page: MOD A and MOD B (ratio and amount), FEEDBACK, the modulation envelope and the
// amplitude envelope. The MOD knobs and the modulation envelope are enabled only while the voice
// has an operator they act on.
class OpPage : public PanelSection
{
public:
    explicit OpPage(KorvaFmPanel& panel);
    void refresh(const PanelTick& tick) override;

private:
    juce::Component& knob(layout::Ctl key) const;
    int lastModAEnabled = -1;
    int lastModBEnabled = -1;
};

} // namespace kf::ui
