#include "ui/panel/sections/KorvaPage.h"

#include "state/Parameters.h"
#include "ui/controls/UiLanguage.h"
#include "ui/panel/HelpTexts.h"
#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

namespace
{

using layout::Ctl;
using Apvts = juce::AudioProcessorValueTreeState;

constexpr float motionOffAlpha = 0.6f; // the motion box while HOLD MOVE is OFF

// The motion box lists the motions in the order a player thinks of them; each item's id is the
// HOLD MOVE index, so OFF (0) is no item: it is the separate button.
constexpr int motionOrder[] = {1, 2, 5, 6, 3, 4};

} // namespace

KorvaPage::KorvaPage(KorvaFmPanel& p) : PanelSection(p, layout::Section::korvaPage)
{
    pad = &adopt(Ctl::xyPad, std::make_unique<XyPadView>(parameters));
    makeSelectButton(Ctl::xyReset).onClick = [this] { panel.resetBasePlace(); };
    for (int j = 0; j < layout::kNumNoteRules; ++j)
        makeSelectButton(layout::noteButton(j));
    makeSelectButton(Ctl::moveOff);

    motion = &adopt(Ctl::moveMode, std::make_unique<juce::ComboBox>());
    for (int id : motionOrder)
        motion->addItem(params::holdMoveNames()[id], id);
    motion->setTextWhenNothingSelected(motionPrompt(tavemark::uiIsEnglish()));
    motion->onChange = [this]
    {
        const int id = motion->getSelectedId();
        if (id >= 0)
            panel.setParameterValue(params::holdMove, static_cast<float>(id));
    };

    auto& rate = adopt(Ctl::rateNote, std::make_unique<juce::ComboBox>());
    rate.addItemList(params::moveRateNames(), 1);
    rateAttachment = std::make_unique<Apvts::ComboBoxAttachment>(
        parameters.state(), params::idOf(layout::control(Ctl::rateNote).parameter), rate);

    makeLedButton(Ctl::rateSync);
    auto& depth = adopt(Ctl::depth, std::make_unique<ValueBox>());
    sliderAttachments.push_back(std::make_unique<Apvts::SliderAttachment>(
        parameters.state(), params::idOf(layout::control(Ctl::depth).parameter), depth));
    depth.updateText(); // the attachment installs the parameter's text; the box shows integers

    makeSelectButton(Ctl::linkTogether);
    makeSelectButton(Ctl::linkEach);
}

void KorvaPage::refresh(const PanelTick& tick)
{
    const auto& values = tick.parameters;
    const int noteKorva = roundedIndex(values.value(params::noteKorva));
    if (noteKorva != lastNoteKorva)
    {
        lastNoteKorva = noteKorva;
        for (int j = 0; j < layout::kNumNoteRules; ++j)
        {
            const auto key = layout::noteButton(j);
            lightChoice(*static_cast<tavemark::TavemarkSelectButton*>(panel.findControl(key)), key, noteKorva);
        }
    }

    const int holdMove = roundedIndex(values.value(params::holdMove));
    if (holdMove != lastHoldMove)
    {
        lastHoldMove = holdMove;
        lightChoice(*static_cast<tavemark::TavemarkSelectButton*>(panel.findControl(Ctl::moveOff)), Ctl::moveOff,
                    holdMove);
        // 0 (OFF) selects nothing, so the box shows its prompt.
        motion->setSelectedId(holdMove, juce::dontSendNotification);
        setAlphaIfChanged(*motion, holdMove != 0 ? 1.0f : motionOffAlpha);
    }

    const int link = values.isOn(params::notesEach) ? 1 : 0;
    if (link != lastLink)
    {
        lastLink = link;
        for (const Ctl key : {Ctl::linkTogether, Ctl::linkEach})
            lightChoice(*static_cast<tavemark::TavemarkSelectButton*>(panel.findControl(key)), key, link);
    }

    // The notes' places as the processor published them.
    const int count = readSoundingNotes(tick.snapshot, dots);
    pad->update(dots.data(), count, holdMove != 0);
}

} // namespace kf::ui
