/*
 * Looks up each table parameter once, at construction, and then serves reads and writes by index
 * from two parallel arrays. Writes go through parameter(), which gives null for an index outside
 * the table, so such a call does nothing. A drag must call beginGesture, setInGesture and
 * endGesture in that order.
 */
#include "ui/views/ParameterPort.h"

#include "state/ParameterWriter.h"
#include "state/Parameters.h"

namespace kf::ui
{

ParameterPort::ParameterPort(juce::AudioProcessorValueTreeState& state) : parameterState(state)
{
    for (int i = 0; i < params::count; ++i)
    {
        const auto& id = params::idOf(i);
        // Both lookups give null for an unknown id, hence the null checks at each use.
        parameters[static_cast<size_t>(i)] = state.getParameter(id);
        values[static_cast<size_t>(i)] = state.getRawParameterValue(id);
    }
}

juce::RangedAudioParameter* ParameterPort::parameter(int index) const noexcept
{
    return index >= 0 && index < params::count ? parameters[static_cast<size_t>(index)] : nullptr;
}

float ParameterPort::value(int index) const noexcept
{
    if (index < 0 || index >= params::count)
        return 0.0f;
    const auto* v = values[static_cast<size_t>(index)];
    return v != nullptr ? v->load(std::memory_order_relaxed) : 0.0f;
}

void ParameterPort::write(int index, float plain)
{
    if (auto* p = parameter(index))
        writeParameter(*p, plain);
}

void ParameterPort::resetToDefault(int index)
{
    // getDefaultValue is normalised to 0..1, while the writer is given plain units.
    if (auto* p = parameter(index))
        writeParameter(*p, p->convertFrom0to1(p->getDefaultValue()));
}

void ParameterPort::beginGesture(int index)
{
    if (auto* p = parameter(index))
        p->beginChangeGesture();
}

void ParameterPort::setInGesture(int index, float plain)
{
    if (auto* p = parameter(index))
        setLegalValue(*p, plain);
}

void ParameterPort::endGesture(int index)
{
    if (auto* p = parameter(index))
        p->endChangeGesture();
}

} // namespace kf::ui
