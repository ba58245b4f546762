// The panel's mirror of the processor, run every 16 ms and after each of the panel's own
// parameter changes. Every step compares with what it showed last and only then lights,
// fades, enables, sets a text or repaints a small area; the XY pad is the one view that may
// change on every tick (its notes move).
#include "ui/panel/KorvaFmPanel.h"

#include "state/Parameters.h"
#include "synth/SettingsBuilder.h"

#include <cmath>

namespace
{

namespace layout = kf::ui::layout;
namespace params = kf::params;

constexpr float fadedAlpha = 0.4f;          // CHARACTER without effect, WIDTH on CENTER
constexpr float carrierPlaceAlpha = 0.35f;  // PLACE on a carrier does nothing
constexpr float motionOffAlpha = 0.6f;      // the motion box while HOLD MOVE is OFF

// Alpha changes are applied only when the alpha byte changes.
void setAlphaIfChanged(juce::Component& c, float alpha)
{
    if (juce::roundToInt(c.getAlpha() * 255.0f) != juce::roundToInt(alpha * 255.0f))
        c.setAlpha(alpha);
}

// Enables a group of components when the result changed since the last tick.
void setEnabledIfChanged(int& last, bool enabled, std::initializer_list<juce::Component*> components)
{
    if (last == static_cast<int>(enabled))
        return;
    last = static_cast<int>(enabled);
    for (auto* c : components)
        c->setEnabled(enabled);
}

int roundedIndex(float raw)
{
    return std::isfinite(raw) ? static_cast<int>(std::nearbyint(raw)) : 0;
}

} // namespace

void KorvaFmPanel::refreshFromProcessor()
{
    // 1. Meter: the published peak (a level that is not finite shows just below the scale).
    meter.showLevel(processor.getMeterDb());

    // The settings copy, built from the current parameter values as the processor builds its own.
    std::array<float, params::count> raw{};
    for (int i = 0; i < params::count; ++i)
        raw[static_cast<size_t>(i)] = rawValue(i);
    const kf::VoiceParams* imported = processor.readImportedVoice(importedSnapshot, importedSnapshotValid);
    const kf::SynthSettings settings = kf::buildSynthSettings(raw.data(), std::nullopt, imported);

    // 2. TYPE.
    const int t = imported != nullptr ? -1 : juce::jlimit(0, 7, roundedIndex(raw[params::type]));
    if (t != shownType)
    {
        shownType = t;
        for (int k = 0; k < static_cast<int>(typeButtons.size()); ++k)
            typeButtons[static_cast<size_t>(k)]->setLit(k == t);
        repaintVoiceInfo();
    }

    // 3.-7. Which knobs can change anything in the voice that plays.
    const kf::ui::VoiceMirror mirror = kf::ui::mirrorVoice(settings, processor.getSynth().getTypeVoices());
    mirrorEnablement(mirror);

    // 8.-12. The ALG page.
    mirrorAlgorithmViews(settings, mirror);

    // 13.-16. Placement and motion.
    mirrorPlacement(settings);

    // LFO RATE reads as a note value while LFO SYNC is on.
    const int sync = params::isOn(raw[params::lfoSync]) ? 1 : 0;
    if (sync != lastLfoSync)
    {
        lastLfoSync = sync;
        for (auto& knob : knobs)
            if (knob->getComponentID() == "lfo-rate")
                knob->refreshValueText();
    }
}

void KorvaFmPanel::mirrorEnablement(const kf::ui::VoiceMirror& mirror)
{
    auto knob = [this](const char* id) { return findChildWithID(id); };
    setEnabledIfChanged(lastModBEnabled, mirror.modBEnabled, {knob("edit-b-ratio"), knob("edit-b-amount")});
    setEnabledIfChanged(lastModAEnabled, mirror.modAEnabled,
                        {knob("edit-a-ratio"), knob("edit-a-amount"), knob("edit-mod-attack"), knob("edit-mod-decay")});
    setEnabledIfChanged(lastToneEnabled, mirror.toneEnabled, {knob("knob-tone")});
    setAlphaIfChanged(*knob("knob-character"), mirror.characterFaded ? fadedAlpha : 1.0f);
}

void KorvaFmPanel::mirrorAlgorithmViews(const kf::SynthSettings& settings, const kf::ui::VoiceMirror& mirror)
{
    if (mirror.effectiveAlgorithm != effectiveAlgorithm || mirror.algorithmChanged != algorithmChanged
        || mirror.imported != importedVoiceInUse)
    {
        effectiveAlgorithm = mirror.effectiveAlgorithm;
        algorithmChanged = mirror.algorithmChanged;
        importedVoiceInUse = mirror.imported;
        algNumber.setNumber(effectiveAlgorithm + 1);
        algNumber.repaint();
        repaintVoiceInfo();
        repaint(layout::find("alg-source")->bounds);
    }

    algSource.setText(kf::ui::algorithmSourceText(shownType, settings));

    // The diagram's setters repaint it only for a value that differs.
    std::array<bool, 6> on{};
    std::array<int, 6> feedback{};
    for (size_t i = 0; i < 6; ++i)
    {
        on[i] = settings.opOn[i];
        feedback[i] = settings.opFeedback[i];
    }
    algDiagram.setAlgorithm(juce::jlimit(0, 31, effectiveAlgorithm));
    algDiagram.setOpOn(on);
    algDiagram.setOpFeedback(feedback);
    algDiagram.setSelectedOp(juce::jlimit(1, 6, selectedOperator));

    const int carrier = kf::ui::isCarrierOperator(effectiveAlgorithm, selectedOperator) ? 1 : 0;
    if (carrier != lastPlaceCarrier || selectedOperator != lastPlaceOperator)
    {
        lastPlaceCarrier = carrier;
        lastPlaceOperator = selectedOperator;
        setAlphaIfChanged(opPlace, carrier != 0 ? carrierPlaceAlpha : 1.0f);
    }

    waveView.setWave(settings.opWave[static_cast<size_t>(selectedOperator - 1)]);
}

void KorvaFmPanel::mirrorPlacement(const kf::SynthSettings& settings)
{
    const int noteKorva = roundedIndex(rawValue(params::noteKorva));
    if (noteKorva != lastNoteKorva)
    {
        lastNoteKorva = noteKorva;
        for (int j = 0; j < static_cast<int>(noteButtons.size()); ++j)
            noteButtons[static_cast<size_t>(j)]->setLit(j == noteKorva);
        setAlphaIfChanged(*findChildWithID("knob-width"), noteKorva == 0 ? fadedAlpha : 1.0f);
    }

    const int holdMove = roundedIndex(rawValue(params::holdMove));
    if (holdMove != lastHoldMove)
    {
        lastHoldMove = holdMove;
        moveOff.setLit(holdMove == 0);
        // 0 (OFF) selects nothing, so the box shows its prompt.
        moveMode.setSelectedId(holdMove, juce::dontSendNotification);
        setAlphaIfChanged(moveMode, holdMove != 0 ? 1.0f : motionOffAlpha);
    }

    const int link = settings.notesEach ? 1 : 0;
    if (link != lastLink)
    {
        lastLink = link;
        linkTogether.setLit(link == 0);
        linkEach.setLit(link == 1);
    }

    // The notes' places, read without locks from what the voices publish.
    const int count = kf::ui::readSoundingNotes(processor.getSynth(), dots);
    xyPad.update(dots.data(), count, holdMove != 0);
}

void KorvaFmPanel::repaintVoiceInfo()
{
    repaint(layout::kVoiceInfoArea.getIntersection(getLocalBounds()));
}
