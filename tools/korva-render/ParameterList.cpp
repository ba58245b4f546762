/*
 * Turns parameters into text for the user, and the user's --set text into parameter values. The
 * listing reads the static parameter table, while --set works on the live parameter object; both
 * number their items through the same helper. A --set value is tried as an item name first and as
 * a number second, and a number is then fitted to what the parameter allows, with a note if that
 * changed it.
 */
#include "tools/korva-render/ParameterList.h"

#include "state/ParameterWriter.h"
#include "synth/ParameterTable.h"
#include "tools/korva-render/CommandLine.h"

#include <cmath>

namespace kf::render
{

namespace
{

// The position is the value: "off" gives 0 and "on" gives 1 in resolveSetValue.
const juce::StringArray kSwitchItems{"off", "on"};

// The items of a choice or a switch with their indices, "0=OFF, 1=DRIFT, ..."; empty for a number.
std::string numberedItems(const juce::StringArray& items)
{
    juce::StringArray numbered;
    for (int i = 0; i < items.size(); ++i)
        numbered.add(juce::String(i) + "=" + items[i]);
    return numbered.joinIntoString(", ").toStdString();
}

// An empty result marks a plain number; describe and resolveSetValue rely on that to leave item
// names out.
juce::StringArray itemsOf(const juce::RangedAudioParameter& parameter)
{
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        return choice->choices;
    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        return kSwitchItems;
    return {};
}

std::string itemList(const juce::RangedAudioParameter& parameter)
{
    return numberedItems(itemsOf(parameter));
}

// The same from the parameter table.
std::string itemList(const params::Parameter& p)
{
    if (p.kind == params::Kind::toggle)
        return numberedItems(kSwitchItems);
    juce::StringArray items;
    // Built from pointer and length, so the table's text needs no terminating zero.
    for (auto item : p.items)
        items.add(juce::String(item.data(), item.size()));
    return numberedItems(items);
}

std::string kindOf(const params::Parameter& p)
{
    if (p.kind == params::Kind::choice)
        return "choice";
    if (p.kind == params::Kind::toggle)
        return "switch";
    std::string kind = "number";
    // A step of 0 means a continuous number, so no step is printed.
    if (p.step > 0.0f)
        kind += ", steps of " + compactNumber(p.step);
    if (!p.unit.empty())
        kind += ", " + std::string(p.unit);
    return kind;
}

std::string describe(const juce::RangedAudioParameter& parameter, double value)
{
    std::string text = compactNumber(value);
    const juce::StringArray items = itemsOf(parameter);
    // The index is checked against the list before use, so a value without a matching item is
    // printed as the bare number.
    const int index = static_cast<int>(value);
    if (!items.isEmpty() && index >= 0 && index < items.size())
        text += " (" + items[index].toStdString() + ")";
    return text;
}

} // namespace

std::string listParameters()
{
    std::string text;
    for (const auto& p : params::kParameters)
    {
        text += std::string(p.id) + "\t" + std::string(p.name) + "\t" + kindOf(p) + "\t" +
                compactNumber(p.start) + " to " + compactNumber(p.end) + "\t" + compactNumber(p.defaultValue);
        // Numbers have no items, so their lines end after the default and have one column fewer.
        const auto items = itemList(p);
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

    const juce::StringArray items = itemsOf(parameter);
    // Names win over numbers. If a choice had the items "1", "2" and "4", the text "2" would give
    // index 1, not 2. For a plain number the list is empty and the search gives -1.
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
    // The tolerance absorbs float rounding: 0.1 stored as a float is off by about 1.5e-9 and must
    // not raise a note. It grows with the value, to 0.001 for 1000.
    if (std::abs(static_cast<double>(legal) - asked) > 1e-6 * std::max(1.0, std::abs(asked)))
    {
        // Tells the two reasons for a change apart. With a range of 0 to 7 in steps of 1, asking
        // for 9 reports the range and asking for 2.4 reports the step.
        const bool outside = asked < range.start || asked > range.end;
        result.note = where + ": " + parameter.getName(100).toStdString() +
                      (outside ? " runs " + compactNumber(range.start) + " to " + compactNumber(range.end)
                               : " takes steps of " + compactNumber(range.interval)) +
                      ", using " + describe(parameter, legal);
    }
    return result;
}

} // namespace kf::render
