#pragma once

#include "ui/panel/PanelSection.h"
#include "ui/panel/ValueBox.h"
#include "ui/views/XyPadView.h"

namespace kf::ui
{

// The KORVA page: the XY pad of the base place and its RESET, the NOTE KORVA rules, HOLD MOVE
// (OFF and the motion box), the motion's rate, SYNC and DEPTH, and whether notes move together
// or each after the one before. The pad shows the notes sounding on every tick.
class KorvaPage : public PanelSection
{
public:
    explicit KorvaPage(KorvaFmPanel& panel);
    void refresh(const PanelTick& tick) override;

private:
    XyPadView* pad = nullptr;
    juce::ComboBox* motion = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateAttachment;
    int lastNoteKorva = -1, lastHoldMove = -1, lastLink = -1;
    XyPadView::Dots dots{};
};

} // namespace kf::ui
