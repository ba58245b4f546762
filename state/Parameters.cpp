#include "state/Parameters.h"

namespace kf::params
{
namespace
{

const char* const kFixedIds[firstOp] = {
    "type",      "tone",       "length",       "character",   "space",      "width",     "out",
    "note_korva", "korva_x",   "korva_y",      "hold_move",   "move_note",  "move_sync", "move_depth",
    "notes_each", "split",     "e_a_ratio",    "e_a_amount",  "e_b_ratio",  "e_b_amount", "e_feedback",
    "e_mod_attack", "e_mod_decay", "e_attack", "e_sustain",   "e_release",  "lfo_rate",  "lfo_sync",
    "lfo_vibrato", "lfo_timbre", "lfo_delay",  "alg"};

const char* const kOpIdSuffix[4] = {"_on", "_wave", "_fb", "_pos"};
const char* const kOpNameSuffix[4] = {"ON", "WAVE", "FEEDBACK", "PLACE"};

juce::StringArray buildIds()
{
    juce::StringArray ids;
    for (auto* id : kFixedIds)
        ids.add(id);
    for (int op = 1; op <= 6; ++op)
        for (auto* suffix : kOpIdSuffix)
            ids.add("op" + juce::String(op) + suffix);
    return ids;
}

juce::ParameterID pid(int index) { return juce::ParameterID(idOf(index), 1); }

std::unique_ptr<juce::AudioParameterFloat> knob(int index, const char* name, float lo, float hi, float def,
                                                const juce::String& label = {})
{
    return std::make_unique<juce::AudioParameterFloat>(pid(index), name, juce::NormalisableRange<float>(lo, hi),
                                                       def, label);
}

std::unique_ptr<juce::AudioParameterChoice> choice(int index, const char* name, const juce::StringArray& items,
                                                   int def)
{
    return std::make_unique<juce::AudioParameterChoice>(pid(index), name, items, def);
}

std::unique_ptr<juce::AudioParameterBool> toggle(int index, const char* name, bool def)
{
    return std::make_unique<juce::AudioParameterBool>(pid(index), name, def);
}

} // namespace

const juce::String& idOf(int index)
{
    static const juce::StringArray ids = buildIds();
    jassert(index >= 0 && index < count);
    return ids.getReference(index);
}

const juce::StringArray& typeNames()
{
    static const juce::StringArray list{"E.PIANO", "BELL", "BASS", "PAD", "ORGAN", "BRASS", "MALLET", "CLAV"};
    return list;
}

const juce::StringArray& noteKorvaNames()
{
    static const juce::StringArray list{"CENTER", "PITCH", "SPREAD", "ALT", "SCATTER"};
    return list;
}

const juce::StringArray& holdMoveNames()
{
    static const juce::StringArray list{"OFF", "DRIFT", "ORBIT", "RISE", "FOLLOW", "ORBIT CW", "ORBIT CCW"};
    return list;
}

const juce::StringArray& moveRateNames()
{
    static const juce::StringArray list{"1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS"};
    return list;
}

const juce::StringArray& algorithmNames()
{
    static const juce::StringArray list = []
    {
        juce::StringArray items{"TYPE"};
        for (int i = 1; i <= 32; ++i)
            items.add(juce::String(i));
        return items;
    }();
    return list;
}

const juce::StringArray& waveNames()
{
    static const juce::StringArray list{"SINE",    "HALF SINE",    "ABS SINE",    "QUARTER SINE", "SINE 2X",
                                        "HALF SINE 2X", "ABS SINE 2X", "QUARTER SINE 2X", "NOISE", "PITCHED NOISE"};
    return list;
}

const juce::StringArray& lfoSyncNames()
{
    static const juce::StringArray list{"1/16", "1/8", "1/4", "1/2", "1 BAR", "2 BARS"};
    return list;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(choice(type, "TYPE", typeNames(), 0));
    layout.add(knob(tone, "TONE", 0.0f, 100.0f, 50.0f));
    layout.add(knob(length, "LENGTH", 0.0f, 100.0f, 50.0f));
    layout.add(knob(character, "CHARACTER", 0.0f, 100.0f, 50.0f));
    layout.add(knob(space, "SPACE", 0.0f, 100.0f, 30.0f));
    layout.add(knob(width, "WIDTH", 0.0f, 100.0f, 60.0f));
    layout.add(knob(out, "OUT", -24.0f, 6.0f, 0.0f, "dB"));
    layout.add(choice(noteKorva, "NOTE KORVA", noteKorvaNames(), 1));
    layout.add(knob(korvaX, "KORVA X", -1.0f, 1.0f, 0.0f));
    layout.add(knob(korvaY, "KORVA Y", 0.0f, 1.0f, 0.5f));
    layout.add(choice(holdMove, "HOLD MOVE", holdMoveNames(), 0));
    layout.add(choice(moveNote, "MOVE RATE", moveRateNames(), 2));
    layout.add(toggle(moveSync, "MOVE SYNC", true));
    layout.add(knob(moveDepth, "MOVE DEPTH", 0.0f, 100.0f, 100.0f));
    layout.add(toggle(notesEach, "NOTES MOVE EACH", false));
    layout.add(knob(split, "SPLIT", 0.0f, 100.0f, 0.0f));
    layout.add(knob(eARatio, "MOD A RATIO", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eAAmount, "MOD A AMOUNT", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eBRatio, "MOD B RATIO", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eBAmount, "MOD B AMOUNT", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eFeedback, "FEEDBACK", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eModAttack, "MOD ATTACK", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eModDecay, "MOD DECAY", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eAttack, "ATTACK", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eSustain, "SUSTAIN", 0.0f, 100.0f, 50.0f));
    layout.add(knob(eRelease, "RELEASE", 0.0f, 100.0f, 50.0f));
    layout.add(knob(lfoRate, "LFO RATE", 0.0f, 100.0f, 50.0f));
    layout.add(toggle(lfoSync, "LFO SYNC", false));
    layout.add(knob(lfoVibrato, "VIBRATO", 0.0f, 100.0f, 0.0f));
    layout.add(knob(lfoTimbre, "TIMBRE", 0.0f, 100.0f, 0.0f));
    layout.add(knob(lfoDelay, "LFO DELAY", 0.0f, 2000.0f, 0.0f, "ms"));
    layout.add(choice(alg, "ALGORITHM", algorithmNames(), 0));

    for (int op = 1; op <= 6; ++op)
    {
        const juce::String prefix = "OP" + juce::String(op) + " ";
        auto name = [&](OpParam which) { return prefix + kOpNameSuffix[which]; };
        layout.add(std::make_unique<juce::AudioParameterBool>(pid(opIndex(op, opOn)), name(opOn), true));
        layout.add(std::make_unique<juce::AudioParameterChoice>(pid(opIndex(op, opWave)), name(opWave), waveNames(), 0));
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            pid(opIndex(op, opFb)), name(opFb), juce::NormalisableRange<float>(0.0f, 7.0f, 1.0f), 0.0f));
        layout.add(std::make_unique<juce::AudioParameterFloat>(
            pid(opIndex(op, opPos)), name(opPos), juce::NormalisableRange<float>(0.0f, 100.0f), 0.0f));
    }
    return layout;
}

} // namespace kf::params
