/*
 * Reads the scale, then the mapping, then fits both into one table, and stops at the first step
 * that refuses, passing on that step's message. The tuning is assigned only after the last step
 * succeeds, so a refused load still holds an untuned one.
 */
#include "synth/TuningFiles.h"

namespace kf
{

TuningLoad loadTuning(std::string_view scaleText, std::string_view mappingText)
{
    TuningLoad out;
    if (scaleText.empty() && mappingText.empty())
    {
        out.ok = true; // equal temperament: `tuning` stays untuned
        return out;
    }
    ScalaScale scale = twelveToneEqualScale();
    if (!scaleText.empty())
    {
        ScaleReading reading = readScalaScale(scaleText);
        if (!reading.ok)
        {
            out.error = reading.error;
            return out;
        }
        scale = std::move(reading.scale);
        // Set before the mapping is read, so a load refused later can still carry the scale's name
        // beside its error.
        out.scaleName = scale.description;
    }
    KeyboardMapping mapping = defaultKeyboardMapping();
    if (!mappingText.empty())
    {
        MappingReading reading = readKeyboardMapping(mappingText);
        if (!reading.ok)
        {
            out.error = reading.error;
            return out;
        }
        mapping = std::move(reading.mapping);
    }
    const TuningBuild built = buildTuningTable(scale, mapping);
    if (!built.ok)
    {
        out.error = built.error;
        return out;
    }
    out.ok = true;
    out.tuning = KeyTuning::fromTable(built.table);
    return out;
}

} // namespace kf
