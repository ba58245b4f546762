#pragma once

#include "ui/panel/PanelSection.h"

namespace kf::ui
{

// The LFO page: RATE, VIBRATO, TIMBRE, DELAY and SYNC. RATE reads as a note value while SYNC
// is on.
class LfoPage : public PanelSection
{
public:
    explicit LfoPage(KorvaFmPanel& panel);
    void refresh(const PanelTick& tick) override;

private:
    tavemark::TavemarkHardwareKnob* rate = nullptr;
    int lastSync = -1;
};

} // namespace kf::ui
