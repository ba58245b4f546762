#pragma once

#include "ui/panel/PanelSection.h"

namespace kf::ui
{

// The bottom row: SOUND (TONE, LENGTH, CHARACTER) and SPATIAL (SPACE, WIDTH, SPLIT). TONE is
// enabled and CHARACTER faded by what the voice lets them change; WIDTH fades on CENTER.
class SoundRow : public PanelSection
{
public:
    explicit SoundRow(KorvaFmPanel& panel);
    void refresh(const PanelTick& tick) override;

private:
    tavemark::TavemarkHardwareKnob* tone = nullptr;
    tavemark::TavemarkHardwareKnob* character = nullptr;
    tavemark::TavemarkHardwareKnob* width = nullptr;
    int lastToneEnabled = -1;
    int lastNoteKorva = -1;
};

} // namespace kf::ui
