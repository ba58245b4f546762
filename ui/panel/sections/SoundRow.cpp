/*
 * Builds the bottom row's knobs from the layout table and remembers the three whose look depends
 * on the sound. Each refresh enables or fades those from the voice snapshot and the note rule; the
 * others need no upkeep here.
 */
#include "ui/panel/sections/SoundRow.h"

#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

namespace
{
constexpr float fadedAlpha = 0.4f; // CHARACTER without effect, WIDTH on CENTER
}

SoundRow::SoundRow(KorvaFmPanel& p) : PanelSection(p, layout::Section::soundRow)
{
    for (const auto& row : layout::controls())
        if (row.section == layout::Section::soundRow)
        {
            auto& knob = makeKnob(row.key);
            if (row.key == layout::Ctl::knobTone)
                tone = &knob;
            else if (row.key == layout::Ctl::knobCharacter)
                character = &knob;
            else if (row.key == layout::Ctl::knobWidth)
                width = &knob;
        }
}

void SoundRow::refresh(const PanelTick& tick)
{
    const auto& voice = tick.snapshot.voice;
    setEnabledIfChanged(lastToneEnabled, voice.toneEnabled, {tone});
    setAlphaIfChanged(*character, voice.characterFaded ? fadedAlpha : 1.0f);

    const int noteKorva = roundedIndex(tick.parameters.value(params::noteKorva));
    if (noteKorva != lastNoteKorva)
    {
        lastNoteKorva = noteKorva;
        // Rule 0 is CENTER. A faded knob is only drawn paler; unlike TONE above, it is not
        // disabled here.
        setAlphaIfChanged(*width, noteKorva == 0 ? fadedAlpha : 1.0f);
    }
}

} // namespace kf::ui
