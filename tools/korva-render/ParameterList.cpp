#include "tools/korva-render/ParameterList.h"

#include "state/ParameterWriter.h"
#include "tools/korva-render/CommandLine.h"

#include <cmath>

namespace kf::render
{

namespace
{

const juce::StringArray kSwitchItems{"off", "on"};

// The parameter's items with their indices, "0=OFF, 1=DRIFT, ..."; empty for a number.
std::string itemList(const juce::RangedAudioParameter& parameter)
{
    juce::StringArray items;
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        items = choice->choices;
    else if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        items = kSwitchItems;
    juce::StringArray numbered;
    for (int i = 0; i < items.size(); ++i)
        numbered.add(juce::String(i) + "=" + items[i]);
    return numbered.joinIntoString(", ").toStdString();
}

std::string kindOf(const juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<const juce::AudioParameterChoice*>(&parameter) != nullptr)
        return "choice";
    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        return "switch";
    std::string kind = "number";
    const auto& range = parameter.getNormalisableRange();
    if (range.interval > 0.0f)
        kind += ", steps of " + compactNumber(range.interval);
    const auto unit = parameter.getLabel();
    if (unit.isNotEmpty())
        kind += ", " + unit.toStdString();
    return kind;
}

float defaultOf(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getDefaultValue());
}

std::string describe(const juce::RangedAudioParameter& parameter, double value)
{
    std::string text = compactNumber(value);
    juce::StringArray items;
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        items = choice->choices;
    else if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        items = kSwitchItems;
    const int index = static_cast<int>(value);
    if (!items.isEmpty() && index >= 0 && index < items.size())
        text += " (" + items[index].toStdString() + ")";
    return text;
}

} // namespace

std::string listParameters(const juce::AudioProcessor& processor)
{
    std::string text;
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<const juce::RangedAudioParameter*>(p);
        if (parameter == nullptr)
            continue;
        const auto& range = parameter->getNormalisableRange();
        text += parameter->getParameterID().toStdString() + "\t" + parameter->getName(100).toStdString() + "\t" +
                kindOf(*parameter) + "\t" + compactNumber(range.start) + " to " + compactNumber(range.end) +
                "\t" + compactNumber(defaultOf(*parameter));
        const auto items = itemList(*parameter);
        if (!items.empty())
            text += "\t" + items;
        text += "\n";
    }
    return text;
}

SetValue resolveSetValue(const juce::RangedAudioParameter& parameter, const std::string& textIn)
{
    const auto text = juce::String::fromUTF8(textIn.c_str()).trim();
    const std::string where = "--set " + parameter.getParameterID().toStdString() + "=" + textIn;

    juce::StringArray items;
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        items = choice->choices;
    else if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        items = kSwitchItems;
    const int item = items.indexOf(text, true);
    if (item >= 0)
        return {static_cast<float>(item), {}};

    double asked = 0.0;
    if (!parseDouble(text.toStdString(), asked))
    {
        std::string why = "'" + textIn + "' is not a number";
        if (!items.isEmpty())
            why += " nor one of " + itemList(parameter);
        throw UsageError(where, why);
    }

    const auto& range = parameter.getNormalisableRange();
    const float legal = legalValue(parameter, static_cast<float>(asked));
    SetValue result{legal, {}};
    if (std::abs(static_cast<double>(legal) - asked) > 1e-6 * std::max(1.0, std::abs(asked)))
    {
        const bool outside = asked < range.start || asked > range.end;
        result.note = where + ": " + parameter.getName(100).toStdString() +
                      (outside ? " runs " + compactNumber(range.start) + " to " + compactNumber(range.end)
                               : " takes steps of " + compactNumber(range.interval)) +
                      ", using " + describe(parameter, legal);
    }
    return result;
}

} // namespace kf::render
