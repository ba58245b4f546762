/*
 * Turns a plain value into one the parameter's range can hold and normalises it for the host, with
 * writeParameter adding the gesture around setLegalValue.
 */
#include "state/ParameterWriter.h"

#include <cmath>

namespace kf
{

float legalValue(const juce::RangedAudioParameter& parameter, float plain)
{
    const auto& range = parameter.getNormalisableRange();
    // NaN would pass through jlimit unchanged. The default is stored normalised, hence the
    // conversion.
    if (std::isnan(plain))
        return range.convertFrom0to1(parameter.getDefaultValue());
    return range.snapToLegalValue(juce::jlimit(range.start, range.end, plain));
}

void setLegalValue(juce::RangedAudioParameter& parameter, float plain)
{
    parameter.setValueNotifyingHost(parameter.getNormalisableRange().convertTo0to1(legalValue(parameter, plain)));
}

void writeParameter(juce::RangedAudioParameter& parameter, float plain)
{
    parameter.beginChangeGesture();
    setLegalValue(parameter, plain);
    parameter.endChangeGesture();
}

} // namespace kf
