/*
 * Converts the instrument settings to and from properties on the root of a state tree. Reading
 * starts from default settings and takes over a bend range or a target only when its text is
 * acceptable, while the two switches are each decided by comparison with one exact text. Writing
 * compares every field with the same defaults, so a property exists only where the player's choice
 * differs.
 */
#include "state/InstrumentState.h"

#include <array>

namespace kf
{

namespace
{
// The order must follow the enum's values, because position and value are cast into each other:
// TIMBRE at index 1 is the target with value 1.
const std::array<const char*, 4> kWheelNames{"VIBRATO", "TIMBRE", "BOTH", "OFF"};
const std::array<const char*, 3> kPressureNames{"BRIGHTNESS", "VIBRATO", "OFF"};

template <typename Names> int findName(const Names& names, const juce::String& text)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (text.trim().equalsIgnoreCase(names[i]))
            return static_cast<int>(i);
    return -1;
}

void setOrRemove(juce::ValueTree& root, const juce::Identifier& id, bool isDefault, const juce::var& value)
{
    // Removing also clears a value left by an earlier write, which would otherwise be read back
    // instead of the default.
    if (isDefault)
        root.removeProperty(id, nullptr);
    else
        root.setProperty(id, value, nullptr);
}
} // namespace

juce::String wheelTargetName(WheelTarget t)
{
    // The remainder keeps an out-of-range value inside the table: 5 gives index 1, TIMBRE.
    return kWheelNames[static_cast<size_t>(t) % kWheelNames.size()];
}

juce::String pressureTargetName(PressureTarget t)
{
    return kPressureNames[static_cast<size_t>(t) % kPressureNames.size()];
}

bool parseWheelTarget(const juce::String& text, WheelTarget& out)
{
    const int i = findName(kWheelNames, text);
    // On failure `out` keeps its value, which is how readInstrumentSettings ends up with the
    // default.
    if (i >= 0)
        out = static_cast<WheelTarget>(i);
    return i >= 0;
}

bool parsePressureTarget(const juce::String& text, PressureTarget& out)
{
    const int i = findName(kPressureNames, text);
    if (i >= 0)
        out = static_cast<PressureTarget>(i);
    return i >= 0;
}

InstrumentSettings readInstrumentSettings(const juce::ValueTree& root)
{
    InstrumentSettings s;
    if (root.hasProperty(stateprops::bendRange))
    {
        const juce::String text = root.getProperty(stateprops::bendRange).toString().trim();
        // Empty text passes containsOnly, hence the length check. "99" is limited to the maximum,
        // while "-3", "2.5" and "100" keep the default.
        if (text.containsOnly("0123456789") && text.length() > 0 && text.length() <= 2)
            s.bendRange = juce::jlimit(InstrumentSettings::kMinBendRange, InstrumentSettings::kMaxBendRange,
                                       text.getIntValue());
    }
    s.mpe = root.getProperty(stateprops::mpe).toString().trim() == "1";
    parseWheelTarget(root.getProperty(stateprops::wheelTarget).toString(), s.wheelTarget);
    parsePressureTarget(root.getProperty(stateprops::pressureTarget).toString(), s.pressureTarget);
    // A missing property reads as empty text, which means on here but off for mpe.
    s.programChange = root.getProperty(stateprops::programChange).toString().trim() != "0";
    return s;
}

void writeInstrumentSettings(juce::ValueTree& root, const InstrumentSettings& s)
{
    const InstrumentSettings d;
    setOrRemove(root, stateprops::bendRange, s.bendRange == d.bendRange, s.bendRange);
    // A switch that is not at its default has just one other value, so a constant is enough: 1
    // here, 0 for programChange.
    setOrRemove(root, stateprops::mpe, s.mpe == d.mpe, 1);
    setOrRemove(root, stateprops::wheelTarget, s.wheelTarget == d.wheelTarget,
                wheelTargetName(s.wheelTarget));
    setOrRemove(root, stateprops::pressureTarget, s.pressureTarget == d.pressureTarget,
                pressureTargetName(s.pressureTarget));
    setOrRemove(root, stateprops::programChange, s.programChange == d.programChange, 0);
}

} // namespace kf
