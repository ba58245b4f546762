#pragma once

#include "synth/TuningHandOver.h"

#include <string>
#include <string_view>

namespace kf
{

// The texts of a Scala scale (.scl) and keyboard mapping (.kbm) made into the tuning the voices
// play. An empty text stands for "none loaded": no scale plays twelve equal steps through the
// mapping, no mapping is the linear one (degree 0 on key 60, key 69 at 440 Hz). Both empty is
// the instrument's own equal temperament, untouched.
struct TuningLoad
{
    bool ok = false;
    std::string error; // one line, when refused
    KeyTuning tuning;
    std::string scaleName; // the scale's description (empty for none)
};

TuningLoad loadTuning(std::string_view scaleText, std::string_view mappingText);

} // namespace kf
