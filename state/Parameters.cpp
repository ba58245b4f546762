/*
 * Builds the framework's parameters from the rows of kParameters and converts the table's ids and
 * item texts to juce strings. createParameterLayout walks the rows, and makeParameter picks the
 * object's class by kind and gets its id through idOf. The id list and the name lists are
 * function-local statics, built on first use and kept until the program ends, so the references
 * handed out stay valid.
 */
#include "state/Parameters.h"

namespace kf::params
{
namespace
{

// The length is passed along because a string_view need not end in a zero byte.
juce::String toJuce(std::string_view text) { return juce::String(text.data(), text.size()); }

juce::StringArray toJuce(ItemList items)
{
    juce::StringArray list;
    for (auto item : items)
        list.add(toJuce(item));
    return list;
}

juce::StringArray buildIds()
{
    juce::StringArray ids;
    for (const auto& p : kParameters)
        ids.add(toJuce(p.id));
    return ids;
}

// The framework's parameter object for a row of the table.
std::unique_ptr<juce::RangedAudioParameter> makeParameter(const Parameter& p)
{
    // idOf looks up by position in kParameters, so a row's index must equal its position, or the
    // row would get another one's id.
    const juce::ParameterID id(idOf(p.index), 1);
    const juce::String name = toJuce(p.name);
    switch (p.kind)
    {
    case Kind::choice:
        // A choice's default is an item position held as a float: 2.0f selects the third item.
        return std::make_unique<juce::AudioParameterChoice>(id, name, toJuce(p.items),
                                                            static_cast<int>(p.defaultValue));
    case Kind::toggle:
        return std::make_unique<juce::AudioParameterBool>(id, name, p.defaultValue > 0.5f);
    // A knob leaves the switch for the float parameter built after it.
    case Kind::knob:
        break;
    }
    return std::make_unique<juce::AudioParameterFloat>(id, name, juce::NormalisableRange<float>(p.start, p.end, p.step),
                                                       p.defaultValue, toJuce(p.unit));
}

} // namespace

const juce::String& idOf(int index)
{
    static const juce::StringArray ids = buildIds();
    // Checked in debug builds only, so callers must pass a valid table index.
    jassert(index >= 0 && index < count);
    return ids.getReference(index);
}

const juce::StringArray& typeNames()
{
    static const juce::StringArray list = toJuce(itemsOf(kTypeItems));
    return list;
}

const juce::StringArray& noteKorvaNames()
{
    static const juce::StringArray list = toJuce(itemsOf(kNoteKorvaItems));
    return list;
}

const juce::StringArray& holdMoveNames()
{
    static const juce::StringArray list = toJuce(itemsOf(kHoldMoveItems));
    return list;
}

const juce::StringArray& moveRateNames()
{
    static const juce::StringArray list = toJuce(itemsOf(kMoveRateItems));
    return list;
}

const juce::StringArray& algorithmNames()
{
    static const juce::StringArray list = toJuce(itemsOf(kAlgorithmItems));
    return list;
}

const juce::StringArray& waveNames()
{
    static const juce::StringArray list = toJuce(itemsOf(kWaveItems));
    return list;
}

const juce::StringArray& lfoSyncNames()
{
    static const juce::StringArray list = toJuce(itemsOf(kLfoSyncItems));
    return list;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& p : kParameters)
        layout.add(makeParameter(p));
    return layout;
}

} // namespace kf::params
